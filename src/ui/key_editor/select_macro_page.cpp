// Mode 5: one of the stored macros for the key, with how it plays (N times, until the key is
// pressed again, until it is released). The store is read, never written.

#include <QMenu>
#include <array>
#include <vector>

#include "macros/block_builder.h"
#include "macros/macro_store.h"
#include "ui/key_editor/page_controls.h"
#include "ui/key_editor/small_mode_pages.h"
#include "ui/lang/lang_text.h"

namespace vt {

namespace {

using namespace key_editor;
using macros::PlaybackMode;

constexpr int kTitleRow = 55;
constexpr int kMacroSelectRow = 198;
// Texts of the three playback choices: the device's own word for keys, or "macro key".
constexpr std::array<int, 3> kPlainKeyRows = {199, 200, 201};
constexpr std::array<int, 3> kMacroKeyRows = {325, 326, 327};

constexpr std::array<std::string_view, 3> kPlaybackRadios = {"Repeat Times", "Repeat Always",
                                                             "Repeat Break"};
constexpr std::array<std::string_view, 3> kPlaybackCaptions = {
    "Caption Repeat Times", "Caption Repeat Always", "Caption Repeat Break"};
constexpr std::array<PlaybackMode, 3> kPlaybackModes = {
    PlaybackMode::Times, PlaybackMode::UntilPressed, PlaybackMode::UntilReleased};

QString QStringOf(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// A macro's name as a menu item: "&" would mark a shortcut, and a lone "-" would be a separator.
QString MenuText(const std::u16string& name) {
    QString text = QStringOf(name);
    if (text == QLatin1String("-")) return QStringLiteral("-&");
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

class SelectMacroPage : public KeyEditorModePage {
  public:
    int TitleRow() const override { return kTitleRow; }

    // Nothing to choose from: the window is not shown.
    bool CanOpen(KeyEditorContext& context) override {
        if (context.store == nullptr) return false;
        context.store->LoadStore();
        return context.store->Count() > 0;
    }

    void Open(KeyEditorContext& context) override {
        macros::MacroStore& store = *context.store;
        skin::SkinPage& page = *context.page;
        menu_ = std::make_unique<QMenu>(context.window);
        for (int slot = 0; slot < store.Count(); ++slot)
            menu_->addAction(MenuText(store.Names()[static_cast<std::size_t>(slot)]))
                ->setData(slot);

        SetLabel(page, "Caption Macro Select", LangText(kMacroSelectRow));
        const auto& rows = context.plainKeyTexts ? kPlainKeyRows : kMacroKeyRows;
        for (std::size_t i = 0; i < rows.size(); ++i)
            SetLabel(page, kPlaybackCaptions[i], LangText(rows[i]));
        page.MakeToggleGroup(kPlaybackRadios, 0);
        const PlaybackMode mode = macros::PlaybackModeOf(context.current.settings);
        for (std::size_t i = 0; i < kPlaybackModes.size(); ++i)
            if (kPlaybackModes[i] == mode) page.SetElementChecked(kPlaybackRadios[i], true);

        // The key's record is the current one; its macro is selected when the store has it.
        store.Current() = context.current;
        Select(context, store.FindByName(context.current.Name()));
    }

    void Click(KeyEditorContext& context, skin::SkinButton& element) override {
        if (element.name == "Macro Select") {
            context.showPopup(menu_.get(), context.page, &element,
                              [this, &context](int slot) { Select(context, slot); });
            return;
        }
        for (std::size_t i = 0; i < kPlaybackRadios.size(); ++i)
            if (element.name == kPlaybackRadios[i])
                macros::SetPlaybackMode(context.current.settings, kPlaybackModes[i]);
    }

    bool Commit(KeyEditorContext& context) override {
        if (selected_ < 0) return false;
        macros::KeyFunctionRecord& record = context.current;
        // Played "N times" with no number of its own, the macro plays as often as stored (at
        // least once): a count of 0 would make it play for as long as the key is held.
        if (macros::PlaybackModeOf(record.settings) == PlaybackMode::Times &&
            record.settings.repeatTimes == 0) {
            const std::uint8_t stored = context.store->Slot(selected_).settings.repeatTimes;
            record.settings.repeatTimes = stored != 0 ? stored : 1;
        }
        const auto used = record.block.UsedItems();
        const std::vector<macros::MacroItem> items(used.begin(), used.end());
        return macros::BuildMacroBlock(record, items);
    }

  private:
    // Loads the macro of `slot` as current (keeping the key's playback settings) and shows its
    // name; an invalid slot selects nothing.
    void Select(KeyEditorContext& context, int slot) {
        macros::MacroStore& store = *context.store;
        if (slot < 0 || slot >= store.Count()) return;
        store.SelectMacro(slot);
        selected_ = slot;
        const auto settings = context.current.settings;
        context.current = store.Current();
        context.current.settings = settings;
        SetButtonCaption(*context.page, "Macro Select", QStringOf(context.current.Name()));
        context.page->Present();
    }

    std::unique_ptr<QMenu> menu_;
    int selected_ = -1;
};

}  // namespace

std::unique_ptr<KeyEditorModePage> MakeSelectMacroPage() {
    return std::make_unique<SelectMacroPage>();
}

}  // namespace vt
