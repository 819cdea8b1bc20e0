#pragma once
// The gaming keyboard (its constant facts in keyboard_descriptor.h): the working image of its
// device memory, the device information it reports, and the wire-level part of attaching
// (status, device information, device image).

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include <QTimer>

#include "device/device.h"
#include "device/keyboard/keyboard_protocol.h"
#include "device/keyboard/lighting_exchange.h"
#include "device/profiles/profiled_device.h"

namespace vt {

class KeyRepeat;
namespace macros {
class MacroStore;
}

// What the program believes the keyboard's memory holds (regions in keyboard_protocol.h).
struct KeyboardDeviceImage {
    keyboard::HeaderBlock header{};
    keyboard::MapsBlock maps{};
    keyboard::KeyTables keys{};

    // Copies memory data when the whole range lies in one region; false (nothing copied) else.
    bool Store(std::uint16_t address, std::span<const std::uint8_t> bytes);
};

// Device information (feature report 16) and the tables read with it (17 key to LED, 18, 19 the
// live colours, rows x columns per plane).
struct KeyboardInformation {
    keyboard::InfoReport info{};
    std::array<std::uint8_t, 256> keyToLed{};
    std::array<std::uint8_t, 256> table18{};
    std::array<std::uint8_t, keyboard::InfoReport::kMaxRows * keyboard::InfoReport::kMaxColumns * 3>
        liveColours{};

    int Rows() const { return info.ledRows; }
    int Columns() const { return info.ledColumns; }
    // Layout index 0..6 (US, UK, FRA, GER, ITA, SPA, US1).
    int Layout() const { return info.Layout(); }
    void Reset();
};

class KeyboardDevice : public ProfiledDevice<profiles::KeyboardProfile> {
  public:
    KeyboardDevice();
    ~KeyboardDevice() override;
    // The one keyboard object (null when none exists).
    static KeyboardDevice* Instance();

    bool ReadDeviceMemory(std::uint16_t address, std::uint16_t count);
    // `command` is 5 (header, colour maps) or 4 (key tables).
    bool WriteDeviceMemory(std::uint16_t address, std::uint16_t count, const std::uint8_t* data,
                           std::uint8_t command);
    // Status, then the header and colour maps by feature report (memory reads when those fail),
    // then the key tables: the device memory into the working image.
    bool ReadDeviceImage();
    // Feature reports 16, 17, 19, 18; the result is also kept as InfoValid().
    bool ReadDeviceInformation();

    const KeyboardDeviceImage& Image() const { return image_; }
    const KeyboardInformation& Information() const { return information_; }
    bool InfoValid() const { return infoValid_; }
    bool SwitchingProfile() const { return switchingProfile; }
    void SetSwitchingProfile(bool value) { switchingProfile = value; }

    // The program's macro library, which adopts the macros found on the keyboard (none: no
    // adoption).
    static void SetMacroStore(macros::MacroStore* store);
    static macros::MacroStore* MacroStoreInUse();

    // Settings sequences.
    // Validates the working image and takes it into `profile` (negative: the active one).
    bool AdoptDeviceImage(int profile = -1);
    // Apply's writes: the profile to the keyboard and the files; true when the keyboard
    // acknowledged every block.
    bool WriteProfile(bool remember, bool force);
    void RereadDevice();
    void ApplyRepeatToWindows(int profile);
    void SetWindowsDelay(int value, bool persist);
    void SetWindowsRate(int value, bool persist);

    // Lighting.
    void UploadLive(int what, bool end, bool exiting);
    // Redraws the live key colours: reads reports 24 and 19 when asked (valid information only).
    void RefreshKeyColours(bool readDevice);
    // Colours of the four state LEDs (Num, Caps, Scroll, Windows lock) after the last refresh.
    const std::array<std::int32_t, 4>& StateLedColours() const { return stateLedColours_; }
    // A key element's LED code (row = code & 7, column = code >> 3); -1 without a valid LED.
    int KeyLed(int key) const;
    void SetKeyColour(int mode, int key, std::int32_t colour);
    std::int32_t KeyColour(int mode, int key, bool honourLocks) const;
    // Marks an upload pending (0 header, 1..5 colour map of mode 0..4) and sends it, with
    // whatever else is pending, when the delayed-upload timer fires 100 ms from now.
    void ScheduleUpload(int what);
    // Interval the key-colour refresh timer takes for the current mode.
    int KeyColourRefreshInterval();
    ColourDialogSettings DialogSettings(int mode);
    // The key-colour refresh timer runs only while the lighting page (2) is shown.
    int CheckPageIndex(int index) override;
    // Drops the key selection of the lighting page.
    void DeselectKeys() {
        if (view_) view_->DeselectKeys();
    }
    void OnWindowMoved() override;

