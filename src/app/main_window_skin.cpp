// The main skin of MainWindow: building it, its texts and styles, the device caption, the page
// tabs, page switching and the actions of its buttons.

#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QScreen>
#include <QUrl>
#include <array>
#include <string_view>

#include "app/app_state.h"
#include "app/main_window.h"
#include "app/program_folders.h"
#include "device/device.h"
#include "device/device_runtime.h"
#include "device/registry/device_registry.h"
#include "device/registry/device_version.h"
#include "platform/system/app_files.h"
#include "platform/system/message_pump.h"
#include "ui/lang/lang_text.h"
#include "ui/lang/localisation.h"

namespace vt {

namespace {

using skin::Colour;
using skin::SkinFont;

constexpr Colour kWhite = 0xFFFFFF;
// The colour of the mask bitmap's pixels that lie outside the window.
constexpr Colour kMaskKey = 0xFFFFFF;
constexpr Colour kAccent = 0xEEE02F;  // #2FE0EE
constexpr Colour kSilver = 0xC0C0C0;
constexpr int kLightSyncTabRow = 233;

// The elements the click handler knows, in the order of its action index.
constexpr std::array<std::string_view, 17> kMainElements = {"Min",
                                                            "Exit",
                                                            "Ok",
                                                            "Apply",
                                                            "Cancel",
                                                            "Help",
                                                            "Web1",
                                                            "Page Pos",
                                                            "Language",
                                                            "Prev Device Page",
                                                            "Next Device Page",
                                                            "Profile Select",
                                                            "Profile Management",
                                                            "Profile Management-1",
                                                            "Update Tool",
                                                            "Device Select Popup",
                                                            "RESET DEFAULT"};
constexpr std::array<std::string_view, 4> kPageTabs = {"Page1", "Page2", "Page3", "Page4"};
constexpr std::array<std::string_view, 3> kMacroGroups = {"Macro Group1", "Macro Group2",
                                                          "Macro Group3"};

// Text style of one element: alignment (0 centre, -1 left, 1 right), size, the normal, hover and
// pressed colours, label (takes no clicks), wrapped.
struct TextStyle {
    std::string_view name;
    int row;  // language row of the text; -1: set elsewhere
    int alignment;
    int size;
    Colour normal, over, down;
    bool label;
    bool wrapped;
};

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

}  // namespace

bool MainWindow::BuildMainSkin() {
    if (!deviceMenu_) deviceMenu_ = new QMenu(this);
    lightSyncSkin_.reset();
    mainSkin_.reset();
    pageButtons_.fill(nullptr);

    const QString skins = QString::fromStdString(folders_.skins);
    mainSkin_ = skin::CreateSkinPage(
        skins, QStringLiteral("skin_main.ini"), this,
        [this](skin::SkinPage* page, skin::SkinButton* e) { MainSkinClick(page, e); }, 0, 0);
    if (!mainSkin_) return false;
    resize(mainSkin_->PageBitmap().size());
    const QRect work = screen() ? screen()->availableGeometry() : QRect();
    mainSkin_->PlaceWindow(work.left(), work.top(), work.right() + 1, work.bottom() + 1, true,
                           kMaskKey);

    if (skin::SkinButton* pos = mainSkin_->FindElement("Page Pos")) {
        const skin::Rect r = pos->main.rect;
        pageRect_ = QRect(r.left, r.top, r.Width(), r.Height());
        mainSkin_->SetElementVisible("Page Pos", false);
        lightSyncSkin_ = skin::CreateSkinPage(
            skins, QStringLiteral("skin_main_synchronize.ini"), this,
            [](skin::SkinPage*, skin::SkinButton*) {
                // The light-sync page handles its clicks here once it exists.
            },
            r.left, r.top);
        if (!lightSyncSkin_) return false;
        if (lightSyncSkin_->Surface()) lightSyncSkin_->Surface()->hide();
        for (int i = 0; i < registry_->DeviceCount(); ++i) {
            PumpMessages(0);
            if (registry_->DeviceAt(i)->BuildPages(folders_.skins, this, r.left, r.top) == 0)
                return false;
        }
    }

    StyleMainSkin();
    if (!profileMenu_) {
        profileMenu_ = new QMenu(this);
        for (int i = 0; i < 5; ++i) profileMenu_->addAction(QString())->setData(i);
    }
    mainSkin_->MakeToggleGroup(kPageTabs, 0);
    for (std::size_t i = 0; i < kPageTabs.size(); ++i)
        pageButtons_[i] = mainSkin_->FindElement(kPageTabs[i]);
    mainSkin_->MakeToggleGroup(kMacroGroups, 1);
    mainSkin_->SetElementVisible(kMacroGroups, false);
    for (const char* name : {"Profile Management", "Profile Management-1", "Device Image"})
        mainSkin_->SetElementVisible(name, false);
    registry_->SelectDevice(0, true, false);
    mainSkin_->Present(true);
    return true;
}

void MainWindow::StyleMainSkin() {
    for (const TextStyle& s : kTextStyles) {
        const QString text = s.row >= 0 ? vt::LangText(s.row) : QString();
        const SkinFont normal{s.size, skin::kBold, s.normal};
        const SkinFont over{s.size, skin::kBold, s.over};
        const SkinFont down{s.size, skin::kBold, s.down};
        mainSkin_->SetElementCaptionFonts(s.name, text, s.alignment, normal, over, down, s.label,
                                          s.wrapped, false);
    }
}

void MainWindow::ApplyTexts() {
    if (mainSkin_) {
        for (const TextStyle& s : kTextStyles)
            if (s.row >= 0) mainSkin_->SetElementText(s.name, vt::LangText(s.row));
        UpdatePageButtons();
        UpdateDeviceCaption();
        RefreshProfileSelector();
    }
    configAction_->setText(vt::LangText(5));
    checkUpdateAction_->setText(vt::LangText(317));
    exitAction_->setText(vt::LangText(6));
    if (registry_)
        for (int i = 0; i < registry_->DeviceCount(); ++i) registry_->DeviceAt(i)->ApplyLanguage();
}

void MainWindow::ApplyFont(const QString& face, int charset) {
    skin::SetDefaultPageFontFamily(face);
    QFont f = font();
    f.setFamily(face);
    setFont(f);
    if (mainSkin_) mainSkin_->SetPageFont(face, true);
    if (lightSyncSkin_) lightSyncSkin_->SetPageFont(face, true);
    if (registry_)
        for (int i = 0; i < registry_->DeviceCount(); ++i)
            registry_->DeviceAt(i)->SetFont(face, charset);
}

void MainWindow::UpdateDeviceCaption() {
    if (!mainSkin_) return;
    Device* device = registry_->CurrentDevice();
    QString firmware = QStringLiteral("---");
    int ready = 0;
    for (int i = 0; i < registry_->DeviceCount(); ++i)
        if (registry_->IsDevicePresent(true, i)) ++ready;
    if (device && registry_->IsDevicePresent(true, -1)) {
        if (device->FirmwareVersion() >= 0)
            firmware = QString::fromStdString(
                FormatDeviceVersion(static_cast<std::uint16_t>(device->FirmwareVersion())));
        if (!device->IsOpen() && !Runtime().firmwareUpdateRunning)
            firmware = QStringLiteral("(Virtual Device)");
    }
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

    for (const char* e : {"Next Device Page", "Prev Device Page", "Device Select Popup"})
        mainSkin_->SetElementEnabled(e, ready > 1);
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

void MainWindow::UpdatePageButtons() {
    Device* device = registry_ ? registry_->CurrentDevice() : nullptr;
    if (!mainSkin_ || !device) return;
    const int pageCount = device->PageCount();
    const int group = device->GetMacroGroup();
    const QString skins = QString::fromStdString(folders_.skins);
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
        if (group < static_cast<int>(kMacroGroups.size()))
            mainSkin_->SetElementChecked(kMacroGroups[static_cast<std::size_t>(group)], true);
    }

    const int tabs = std::min(pageCount + (device->Descriptor().hasLightSync ? 1 : 0), 4);
    for (int i = 0; i < 4; ++i) {
        skin::SkinButton* tab = pageButtons_[static_cast<std::size_t>(i)];
        if (!tab) continue;
        if (i < tabs) {
            tab->name = std::string(kPageTabs[static_cast<std::size_t>(i)]);
            const int row = i < pageCount ? device->PageTabRow(i) : kLightSyncTabRow;
            mainSkin_->SetElementText(tab, vt::LangText(row));
            mainSkin_->SetElementVisible(tab->name, true);
        } else {
            mainSkin_->SetElementVisible(tab->name, false);
            tab->name = QStringLiteral("[Ryn-Remove-Page-%1]").arg(i).toStdString();
        }
    }
    mainSkin_->Present();
}

void MainWindow::ShowPage(int index) {
    Device* device = registry_ ? registry_->CurrentDevice() : nullptr;
    controls_.HideEditControls(this);
    if (!device) return;
    if (index == -1)
        index = device->RequestedPage() >= 0 ? device->RequestedPage() : device->ShownPage();
    if (index < 0 || index > 3 || !mainSkin_) return;
    const int pageCount = device->PageCount();
    const bool sync = index == pageCount && device->Descriptor().hasLightSync;
    if (index > pageCount || (index == pageCount && !sync)) return;
    device->SelectPage(index);
    for (int i = 0; i < registry_->DeviceCount(); ++i)
        if (registry_->DeviceAt(i) != device) registry_->DeviceAt(i)->HidePages();
    if (skin::SkinButton* tab = pageButtons_[static_cast<std::size_t>(index)]; tab && !tab->checked)
        mainSkin_->SetElementChecked(tab->name, true);
    mainSkin_->SetElementText(
        "Page Caption", vt::LangText(sync ? kLightSyncTabRow : device->PageCaptionRow(index)));
    SetLightSyncOpen(sync);
    mainSkin_->Present();
}

void MainWindow::SetLightSyncOpen(bool open) {
    lightSyncOpen_ = open && lightSyncSkin_;
    if (!lightSyncSkin_ || !lightSyncSkin_->Surface()) return;
    if (lightSyncOpen_) {
        lightSyncSkin_->Surface()->show();
        lightSyncSkin_->BringToFront();
        lightSyncSkin_->Present(true);
    } else {
        lightSyncSkin_->Surface()->hide();
    }
}

void MainWindow::RedrawSkins() {
    if (mainSkin_) mainSkin_->Present(true);
    if (lightSyncSkin_ && lightSyncOpen_) lightSyncSkin_->Present(true);
    update();
}

void MainWindow::MainSkinClick(skin::SkinPage* page, skin::SkinButton* element) {
    if (!element || page != mainSkin_.get()) return;
    const int index = skin::IndexOfName(element->name, kMainElements);
    if (index < 0) {
        if (const int tab = skin::IndexOfName(element->name, kPageTabs); tab >= 0) {
            ShowPage(tab);
        } else if (const int group = skin::IndexOfName(element->name, kMacroGroups); group >= 0) {
            if (Device* device = registry_->CurrentDevice()) device->SetMacroGroup(group);
        }
        return;
    }
    switch (index) {
        case 0:
            showMinimized();
            break;
        case 1:
        case 4:
            close();
            break;
        case 2:
        case 3:
            CommitAll(index == 2);
            break;
        case 5:
        case 6:
            OpenSupportAddress();
            break;
        case 8:
            ShowLanguageMenu(element);
            RedrawSkins();
            break;
        case 9:
            registry_->SelectPreviousDevice();
            break;
        case 10:
            registry_->SelectNextDevice();
            break;
        case 11:
            ShowProfileMenu(element);
            break;
        case 12:
        case 13:
            OpenProfileManager(element);
            break;
        case 14:
            autoUpdateHint_ = false;
            OpenUpdateWindow(false);
            break;
        case 15:
            ShowDeviceMenu(element);
            break;
        case 16:
            ResetDefault();
            break;
        default:
            break;
    }
}

void MainWindow::CommitAll(bool close) {
    // The light-sync page stores and sends its settings here once it exists.
    for (int i = 0; i < registry_->DeviceCount(); ++i) registry_->DeviceAt(i)->Commit(true);
    registry_->SendKeepAlive(-1);
    if (close) this->close();
}

void MainWindow::ResetDefault() {
    // The second text goes to the box's second message element, below the first, so that the
    // first element's height cannot cut it off.
    if (MessageBox(QStringLiteral("skin_message.ini"), vt::LangText(153), vt::LangText(152),
                   vt::LangText(154)) != 1)
        return;
    if (lightSyncOpen_) {
        // The light-sync page resets, saves and shows its settings here once it exists.
        return;
    }
    if (Device* device = registry_->CurrentDevice()) device->ResetToDefault();
}

void MainWindow::OpenSupportAddress() {
    const QUrl url(QString::fromStdString(App().supportAddress), QUrl::StrictMode);
    // The address comes from a file the user can edit: only web pages are opened.
    if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https") ||
        url.host().isEmpty())
        return;
    QDesktopServices::openUrl(url);
}

