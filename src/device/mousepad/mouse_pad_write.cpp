// The mouse pad's profiles and settings sequences: reading and adopting its settings block,
// writing it (Apply), the live settings report, light sync and reset.

#include <algorithm>

#include "device/class_device_mouse_pad.h"
#include "device/device_host.h"
#include "device/device_runtime.h"
#include "device/keyboard/lighting_exchange.h"

namespace vt {

using profiles::PadProfile;

profiles::PadProfile& TClassDeviceMousePad::Profile(int index) {
    return profiles_[std::clamp(index, 0, kProfileCount - 1)];
}

void TClassDeviceMousePad::LoadProfiles(int index) {
    if (index >= kProfileCount) return;
    profiles_.SetFolder(Runtime().configFolder);
    profiles_.Load(index);
    SyncBoundApps();
    image_ = Profile(activeProfile).block;
}

void TClassDeviceMousePad::SaveProfiles(int index) {
    if (index >= kProfileCount) return;
    profiles_.SetFolder(Runtime().configFolder);
    profiles_.Save(index);
    SyncBoundApps();
}

void TClassDeviceMousePad::DefaultProfile(int index) {
    profiles_.Default(index);
}

std::string TClassDeviceMousePad::ProfilePath(int index) {
    profiles_.SetFolder(Runtime().configFolder);
    return profiles_.ProfilePath(index);
}

void TClassDeviceMousePad::SaveActiveProfile(int index) {
    if (index < 0) index = currentProfile;
    if (index < 0 || index >= kProfileCount) return;
    activeProfile = index;
    profiles_.SetFolder(Runtime().configFolder);
    profiles_.WriteActiveProfile(index);
}

void TClassDeviceMousePad::SyncBoundApps() {
    Host().PauseForegroundWatcher(true);
    for (int i = 0; i < kProfileCount; ++i) {
        BoundAppPath& path = boundApps[static_cast<std::size_t>(i)];
        path.back() = 0;
        if (path != Profile(i).boundApp) path = Profile(i).boundApp;
    }
    Host().PauseForegroundWatcher(false);
}

void* TClassDeviceMousePad::GetProfile(int profile, BoundAppPath** outPath) {
    if (profile < 0) profile = currentProfile;
    if (profile >= kProfileCount) {
        if (outPath) *outPath = nullptr;
        return nullptr;
    }
    PadProfile& record = Profile(profile);
    if (outPath) *outPath = &record.boundApp;
    return &record;
}

bool TClassDeviceMousePad::AcceptsProfileFileName(const std::string& path) {
    profiles_.SetFolder(Runtime().configFolder);
    return profiles_.AcceptsFileName(path);
}

bool TClassDeviceMousePad::TransferProfileFile(bool import, int profile, const QString& path) {
    if (profile < 0) profile = currentProfile;
    if (profile >= kProfileCount) return false;
    const std::filesystem::path file = path.toStdString();
    if (!import) {
        profiles_.Export(profile, file);
        return true;
    }
    if (!profiles_.Import(profile, file)) return false;
    SyncBoundApps();
    RefreshPage();
    return true;
}

bool TClassDeviceMousePad::ReadPad() {
    LoadProfiles(activeProfile);
    return SendCommand(1, 0, nullptr, 0) && ReadDeviceMemory(kBlockAddress, kBlockSize);
}

bool TClassDeviceMousePad::AdoptPad() {
    if (!BlockSumMatches(image_)) return false;
    Profile(activeProfile).block = image_;
    SaveProfiles(activeProfile);
    return true;
}

void TClassDeviceMousePad::WritePad(bool remember, bool force) {
    BusyScope busyScope;
    if (remember) SaveActiveProfile(currentProfile);
    for (int i = 0; i < kProfileCount; ++i) profiles::SealBlock(Profile(i).block);
    SaveProfiles(-1);
    const PadProfile& current = CurrentRecord();
    if (SendCommand(2, 0, nullptr, 0)) {
        if (force || current.block != image_)
            WriteDeviceMemory(kBlockAddress, kBlockSize, current.block.data());
        SendCommand(7, 0, nullptr, 0);
        image_ = current.block;
    }
}

void TClassDeviceMousePad::SendLivePad(bool closing, bool exiting) {
    const bool busyEntered = closing && !exiting;
    if (busyEntered) Host().EnterBusy();
    std::array<std::uint8_t, kBlockSize> report{};
    std::copy_n(CurrentRecord().block.begin(), 7, report.begin());
    const std::uint8_t marker = closing || exiting ? 0 : 0x32;
    report[7] = report[8] = marker;
    if (ioEnabled) SetFeatureReport(32, report.data(), kBlockSize);
    if (busyEntered) Host().LeaveBusy();
}

void TClassDeviceMousePad::OnMainWindowClose(bool exiting) {
    SendLivePad(true, exiting);
}

int TClassDeviceMousePad::RefreshState(int) {
    if (!IsVirtual() && !IsOpen()) return 0;
    LoadProfiles(-1);
    SendCommand(1, 0, nullptr, 0);
    RefreshPage();
    SelectProfile(activeProfile);
    return 0;
}

void TClassDeviceMousePad::ActivateProfile() {
    RefreshPage();
    SendLivePad(false, false);
}

void TClassDeviceMousePad::Commit(bool remember) {
    if (remember) homeProfile = currentProfile;
    WritePad(true, false);
}

void TClassDeviceMousePad::ResetToDefault() {
    DefaultProfile(currentProfile);
    SaveProfiles(currentProfile);
    RefreshPage();
    WritePad(true, true);
    Host().RefreshProfileControls();
}

void TClassDeviceMousePad::SendLightSync(const LightSyncRecord* record, bool final, bool) {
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
