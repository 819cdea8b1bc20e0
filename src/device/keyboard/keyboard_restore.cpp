// The keyboard across sleep and the screen lock: its live preview ended before sleep, its
// memory and the header it shows compared with the active profile as saved afterwards, and its
// lights off while the screen is locked. None of it changes the profiles or their files.

#include <algorithm>

#include "device/command_report.h"
#include "device/keyboard/keyboard_device.h"

namespace vt {

using profiles::KeyboardProfile;

void KeyboardDevice::EndLivePreview() {
    if (!ioEnabled || !IsOpen() || !livePreview) return;
    uploadTimer_.stop();
    pendingUploads = 0;
    if (SendStoredSettingsCommand(keyboard::kLeavePreview)) livePreview = false;
}

bool KeyboardDevice::ReadShownAndKept() {
    readingBack_ = true;
    shownHeader_.fill(0xFF);
    const bool read = ReadDeviceImage();
    readingBack_ = false;
    return read;
}

void KeyboardDevice::ShowHeaderLive(const keyboard::HeaderBlock& header) {
    if (!SendCommand(keyboard::kBeginMapUpload, 0, nullptr, 0)) return;
    WriteDeviceMemory(keyboard::kHeaderAddress, static_cast<std::uint16_t>(header.size()),
                      header.data(), commands::kWriteMemory);
    const std::uint8_t endData[2] = {0, 0};
    SendCommand(keyboard::kEndMapUpload, 0, endData, 2);
}

bool KeyboardDevice::RestoreActiveProfile(const LightSyncRecord* sync) {
    if (!ioEnabled || !IsOpen() || !ReadShownAndKept()) return false;
    KeyboardProfile saved = SavedActiveProfile();
    saved.Normalise();
    KeyboardProfile shown = saved;
    if (sync) {
        ApplyLightSync(shown, *sync);
        shown.Normalise();
    }
    const auto showing = [this](const KeyboardProfile& profile) {
        return std::equal(shownHeader_.begin(), shownHeader_.end(), profile.header.begin());
    };
    const bool kept = image_.header == saved.header && image_.maps == saved.maps &&
                      image_.keys == saved.keyTables;
    bool wrote = false;
    if (!kept) {
        WriteBlocks(saved, false);
        wrote = true;
    } else if (!showing(sync ? shown : saved)) {
        // It keeps the profile and shows something else (dark, a cleared map): back to what it
        // keeps, its memory spared.
        SendStoredSettingsCommand(keyboard::kLeavePreview);
        wrote = !sync;
    }
    if (sync && (wrote || !showing(shown))) {
        ShowHeaderLive(shown.header);
        wrote = true;
    }
    return wrote;
}

void KeyboardDevice::ShowDark() {
    if (!ioEnabled || !IsOpen()) return;
    KeyboardProfile dark = SavedActiveProfile();
    for (auto& mode : dark.effects)
        for (keyboard::LightingRecord& effect : mode) effect.brightness = 0;
    dark.Normalise();
    ShowHeaderLive(dark.header);
}

}  // namespace vt
