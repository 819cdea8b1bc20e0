/*
 * Holds the device objects in fixed slots and turns HID events into selection changes, signals and
 * calls on the host. A bus change goes through HidCtrlDeviceChange, which first lets each device
 * update its connection, then signals removals and presence changes, tells the listeners, and only
 * then settles the current device and the windows. An input report is offered to the usable
 * devices in index order until one takes it, and then goes to the listeners in any case. The slots
 * are filled by CreateDevices and emptied by DestroyDevices; count_ bounds the loops in between,
 * and current_ is an index that DeviceAt checks at each use.
 */
#include "device/registry/device_registry.h"

#include "device/device_runtime.h"
#include "device/keyboard/keyboard_device.h"
#include "device/mousepad/mouse_pad_device.h"
#include "device/registry/device_version.h"

namespace vt {

DeviceRegistry::DeviceRegistry(RegistryHost& host, hid::HidController* controller, QObject* parent)
    : QObject(parent), host_(host), controller_(controller) {
    // Connected in the constructor, so this slot runs before those that others connect later: a
    // device's sessions are cancelled before outside code hears of the removal.
    connect(this, &DeviceRegistry::deviceRemoved, this,
            [this](int index) { sessions_.CancelAll(DeviceAt(index)); });
    if (!controller_) return;
    connect(controller_, &hid::HidController::DeviceChange, this,
            &DeviceRegistry::HidCtrlDeviceChange);
    connect(controller_, &hid::HidController::DeviceData, this,
            [this](hid::HidDevice* device, quint8 reportId, const QByteArray& data) {
                // The size is clamped because the handler takes a 16-bit length: a plain cast
                // would turn 65537 bytes into 1, while the clamp passes 65535.
                HidCtrlDeviceData(
                    device, reportId, reinterpret_cast<const std::uint8_t*>(data.constData()),
                    static_cast<std::uint16_t>(std::min<qsizetype>(data.size(), 0xFFFF)));
            });
}

DeviceRegistry::~DeviceRegistry() {
    // Claimed HID devices are checked in through the controller here, so a non-null controller has
    // to outlive the registry.
    DestroyDevices();
}

bool DeviceRegistry::Append(std::unique_ptr<Device> device) {
    if (count_ >= DEVICE_MAX_COUNT) return false;
    if (device) {
        device->SetHidController(controller_);
        // The index is copied before count_ is incremented below, so the handler reports the slot
        // this device is about to take.
        device->SetProfileSwitchHandler([this, index = count_] { TellProfileSwitch(index); });
    }
    devices_[count_++] = std::move(device);
    return true;
}

bool DeviceRegistry::CreateDevices(bool demo) {
    DestroyDevices();
    bool fits = Append(std::make_unique<KeyboardDevice>());
    // Append stands left of && so that the mouse pad is tried even when the keyboard did not fit.
    fits = Append(std::make_unique<MousePadDevice>()) && fits;
    if (!fits) {
        host_.ShowPlainMessage(QStringLiteral("deviceMaxCount > DEVICE_MAX_COUNT!!"));
        return false;
    }
    for (int i = 0; i < count_; ++i)
        if (!devices_[i]) return false;
    if (demo)
        for (int i = 0; i < count_; ++i) devices_[i]->SetVirtual(true);
    // Records the starting presence without telling anyone; TellPresenceChanges then reports only
    // what changes after creation.
    for (int i = 0; i < count_; ++i) present_[i] = IsDevicePresent(true, i);
    return true;
}

void DeviceRegistry::DestroyDevices() {
    // Walks all slots, not just the first count_, and leaves current_ alone; with count_ at 0,
    // DeviceAt returns null for any index.
    for (auto& device : devices_) {
        // Give a held HID device back before the object goes.
        if (device && controller_ && device->ClaimedHidDevice())
            controller_->CheckIn(device->ClaimedHidDevice());
        device.reset();
    }
    count_ = 0;
}

Device* DeviceRegistry::DeviceAt(int index) const {
    return index >= 0 && index < count_ ? devices_[index].get() : nullptr;
}

bool DeviceRegistry::IsDevicePresent(bool requireReady, int index) const {
    // Only -1 stands for the current device; other negative values fail the range check in
    // DeviceAt and give false.
    if (index == -1) index = current_;
    const Device* device = DeviceAt(index);
    return device && device->IsAvailable(requireReady);
}

bool DeviceRegistry::AnyDevicePresent(bool requireReady) const {
    for (int i = 0; i < count_; ++i)
        if (IsDevicePresent(requireReady, i)) return true;
    return false;
}

bool DeviceRegistry::AnyDeviceAttached() const {
    for (int i = 0; i < count_; ++i)
        if (devices_[i]->IsOpen()) return true;
    return false;
}

bool DeviceRegistry::IsDeviceUsable(int index) const {
    const Device* device = DeviceAt(index);
    return device && (device->IsVirtual() || device->IoEnabled());
}

bool DeviceRegistry::SelectDevice(int index, bool force, bool interactive) {
    if (index < 0 || index >= count_ || !IsDevicePresent(true, index)) return false;
    // The device being written to stays the current one until the bootloader is done.
    if (Runtime().firmwareWriting && index != current_) return false;
    // With force, the page and profile buttons are rebuilt even for the device that is already
    // current, but currentChanged is still emitted only when the index differs.
    const bool changed = force || index != current_;
    if (changed) {
        const bool other = index != current_;
        // Set before the host is called, so that a host asking for the current device while it
        // rebuilds gets the new one.
        current_ = index;
        host_.RebuildProfileButtons();
        if (other) emit currentChanged(index);
    }
    host_.RefreshProfileSelector();
    host_.RefreshDeviceCaption();
    if (changed) host_.ShowDevicePage(index);

    Device& device = *devices_[index];
    // Message boxes appear only for an interactive selection with the main window in front and no
    // update running. A usable device may get the limited support message; any other gets its
    // supported range, for example "1.02 - 1.10" for 0x0102 and 0x0110.
    if (interactive && !Runtime().firmwareUpdateRunning && host_.MainWindowInForeground() &&
        device.IsOpen()) {
        const QString caption = host_.LangText(device.Descriptor().displayNameRow);
        if (IsDeviceUsable(index)) {
            if (!device.IsFullySupported()) host_.ShowMessage(caption, host_.LangText(279));
        } else {
            const QString text =
                host_.LangText(226) + QStringLiteral(": ") +
                QString::fromStdString(
                    FormatDeviceVersion(device.Descriptor().minFirmwareVersion)) +
                QStringLiteral(" - ") +
                QString::fromStdString(FormatDeviceVersion(device.Descriptor().maxFirmwareVersion));
            host_.ShowMessage(caption, text);
        }
    }
    return true;
}

bool DeviceRegistry::SelectStepping(int step) {
    bool result = false;
    int index = current_;
    // At most count_ tries, the last of which is the starting device itself, so a lone present
    // device is selected again. With no devices the loop is skipped, which also avoids a modulo by
    // zero.
    for (int tries = 0; tries < count_; ++tries) {
        // The remainder of a negative number is negative in C++, hence the second modulo: from
        // index 0 with step -1 and two devices, -1 % 2 is -1, plus 2 is 1, and the result is 1.
        index = ((index + step) % count_ + count_) % count_;
        result = SelectDevice(index, false, true);
        if (result) break;
    }
    return result;
}

bool DeviceRegistry::SelectNextDevice() {
    return SelectStepping(1);
}

bool DeviceRegistry::SelectPreviousDevice() {
    return SelectStepping(-1);
}

void DeviceRegistry::SendKeepAlive(int index) {
    const bool all = index < 0 || index >= count_;
    for (int i = 0; i < count_; ++i) {
        if (!all && i != index) continue;
        Device& device = *devices_[i];
        // A descriptor with keep-alive report id 0 takes its device out of the keep-alive round.
        if (device.Descriptor().keepAliveReportId != 0 && device.IsOpen() && IsDeviceUsable(i))
            device.SendKeepAlive();
    }
}

void DeviceRegistry::HidCtrlDeviceChange() {
    if (!host_.IsStarted() || Runtime().terminating) return;
    // Has to be read before UpdateConnection runs below: it later tells a first arrival from one
    // that joins an attached device.
    const bool wasAttached = AnyDeviceAttached();
    bool gained = false;
    bool lost = false;
    int firstNew = -1;
    std::vector<int> removed;
    for (int i = 0; i < count_; ++i) {
        Device& device = *devices_[i];
        const bool held = device.ClaimedHidDevice() != nullptr;
        // Compared after the update: a device claimed at generation 4 before and 5 after counts as
        // removed, although it holds a HID device both times.
        const int generation = device.ConnectGeneration();
        const int result = device.UpdateConnection();
        if (result == 1) {
            gained = true;
            // Only an open device can become firstNew, so gained may be true while firstNew stays
            // -1.
            if (firstNew < 0 && device.IsOpen()) firstNew = i;
        } else if (result == -1) {
            lost = true;
        }
        // Left, or left and came back within this one change: either way another device now.
        const bool updating =
            Runtime().firmwareUpdateRunning && Runtime().firmwareDevice == &device;
        if (held && !updating &&
            (!device.ClaimedHidDevice() || device.ConnectGeneration() != generation))
            removed.push_back(i);
    }
    // Emitted after the loop, so that slots see every device with its connection already updated.
    for (const int index : removed) emit deviceRemoved(index);
    TellPresenceChanges();
    // By index: a listener may pump events, and a listener may come or go meanwhile.
    for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->OnHidDeviceChange();

    if (AnyDevicePresent(false)) {
        // The current device is kept if it is still ready; only when it cannot be selected does
        // the search move on to the next one.
        if (lost && !SelectDevice(current_, false, false)) SelectNextDevice();
        if (gained) {
            host_.SetTrayIconVisible(true);
            // When a device was attached already, the newcomer does not take over the selection
            // and is at most refreshed. Only the first arrival is selected and brings up the main
            // window, and the first-detection flag is read before it is cleared.
            if (wasAttached) {
                if (Runtime().firmwareUpdateRunning || (firstNew >= 0 && firstNew != current_)) {
                    if (Device* device = DeviceAt(firstNew >= 0 ? firstNew : current_))
                        device->RefreshState(0);
                }
                host_.RefreshDeviceCaption();
            } else {
                if (firstNew >= 0) SelectDevice(firstNew, false, true);
                host_.ShowMainWindow(host_.ShowAtFirstDetection(), true);
                host_.ClearShowAtFirstDetection();
            }
        }
        SendKeepAlive(-1);
        host_.SetShellHookActive(true);
    } else {
        host_.SetShellHookActive(false);
        host_.SetTrayIconVisible(false);
        host_.CloseMainWindow();
    }
    // Keep-alives and the shell hook are handled on every change, the update check and the icons
    // only when a device came or went.
    if (!gained && !lost) return;
    if (AnyDevicePresent(true)) host_.RunUpdateCheck();
    host_.RefreshLightSyncIcons();
}

void DeviceRegistry::TellPresenceChanges() {
    for (int index = 0; index < count_; ++index) {
        const bool present = IsDevicePresent(true, index);
        if (present == present_[index]) continue;
        // Stored before anyone is told, so a listener that leads back into this method does not
        // cause the same change to be reported twice.
        present_[index] = present;
        if (present) emit devicePresent(index);
        for (std::size_t i = 0; i < listeners_.size(); ++i)
            listeners_[i]->OnDevicePresenceChange(index);
    }
}

void DeviceRegistry::TellProfileSwitch(int index) {
    emit profileSwitched(index);
    for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->OnProfileSwitch(index);
}

void DeviceRegistry::HidCtrlDeviceData(hid::HidDevice* device, std::uint8_t reportId,
                                       const std::uint8_t* data, std::uint16_t size) {
    if (!host_.IsStarted() || Runtime().terminating) return;
    for (int i = 0; i < count_; ++i) {
        // DispatchInputReport records the first data byte as the last response.
        if (IsDeviceUsable(i) && devices_[i]->DispatchInputReport(device, reportId, size, data))
            break;
    }
    for (std::size_t i = 0; i < listeners_.size(); ++i)
        listeners_[i]->OnHidInputReport(device, reportId, data, size);
}

}  // namespace vt
