/*
 * Assembles the simulated devices on one bus and drives their faults over time. The constructor
 * creates a device, restores its firmware version from the state folder, hooks up saving of new
 * versions and then plugs it. ApplyFaults copies a plan into the devices and starts timers that
 * take them off the bus and back by handle.
 */
#include "sim/bus/sim_setup.h"

#include "platform/atomic_file.h"

namespace vt::sim {

namespace {

// The firmware version a bootloader left, two bytes big-endian; none without a state folder.
std::filesystem::path VersionFile(const std::filesystem::path& stateFolder, const char* name) {
    return stateFolder.empty() ? std::filesystem::path{} : stateFolder / name;
}

std::optional<std::uint16_t> LoadVersion(const std::filesystem::path& file) {
    if (file.empty()) return std::nullopt;
    const auto bytes = ReadFileBytes(file, 2);
    // A file of another length counts as no version; bytes 01 05 load as 0x0105.
    if (!bytes || bytes->size() != 2) return std::nullopt;
    return static_cast<std::uint16_t>((*bytes)[0] << 8 | (*bytes)[1]);
}

std::function<void(std::uint16_t)> VersionSaver(std::filesystem::path file) {
    // The path is moved into the callback, which outlives this call. Without a state folder the
    // path is empty and the callback does nothing.
    return [file = std::move(file)](std::uint16_t version) {
        if (file.empty()) return;
        std::error_code error;
        std::filesystem::create_directories(file.parent_path(), error);
        const std::uint8_t bytes[] = {static_cast<std::uint8_t>(version >> 8),
                                      static_cast<std::uint8_t>(version)};
        WriteFileAtomic(file, std::span<const std::uint8_t>(bytes));
    };
}

}  // namespace

int PlugKeyboard(SimBus& bus, const std::shared_ptr<SimKeyboard>& keyboard,
                 std::shared_ptr<SimDeviceModel> bootInterface) {
    if (!bootInterface) bootInterface = std::make_shared<SimKeyboardBootInterface>(keyboard);
    return bus.Plug({keyboard, std::move(bootInterface)});
}

int PlugMousePad(SimBus& bus, const std::shared_ptr<SimMousePad>& mousePad) {
    return bus.Plug({mousePad});
}

SimSetup::SimSetup(bool withKeyboard, bool withMousePad, const std::filesystem::path& stateFolder) {
    if (withKeyboard) {
        keyboard_ = std::make_shared<SimKeyboard>(stateFolder);
        const auto file = VersionFile(stateFolder, "keyboard-firmware.bin");
        // Done before plugging, so the version is set when the device joins the bus.
        if (const auto version = LoadVersion(file)) keyboard_->SetFirmwareVersion(*version);
        keyboardBoot_ = std::make_shared<firmware::simbus::BusKeyboardBootloader>(*keyboard_);
        keyboardBoot_->onNewFirmware = VersionSaver(file);
        keyboardHandle_ = PlugKeyboard(bus_, keyboard_, keyboardBoot_);
    }
    if (withMousePad) {
        mousePadBoot_ =
            std::make_shared<firmware::simbus::BusMousePadWithBootloader>(bus_, stateFolder);
        const auto file = VersionFile(stateFolder, "mousepad-firmware.bin");
        if (const auto version = LoadVersion(file)) mousePadBoot_->SetFirmwareVersion(*version);
        mousePadBoot_->onNewFirmware = VersionSaver(file);
        // Both pointers own the same object, so faults set through mousePad_ reach the model with
        // the bootloader.
        mousePad_ = mousePadBoot_;
        mousePadHandle_ = mousePadBoot_->Plug(mousePadBoot_);
    }
}

void SimSetup::ApplyFaults(const SimFaultPlan& plan) {
    if (keyboard_ && plan.keyboard.any) {
        // Replaces the whole set, so faults the plan leaves out return to their defaults.
        keyboard_->Faults() = plan.keyboard.faults;
        StartChurn(keyboardChurn_, keyboardHandle_, plan.keyboard.churnMs);
    }
    if (mousePad_ && plan.mousePad.any) {
        mousePad_->Faults() = plan.mousePad.faults;
        StartChurn(mousePadChurn_, mousePadHandle_, plan.mousePad.churnMs);
    }
}

void SimSetup::Resume() {
    if (keyboard_ && keyboard_->Faults().resetOnResume) keyboard_->ClearWorkingMemory();
    if (mousePad_ && mousePad_->Faults().resetOnResume) mousePad_->ClearWorkingMemory();
}

void SimSetup::StartChurn(QTimer& timer, int handle, int everyMs) {
    if (everyMs <= 0) return;
    QObject::connect(&timer, &QTimer::timeout, &bus_, [this, handle] {
        // The state is read at each tick, so a device that left the bus for another reason is
        // plugged back in by the next one. With 500 ms, a plugged device leaves after 500 and
        // returns at 1000.
        if (bus_.IsPlugged(handle))
            bus_.Unplug(handle);
        else
            bus_.Reenumerate(handle);
    });
    timer.start(everyMs);
}

}  // namespace vt::sim