void MainWindow::ShowDeviceMenu(skin::SkinButton* element) {
    deviceMenu_->clear();
    for (int i = 0; i < registry_->DeviceCount(); ++i) {
        if (!registry_->IsDevicePresent(true, i)) continue;
        Device* device = registry_->DeviceAt(i);
        QString text = vt::LangText(device->Descriptor().displayNameRow);
        if (device->IsOpen()) device->GetProductName(text);
        if (text.isEmpty()) text = QStringLiteral("Device...%1").arg(i + 1);
        deviceMenu_->addAction(text)->setData(i);
    }
    ShowSkinPopup(
        deviceMenu_, mainSkin_.get(), element,
        [this](int tag) {
            if (!registry_->SelectDevice(tag, false, true)) registry_->SelectNextDevice();
        },
        false);
}

void MainWindow::ShowLanguageMenu(skin::SkinButton* element) {
    if (!languageMenu_) {
        languageMenu_ = new QMenu(this);
        for (const LanguageMenuEntry& entry : LanguageMenu())
            languageMenu_->addAction(entry.caption)->setData(entry.tag);
    }
    for (QAction* action : languageMenu_->actions()) {
        action->setCheckable(true);
        action->setChecked(action->data().toInt() == localisation_->Language());
    }
    ShowSkinPopup(
        languageMenu_, mainSkin_.get(), element,
        [this](int tag) {
            if (!EnsureFolder(folders_.config)) return;
            localisation_->SetLanguage(folders_.config, tag);
        },
        false);
}

