// The main window's colour dialog and option page, opened by a device page: the colour dialog
// for the current device, previewing every change on that device while it lasts.

#include <QPointer>

#include "app/main_window.h"
#include "device/device.h"
#include "device/keyboard/lighting_exchange.h"
#include "device/registry/device_registry.h"
#include "ui/colour/colour_dialog.h"
#include "ui/option_page/option_page.h"

namespace vt {

namespace {

constexpr const char* kColourSkin = "skin_colorEx_choice.ini";
constexpr const char* kUserColourFile = "customDefineColor.txt";

}  // namespace

int MainWindow::ChooseColour(ColourDialogSettings& settings) {
    Device* device = registry_ ? registry_->CurrentDevice() : nullptr;
    if (!device) return 2;
    if (!colourDialog_) colourDialog_ = std::make_unique<ColourDialog>();
    // The dialog edits the profile it opened on: the preview (and Cancel's return to the old
    // values) goes only there, and a switch by game waits for the dialog. A device that leaves
    // closes it as Cancel.
    const EditTarget target = EditTarget::On(*device);
    const auto lease =
        registry_->Sessions().Open(target, [dialog = QPointer<ColourDialog>(colourDialog_.get())] {
            if (dialog && dialog->isVisible()) dialog->reject();
        });
    auto preview = [target](const ColourDialogSettings& shown) {
        if (target.OnProfile()) target.device->ApplyLightingEdit(&shown);
    };
    EnsureFolder(folders_.config);
    return colourDialog_->ChooseColour(
        QString::fromStdString(folders_.skins), QString::fromLatin1(kColourSkin), settings,
        std::filesystem::path(folders_.config) / kUserColourFile, geometry(), preview);
}

int MainWindow::ShowOptionPage(
    const QString& skinFile, const std::function<void(skin::SkinPage&)>& onBuilt,
    const std::function<void(skin::SkinPage&, skin::SkinButton&)>& onElement) {
    if (!optionPage_) optionPage_ = std::make_unique<OptionPage>();
    emit optionPageShown(true);
    const int result = optionPage_->ShowOptionPage(QString::fromStdString(folders_.skins), skinFile,
                                                   onBuilt, onElement, geometry());
    emit optionPageShown(false);
    return result;
}

void MainWindow::ColourDialogLiveUpdate(const ColourDialogSettings& settings) {
    if (colourDialog_) colourDialog_->LiveUpdate(settings);
}

}  // namespace vt
