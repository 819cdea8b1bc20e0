#pragma once
// The simulated RGB mouse pad (vendor 0x3938, product 0x1131, usage page and usage 0xFF32,
// report id 4): a 9-byte settings block at 0xBE00 (7 bytes + sum), the command set, the status
// report, the live settings feature report 32, and a status report of its own when its settings
// change on the pad itself.
//
// Memory starts blank (0xFF) or, with a state folder, as an earlier run left it.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>

#include "sim/bus/sim_command_device.h"

namespace vt::sim {

// The pad's settings block, written out here on purpose rather than taken from the program's
// device/mousepad/mouse_pad_protocol.h: an independent reading of the layout for the wire tests.
inline constexpr std::uint16_t kMousePadAddress = 0xBE00;
inline constexpr std::size_t kMousePadBlockSize = 9;

class SimMousePad : public SimCommandDevice {
  public:
    explicit SimMousePad(const std::filesystem::path& stateFolder = {});

    SimIdentity Identity() const override;
    bool OnSetFeature(std::span<const std::uint8_t> report) override;

    void SetFirmwareVersion(std::uint16_t version) { version_ = version; }
    std::uint16_t FirmwareVersion() const { return version_; }
    std::span<const std::uint8_t> Memory() const { return stored_; }
    std::span<const std::uint8_t> LiveSettings() const { return live_; }
    // Marker bytes of the last live settings report (0x32 0x32 while previewing).
    std::array<std::uint8_t, 2> LiveMarkers() const { return markers_; }

    // Power lost in sleep: the settings it shows are cleared (all zero, unlit); the stored
    // block stays.
    void ClearWorkingMemory() { live_.fill(0); }
    // The user changed the lighting with the pad's own button: `change` edits the 7 settings
    // bytes; the pad seals and saves them and reports them with a status report (code 1).
    void ChangeSettingsOnDevice(
        const std::function<void(std::span<std::uint8_t> settings)>& change);

  protected:
    void HandleCommand(std::uint8_t code, std::uint16_t parameter,
                       std::span<const std::uint8_t> data, std::uint8_t lengthByte) override;

  private:
    void Save() const;

    std::filesystem::path stateFile_;
    std::array<std::uint8_t, kMousePadBlockSize> stored_{};
    std::array<std::uint8_t, 7> live_{};
    std::array<std::uint8_t, 2> markers_{};
    std::uint16_t version_ = 0x0015;  // "0.15"
    bool inTransaction_ = false;
};

}  // namespace vt::sim
