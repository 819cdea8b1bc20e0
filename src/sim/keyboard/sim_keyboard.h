#pragma once
// The simulated gaming keyboard's settings interface (vendor 0x3938, product 0x1130, usage page
// and usage 0xFF19, report id 9): its memory (settings header, colour maps, key tables), the
// command set, the status report, the device information and LED tables, the live colour upload
// and the notification 0x72 when its settings change on the device itself.
//
// Memory starts blank (erased, 0xFF) or, with a state folder, as an earlier run left it; every
// completed write transaction and every reset is saved there.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "sim/bus/sim_command_device.h"

namespace vt::sim {

// The keyboard's memory map, written out here on purpose rather than taken from the program's
// device/keyboard/keyboard_protocol.h: the simulated keyboard is an independent reading of the
// layout, so a slip in the program's declaration shows up in the wire tests.
inline constexpr std::size_t kKeyboardMemorySize = 0x1000;
inline constexpr std::size_t kKeyboardHeaderSize = 63;  // 0x000: 61 bytes + sum
inline constexpr std::uint16_t kKeyboardMapsAddress = 0x100;
inline constexpr std::size_t kKeyboardMapsSize = 1997;  // 5 x 399 + sum
inline constexpr std::uint16_t kKeyboardKeysAddress = 0xB00;
inline constexpr int kKeyElementCount = 119;

class SimKeyboard : public SimCommandDevice {
  public:
    explicit SimKeyboard(const std::filesystem::path& stateFolder = {});

    SimIdentity Identity() const override;
    bool OnGetFeature(std::span<std::uint8_t> report) override;
    bool OnSetFeature(std::span<const std::uint8_t> report) override;

    void SetFirmwareVersion(std::uint16_t version) { version_ = version; }
    std::uint16_t FirmwareVersion() const { return version_; }
    // Keyboard layout index reported in the device information: 0..6 (US, UK, FRA, GER, ITA,
    // SPA, US1), or 7, a value the host must read as US.
    void SetLayout(int index);
    // LED matrix size reported in the device information (bytes 2 and 3).
    void SetLedMatrix(std::uint8_t rows, std::uint8_t columns);

    // What the keyboard keeps (stored settings) and what it currently shows (live header).
    std::span<const std::uint8_t> Memory() const { return stored_; }
    std::span<const std::uint8_t> LiveHeader() const { return liveHeader_; }
    std::span<const std::uint8_t> LiveColourMaps() const { return liveMaps_; }
    std::span<const std::uint8_t> KeyToLedTable() const { return keyToLed_; }
    // The key-to-LED table for a layout and matrix, as the device builds it.
    static std::array<std::uint8_t, 256> BuildKeyToLedTable(int layout, int rows, int columns);
    // Milliseconds value of the last keep-alive feature report (-1 before the first).
    std::int64_t LastKeepAlive() const { return lastKeepAlive_; }

    // The user changed settings on the keyboard itself (Fn keys): `change` edits the stored
    // 61-byte header, the keyboard seals and saves it and sends notification 0x72.
    void ChangeSettingsOnDevice(const std::function<void(std::span<std::uint8_t> header)>& change);
    // The user changes the header on the keyboard while the next memory write of a transaction
    // runs: `change` edits the live 61 bytes, which the keyboard reports (code 1) at once.
    void ChangeHeaderDuringNextWrite(
        const std::function<void(std::span<std::uint8_t> header)>& change) {
        headerChange_ = change;
    }
    // Power lost in sleep: the header and colour maps it shows are cleared (all zero, unlit);
    // the stored settings stay.
    void ClearWorkingMemory();
    // Number of reads of feature report 22 that answer "not yet" after each colour map upload.
    void SetUploadPollsBeforeReady(int polls) { uploadPolls_ = polls; }

  protected:
    void HandleCommand(std::uint8_t code, std::uint16_t parameter,
                       std::span<const std::uint8_t> data, std::uint8_t lengthByte) override;

  private:
    void WriteMemory(std::uint16_t address, std::span<const std::uint8_t> data);
    std::vector<std::uint8_t> ReadMemory(std::uint16_t address, std::size_t count) const;
    void ShowStored();
    void FactoryReset();
    void Save() const;
    void FillLiveColours(std::span<std::uint8_t> out) const;
    void FillStateLeds(std::span<std::uint8_t> out) const;
    std::array<std::uint8_t, 7> Information() const;

    std::filesystem::path stateFile_;
    std::array<std::uint8_t, kKeyboardMemorySize> stored_{};
    std::array<std::uint8_t, kKeyboardHeaderSize> liveHeader_{};
    std::array<std::uint8_t, kKeyboardMapsSize> liveMaps_{};
    std::array<std::uint8_t, 256> keyToLed_{};
    std::uint16_t version_ = 0x0021;  // "0.21"
    int layout_ = 0;
    std::uint8_t rows_ = 6;
    std::uint8_t columns_ = 19;
    bool inTransaction_ = false;
    int uploadPolls_ = 0;
    int pollsLeft_ = 0;
    bool uploadTaken_ = false;
    std::int64_t lastKeepAlive_ = -1;
    std::function<void(std::span<std::uint8_t>)> headerChange_;
};

// The keyboard's second interface, its bootloader (usage page 0x01FF, report id 5). It declares
// itself and stays silent; the bootloader's behaviour is a model of its own that replaces this
// one when plugged in its place.
class SimKeyboardBootInterface : public SimDeviceModel {
  public:
    explicit SimKeyboardBootInterface(std::shared_ptr<const SimKeyboard> keyboard)
        : keyboard_(std::move(keyboard)) {}
    SimIdentity Identity() const override;
    void OnOutputReport(std::span<const std::uint8_t>) override {}

  private:
    std::shared_ptr<const SimKeyboard> keyboard_;
};

}  // namespace vt::sim
