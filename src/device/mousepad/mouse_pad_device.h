#pragma once
// The RGB mouse pad (its constant facts in mouse_pad_descriptor.h): the working image of its
// settings block (mouse_pad_protocol.h) and the wire-level part of attaching.

#include <array>
#include <cstdint>

#include "device/device.h"
#include "device/keyboard/lighting_exchange.h"
#include "device/mousepad/mouse_pad_protocol.h"
#include "device/profiles/profiled_device.h"

namespace vt {

class MousePadDevice : public ProfiledDevice<profiles::PadProfile> {
  public:
    MousePadDevice();
    ~MousePadDevice() override;
    static MousePadDevice* Instance();

    bool ReadDeviceMemory(std::uint16_t address, std::uint16_t count);
    bool WriteDeviceMemory(std::uint16_t address, std::uint16_t count, const std::uint8_t* data);
    // Status, then the settings block into the working image.
    bool ReadDeviceImage();
    const pad::SettingsBlock& Image() const { return image_; }

    // Settings sequences.
    bool ReadPad();
    bool AdoptPad();
    // Apply's writes: the block to the pad and the files; true when the pad acknowledged it.
    bool WritePad(bool remember, bool force);
    void SendLivePad(bool closing, bool exiting);

    // Device operations.
    void OnAttach() override;
    bool HandleInputReport(std::uint8_t reportId, const std::uint8_t* data,
                           std::uint16_t size) override;
    void ActivateProfile() override;
    int RefreshState(int windowShowing) override;
    void OnMainWindowClose(bool exiting) override;
    CommitResult Commit(bool remember) override;
    void ResetToDefault() override;
    void SendLightSync(const LightSyncRecord* record, bool final, bool deferred) override;
    bool RestoreActiveProfile(const LightSyncRecord* sync) override;
    void ShowDark() override;
    // The colour dialog on the selected user colour with the block's speed, brightness and
    // direction; an edit (or the record given back on cancel) goes to the block and the pad.
    ColourDialogSettings DialogSettings();
    void ApplyLightingEdit(const ColourDialogSettings* settings) override;

  protected:
    // The working image takes the active profile's block.
    void TakeActiveProfile() override;

  private:
    // The light-sync record's lighting in `block`.
    static void ApplyLightSync(pad::SettingsBlock& block, const LightSyncRecord& record);
    // Writes `block` (unless it is the working image's and not `force`) in one write
    // transaction; true when the pad acknowledged it.
    bool WriteBlock(const pad::SettingsBlock& block, bool force);
    // The live settings report with `block`'s settings and `marker`.
    void SendLiveBlock(const pad::SettingsBlock& block, std::uint8_t marker);

    pad::SettingsBlock image_{};
    // While the pad is read back, the status answer lands here instead of in the profiles.
    bool readingBack_ = false;
    std::array<std::uint8_t, pad::kSettingsBytes> shownSettings_{};
    // The settings light sync replaced, and the profile they belong to.
    bool lightSyncSaved_ = false;
    pad::SettingsBlock lightSync_{};
    int lightSyncProfile_ = 0;
};

}  // namespace vt
