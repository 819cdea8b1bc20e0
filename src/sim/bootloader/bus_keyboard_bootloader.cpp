/*
 * Connects the bootloader core to the simulated bus. Feature reports and output packets go to
 * core_, and its replies leave as input reports. A restart waits for a single-shot timer, which
 * locks the core again, gives the keyboard the version found in flash and re-enumerates the
 * device.
 */
#include "sim/bootloader/bus_keyboard_bootloader.h"

#include <algorithm>

#include "sim/bootloader/flash_version.h"
#include "sim/bus/sim_descriptors.h"

namespace vt::firmware::simbus {

BusKeyboardBootloader::BusKeyboardBootloader(vt::sim::SimKeyboard& keyboard) : keyboard_(keyboard) {
    restart_.setSingleShot(true);
    QObject::connect(&restart_, &QTimer::timeout, [this] {
        core_.Reset();
        const auto version = sim::KeyboardFlashVersion(core_.Flash());
        // Flash without a readable version leaves the keyboard's version as it was.
        if (version && *version != keyboard_.FirmwareVersion()) {
            keyboard_.SetFirmwareVersion(*version);
            if (onNewFirmware) onNewFirmware(*version);
        }
        Reenumerate();
    });
}

vt::sim::SimIdentity BusKeyboardBootloader::Identity() const {
    vt::sim::SimIdentity identity = keyboard_.Identity();
    identity.reportDescriptor = vt::sim::KeyboardBootReportDescriptor();
    return identity;
}

void BusKeyboardBootloader::OnOutputReport(std::span<const std::uint8_t> report) {
    if (report.size() != kind1::kPacketSize) return;
    kind1::Packet request;
    std::copy(report.begin(), report.end(), request.begin());
    const auto outcome = core_.OnPacket(request);
    if (outcome.restart) restart_.start(kRestartDelayMs);
    // The report ID travels as its own argument, so the reply's first byte is left out.
    if (outcome.reply)
        SendInputReport(kind1::kReportId, {outcome.reply->begin() + 1, outcome.reply->end()});
}

bool BusKeyboardBootloader::OnSetFeature(std::span<const std::uint8_t> report) {
    core_.OnFeatureReport(report);
    return true;
}

}  // namespace vt::firmware::simbus