void MainWindow::OpenUpdateWindow(bool hint) {
    if (openUpdateWindow) openUpdateWindow(hint);
}

void MainWindow::ShowSkinPopup(QMenu* menu, skin::SkinPage* page, skin::SkinButton* element,
                               const std::function<void(int)>& onClick, bool toTheRight) {
    if (!menu || !page || !element || !page->Parent()) return;
    const skin::Rect r = element->main.rect;
    const QPoint local = toTheRight ? QPoint(r.right + 1, r.top) : QPoint(r.left + 1, r.bottom);
    // Element rectangles are in page pixels: a page placed inside its window maps from its
    // surface.
    const QWidget* origin = page->Surface() ? page->Surface() : page->Parent();
    const QPoint at = origin->mapToGlobal(local);
    const int itemWidth = r.Width() - 1;
    menu->setMinimumWidth(std::max(itemWidth, r.Width() - 19));
    menu->setStyleSheet(QStringLiteral("QMenu::item { min-height: 19px; }"));
    page->Present(true);
    QAction* chosen = menu->exec(at);
    if (chosen && onClick) onClick(chosen->data().toInt());
}

void MainWindow::ShowSkinPopupPrepared(QMenu* menu, skin::SkinPage* page, skin::SkinButton* element,
                                       const std::function<void(int)>& onClick, bool toTheRight) {
    if (!menu) return;
    Device* device = registry_ ? registry_->CurrentDevice() : nullptr;
    if (menu->objectName() == QLatin1String("keyFunctionMenu") && device) {
        const std::pair<const char*, bool> offered[] = {
            {"SmartKey", device->Descriptor().hasSmartKey},
            {"LightEffect", device->Descriptor().hasLightEffectKey},
            {"MacroGroupSwitch", device->Descriptor().hasMacroGroupSwitch},
            {"DpiShift", device->Descriptor().hasDpiShift}};
        for (QAction* item : menu->findChildren<QAction*>())
            for (const auto& [name, on] : offered)
                if (item->objectName() == QLatin1String(name)) item->setVisible(on);
    }
    // exec() returns the chosen leaf item of any submenu.
    ShowSkinPopup(menu, page, element, onClick, toTheRight);
}

}  // namespace vt
