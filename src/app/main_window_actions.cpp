// The actions of the main skin's buttons: closing, committing, resetting, the support address,
// the device and language menus, and popup menus at skin elements.

#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QUrl>
#include <array>
#include <string_view>

#include "app/app_state.h"
#include "app/light_sync_page.h"
#include "app/main_skin_elements.h"
#include "app/main_window.h"
#include "device/device.h"
#include "device/device_runtime.h"
#include "device/registry/device_registry.h"
#include "platform/program_folders.h"
#include "skin/skin_popup_menu.h"
#include "ui/lang/lang_text.h"
#include "ui/lang/localisation.h"

namespace vt {
namespace {

void OpenSupportAddress() {
    const QUrl url(QString::fromStdString(App().supportAddress), QUrl::StrictMode);
    // The address comes from a file the user can edit: only web pages are opened.
    if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https") ||
        url.host().isEmpty())
        return;
    QDesktopServices::openUrl(url);
}

}  // namespace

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
            if (!Runtime().firmwareWriting) CommitAll(index == 2);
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
            emit profileMenuRequested(element);
            break;
        case 12:
        case 13:
            emit profileManagerRequested(element);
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
    if (lightSyncOpen_) lightSync_->Commit();
    QString failed;
    bool filesFailed = false;
    for (int i = 0; i < registry_->DeviceCount(); ++i) {
        Device& device = *registry_->DeviceAt(i);
        const CommitResult result = device.Commit(true);
        // A device that is not there, or not spoken to, has nothing to acknowledge.
        if (!result.deviceWritten && registry_->IsDevicePresent(true, i) &&
            registry_->IsDeviceUsable(i) && failed.isEmpty())
            failed = vt::LangText(device.Descriptor().displayNameRow);
        filesFailed = filesFailed || !result.filesSaved;
    }
    registry_->SendKeepAlive(-1);
    if (failed.isEmpty() && !filesFailed) {
        if (close) this->close();
        return;
    }
    // Row 288: "Data write failed!", titled with the device that did not take it, above the
    // folder whose files could not be written. The window stays open: closing it would drop
    // the settings that were not saved.
    MessageBox(QStringLiteral("skin_message_notice.ini"), vt::LangText(288), failed,
               filesFailed ? QString::fromStdString(folders_.config) : QString());
}

void MainWindow::ResetDefault() {
    // The second text goes to the box's second message element, below the first, so that the
    // first element's height cannot cut it off.
    if (MessageBox(QStringLiteral("skin_message.ini"), vt::LangText(153), vt::LangText(152),
                   vt::LangText(154)) != 1)
        return;
    if (lightSyncOpen_) {
        lightSync_->Reset();
        ShowPage(-1);
        return;
    }
    if (Device* device = registry_->CurrentDevice()) device->ResetToDefault();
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
        action->setChecked(action->data().toInt() == localisation_.Language());
    }
    ShowSkinPopup(
        languageMenu_, mainSkin_.get(), element,
        [this](int tag) {
            // Where the folder cannot be made the choice still holds until the program ends.
            EnsureFolder(folders_.config);
            localisation_.SetLanguage(folders_.config, tag);
        },
        false);
}

// NOLINTNEXTLINE(readability-convert-member-functions-to-static): a service of the window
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
    menu->setStyleSheet(skin::PopupMenuStyleSheet({}));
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
