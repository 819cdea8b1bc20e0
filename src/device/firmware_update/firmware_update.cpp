/*
 * Runs one firmware update from the choice of file to the end of the engine's work.
 * RunFirmwareUpdate claims the shared runtime slot, checks the file, asks for consent, then builds
 * a Session on its stack and stays in Run until the engine returns. Meanwhile registry events
 * re-enter the driver and are passed to the session, and the engine reports back through the
 * FirmwareProgress overrides, which inform the window. session_ and ui_ are set only around that
 * run, so both paths test them first.
 */
#include "device/firmware_update/firmware_update.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "device/device.h"
#include "device/device_runtime.h"
#include "device/registry/device_registry.h"
#include "firmware/bootloader_kind1.h"
#include "firmware/bootloader_kind2.h"
#include "firmware/firmware_file_check.h"
#include "firmware/hid_link.h"
#include "firmware/kind2_packet.h"
#include "platform/hid/hid_controller.h"
#include "platform/session/session_inhibitor.h"

namespace vt {

// The engine of one update and the link it runs over.
class FirmwareUpdateDriver::Session {
  public:
    // Exactly one engine is created, the second for any kind other than 1, so the methods below
    // need to test only kind1_. The link gets a callback rather than a handle, because the claimed
    // HID device can change while the update runs.
    Session(hid::HidController& controller, Device& device, firmware::FirmwareProgress& progress,
            std::function<bool()> stop)
        : link_(
              controller, [&device] { return device.ClaimedHidDevice(); }, std::move(stop)) {
        if (device.Descriptor().bootloaderKind == 1)
            kind1_ = std::make_unique<firmware::BootloaderKind1>(link_, progress);
        else
            kind2_ = std::make_unique<firmware::BootloaderKind2>(link_, progress);
    }

    void Run(const firmware::FirmwareImageBytes& image) {
        if (kind1_)
            kind1_->UpdateFirmwareKind1(image);
        else
            kind2_->UpdateFirmwareKind2(image);
    }

    void OnDeviceChange() {
        if (kind1_)
            kind1_->OnHidDeviceChange();
        else
            kind2_->OnHidDeviceChange();
    }

    void OnInputReport(hid::HidDevice* source, std::uint8_t reportId,
                       std::span<const std::uint8_t> data) {
        // The engine sees only reports whose source the link recognises as the bootloader; input
        // from other attached devices ends here.
        if (!link_.IsBootloaderDevice(source)) return;
        if (kind1_)
            kind1_->OnInputReport(reportId, data);
        else
            kind2_->OnInputReport(reportId, data);
    }

