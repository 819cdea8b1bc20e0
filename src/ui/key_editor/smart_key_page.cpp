// Mode 6: the smart key's delay (0..255 ms). The key's record stays as it is.

#include "ui/key_editor/number_edit.h"
#include "ui/key_editor/page_controls.h"
#include "ui/key_editor/small_mode_pages.h"

namespace vt {

namespace {

using namespace key_editor;

constexpr int kTitleRow = 78;

// The delay travels through context.smartKey: Open copies it into the edit, and only Commit writes
// it back, so typing alone changes nothing in the context. The edit belongs to this page although
// the window is its parent, so the page has to be destroyed before the window deletes its
// children.
class SmartKeyPage : public KeyEditorModePage {
  public:
    int TitleRow() const override { return kTitleRow; }

    void Open(KeyEditorContext& context) override {
        SetLabel(*context.page, "Smart Key String1", QString());
        SetLabel(*context.page, "Smart Key String2", QStringLiteral("(1-255 ms)"));
        edit_ = std::make_unique<NumberEdit>(0, 255, 3, context.window);
        edit_->SetValue(context.smartKey);
        PlaceOn(context, "Smart Key", edit_.get(), true);
    }

    bool Commit(KeyEditorContext& context) override {
        // Value() is clamped to 0..255, so the narrowing to a byte loses nothing.
        context.smartKey = static_cast<std::uint8_t>(edit_->Value());
        return true;
    }

  private:
    std::unique_ptr<NumberEdit> edit_;
};

}  // namespace

std::unique_ptr<KeyEditorModePage> MakeSmartKeyPage() {
    return std::make_unique<SmartKeyPage>();
}

}  // namespace vt
