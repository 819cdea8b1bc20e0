// Mode 0: a hot key, made of the modifiers chosen (or "None") and one captured key.

#include <array>

#include "macros/block_builder.h"
#include "skin/skin_dialog.h"
#include "ui/key_editor/key_edit.h"
#include "ui/key_editor/page_controls.h"
#include "ui/key_editor/small_mode_pages.h"
#include "ui/lang/lang_text.h"

namespace vt {

namespace {

using namespace key_editor;

constexpr int kTitleRow = 19;
constexpr int kNoneRow = 202;
constexpr int kSingleKeyRow = 203;
// The key of a hot key is its fifth item, after the four modifier slots.
constexpr std::size_t kKeyItem = 4;
// The key's name fills a good part of its box.
constexpr int kKeyNameSize = 14;

// The index ties these names to kModifierTexts and to settings.modifiers, so the order must stay
// the same in all three.
constexpr std::array<std::string_view, 4> kModifierChecks = {"Ctrl", "Shift", "Alt", "Win+"};
constexpr std::array<const char*, 4> kModifierTexts = {"CTRL", "SHIFT", "ALT", "WIN"};

// Modifier choices go straight into context.current.settings on each click, while the key stays in
// the edit until Commit reads it. Open must run before Commit, which uses the edit without a null
// check.
class HotKeyPage : public KeyEditorModePage {
  public:
    int TitleRow() const override { return kTitleRow; }
    KeyEdit* KeyEditControl() const override { return keyEdit_.get(); }

    void Open(KeyEditorContext& context) override {
        skin::SkinPage& page = *context.page;
        SetLabel(page, "Caption None", LangText(kNoneRow));
        SetLabel(page, "Caption Single Key", LangText(kSingleKeyRow));
        const std::string_view none[] = {"None"};
        page.MakeToggleGroup(none, -1);
        page.MakeToggleGroup(kModifierChecks, -1);
        for (std::size_t i = 0; i < kModifierChecks.size(); ++i)
            skin::SetOptionCaption(page, kModifierChecks[i],
                                   QString::fromLatin1(kModifierTexts[i]));

        page.SetElementCaption("Single Key", QString(), 0, kKeyNameSize, kWhite, skin::kBold, false,
                               false, false);
        // The window is the Qt parent, but this page deletes the edit first; Qt then takes it off
        // the window's child list, so it is not deleted twice.
        keyEdit_ = std::make_unique<KeyEdit>(context.window);
        const auto items = context.current.block.UsedItems();
        // A record with four items or fewer has no key yet, and the empty item leaves the edit
        // blank.
        keyEdit_->SetKeyItem(items.size() > kKeyItem ? items[kKeyItem] : macros::MacroItem{});
        PlaceOn(context, "Single Key", keyEdit_.get(), true);
        ShowModifiers(context);
    }

    void Click(KeyEditorContext& context, skin::SkinButton& element) override {
        auto& settings = context.current.settings;
        if (element.name == "None") {
            // Only the flag changes and settings.modifiers is kept. With Ctrl chosen, ticking
            // "None" clears the Ctrl check, and unticking it brings Ctrl back.
            settings.noModifier = element.checked ? 1 : 0;
            ShowModifiers(context);
            return;
        }
        // A click on an element with another name matches nothing and changes nothing.
        for (std::size_t i = 0; i < kModifierChecks.size(); ++i)
            if (element.name == kModifierChecks[i]) settings.modifiers[i] = element.checked ? 1 : 0;
    }

    bool Commit(KeyEditorContext& context) override {
        // When no key was captured the item has code 0, and BuildHotKeyBlock decides whether that
        // makes a block. Its false closes the editor as cancelled.
        return macros::BuildHotKeyBlock(context.current, keyEdit_->KeyItem());
    }

  private:
    // "None" disables and clears the modifier checks; otherwise they show the record's flags.
    void ShowModifiers(KeyEditorContext& context) {
        skin::SkinPage& page = *context.page;
        const auto& settings = context.current.settings;
        const bool none = settings.noModifier != 0;
        page.SetElementChecked("None", none);
        page.SetElementEnabled(kModifierChecks, !none);
        // The stored flags are masked for display only, so the checks can look clear while the
        // record still holds them.
        for (std::size_t i = 0; i < kModifierChecks.size(); ++i)
            page.SetElementChecked(kModifierChecks[i], !none && settings.modifiers[i] != 0);
        page.Present();
    }

    // Null until Open; KeyEditControl then returns null, which the editor takes as no edit to
    // capture for.
    std::unique_ptr<KeyEdit> keyEdit_;
};

}  // namespace

std::unique_ptr<KeyEditorModePage> MakeHotKeyPage() {
    return std::make_unique<HotKeyPage>();
}

}  // namespace vt
