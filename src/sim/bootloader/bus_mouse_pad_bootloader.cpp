/*
 * Plays the mouse pad and its bootloader as two devices that take turns on the bus. Reading the
 * boot strings starts enter_, which swaps the pad for the bootloader; an accepted restart starts
 * leave_, which swaps them back. Both swaps run from timers, after the handler that caused them
 * has returned. Plug has to come first, because it records the pad's handle that both swaps use.
 */
#include "sim/bootloader/bus_mouse_pad_bootloader.h"

#include "firmware/kind2_packet.h"
#include "sim/bootloader/flash_version.h"
#include "sim/bus/sim_descriptors.h"

namespace vt::firmware::simbus {

vt::sim::SimIdentity BusMousePadBootloader::Identity() const {
    vt::sim::SimIdentity identity;
    identity.vendorId = kind2::kVendorId;
    identity.productId = kind2::kProductId;
    identity.product = QStringLiteral("Bootloader");
    identity.reportDescriptor = vt::sim::MousePadBootReportDescriptor();
    return identity;
}

void BusMousePadBootloader::OnOutputReport(std::span<const std::uint8_t> report) {
    const auto outcome = core_.OnReport(report);
    if (outcome.reply) SendInputReport(0, {outcome.reply->begin(), outcome.reply->end()});
    if (outcome.restart && onRestart) onRestart();
}

BusMousePadWithBootloader::BusMousePadWithBootloader(vt::sim::SimBus& bus,
                                                     std::filesystem::path stateFolder)
    : SimMousePad(std::move(stateFolder)),
      simBus_(bus),
      bootloader_(std::make_shared<BusMousePadBootloader>()) {
    enter_.setSingleShot(true);
    leave_.setSingleShot(true);
    QObject::connect(&enter_, &QTimer::timeout, [this] { EnterBootloader(); });
    QObject::connect(&leave_, &QTimer::timeout, [this] { LeaveBootloader(); });
    bootloader_->onRestart = [this] { leave_.start(kSwitchDelayMs); };
}

int BusMousePadWithBootloader::Plug(const std::shared_ptr<BusMousePadWithBootloader>& self) {
    padHandle_ = simBus_.Plug({self});
    return padHandle_;
}

std::optional<QString> BusMousePadWithBootloader::OnGetString(int index) {
    auto text = SimMousePad::OnGetString(index);
    // The text is fetched beforehand and returned in either case, so the read that completes the
    // sequence is still answered.
    if (bootStrings_.OnStringRead(index)) enter_.start(kSwitchDelayMs);
    return text;
}

void BusMousePadWithBootloader::EnterBootloader() {
    simBus_.Unplug(padHandle_);
    // Clears the core's registers only; the flash keeps its contents between visits.
    bootloader_->Core().Reset();
    // A handle of 0 means the bootloader has not been plugged yet; later visits reuse the handle.
    if (bootHandle_ == 0)
        bootHandle_ = simBus_.Plug({bootloader_});
    else
        simBus_.Reenumerate(bootHandle_);
}

void BusMousePadWithBootloader::LeaveBootloader() {
    simBus_.Unplug(bootHandle_);
    const auto version = sim::MousePadFlashVersion(bootloader_->Core().FlashBytes(),
                                                   sim::Kind2BootloaderCore::kFlashBase);
    if (version && *version != FirmwareVersion()) {
        SetFirmwareVersion(*version);
        if (onNewFirmware) onNewFirmware(*version);
    }
    simBus_.Reenumerate(padHandle_);
}

}  // namespace vt::firmware::simbus
