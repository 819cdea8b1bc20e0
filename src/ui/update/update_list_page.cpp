/*
 * Builds the skin page that lists the newer items, fills its rows and turns clicks on its elements
 * into Click values for the host. SetRows replaces rows_ and brings the page in line with it; a
 * click goes the other way, from the element's check mark into rows_ and then to the host. Both
 * directions share the row index, and both end in RefreshButtons so that the two action buttons
 * follow the ticks.
 */
#include "ui/update/update_list_page.h"

#include <algorithm>
#include <array>
#include <string>

#include "device/device.h"
#include "ui/lang/lang_text.h"
#include "update/update_check.h"
#include "update/update_names.h"

namespace vt {

namespace {

// The position in this table is the row index used by rows_, SetRows, HandleClick and the host's
// callback, so the order matters.
constexpr std::array<std::string_view, UpdateListPage::kRowCount> kRowNames = {
    "DeviceSel1", "DeviceSel2", "DeviceSel3", "DeviceSel4",
    "DeviceSel5", "DeviceSel6", "DeviceSel7", "DeviceSel8"};

constexpr skin::Colour kWhite = 0xFFFFFF;
constexpr skin::Colour kAccent = 0xEEE02F;  // #2FE0EE
constexpr int kCheckBoxWidth = 30;
constexpr int kRowTitle = 305;
constexpr int kRowCancel = 82;
constexpr int kRowUpdate = 309;
constexpr int kRowDownload = 310;

}  // namespace

std::unique_ptr<UpdateListPage> UpdateListPage::Create(const QString& skinsFolder, QWidget* parent,
                                                       std::function<void(Click, int)> onClick) {
    // The constructor is private, which std::make_unique could not reach.
    std::unique_ptr<UpdateListPage> list(new UpdateListPage);
    // The click callback keeps this raw pointer: the object stays at its address when the
    // unique_ptr is handed to the caller, and it owns the page that holds the callback.
    UpdateListPage* self = list.get();
    list->page_ = skin::CreateSkinPage(
        skinsFolder, QStringLiteral("skin_update_hint.ini"), parent,
        [self](skin::SkinPage*, skin::SkinButton* element) { self->HandleClick(element); }, 0, 0);
    if (!list->page_) return nullptr;
    list->onClick_ = std::move(onClick);
    list->page_->MakeToggleGroup(kRowNames, -1);
    const std::string_view cancel[] = {"Cancel"};
    list->page_->SetDialogKeys({}, cancel);
    // No row is visible until SetRows has something to put in it.
    list->page_->SetElementVisible(kRowNames, false);
    list->ApplyTexts();
    list->RefreshButtons();
    return list;
}

UpdateListPage::~UpdateListPage() = default;

QString UpdateListPage::ItemLabel(const UpdateCheck& check, const Device* device) {
    if (device == nullptr) return QString::fromStdString(check.NewestInstaller());
    const DeviceDescriptor& facts = device->Descriptor();
    return LangText(facts.displayNameRow) +
           QStringLiteral("(%1, V: %2)")
               .arg(QString::fromLatin1(facts.firmwareFileDescription),
                    QString::fromStdString(
                        update::FirmwareVersionText(device->OfferedFirmwareVersion())));
}

// The installer, when offered, is row 0; the host relies on this when it looks for the installer
// in the first row alone.
std::vector<UpdateListPage::Row> UpdateListPage::RowsOf(const UpdateCheck& check) {
    std::vector<Row> rows;
    const QString language = LangCode(false);
    if (check.SoftwareUpdate())
        rows.push_back({nullptr, ItemLabel(check, nullptr), check.ReleaseNotes(nullptr, language),
                        !check.SoftwareExcluded()});
    for (Device* device : check.OfferedDevices())
        rows.push_back({device, ItemLabel(check, device), check.ReleaseNotes(device, language),
                        !device->UpdateExcluded()});
    // The skin has eight row elements, so with the installer and nine devices the last two of the
    // ten entries are dropped.
    if (rows.size() > kRowCount) rows.resize(kRowCount);
    return rows;
}

void UpdateListPage::SetRows(std::vector<Row> rows) {
    rows_ = std::move(rows);
    // Runs over all eight elements and not just the used ones: with three rows, elements 0 to 2
    // are filled and 3 to 7 are hidden, even if an earlier list had shown them.
    for (std::size_t i = 0; i < kRowNames.size(); ++i) {
        const std::string_view name = kRowNames[i];
        const bool used = i < rows_.size();
        page_->SetElementVisible(name, used);
        if (!used) continue;
        const Row& row = rows_[i];
        skin::Rect textRect = page_->FindElement(name)->main.rect;
        // Keeps the label clear of the check box: an element starting at 10 gets its text from 40
        // on.
        textRect.left += kCheckBoxWidth;
        page_->SetElementCaption(name, row.label, -1, 11, kWhite, skin::kBold, false, false, false,
                                 textRect);
        page_->SetElementHint(name, row.notes, !row.notes.isEmpty(), false);
        page_->SetElementChecked(name, row.ticked);
    }
    RefreshButtons();
    page_->Present(true);
}

bool UpdateListPage::AnyTicked() const {
    return std::ranges::any_of(rows_, [](const Row& row) { return row.ticked; });
}

// Covers the title and the buttons only. The row labels and notes were made in RowsOf, so a change
// of language needs new rows through SetRows as well.
void UpdateListPage::ApplyTexts() {
    const auto bold = skin::kBold;
    page_->SetElementCaption("Caption Title", LangText(kRowTitle), -1, 20, kAccent, bold, true,
                             false, false);
    page_->SetElementCaption("Cancel", LangText(kRowCancel), 0, 10, kWhite, bold, false, false,
                             false);
    page_->SetElementCaption("Update", LangText(kRowUpdate), 0, 10, kWhite, bold, false, false,
                             false);
    page_->SetElementCaption("Download", LangText(kRowDownload), 0, 10, kWhite, bold, false, false,
                             false);
}

void UpdateListPage::RefreshButtons() {
    const bool any = AnyTicked();
    page_->SetElementEnabled("Update", any);
    page_->SetElementEnabled("Download", any);
}

void UpdateListPage::HandleClick(skin::SkinButton* element) {
    if (element == nullptr) return;
    const std::string_view name = element->name;
    const int row = skin::IndexOfName(name, kRowNames);
    if (row >= 0 && row < static_cast<int>(rows_.size())) {
        // Stored before the callback, because the host reads the new tick through Rows().
        rows_[static_cast<std::size_t>(row)].ticked = element->checked;
        RefreshButtons();
        if (onClick_) onClick_(Click::kRow, row);
    } else if (name == "Update" && AnyTicked()) {
        // The row argument is -1 for the clicks that belong to no row.
        if (onClick_) onClick_(Click::kUpdate, -1);
    } else if (name == "Download" && AnyTicked()) {
        if (onClick_) onClick_(Click::kDownload, -1);
    } else if (name == "Cancel") {
        if (onClick_) onClick_(Click::kCancel, -1);
    }
}

}  // namespace vt
