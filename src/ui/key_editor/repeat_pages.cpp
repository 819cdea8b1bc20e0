// Modes 1 and 2: a mouse button or a keyboard key pressed and released again and again, with the
// speed (ms between the steps) and the number of plays (0: while the key is held).

#include <QMenu>

#include "macros/block_builder.h"
#include "ui/key_editor/key_edit.h"
#include "ui/key_editor/number_edit.h"
#include "ui/key_editor/page_controls.h"
#include "ui/key_editor/small_mode_pages.h"
#include "ui/lang/lang_text.h"

namespace vt {

namespace {

using namespace key_editor;
using macros::FunctionBlock;
using macros::MouseButton;

constexpr int kMouseTitleRow = 18;
constexpr int kKeyTitleRow = 17;
constexpr int kLeftClickRow = 83;  // then right (84) and middle (85)
constexpr MouseButton kButtons[3] = {macros::kMouseLeft, macros::kMouseRight, macros::kMouseMiddle};

constexpr int kButtonRow = 186;
constexpr int kKeyRow = 211;
constexpr int kSpeedRow = 187;
constexpr int kSpeedRangeRow = 189;
constexpr int kTimesRow = 299;

constexpr int kSpeedMin = 2;
constexpr int kRepeatMin = 0;
constexpr int kEditMax = 255;
// Three digits still let 256..999 be typed; NumberEdit then corrects the number to 255.
constexpr int kDigits = 3;

// The speed and repeat edits both modes share, loaded from a repeat block: the speed is the
// low byte of the delay item, all zero when the block has no items.
class RepeatEdits {
  public:
    // Call this before Speed() or Repeat(), which use the edits created here. The edits are
    // children of the window but owned by the unique_ptrs, so this object must be destroyed before
    // the window deletes its children, or they would be deleted twice.
    void Open(KeyEditorContext& context, int whatRow) {
        skin::SkinPage& page = *context.page;
        SetLabel(page, "Caption Button", LangText(whatRow));
        SetLabel(page, "Caption Speed", LangText(kSpeedRow));
        SetLabel(page, "Caption Times", LangText(kTimesRow));
        SetLabel(page, "Caption Speed Range", LangText(kSpeedRangeRow));
        speed_ = std::make_unique<NumberEdit>(kSpeedMin, kEditMax, kDigits, context.window);
        repeat_ = std::make_unique<NumberEdit>(kRepeatMin, kEditMax, kDigits, context.window);
        const FunctionBlock& block = context.current.block;
        const auto items = block.UsedItems();
        // Item 1 is the delay after the first step, so a code of 0x0132 loads as 0x32 = 50. With
        // fewer than two items the edit shows 0, below the minimum, and Speed() still returns 2
        // because Value() clamps.
        speed_->SetValue(items.size() > 1 ? items[1].code & 0xFF : 0);
        repeat_->SetValue(items.empty() ? 0 : block.repeatCount);
        PlaceOn(context, "speed", speed_.get());
        PlaceOn(context, "times", repeat_.get());
    }
    int Speed() const { return speed_->Value(); }
    int Repeat() const { return repeat_->Value(); }

  private:
    std::unique_ptr<NumberEdit> speed_;
    std::unique_ptr<NumberEdit> repeat_;
};

// The chosen button is held as an index 0..2 that serves three lists alike: the menu tags, the
// text rows from kLeftClickRow and kButtons. Keep all three in the same order; index 1 is row 84
// and kMouseRight.
class MouseRepeatPage : public KeyEditorModePage {
  public:
    int TitleRow() const override { return kMouseTitleRow; }

    void Open(KeyEditorContext& context) override {
        menu_ = std::make_unique<QMenu>(context.window);
        for (int i = 0; i < 3; ++i) menu_->addAction(LangText(kLeftClickRow + i))->setData(i);
        const auto items = context.current.block.UsedItems();
        const std::uint16_t first = items.empty() ? 0 : items.front().code;
        // The flags are tested right first, then middle. Anything else, including the 0 used for
        // an empty block, selects left, so a new record starts with a valid button.
        button_ = (first & macros::kMouseRight) ? 1 : (first & macros::kMouseMiddle) ? 2 : 0;
        ShowButton(*context.page);
        edits_.Open(context, kButtonRow);
    }

    void Click(KeyEditorContext& context, skin::SkinButton& element) override {
        if (element.name != "btn") return;
        skin::SkinPage* page = context.page;
        // The callback keeps plain pointers to this object and the skin page, so both must still
        // exist when a choice arrives.
        context.showPopup(menu_.get(), page, &element, [this, page](int tag) {
            // A tag outside 0..2 leaves the earlier choice alone, which keeps button_ a valid
            // index for Commit.
            if (tag < 0 || tag > 2) return;
            button_ = tag;
            ShowButton(*page);
        });
    }

    // Rebuilds the block in the context from the button index and the two clamped numbers. It
    // reports success in every case, since button_ starts at 0 and so a button is always selected.
    bool Commit(KeyEditorContext& context) override {
        macros::BuildMouseRepeatBlock(context.current.block, kButtons[button_], edits_.Speed(),
                                      edits_.Repeat());
        return true;
    }

  private:
    void ShowButton(skin::SkinPage& page) {
        SetButtonCaption(page, "btn", LangText(kLeftClickRow + button_));
        // The page is presented again here because a menu choice changes the caption while the
        // window is already open.
        page.Present();
    }

    std::unique_ptr<QMenu> menu_;
    int button_ = 0;
    RepeatEdits edits_;
};

// The first item of the block is the key and is shown in a KeyEdit; speed and count go through
// RepeatEdits as in the mouse mode.
class KeyRepeatPage : public KeyEditorModePage {
  public:
    int TitleRow() const override { return kKeyTitleRow; }
    // Null until Open has created the edit, so callers must check it.
    KeyEdit* KeyEditControl() const override { return keyEdit_.get(); }

    void Open(KeyEditorContext& context) override {
        keyEdit_ = std::make_unique<KeyEdit>(context.window);
        const auto items = context.current.block.UsedItems();
        // An empty block gives the edit a default-constructed item in place of a first item that
        // does not exist.
        keyEdit_->SetKeyItem(items.empty() ? macros::MacroItem{} : items.front());
        // The edit is placed with focus because keys are captured only while it has the focus.
        PlaceOn(context, "btn", keyEdit_.get(), true);
        edits_.Open(context, kKeyRow);
    }

    // The builder's result is passed on, so unlike the mouse mode this commit can fail.
    bool Commit(KeyEditorContext& context) override {
        return macros::BuildKeyRepeatBlock(context.current.block, keyEdit_->KeyItem(),
                                           edits_.Speed(), edits_.Repeat());
    }

  private:
    std::unique_ptr<KeyEdit> keyEdit_;
    RepeatEdits edits_;
};

}  // namespace

std::unique_ptr<KeyEditorModePage> MakeMouseRepeatPage() {
    return std::make_unique<MouseRepeatPage>();
}

std::unique_ptr<KeyEditorModePage> MakeKeyRepeatPage() {
    return std::make_unique<KeyRepeatPage>();
}

}  // namespace vt