  private:
    // Declared before the engines: it must exist when they are handed it, and it is destroyed
    // after them.
    firmware::HidBootloaderLink link_;
    std::unique_ptr<firmware::BootloaderKind1> kind1_;
    std::unique_ptr<firmware::BootloaderKind2> kind2_;
};

firmware::FirmwareFileRules FirmwareFileRulesOf(const DeviceDescriptor& facts) {
    return {facts.bootloaderKind, facts.firmwareFileScan, facts.firmwareImageName,
            facts.minFirmwareVersion, facts.maxFirmwareVersion};
}

FirmwareUpdateDriver::FirmwareUpdateDriver(DeviceRegistry& registry, hid::HidController& controller)
    : registry_(registry), controller_(controller) {
    // The registry holds this pointer until the destructor removes it, so the registry must
    // outlive the driver.
    registry_.AddHidListener(this);
}

FirmwareUpdateDriver::~FirmwareUpdateDriver() {
    registry_.RemoveHidListener(this);
}

bool FirmwareUpdateDriver::IsUpdating() const {
    return Runtime().firmwareUpdateRunning;
}

bool FirmwareUpdateDriver::IsWriting() const {
    return Runtime().firmwareWriting;
}

void FirmwareUpdateDriver::CancelUpdate() {
    // A request made outside a cancellable wait is dropped, not kept for a later one.
    if (cancellable_) cancelRequested_ = true;
}

Device* FirmwareUpdateDriver::DeviceWaitingInBootloader() const {
    // An update that is still at its file dialog already holds the slot, so its device is not
    // reported as waiting.
    if (Runtime().firmwareDevice != nullptr) return nullptr;
    // Only the pad's bootloader is a USB device of its own; the keyboard's is an interface of
    // the running keyboard and is never found without it.
    bool bootloaderPresent = false;
    for (const hid::HidDevice* candidate : controller_.Devices())
        bootloaderPresent =
            bootloaderPresent || firmware::kind2::ClaimTest(firmware::FirmwareInfoOf(*candidate));
    if (!bootloaderPresent) return nullptr;
    for (int i = 0; i < registry_.DeviceCount(); ++i) {
        Device* device = registry_.DeviceAt(i);
        const DeviceDescriptor& facts = device->Descriptor();
        if (facts.supportsFirmwareUpdate && facts.bootloaderKind == 2 && !device->IsOpen())
            return device;
    }
    return nullptr;
}

int FirmwareUpdateDriver::RunFirmwareUpdate(Device& device, FirmwareUpdateUi& ui,
                                            const DownloadedFirmware* downloaded) {
    DeviceRuntime& runtime = Runtime();
    if (runtime.firmwareDevice != nullptr || !device.Descriptor().supportsFirmwareUpdate)
        return kNoFile;
    // Claimed before the file dialog opens: a dialog can process events, and a second start
    // arriving then must find the slot taken.
    runtime.firmwareDevice = &device;
    // Frees the slot on every return below, including a rejected file or a declined question.
    struct ForgetDevice {
        ~ForgetDevice() { Runtime().firmwareDevice = nullptr; }
    } forgetDevice;

    const DeviceDescriptor& facts = device.Descriptor();
    std::optional<std::filesystem::path> file;
    if (downloaded)
        file = downloaded->fileName;
    else
        file = ui.ChooseFirmwareFile(facts.firmwareFileDescription, facts.firmwareFileMask);
    if (!file || file->empty()) return kNoFile;

    auto image = std::make_unique<firmware::FirmwareImage>();
    const auto check = firmware::CheckFirmwareFile(
        *image, *file, downloaded ? &downloaded->lines : nullptr, FirmwareFileRulesOf(facts));
    // Comes before the verdict is tested, so a rejected file is named too.
    ui.ShowFirmwareFileName(*file);
    if (check.verdict != firmware::FirmwareFileVerdict::kAccepted) {
        ui.ShowFirmwareFileError(device, check);
        return kRejected;
    }
    // The downgrade question follows only after a yes to the first one: with version 0x0105 on the
    // device, a file of 0x0103 asks twice and one of 0x0105 once. A no to either returns kDone
    // with nothing written.
    if (!downloaded &&
        (!ui.ConfirmFirmwareUpdate(device, check.version) ||
         (check.version < device.FirmwareVersion() && !ui.ConfirmDowngrade(device, check.version))))
        return kDone;

    // The stop test reads the flags anew at each call, so a cancel or program exit handled during
    // Run is noticed.
    Session session(controller_, device, *this,
                    [this] { return Runtime().terminating || (cancellable_ && cancelRequested_); });
    const SessionInhibitor inhibitor(QStringLiteral("VarkossTallyhall"),
                                     QStringLiteral("Firmware is being written to a device"));
    // Both pointers are set before presence is announced, so events and progress from then on find
    // their targets.
    ui_ = &ui;
    session_ = &session;
    runtime.firmwareUpdateRunning = true;
    runtime.firmwareWriting = true;
    registry_.TellPresenceChanges();
    session.Run(image->Bytes());
    // Cleared whatever the engine last passed to SetFirmwareWriting; otherwise the device's own
    // transfers would stay suspended.
    runtime.firmwareWriting = false;
    runtime.firmwareUpdateRunning = false;
    registry_.TellPresenceChanges();
    session_ = nullptr;
    ui_ = nullptr;
    return kDone;
}

void FirmwareUpdateDriver::OnHidDeviceChange() {
    if (session_) session_->OnDeviceChange();
}

void FirmwareUpdateDriver::OnHidInputReport(hid::HidDevice* source, std::uint8_t reportId,
                                            const std::uint8_t* data, std::uint16_t size) {
    if (session_) session_->OnInputReport(source, reportId, {data, size});
}

void FirmwareUpdateDriver::SetStateRow(int row) {
    lastRow_ = row;
    if (ui_) ui_->ShowUpdateState(row);
    if (stateListener_ && Runtime().firmwareDevice) stateListener_(*Runtime().firmwareDevice, row);
}

void FirmwareUpdateDriver::SetProgressRange(int minimum, int maximum, int value) {
    minimum_ = minimum;
    // std::clamp needs ordered bounds, so a maximum below the minimum is raised to it: (10, 5, 7)
    // gives the range 10 to 10 and position 10.
    maximum_ = std::max(minimum, maximum);
    SetProgress(value);
}

void FirmwareUpdateDriver::SetProgress(int position) {
    position_ = std::clamp(position, minimum_, maximum_);
    if (ui_) ui_->ShowUpdateProgress(minimum_, maximum_, position_);
}

void FirmwareUpdateDriver::AdvanceProgress(int delta) {
    // Overshoot is clamped: in the range 0 to 100, 95 plus 10 stops at 100.
    SetProgress(position_ + delta);
}

void FirmwareUpdateDriver::CompleteProgress() {
    SetProgress(maximum_);
}

void FirmwareUpdateDriver::SetFirmwareWriting(bool writing) {
    // Lets the engine lift or restore the suspension of the device's own transfers within one run.
    Runtime().firmwareWriting = writing;
}

void FirmwareUpdateDriver::SetCancellable(bool cancellable) {
    // Each switch discards a pending request, so a cancel meant for one wait cannot end the next.
    cancellable_ = cancellable;
    cancelRequested_ = false;
    if (ui_) ui_->ShowUpdateCancellable(cancellable);
}

}  // namespace vt
