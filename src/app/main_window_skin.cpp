// The main skin of MainWindow: building it, its texts, styles and font, the device caption, the
// page tabs and page switching.

#include <QMenu>
#include <QScreen>
#include <string_view>
#include <vector>

#include "app/app_state.h"
#include "app/light_sync_page.h"
#include "app/main_skin_elements.h"
#include "app/main_window.h"
#include "device/device.h"
#include "device/device_runtime.h"
#include "device/registry/device_registry.h"
#include "device/registry/device_version.h"
#include "platform/system/app_files.h"
#include "platform/system/message_pump.h"
#include "ui/lang/lang_text.h"

namespace vt {

namespace {

using skin::Colour;
using skin::SkinFont;

// Builds the main skin from its description file and keeps its texts, pictures and page tabs in
// step with the current device. BuildMainSkin has to succeed first: it creates the page, the
// devices' pages and the tab pointers that the other methods use. After that UpdatePageButtons
// decides which tabs and profile buttons exist for the device, UpdateDeviceCaption fills in the
// device's texts, and ShowPage switches pages. The light-sync page is an extra tab behind the
// device's own pages, with a skin of its own that is built on the first visit.
constexpr Colour kWhite = 0xFFFFFF;
// The colour of the mask bitmap's pixels that lie outside the window.
constexpr Colour kMaskKey = 0xFFFFFF;
// Colours are written blue-green-red: the red part of #2FE0EE, 2F, becomes the lowest byte.
constexpr Colour kAccent = 0xEEE02F;  // #2FE0EE
constexpr Colour kSilver = 0xC0C0C0;
// Serves as both the tab text and the page caption of the light-sync page.
constexpr int kLightSyncTabRow = 233;

// Text style of one element: alignment (0 centre, -1 left, 1 right), size, the normal, hover and
// pressed colours, label (takes no clicks), wrapped.
struct TextStyle {
    // Must match the element's name in the skin, as the page looks the element up by it.
    std::string_view name;
    int row;  // language row of the text; -1: set elsewhere
    int alignment;
    int size;
    Colour normal, over, down;
    bool label;
    bool wrapped;
};

// Entries with row -1 get only their style from this table; their text depends on the device, the
// profile or the update count and is set by other methods.
constexpr TextStyle kTextStyles[] = {
    {"Ok", 80, 0, 13, kWhite, kWhite, kWhite, false, false},
    {"Apply", 81, 0, 13, kWhite, kWhite, kWhite, false, false},
    {"Cancel", 82, 0, 13, kWhite, kWhite, kWhite, false, false},
    {"Language", 1, 0, 10, kWhite, kAccent, kAccent, false, false},
    {"Profile Select", -1, 0, 13, kWhite, kWhite, kWhite, false, false},
    {"Profile Management", 125, 0, 13, kWhite, kWhite, kWhite, false, true},
    {"Profile Management-1", 125, 0, 13, kWhite, kWhite, kWhite, false, true},
    {"Update Tool", -1, 0, 7, kWhite, kWhite, kWhite, false, false},
    {"Device Select Popup", -1, 0, 10, kWhite, kAccent, kSilver, false, true},
    {"RESET DEFAULT", 128, 0, 9, kWhite, kAccent, kAccent, false, false},
    {"Page1", -1, 0, 13, kWhite, kWhite, kWhite, false, false},
    {"Page2", -1, 0, 13, kWhite, kWhite, kWhite, false, false},
    {"Page3", -1, 0, 13, kWhite, kWhite, kWhite, false, false},
    {"Page4", -1, 0, 13, kWhite, kWhite, kWhite, false, false},
    {"Device Caption1", -1, 0, 10, kWhite, kWhite, kWhite, true, true},
    {"Device Caption", -1, 1, 12, kWhite, kWhite, kWhite, true, false},
    {"Page Caption", -1, -1, 20, kAccent, kAccent, kAccent, true, false},
    {"SW/FW Version", -1, -1, 10, kWhite, kWhite, kWhite, true, false},
    {"SW Version", -1, -1, 10, kWhite, kWhite, kWhite, true, false},
    {"HW Version", -1, -1, 10, kWhite, kWhite, kWhite, true, false},
    {"RESET DEFAULT String", 129, 1, 9, kWhite, kWhite, kWhite, true, true},
};

// The smallest size a caption shrinks to so that a language's longer text fits its element.
constexpr int kSmallestCaption = 7;

// The element's style with `text`, shrunk where the text would not fit at the style's size.
void ShowStyledText(skin::SkinPage& page, const TextStyle& s, const QString& text) {
    // Empty text keeps the style's size, as there is nothing to measure.
    int size = s.size;
    if (!text.isEmpty()) {
        const int fitted = page.CaptionSizeToFit(s.name, text, s.alignment, s.size, skin::kBold,
                                                 s.wrapped, kSmallestCaption);
        // A result of zero or less means no usable size was found, so the smallest is taken. A
        // caption of size 13 can thus come down to 7 but no further.
        size = fitted > 0 ? fitted : kSmallestCaption;
    }
    // The three states differ in colour only; one shared size keeps the text from jumping under
    // the mouse.
    const SkinFont normal{size, skin::kBold, s.normal};
    const SkinFont over{size, skin::kBold, s.over};
    const SkinFont down{size, skin::kBold, s.down};
    page.SetElementCaptionFonts(s.name, text, s.alignment, normal, over, down, s.label, s.wrapped,
                                false);
}

}  // namespace

bool MainWindow::BuildMainSkin() {
    if (!deviceMenu_) deviceMenu_ = new QMenu(this);
    // Read when the program really starts (a run that only stops another touches no file).
    lightSync_->Load();
    // The light-sync object lets go of its skin before that skin is destroyed. The tab pointers
    // refer to elements of the main skin, so they are cleared along with it.
    lightSync_->Attach(nullptr);
    lightSyncSkin_.reset();
    mainSkin_.reset();
    pageButtons_.fill(nullptr);

    const QString skins = QString::fromStdString(folders_.skins);
    mainSkin_ = skin::CreateSkinPage(
        skins, QStringLiteral("skin_main.ini"), this,
        [this](skin::SkinPage* page, skin::SkinButton* e) { MainSkinClick(page, e); }, 0, 0);
    if (!mainSkin_) return false;
    // A damaged skin still opens (what it has works), but the user learns which file to restore.
    std::vector<std::string_view> needed(kMainElements.begin(), kMainElements.end());
    // The page tabs belong to the needed elements too, since the device pages are reached through
    // them.
    needed.insert(needed.end(), kPageTabs.begin(), kPageTabs.end());
    mainSkin_->CheckNeededElements(needed);
    const std::string_view ok[] = {"Ok"};
    const std::string_view cancel[] = {"Cancel"};
    mainSkin_->SetDialogKeys(ok, cancel);
    resize(mainSkin_->PageSize());
    const QRect work = screen() ? screen()->availableGeometry() : QRect();
    // QRect::right() is the last pixel inside, so one is added to get the edge behind it: a work
    // area 1920 wide starting at 0 has right() 1919, and 1920 is passed.
    mainSkin_->PlaceWindow(work.left(), work.top(), work.right() + 1, work.bottom() + 1, true,
                           kMaskKey);

    // This element is only a placeholder: its rectangle says where the device pages and the
    // light-sync page go, and it is then hidden. Without it no device pages are built here.
    if (skin::SkinButton* pos = mainSkin_->FindElement("Page Pos")) {
        const skin::Rect r = pos->main.rect;
        pageRect_ = QRect(r.left, r.top, r.Width(), r.Height());
        mainSkin_->SetElementVisible("Page Pos", false);
        for (int i = 0; i < registry_->DeviceCount(); ++i) {
            // Handles waiting messages between devices, so the program does not appear stuck while
            // the pages are built.
            PumpMessages(0);
            // Zero means the device's pages could not be built, and the whole build then fails.
            if (registry_->DeviceAt(i)->BuildPages(folders_.skins, this, r.left, r.top) == 0)
                return false;
        }
    }

    StyleMainSkin();
    mainSkin_->MakeToggleGroup(kPageTabs, 0);
    // The pointers are kept because UpdatePageButtons renames unused tabs, after which a search by
    // the tab's usual name would miss them.
    for (std::size_t i = 0; i < kPageTabs.size(); ++i)
        pageButtons_[i] = mainSkin_->FindElement(kPageTabs[i]);
    mainSkin_->MakeToggleGroup(kMacroGroups, 1);
    // The macro groups and both profile buttons start hidden; UpdatePageButtons shows those that
    // suit the device.
    mainSkin_->SetElementVisible(kMacroGroups, false);
    for (const char* name : {"Profile Management", "Profile Management-1", "Device Image"})
        mainSkin_->SetElementVisible(name, false);
    // The first device is selected only now that its pages and the tab pointers exist.
    registry_->SelectDevice(0, true, false);
    mainSkin_->Present(true);
    return true;
}

void MainWindow::StyleMainSkin() {
    // Texts set elsewhere start empty here; only their style is applied.
    for (const TextStyle& s : kTextStyles)
        ShowStyledText(*mainSkin_, s, s.row >= 0 ? vt::LangText(s.row) : QString());
}

void MainWindow::ApplyTexts() {
    if (mainSkin_) {
        // Entries with row -1 are skipped, because styling them again with an empty string would
        // wipe the text they show. The two updates below renew the device-dependent texts in the
        // new language.
        for (const TextStyle& s : kTextStyles)
            if (s.row >= 0) ShowStyledText(*mainSkin_, s, vt::LangText(s.row));
        UpdatePageButtons();
        UpdateDeviceCaption();
    }
    lightSync_->ApplyLanguage();
}

void MainWindow::ApplyFont(const QString& face) {
    // The default is changed as well as the open pages, so a page built later, such as the
    // light-sync page, can start with the new font.
    skin::SetDefaultPageFontFamily(face);
    QFont f = font();
    f.setFamily(face);
    setFont(f);
    if (mainSkin_) mainSkin_->SetPageFont(face, true);
    if (lightSyncSkin_) lightSyncSkin_->SetPageFont(face, true);
}

void MainWindow::UpdateDeviceCaption() {
    if (!mainSkin_) return;
    Device* device = registry_->CurrentDevice();
    QString firmware = QStringLiteral("---");
    int ready = 0;
    for (int i = 0; i < registry_->DeviceCount(); ++i)
        if (registry_->IsDevicePresent(true, i)) ++ready;
    if (device && registry_->IsDevicePresent(true, -1)) {
        // A negative version means none is known, and the dashes stay.
        if (device->FirmwareVersion() >= 0)
            firmware = QString::fromStdString(
                FormatDeviceVersion(static_cast<std::uint16_t>(device->FirmwareVersion())));
        // A device that counts as present but is not open is shown as virtual, replacing any
        // version number. During a firmware update this is held back, so a device closed for the
        // update keeps its version.
        if (!device->IsOpen() && !Runtime().firmwareUpdateRunning)
            firmware = QStringLiteral("(Virtual Device)");
    }
    // The light-sync caption is the default; it also stays when there is no current device.
    QString pageCaption = vt::LangText(kLightSyncTabRow);
    if (device && !lightSyncOpen_)
        pageCaption = vt::LangText(device->PageCaptionRow(device->ShownPage()));
    mainSkin_->SetElementText("Page Caption", pageCaption);
    const QString name = device ? vt::LangText(device->Descriptor().displayNameRow) : QString();
    for (const char* e : {"Device Caption1", "Device Caption", "Device Select Popup"})
        mainSkin_->SetElementText(e, name);

    mainSkin_->SetElementText(
        "SW/FW Version", QStringLiteral("%1: %2   FW: %3")
                             .arg(App().demo ? QStringLiteral("DEMO-SW") : QStringLiteral("SW"),
                                  FileVersion(QString()), firmware));
    mainSkin_->SetElementText("HW Version", QStringLiteral("FW: %1").arg(firmware));

    // Moving between devices needs at least two that are present.
    for (const char* e : {"Next Device Page", "Prev Device Page", "Device Select Popup"})
        mainSkin_->SetElementEnabled(e, ready > 1);
    // Stays usable without an update as long as the current device is open, and without an open
    // device as long as an update is waiting.
    mainSkin_->SetElementEnabled("Update Tool", updateCount_ > 0 || (device && device->IsOpen()));

    if (skin::SkinButton* image = mainSkin_->FindElement("Device Image"); image && device) {
        const QString path = QString::fromStdString(folders_.skins) +
                             QString::fromStdString(device->DeviceImageFile());
        for (auto target : {skin::SkinPage::Target::kNormal, skin::SkinPage::Target::kHide,
                            skin::SkinPage::Target::kPage})
            mainSkin_->PaintPictureIntoElement(image, target, path, 0, 0);
    }
    mainSkin_->Present();
}

void MainWindow::ShowProfileName(const QString& name) {
    if (!mainSkin_) return;
    mainSkin_->SetElementText("Profile Select", name);
    mainSkin_->Present();
}

void MainWindow::UpdatePageButtons() {
    Device* device = registry_ ? registry_->CurrentDevice() : nullptr;
    if (!mainSkin_ || !device) return;
    const int pageCount = device->PageCount();
    const int group = device->GetMacroGroup();
    const QString skins = QString::fromStdString(folders_.skins);
    // A negative group means the device has no macro groups: the group buttons are hidden, and
    // "Profile Management-1" takes the place of "Profile Management".
    if (group < 0) {
        mainSkin_->ReplaceElementPictures(
            "Profile Management-1", skins, QStringLiteral("Main_Profile_Management-1_normal.bmp"),
            QStringLiteral("Main_Profile_Management-1_over.bmp"),
            QStringLiteral("Main_Profile_Management-1_down.bmp"), QString(), false);
        mainSkin_->SetElementVisible("Profile Management-1", true);
        mainSkin_->SetElementVisible("Profile Management", false);
        mainSkin_->SetElementVisible(kMacroGroups, false);
    } else {
        mainSkin_->ReplaceElementPictures(
            "Profile Management-1", skins, QStringLiteral("Main_Profile_Management_normal.bmp"),
            QStringLiteral("Main_Profile_Management_over.bmp"),
            QStringLiteral("Main_Profile_Management_down.bmp"), QString(), false);
        mainSkin_->SetElementVisible("Profile Management-1", false);
        mainSkin_->SetElementVisible("Profile Management", true);
        mainSkin_->SetElementVisible(kMacroGroups, true);
        // A group number beyond the buttons leaves the checked button as it is.
        if (group < static_cast<int>(kMacroGroups.size()))
            mainSkin_->SetElementChecked(kMacroGroups[static_cast<std::size_t>(group)], true);
    }

    // Light sync adds one tab behind the device's pages, and the skin has four tab elements. Two
    // pages with light sync give three tabs, the last at index 2.
    const int tabs = std::min(pageCount + (device->Descriptor().hasLightSync ? 1 : 0), 4);
    for (int i = 0; i < 4; ++i) {
        skin::SkinButton* tab = pageButtons_[static_cast<std::size_t>(i)];
        if (!tab) continue;
        if (i < tabs) {
            // Gives back the usual name, which the other branch may have replaced, before the tab
            // is shown by that name.
            tab->name = std::string(kPageTabs[static_cast<std::size_t>(i)]);
            const int row = i < pageCount ? device->PageTabRow(i) : kLightSyncTabRow;
            mainSkin_->SetElementText(tab, vt::LangText(row));
            mainSkin_->SetElementVisible(tab->name, true);
        } else {
            mainSkin_->SetElementVisible(tab->name, false);
            // Renamed after hiding, so that calls using the usual tab name no longer reach this
            // element.
            tab->name = QStringLiteral("[Ryn-Remove-Page-%1]").arg(i).toStdString();
        }
    }
    mainSkin_->Present();
}

void MainWindow::ShowPage(int index) {
    Device* device = registry_ ? registry_->CurrentDevice() : nullptr;
    // Done before any check, so open edit controls disappear even when the page does not change.
    controls_.HideEditControls(this);
    if (!device) return;
    // -1 means the page the device has requested or, if there is none, the one it shows now.
    if (index == -1)
        index = device->RequestedPage() >= 0 ? device->RequestedPage() : device->ShownPage();
    if (index < 0 || index > 3 || !mainSkin_) return;
    const int pageCount = device->PageCount();
    // The light-sync page has the index right behind the device's own pages: with three pages, 0
    // to 2, it is 3.
    const bool sync = index == pageCount && device->Descriptor().hasLightSync;
    if (index > pageCount || (index == pageCount && !sync)) return;
    device->SelectPage(index);
    // All devices build their pages at the same place, so another device's page would cover or mix
    // with this one.
    for (int i = 0; i < registry_->DeviceCount(); ++i)
        if (registry_->DeviceAt(i) != device) registry_->DeviceAt(i)->HidePages();
    // The tab is already checked when the user clicked it; this covers switches made by the
    // program.
    if (skin::SkinButton* tab = pageButtons_[static_cast<std::size_t>(index)]; tab && !tab->checked)
        mainSkin_->SetElementChecked(tab->name, true);
    mainSkin_->SetElementText(
        "Page Caption", vt::LangText(sync ? kLightSyncTabRow : device->PageCaptionRow(index)));
    SetLightSyncOpen(sync);
    mainSkin_->Present();
}

void MainWindow::BuildLightSyncSkin() {
    lightSyncSkin_ = skin::CreateSkinPage(
        QString::fromStdString(folders_.skins), QStringLiteral("skin_main_synchronize.ini"), this,
        [this](skin::SkinPage*, skin::SkinButton* e) { lightSync_->Click(e); }, pageRect_.left(),
        pageRect_.top());
    // After a failed build SetLightSyncOpen finds no skin and treats the page as closed.
    if (!lightSyncSkin_) return;
    if (lightSyncSkin_->Surface()) lightSyncSkin_->Surface()->hide();
    lightSync_->Attach(lightSyncSkin_.get());
}

void MainWindow::SetLightSyncOpen(bool open) {
    // The page is built on its first visit.
    if (open && !lightSyncSkin_ && pageRect_.isValid()) BuildLightSyncSkin();
    // Open only if the skin exists, so a failed build never counts as an open page.
    lightSyncOpen_ = open && lightSyncSkin_;
    // Leaving the page gives every device its own lighting back.
    if (!lightSyncOpen_) lightSync_->Leave();
    if (!lightSyncSkin_ || !lightSyncSkin_->Surface()) return;
    if (lightSyncOpen_) {
        lightSyncSkin_->Surface()->show();
        lightSyncSkin_->BringToFront();
        // Runs once the surface is visible and on top; the full redraw follows, so it includes
        // what Open changed.
        lightSync_->Open();
        lightSyncSkin_->Present(true);
    } else {
        lightSyncSkin_->Surface()->hide();
    }
}

void MainWindow::RedrawSkins() {
    if (mainSkin_) mainSkin_->Present(true);
    // A closed light-sync page is left out, as SetLightSyncOpen redraws it fully when it opens.
    if (lightSyncSkin_ && lightSyncOpen_) lightSyncSkin_->Present(true);
    update();
}

}  // namespace vt
