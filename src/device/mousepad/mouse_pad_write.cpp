// The mouse pad's profiles and settings sequences: reading and adopting its settings block,
// writing it (Apply), the live settings report, light sync and reset.

#include <algorithm>

#include "device/device_host.h"
#include "device/device_runtime.h"
#include "device/keyboard/lighting_exchange.h"
#include "device/mousepad/mouse_pad_device.h"

namespace vt {

using profiles::PadProfile;

void MousePadDevice::TakeActiveProfile() {
    image_ = Profile(activeProfile).block;
}

bool MousePadDevice::ReadPad() {
    LoadProfiles(activeProfile);
    return SendCommand(1, 0, nullptr, 0) && ReadDeviceMemory(kBlockAddress, kBlockSize);
}

bool MousePadDevice::AdoptPad() {
    if (!BlockSumMatches(image_)) return false;
    Profile(activeProfile).block = image_;
    SaveProfiles(activeProfile);
    return true;
}

void MousePadDevice::WritePad(bool remember, bool force) {
    BusyScope busyScope;
    if (remember) SaveActiveProfile(currentProfile);
    for (int i = 0; i < kProfileCount; ++i) profiles::SealBlock(Profile(i).block);
    // Recomputes the file checksums; the files are written while the pad is, and the save after
    // it waits for them.
    SaveProfilesInBackground(-1);
    const PadProfile& current = CurrentRecord();
    if (SendCommand(2, 0, nullptr, 0)) {
        if (force || current.block != image_)
            WriteDeviceMemory(kBlockAddress, kBlockSize, current.block.data());
        SendCommand(7, 0, nullptr, 0);
        image_ = current.block;
    }
    SaveProfiles(-1);
}

void MousePadDevice::SendLivePad(bool closing, bool exiting) {
    const bool busyEntered = closing && !exiting;
    if (busyEntered) Host().EnterBusy();
    std::array<std::uint8_t, kBlockSize> report{};
    std::copy_n(CurrentRecord().block.begin(), 7, report.begin());
    const std::uint8_t marker = closing || exiting ? 0 : 0x32;
    report[7] = report[8] = marker;
    if (ioEnabled) SetFeatureReport(32, report.data(), kBlockSize);
    if (busyEntered) Host().LeaveBusy();
}

void MousePadDevice::OnMainWindowClose(bool exiting) {
    SendLivePad(true, exiting);
}

int MousePadDevice::RefreshState(int) {
    if (!IsVirtual() && !IsOpen()) return 0;
    LoadProfiles(-1);
    SendCommand(1, 0, nullptr, 0);
    RefreshPage();
    SelectProfile(activeProfile);
    return 0;
}

void MousePadDevice::ActivateProfile() {
    RefreshPage();
    SendLivePad(false, false);
}

void MousePadDevice::Commit(bool remember) {
    if (remember) homeProfile = currentProfile;
    WritePad(true, false);
}

void MousePadDevice::ResetToDefault() {
    DefaultProfile(currentProfile);
    SaveProfiles(currentProfile);
    RefreshPage();
    WritePad(true, true);
    Host().RefreshProfileControls();
}

void MousePadDevice::SendLightSync(const LightSyncRecord* record, bool final, bool) {
    std::array<std::uint8_t, kBlockSize>& block = CurrentRecord().block;
    if (!record && !lightSyncSaved_) return;
    if (!lightSyncSaved_ && record && !final) {
        lightSync_ = block;
        lightSyncSaved_ = true;
    }
    if (!record) {
        block = lightSync_;
        lightSyncSaved_ = false;
    } else {
        block[4] = static_cast<std::uint8_t>(record->colour);
        block[5] = static_cast<std::uint8_t>(record->colour >> 8);
        block[6] = static_cast<std::uint8_t>(record->colour >> 16);
        static constexpr std::uint8_t kEffects[] = {0, 1, 3};
        if (record->effect <= 2) block[3] = kEffects[record->effect];
        block[3] = static_cast<std::uint8_t>((block[3] & 0x7F) | (record->random ? 0x80 : 0));
        block[0] = static_cast<std::uint8_t>(std::min<int>(record->speed, 2) + 1);
        block[1] = std::min<std::uint8_t>(record->brightness, 3);
    }
    RefreshPage();
    SendLivePad(false, false);
    if (final) lightSyncSaved_ = false;
}

}  // namespace vt