    // Run-time state.
    int WriteNesting() const { return writeNesting; }
    bool HeaderRetry() const { return headerRetry; }
    bool LivePreview() const { return livePreview; }
    int PendingUploads() const { return pendingUploads; }
    std::uint8_t IndicatorFlags() const { return indicatorFlags; }
    void SetIndicatorFlags(std::uint8_t flags) { indicatorFlags = flags; }
    int SavedDelay() const { return savedDelay; }
    int SavedRate() const { return savedRate; }
    QTimer& RereadTimer() { return rereadTimer_; }
    QTimer& UploadTimer() { return uploadTimer_; }
    QTimer& KeyColourTimer() { return keyColourTimer_; }

    // Device operations.
    void OnDetach() override;
    void OnAttach() override;
    bool HandleInputReport(std::uint8_t reportId, const std::uint8_t* data,
                           std::uint16_t size) override;
    void ActivateProfile() override;
    int RefreshState(int windowShowing) override;
    void OnMainWindowClose(bool exiting) override;
    CommitResult Commit(bool remember) override;
    void ResetToDefault() override;
    KeyFunctionRecord* GetAssignment(int key, int profile) override;
    BoundAppPath* GetLaunchPath(int index, std::uint8_t* outIndex) override;
    void SendLightSync(const LightSyncRecord* record, bool final, bool deferred) override;
    void EndLivePreview() override;
    bool RestoreActiveProfile(const LightSyncRecord* sync) override;
    void ShowDark() override;
    void ApplyLightingEdit(const ColourDialogSettings* settings) override;
    // The picture of the layout the keyboard reports (the first without valid information).
    std::string DeviceImageFile() override;

  protected:
    // The working image and the saved repeat values take the active profile's.
    void TakeActiveProfile() override;

    bool switchingProfile = false;

  private:
    // The light-sync record's lighting in `profile`'s current mode.
    static void ApplyLightSync(profiles::KeyboardProfile& profile, const LightSyncRecord& record);
    // Writes `profile`'s header and each block that differs from the working image (every block
    // with `force`) in one write transaction; the image takes what the keyboard acknowledged.
    // True when it acknowledged all of it.
    bool WriteBlocks(const profiles::KeyboardProfile& profile, bool force);
    // The header the keyboard shows and its memory (into the working image), without taking
    // either into the profiles; false when it did not answer.
    bool ReadShownAndKept();
    // Shows `header` live (as the lighting page's preview sends it), not stored.
    void ShowHeaderLive(const keyboard::HeaderBlock& header);

    // The light-sync preview's saved lighting fields.
    struct LightSyncSaved {
        keyboard::HeaderBlock header{};
        std::array<std::array<keyboard::LightingRecord, keyboard::kEffectCount>,
                   keyboard::kModeCount>
            effects{};
    };

    void HandleHeaderReport(const std::uint8_t* data);
    KeyRepeat* Repeat();
    // Sends command 7, 0x23 or 0x71, after which the keyboard shows its stored settings: the
    // lock keys' preview colours end with them, so their indicator flags are cleared first.
    bool SendStoredSettingsCommand(std::uint8_t command);
    // Command 0x71 or 0x23 done: reloads the active profile, reads the device image into
    // `profile` (the one being reset, else the active one) and writes the current profile back
    // when the image cannot be adopted.
    void ReadBackAndAdopt(int profile);

    KeyboardDeviceImage image_;
    KeyboardInformation information_;
    bool infoValid_ = false;
    int writeNesting = 0;
    bool headerRetry = false;
    bool livePreview = false;
    int pendingUploads = 0;
    std::uint8_t indicatorFlags = 0;
    int savedDelay = -1;
    int savedRate = -1;
    std::unique_ptr<KeyRepeat> repeat_;
    std::array<std::int32_t, 4> stateLedColours_{};
    // The lighting light sync replaced, and the profile it belongs to.
    bool lightSyncSaved_ = false;
    LightSyncSaved lightSync_;
    int lightSyncProfile_ = 0;
    // While the keyboard is read back, the status answer lands here instead of in the profiles.
    bool readingBack_ = false;
    std::array<std::uint8_t, keyboard::kHeaderBytes> shownHeader_{};
    QTimer rereadTimer_;
    QTimer uploadTimer_;
    QTimer keyColourTimer_;
};

}  // namespace vt
