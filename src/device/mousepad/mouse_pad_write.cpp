// The mouse pad's profiles and settings sequences: reading and adopting its settings block,
// writing it (Apply), the live settings report, light sync and reset.

#include <algorithm>

#include "device/command_report.h"
#include "device/device_host.h"
#include "device/device_runtime.h"
#include "device/keyboard/lighting_exchange.h"
#include "device/mousepad/mouse_pad_device.h"
#include "platform/wire/block_sum.h"

namespace vt {

using profiles::PadProfile;

void MousePadDevice::TakeActiveProfile() {
    // WritePad compares against image_, so an unforced write sends this block again only if it
    // differs once sealed.
    image_ = Profile(activeProfile).block;
}

// Profiles are loaded first so that AdoptPad can compare the stored block with the one read here.
// The block itself arrives through HandleInputReport, which fills image_.
bool MousePadDevice::ReadPad() {
    LoadProfiles(activeProfile);
    return SendCommand(commands::kStatus, 0, nullptr, 0) &&
           ReadDeviceMemory(pad::kBlockAddress, pad::kBlockSize);
}

// Makes the pad's own block the active profile's and saves it. On a wrong sum or a refusal by
// MayAdoptIntoActive the profile stays untouched, and OnAttach writes it to the pad.
bool MousePadDevice::AdoptPad() {
    if (!wire::BlockSumMatches(image_)) return false;
    if (!MayAdoptIntoActive(Profile(activeProfile).block != image_)) return false;
    Profile(activeProfile).block = image_;
    SaveProfiles(activeProfile);
    return true;
}

bool MousePadDevice::WritePad(bool remember, bool force) {
    BusyScope busyScope;
    if (remember) SaveActiveProfile(currentProfile);
    // Edits change settings bytes without updating the sum, so sealing must come before the save,
    // the comparison with image_ and the write. A stale sum on the pad would make AdoptPad reject
    // the block at the next attach.
    for (int i = 0; i < kProfileCount; ++i) wire::SealBlock(Profile(i).block);
    // Recomputes the file checksums; the files are written while the pad is, and the save after
    // it waits for them.
    SaveProfilesInBackground(-1);
    const PadProfile& current = CurrentRecord();
    bool acknowledged = false;
    if (SendCommand(commands::kBeginWrite, 0, nullptr, 0)) {
        // A block the pad did not acknowledge keeps its old image: the next Apply writes it again.
        const bool written =
            (!force && current.block == image_) ||
            WriteDeviceMemory(pad::kBlockAddress, pad::kBlockSize, current.block.data());
        // The end command stands left of the && so that it is sent even after a failed block
        // write, closing the transaction; success needs both.
        acknowledged = SendCommand(commands::kEndWrite, 0, nullptr, 0) && written;
        if (acknowledged) image_ = current.block;
    }
    SaveProfiles(-1);
    return acknowledged;
}

// Shows the current profile's settings through a feature report, without writing the pad's
// settings block or the files. Bytes 0 to 6 are the settings and bytes 7 and 8 the marker: 0x32
// 0x32 for a preview, 0 0 on closing or exiting. Busy is entered only for a close that is not an
// exit, and the same flag guards leaving it, so the two calls stay paired.
void MousePadDevice::SendLivePad(bool closing, bool exiting) {
    const bool busyEntered = closing && !exiting;
    if (busyEntered) Host().EnterBusy();
    pad::LiveReport report{};
    std::copy_n(CurrentRecord().block.begin(), pad::kSettingsBytes, report.begin());
    const std::uint8_t marker = closing || exiting ? pad::kLiveEndMarker : pad::kLiveMarker;
    std::fill(report.begin() + pad::kSettingsBytes, report.end(), marker);
    if (ioEnabled)
        SetFeatureReport(pad::kLiveReportId, report.data(),
                         static_cast<std::uint16_t>(report.size()));
    if (busyEntered) Host().LeaveBusy();
}

void MousePadDevice::OnMainWindowClose(bool exiting) {
    // What was not applied ends with the window, as the keyboard's edits do: the last live
    // report carries the stored settings.
    if (!exiting) {
        LoadProfiles(-1);
        // Must precede SendLivePad, which reports the record of currentProfile.
        currentProfile = activeProfile;
    }
    SendLivePad(true, exiting);
}

int MousePadDevice::RefreshState(int) {
    if (!IsVirtual() && !IsOpen()) return 0;
    LoadProfiles(-1);
    // Requested after the load because the answer is copied into the active profile; loading
    // afterwards would overwrite it with the file's values.
    SendCommand(commands::kStatus, 0, nullptr, 0);
    RefreshPage();
    SelectProfile(activeProfile);
    return 0;
}

void MousePadDevice::ActivateProfile() {
    RefreshPage();
    SendLivePad(false, false);
}

CommitResult MousePadDevice::Commit(bool remember) {
    // WritePad is told to remember in either case; the caller's choice goes only to CommitWith.
    return CommitWith(remember, [this] { return WritePad(true, false); });
}

void MousePadDevice::ResetToDefault() {
    DefaultProfile(currentProfile);
    SaveProfiles(currentProfile);
    RefreshPage();
    // Forced, so the pad receives the default block even when it equals the working image.
    WritePad(true, true);
    Host().RefreshProfileControls();
}

// A record puts its lighting on the current profile, and a null record ends the sync by restoring
// the saved block. If sync began on profile 0 and profile 1 is now current, profile 0 gets its
// block back first, then profile 1's is saved and changed. A final record leaves its lighting in
// the profile and drops the saved copy.
void MousePadDevice::SendLightSync(const LightSyncRecord* record, bool final, bool) {
    if (!record && !lightSyncSaved_) return;
    // The saved settings go back to the profile they came from, also when another one is
    // current now.
    if (lightSyncSaved_ && (!record || currentProfile != lightSyncProfile_)) {
        Profile(lightSyncProfile_).block = lightSync_;
        lightSyncSaved_ = false;
    }
    pad::SettingsBlock& block = CurrentRecord().block;
    // Saves only before the first change; saving on a later record would capture light-sync
    // settings instead of the user's.
    if (!lightSyncSaved_ && record && !final) {
        lightSync_ = block;
        lightSyncProfile_ = currentProfile;
        lightSyncSaved_ = true;
    }
    if (record) {
        pad::SetBlockColour(block, static_cast<Colour>(record->colour));
        // The pad's effect for each of the record's (LightSyncRecord::kLightened ..).
        static constexpr std::uint8_t kEffects[] = {pad::kLightenedEffect, pad::kBreathingEffect,
                                                    pad::kBlinkEffect};
        std::uint8_t& mode = block[pad::kEffectMode];
        // An effect above 2 keeps the pad's present one. Blink, 2 in the record, becomes 3 here,
        // and with random set the whole byte is 0x83.
        if (record->effect <= LightSyncRecord::kBlink) mode = kEffects[record->effect];
        mode = static_cast<std::uint8_t>((mode & ~pad::kRgbMode) |
                                         (record->random ? pad::kRgbMode : 0));
        // The record counts speed from 0 and the pad from 1: 0 becomes 1, 2 becomes 3, and 7 is
        // first capped to 2.
        block[pad::kSpeed] = static_cast<std::uint8_t>(std::min<int>(record->speed, 2) + 1);
        block[pad::kBrightness] = std::min<std::uint8_t>(record->brightness, 3);
    }
    RefreshPage();
    SendLivePad(false, false);
    if (final) lightSyncSaved_ = false;
}

ColourDialogSettings MousePadDevice::DialogSettings() {
    profiles::PadProfile& profile = CurrentRecord();
    const pad::SettingsBlock& block = profile.block;
    const int effect = block[pad::kEffectMode] & ~pad::kRgbMode;
    const bool rgb = (block[pad::kEffectMode] & pad::kRgbMode) != 0;
    ColourDialogSettings s;
    s.customPage = 1;
    s.colour = static_cast<std::int32_t>(pad::BlockColour(block));
    // Speed is disabled only for the lightened effect without RGB mode: mode byte 0x00 disables
    // it, 0x80 and 0x01 enable it.
    s.speedEnabled = effect != pad::kLightenedEffect || rgb;
    s.speedMin = 1;
    s.speedMax = 3;
    s.speed = block[pad::kSpeed];
    s.brightEnabled = 1;
    s.brightMax = 3;
    s.bright = block[pad::kBrightness];
    s.hasDirection = pad::EffectHasDirection(effect);
    s.direction = block[pad::kDirection];
    return s;
}

// The colour goes to both the selected user colour and the block, and speed and brightness are
// clamped to the pad's ranges, so speed 0 becomes 1. The edit lives in the profile in memory and
// the live report; WritePad is what stores it.
void MousePadDevice::ApplyLightingEdit(const ColourDialogSettings* settings) {
    if (!settings) return;
    profiles::PadProfile& profile = CurrentRecord();
    pad::SettingsBlock& block = profile.block;
    const auto colour = static_cast<std::uint32_t>(settings->colour) & 0xFFFFFFu;
    const int selected =
        std::clamp(profile.selectedColour, 0, profiles::PadProfile::kUserColourCount - 1);
    profile.userColours[static_cast<std::size_t>(selected)] = static_cast<std::int32_t>(colour);
    pad::SetBlockColour(block, colour);
    block[pad::kSpeed] = static_cast<std::uint8_t>(std::clamp(settings->speed, 1, 3));
    block[pad::kBrightness] = static_cast<std::uint8_t>(std::clamp(settings->bright, 0, 3));
    // An effect without a direction leaves the stored one alone, ready for an effect that uses it.
    if (settings->hasDirection) block[pad::kDirection] = settings->direction ? 1 : 0;
    RefreshPage();
    SendLivePad(false, false);
}

}  // namespace vt
