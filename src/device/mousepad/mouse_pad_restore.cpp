// The mouse pad across sleep and the screen lock: its kept and shown settings compared with the
// active profile as saved after a resume or an unlock, and its lights off while the screen is
// locked. None of it changes the profiles or their files.

#include <algorithm>

#include "device/mousepad/mouse_pad_device.h"
#include "platform/wire/block_sum.h"

namespace vt {

bool MousePadDevice::RestoreActiveProfile(const LightSyncRecord* sync) {
    if (!ioEnabled || !IsOpen()) return false;
    readingBack_ = true;
    shownSettings_.fill(0xFF);
    const bool read = ReadDeviceImage();
    readingBack_ = false;
    if (!read) return false;
    pad::SettingsBlock saved = SavedActiveProfile().block;
    wire::SealBlock(saved);
    pad::SettingsBlock shown = saved;
    if (sync) {
        ApplyLightSync(shown, *sync);
        wire::SealBlock(shown);
    }
    const auto showing = [this](const pad::SettingsBlock& block) {
        return std::equal(shownSettings_.begin(), shownSettings_.end(), block.begin());
    };
    bool wrote = false;
    if (image_ != saved) {
        WriteBlock(saved, true);
        wrote = true;
    } else if (!sync && !showing(saved)) {
        // It keeps the profile and shows something else (dark, say): shown again, memory spared.
        SendLiveBlock(saved, pad::kLiveEndMarker);
        wrote = true;
    }
    if (sync && (wrote || !showing(shown))) {
        SendLiveBlock(shown, pad::kLiveMarker);
        wrote = true;
    }
    return wrote;
}

void MousePadDevice::ShowDark() {
    if (!ioEnabled || !IsOpen()) return;
    pad::SettingsBlock dark = SavedActiveProfile().block;
    dark[pad::kBrightness] = 0;
    wire::SealBlock(dark);
    SendLiveBlock(dark, pad::kLiveMarker);
}

}  // namespace vt
