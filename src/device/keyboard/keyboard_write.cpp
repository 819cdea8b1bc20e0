// The keyboard's settings sequences: adopting what the keyboard's memory holds, writing a profile
// to it (Apply), the re-read after a change on the device, and the desktop's key repeat.

#include <algorithm>

#include "device/command_report.h"
#include "device/device_host.h"
#include "device/device_runtime.h"
#include "device/event_pump.h"
#include "device/keyboard/key_templates.h"
#include "device/keyboard/keyboard_device.h"
#include "macros/macro_sync.h"
#include "platform/keyrepeat/key_repeat.h"
#include "platform/wire/block_sum.h"

namespace vt {
namespace {

using profiles::KeyboardProfile;

}  // namespace

// True only when the image was taken without changes. False means either that it was refused
// before anything was copied, or that it was taken but key blocks needed repair, so a caller that
// then writes the profile also corrects the keyboard's copy.
bool KeyboardDevice::AdoptDeviceImage(int profile) {
    if (profile < 0) profile = activeProfile;
    if (!ioEnabled) return false;
    // The sums of all blocks are checked before the first copy, so a damaged block cannot leave
    // the profile half replaced.
    if (!wire::BlockSumMatches(image_.header) || !wire::BlockSumMatches(image_.maps)) return false;
    for (int key = 0; key < KeyboardProfile::kKeyCount; ++key)
        if (!wire::BlockSumMatches(
                std::span(image_.keys)
                    .subspan(keyboard::kKeyTableSize * static_cast<std::size_t>(key),
                             keyboard::kKeyTableSize)))
            return false;

    KeyboardProfile& target = Profile(profile);
    const bool differs = target.header != image_.header || target.maps != image_.maps ||
                         target.keyTables != image_.keys;
    if (profile == activeProfile && !MayAdoptIntoActive(differs)) return false;
    target.header = image_.header;
    target.maps = image_.maps;
    target.keyTables = image_.keys;
    target.TakeModeRecords();
    bool repaired = false;
    for (int key = 0; key < KeyboardProfile::kKeyCount; ++key) {
        const auto table = target.KeyTable(key);
        macros::FunctionBlock block =
            macros::FunctionBlock::Read(table.first<macros::FunctionBlock::kSize>());
        // The changed bytes no longer match the table's block sum, so it is sealed again. image_
        // keeps the unrepaired bytes, which makes WriteBlocks see a difference and send this
        // table.
        if (keyboard::RepairKeyBlock(block)) {
            repaired = true;
            block.Write(table.first<macros::FunctionBlock::kSize>());
            wire::SealBlock(table);
        }
        KeyFunctionRecord& record = target.keys[static_cast<std::size_t>(key)];
        // Unlike the outer `differs`, this compares a single key's decoded block with its record.
        // A changed macro is adopted into the library, while an unchanged one only has its
        // presence there ensured.
        const bool differs = !(record.block == block);
        if (differs) record.block = block;
        macros::MacroStore* store = MacroStoreInUse();
        if (store && block.Kind() == macros::FunctionKind::Macro && block.itemCount != 0) {
            if (differs)
                macros::AdoptDeviceMacro(*store, record);
            else
                macros::EnsureStoreHasMacro(*store, record);
        }
    }
    SaveProfiles(profile);
    return !repaired;
}

bool KeyboardDevice::WriteProfile(bool remember, bool force) {
    // Only the outermost call sends the status commands, before the count leaves 0 and after it
    // returns to 0.
    if (writeNesting == 0) SendCommand(commands::kStatus, 0, nullptr, 0);
    ++writeNesting;
    DeselectKeys();
    // WriteBlocks can pump events, so a timer left running could start an upload or a re-read in
    // the middle of the write.
    uploadTimer_.stop();
    rereadTimer_.stop();
    Host().EnterBusy();
    if (remember) SaveActiveProfile(currentProfile);
    // WriteBlocks sends and compares the blocks as they stand, so normalising has to come before
    // it and before the save.
    for (int i = 0; i < kProfileCount; ++i) Profile(i).Normalise();
    // Recomputes the file checksums; the files are written while the keyboard is, and the save
    // at the end waits for them.
    SaveProfilesInBackground(-1);
    ApplyRepeatToWindows(currentProfile);

    const bool acknowledged = WriteBlocks(CurrentRecord(), force);
    if (--writeNesting == 0) SendCommand(commands::kStatus, 0, nullptr, 0);
    SaveProfiles(-1);
    livePreview = false;
    pendingUploads = 0;
    Host().LeaveBusy();
    return acknowledged;
}

// The header is sent even when it has not changed. The first block that fails stops the maps and
// key tables after it.
bool KeyboardDevice::WriteBlocks(const KeyboardProfile& profile, bool force) {
    bool acknowledged = false;
    if (ioEnabled && SendCommand(commands::kBeginWrite, 0, nullptr, 0)) {
        headerRetry = false;
        const auto size = [](const auto& block) {
            return static_cast<std::uint16_t>(block.size());
        };
        // What the keyboard acknowledged, in the form the working image takes it; a block that
        // was not acknowledged keeps its old image, so the next Apply writes it again.
        KeyboardDeviceImage written = image_;
        bool headerOk = WriteDeviceMemory(keyboard::kHeaderAddress, size(profile.header),
                                          profile.header.data(), commands::kWriteMemory);
        bool ok = headerOk;
        if (ok && (force || profile.maps != image_.maps)) {
            ok = WriteDeviceMemory(keyboard::kMapsAddress, size(profile.maps), profile.maps.data(),
                                   commands::kWriteMemory);
            if (ok) written.maps = profile.maps;
        }
        for (int key = 0; ok && key < KeyboardProfile::kKeyCount; ++key) {
            const auto table = profile.KeyTable(key);
            // Key 2 has offset 2 * 256 = 512 and so goes to address 0xB00 + 0x200 = 0xD00.
            const auto offset = static_cast<std::size_t>(key) * keyboard::kKeyTableSize;
            if (!force && std::equal(table.begin(), table.end(), image_.keys.begin() + offset))
                continue;
            ok = WriteDeviceMemory(static_cast<std::uint16_t>(keyboard::kKeysAddress + offset),
                                   static_cast<std::uint16_t>(table.size()), table.data(),
                                   keyboard::kWriteKeyTables);
            if (ok) std::copy(table.begin(), table.end(), written.keys.begin() + offset);
        }
        // Sends the header again for as long as headerRetry is raised in the meantime. A
        // successful retry sets headerOk but not `ok`, so if the first header write failed, the
        // maps and key tables stay unsent and the result is false.
        while (headerRetry) {
            headerRetry = false;
            if (Runtime().terminating || !IsOpen()) break;
            headerOk = WriteDeviceMemory(keyboard::kHeaderAddress, size(profile.header),
                                         profile.header.data(), commands::kWriteMemory);
            if (!headerOk) PumpEvents(std::chrono::milliseconds(10));
        }
        if (headerOk) written.header = profile.header;
        // The working image changes only once the end command succeeds. Otherwise it keeps its old
        // content, and the next comparison finds the same blocks to write.
        if (SendStoredSettingsCommand(commands::kEndWrite)) {
            image_ = written;
            acknowledged = ok && headerOk;
        }
        RefreshKeyColours(true);
    }
    return acknowledged;
}

void KeyboardDevice::RereadDevice() {
    if (!ioEnabled) return;
    // A re-read must not mix with a firmware update or a profile switch, so the timer is started
    // again to retry later.
    if (Runtime().firmwareUpdateRunning || switchingProfile) {
        rereadTimer_.start();
        return;
    }
    ReadBackAndAdopt(activeProfile);
    RefreshPage();
}

// The saved values are kept as the profile has them; limiting to the valid range happens in the
// two setters.
void KeyboardDevice::ApplyRepeatToWindows(int profile) {
    const KeyboardProfile& record = Profile(profile);
    savedDelay = record.repeatDelay;
    savedRate = record.repeatRate;
    SetWindowsDelay(savedDelay, true);
    SetWindowsRate(savedRate, true);
}

// Does nothing unless the keyboard is open with I/O enabled. Values are limited to 0..3, so -1 is
// set as 0.
void KeyboardDevice::SetWindowsDelay(int value, bool persist) {
    if (!IsOpen() || !ioEnabled) return;
    if (KeyRepeat* repeat = Repeat(); repeat->IsAvailable())
        repeat->SetDelay(std::clamp(value, 0, 3), persist);
}

// Follows the same conditions as SetWindowsDelay, with a range of 0..31, so 40 is set as 31.
void KeyboardDevice::SetWindowsRate(int value, bool persist) {
    if (!IsOpen() || !ioEnabled) return;
    if (KeyRepeat* repeat = Repeat(); repeat->IsAvailable())
        repeat->SetSpeed(std::clamp(value, 0, 31), persist);
}

}  // namespace vt
