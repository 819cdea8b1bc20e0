// The keyboard's lighting: live uploads of the header and the colour maps, the end of the live
// preview, key colours in the maps, the live key-colour display, and the entry points of the
// colour dialog and light sync.

#include <algorithm>

#include "device/command_report.h"
#include "device/device_host.h"
#include "device/device_runtime.h"
#include "device/event_pump.h"
#include "device/keyboard/keyboard_device.h"

namespace vt {
namespace {

using profiles::KeyboardProfile;

using keyboard::kMapColumns;
using keyboard::kMapPlaneBytes;
using keyboard::kMapRows;
// Each poll pumps events for 5 ms before it reads the status, so a colour map that never reports a
// non-zero status takes up about 50 ms of pumping before the upload goes on.
constexpr int kStatusPolls = 10;

// Key-to-LED entries of the lock keys and their indicator bits.
struct LockKey {
    std::uint8_t entry;
    std::uint8_t bit;
};
// The entries are LED codes plus one, as KeyLed decodes them. The bits are collected in
// indicatorFlags, which UploadLive sends as the first data byte of the end-of-upload command.
constexpr LockKey kLockKeys[] = {{113, 0x01}, {43, 0x02}, {18, 0x04}, {21, 0x80}};

const LockKey* FindLock(std::uint8_t entry) {
    const auto* found = std::find_if(std::begin(kLockKeys), std::end(kLockKeys),
                                     [entry](const LockKey& k) { return k.entry == entry; });
    return found == std::end(kLockKeys) ? nullptr : found;
}

// Effects that offer a direction, a count (blink) or a time, and speed.
bool HasDirection(int effect) {
    using namespace keyboard;
    return effect == kScrollEffect || effect == kRadarEffect || effect == kWaveEffect;
}
bool HasTime(int effect) {
    using namespace keyboard;
    return effect == kLightenedEffect || effect == kBreathingEffect || effect == kScrollEffect ||
           effect == kRadarEffect || effect == kWaveEffect || effect == kCustomiseEffect;
}
// The lightened effect offers a speed only with random colours, and the customise effect offers
// none in either case.
bool SpeedOffered(int effect, bool random) {
    return effect == keyboard::kLightenedEffect ? random : effect != keyboard::kCustomiseEffect;
}

}  // namespace

// A table entry is the LED code plus one, so 0 means no LED. Entry 43 gives code 42, which is row
// 42 & 7 = 2 and column 42 >> 3 = 5. The code has to fit both the reported matrix and the colour
// maps, so callers can index a map plane with it.
int KeyboardDevice::KeyLed(int key) const {
    if (!infoValid_ || key < 0 || key >= static_cast<int>(information_.keyToLed.size())) return -1;
    const int entry = information_.keyToLed[static_cast<std::size_t>(key)];
    if (entry == 0) return -1;
    const int code = entry - 1;
    if (code >= 254 || (code >> 3) >= information_.Columns() || (code & 7) >= information_.Rows())
        return -1;
    // LEDs outside the colour maps' rows and columns have no colour there.
    if ((code >> 3) >= kMapColumns || (code & 7) >= kMapRows) return -1;
    return code;
}

// Changes only the current profile's map in memory; the keyboard sees it once that map is
// uploaded. A key without a valid LED or a mode outside 0..4 is ignored.
void KeyboardDevice::SetKeyColour(int mode, int key, std::int32_t colour) {
    const int code = KeyLed(key);
    if (code < 0 || mode < 0 || mode >= keyboard::kModeCount) return;
    // The flag makes KeyColour show the chosen colour even while the lock is off, and it reaches
    // the keyboard at the end of the next upload.
    if (const LockKey* lock = FindLock(information_.keyToLed[static_cast<std::size_t>(key)]))
        indicatorFlags |= lock->bit;
    const auto map = CurrentRecord().Map(mode);
    // Cells run row by row within a plane, so code 42 is cell 2 * 19 + 5 = 43. Planes are 133
    // bytes apart, which puts its red, green and blue bytes at 43, 176 and 309.
    const int cell = (code & 7) * kMapColumns + (code >> 3);
    // Red is the low byte of the colour: 0x336699 puts 0x99, 0x66 and 0x33 into planes 0, 1 and 2.
    for (int plane = 0; plane < 3; ++plane)
        map[static_cast<std::size_t>(plane) * kMapPlaneBytes + static_cast<std::size_t>(cell)] =
            static_cast<std::uint8_t>(colour >> (8 * plane));
}

// Reverses SetKeyColour. The result 0 means black as well as an invalid key or mode, so callers
// cannot tell these apart.
std::int32_t KeyboardDevice::KeyColour(int mode, int key, bool honourLocks) const {
    const int code = KeyLed(key);
    if (code < 0 || mode < 0 || mode >= keyboard::kModeCount) return 0;
    const KeyboardProfile& current = profiles_[std::clamp(currentProfile, 0, kProfileCount - 1)];
    const auto map =
        std::span(current.maps)
            .subspan(static_cast<std::size_t>(mode) * keyboard::kMapBytes, keyboard::kMapBytes);
    const int cell = (code & 7) * kMapColumns + (code >> 3);
    std::int32_t colour = 0;
    for (int plane = 0; plane < 3; ++plane)
        colour |=
            map[static_cast<std::size_t>(plane) * kMapPlaneBytes + static_cast<std::size_t>(cell)]
            << (8 * plane);
    // A lock key counts as dark while its lock is off, unless indicatorFlags previews its colour.
    // The Windows lock is judged by the profile's header, the other locks by the host's state.
    if (honourLocks && colour != 0) {
        if (const LockKey* lock = FindLock(information_.keyToLed[static_cast<std::size_t>(key)])) {
            // The Windows lock bit also yields 2 here, but its branch below does not use the
            // index.
            const int index = lock->bit == 0x01 ? 0 : lock->bit == 0x02 ? 1 : 2;
            const bool lockOn = lock->bit == 0x80
                                    ? current.header[keyboard::kHeaderWindowsLock] != 0
                                    : Host().LockKeyOn(index);
            if (!(indicatorFlags & lock->bit) && !lockOn) return 0;
        }
    }
    return colour;
}

void KeyboardDevice::ScheduleUpload(int what) {
    // Bit 0 is the header and bit mode + 1 a colour map, so 3 sets the value 8, the map of mode 2.
    // Starting a running timer restarts its delay, so a burst of edits ends in one upload.
    if (what >= 0 && what <= 5) pendingUploads |= 1 << what;
    uploadTimer_.start();
}

// With `end` false this sends what pendingUploads marks as a live preview; with `end` true it
// leaves the preview and, unless exiting, reads the stored settings back. Events are pumped during
// the waits, so other handlers can run and change members in the middle.
void KeyboardDevice::UploadLive(int what, bool end, bool exiting) {
    if (!ioEnabled) return;
    if (Runtime().firmwareUpdateRunning) {
        uploadTimer_.start();
        return;
    }
    if (end && !livePreview) return;
    const bool busyEntered = end && !exiting;
    if (busyEntered) Host().EnterBusy();
    if (!end && what >= 0 && what <= 5) pendingUploads |= 1 << what;
    // A preview upload is put off during a profile switch, its bit already recorded. Ending the
    // preview waits in place instead, until the switch is over, the device closes or the program
    // terminates.
    if (switchingProfile) {
        if (!end) {
            uploadTimer_.start();
            return;
        }
        while (switchingProfile && IsOpen() && !Runtime().terminating)
            PumpEvents(std::chrono::milliseconds(10));
    }
    if (end) {
        // livePreview stays set when the command fails, so a later call can try again. Pending
        // uploads are dropped in both cases, because sending them afterwards would start a preview
        // anew.
        if (SendStoredSettingsCommand(keyboard::kLeavePreview)) {
            livePreview = false;
            if (!exiting) ReadBackAndAdopt(activeProfile);
        }
        pendingUploads = 0;
    } else {
        KeyboardProfile& current = CurrentRecord();
        if (SendCommand(keyboard::kBeginMapUpload, 0, nullptr, 0)) {
            if (pendingUploads & 1) {
                pendingUploads &= ~1;
                // Lighting edits land in the effect records while only the header is sent, so the
                // profile is normalised before its bytes go out.
                current.Normalise();
                WriteDeviceMemory(keyboard::kHeaderAddress,
                                  static_cast<std::uint16_t>(current.header.size()),
                                  current.header.data(), commands::kWriteMemory);
            }
            for (int mode = 0; mode < keyboard::kModeCount && !Runtime().terminating; ++mode) {
                if (!(pendingUploads & (2 << mode))) continue;
                // Cleared before the transfer: an edit made while events are pumped below sets the
                // bit again, and clearing it afterwards would lose that edit.
                pendingUploads &= ~(2 << mode);
                const auto map = current.Map(mode);
                if (!SetFeatureReport(static_cast<std::uint8_t>(keyboard::kMapUploadReport + mode),
                                      map.data(), static_cast<std::uint16_t>(map.size())))
                    continue;
                std::uint8_t status = 0;
                // A failed read puts the status back to 0, so polling goes on after it unless the
                // program is terminating or the device has closed.
                for (int poll = 0; poll < kStatusPolls && status == 0; ++poll) {
                    PumpEvents(std::chrono::milliseconds(5));
                    if (!GetFeatureReport(keyboard::kUploadStatusReport, &status, 1)) {
                        status = 0;
                        if (Runtime().terminating || !IsOpen()) break;
                    }
                }
            }
        }
        const std::uint8_t endData[2] = {
            indicatorFlags, static_cast<std::uint8_t>(currentProfile != activeProfile)};
        SendCommand(keyboard::kEndMapUpload, 0, endData, 2);
        RefreshKeyColours(true);
    }
    if (busyEntered) Host().LeaveBusy();
    // Without this flag a later call with `end` set returns early, as there would be no preview to
    // leave.
    if (!end) livePreview = true;
}

void KeyboardDevice::RefreshKeyColours(bool readDevice) {
    // Only the lighting page's keyboard picture shows the live colours.
    if (!infoValid_ || !view_) return;
    const KeyboardProfile& current = CurrentRecord();
    const Colour modeColour =
        keyboard::ReadModeRecord(current.header, current.CurrentMode()).Colour();
    std::array<std::uint8_t, 12> leds{};
    if (readDevice && GetFeatureReport(keyboard::kStateLedReport, leds.data(),
                                       static_cast<std::uint16_t>(leds.size()))) {
        // The report holds three groups of four bytes, one byte per LED in each, so LED 1 takes
        // bytes 1, 5 and 9.
        for (int j = 0; j < 4; ++j)
            stateLedColours_[static_cast<std::size_t>(j)] =
                MakeColour(leds[static_cast<std::size_t>(j)], leds[4 + static_cast<std::size_t>(j)],
                           leds[8 + static_cast<std::size_t>(j)]);
    } else {
        // Used when no read was asked for or the read failed: a lit state LED is taken to have the
        // current mode's colour, an unlit one 0.
        for (int j = 0; j < 3; ++j)
            stateLedColours_[static_cast<std::size_t>(j)] = Host().LockKeyOn(j) ? modeColour : 0;
        stateLedColours_[3] = current.header[keyboard::kHeaderWindowsLock] ? modeColour : 0;
    }
    // Without a fresh read the keys keep what they show; the state LEDs are drawn either way.
    const bool keys =
        !readDevice ||
        GetFeatureReport(
            keyboard::kLiveColoursReport, information_.liveColours.data(),
            static_cast<std::uint16_t>(information_.Rows() * information_.Columns() * 3));
    view_->DrawKeyColours(keys);
}

int KeyboardDevice::CheckPageIndex(int index) {
    DeselectKeys();
    if (index == 2)
        keyColourTimer_.start();
    else
        keyColourTimer_.stop();
    return index;
}

// Restarting a running timer puts the next refresh off while the window keeps moving. A stopped
// timer stays stopped, which keeps the page rule of CheckPageIndex.
void KeyboardDevice::OnWindowMoved() {
    if (keyColourTimer_.isActive()) keyColourTimer_.start();
}

int KeyboardDevice::KeyColourRefreshInterval() {
    const KeyboardProfile& current = CurrentRecord();
    const keyboard::LightingRecord mode =
        keyboard::ReadModeRecord(current.header, current.CurrentMode());
    // Brightness is tested before the effect, so a blinking mode at brightness 0 refreshes every
    // 200 ms rather than every 30 ms.
    if (mode.brightness == 0) return 200;
    if (mode.effect == keyboard::kLightenedEffect || mode.effect == keyboard::kCustomiseEffect)
        return mode.random ? 100 : 200;
    if (mode.effect == keyboard::kBlinkEffect) return 30;
    return 100;
}

ColourDialogSettings KeyboardDevice::DialogSettings(int mode) {
    KeyboardProfile& current = CurrentRecord();
    const keyboard::LightingRecord header = keyboard::ReadModeRecord(current.header, mode);
    // The header names the mode's effect, and that effect's own record supplies the values, so
    // settings are kept per effect. The remainder keeps the effect index within 0..9; `mode` is
    // not checked and must be 0..4.
    const keyboard::LightingRecord& record =
        current.effects[mode][header.effect % keyboard::kEffectCount];
    const int effect = header.effect;
    ColourDialogSettings s;
    s.customPage = 1;
    s.colour = static_cast<std::int32_t>(record.Colour());
    s.hasSpecialCell = 1;
    s.specialChosen = record.random;
    s.speedEnabled = SpeedOffered(effect, record.random != 0);
    s.speedMax = 2;
    s.speed = record.speed;
    s.brightEnabled = 1;
    s.brightMax = 3;
    s.bright = record.brightness;
    s.hasDirection = HasDirection(effect);
    s.directionVertical = effect == keyboard::kScrollEffect;
    s.direction = record.direction;
    // The play-time field has two meanings: a count up to 255 for blink, a time up to 9999 for the
    // other effects that offer it. ApplyLightingEdit uses playTimeIsFrequency to choose the field
    // to store.
    const bool count = effect == keyboard::kBlinkEffect;
    s.playTimeEditable = count || HasTime(effect);
    s.playTimeIsFrequency = count;
    s.playTimeMax = count ? 255 : 9999;
    s.playTime = count ? record.count : record.time;
    return s;
}

void KeyboardDevice::ApplyLightingEdit(const ColourDialogSettings* settings) {
    if (!settings) return;
    KeyboardProfile& current = CurrentRecord();
    const int mode = current.CurrentMode();
    const int effect =
        keyboard::ReadModeRecord(current.header, mode).effect % keyboard::kEffectCount;
    keyboard::LightingRecord& record = current.effects[mode][effect];
    record.SetColour(static_cast<Colour>(settings->colour));
    record.random = settings->specialChosen;
    record.speed = static_cast<std::uint8_t>(std::clamp(settings->speed, 0, 2));
    record.brightness = static_cast<std::uint8_t>(std::clamp(settings->bright, 0, 3));
    record.direction = settings->direction;
    if (settings->playTimeIsFrequency)
        record.count = static_cast<std::uint8_t>(std::clamp(settings->playTime, 0, 255));
    else
        record.time = static_cast<std::uint16_t>(std::clamp(settings->playTime, 0, 9999));
    RefreshPage();
    UploadLive(0, false, false);
}

// The header's effect is settled first because it selects the record that takes the colour, speed
// and brightness. An effect value outside the three handled here leaves the mode's effect as it
// was. RestoreActiveProfile also runs this on a copy.
void KeyboardDevice::ApplyLightSync(KeyboardProfile& profile, const LightSyncRecord& record) {
    const int mode = profile.CurrentMode();
    keyboard::LightingRecord header = keyboard::ReadModeRecord(profile.header, mode);
    if (record.effect == LightSyncRecord::kLightened) header.effect = keyboard::kLightenedEffect;
    if (record.effect == LightSyncRecord::kBreathing) header.effect = keyboard::kBreathingEffect;
    if (record.effect == LightSyncRecord::kBlink) header.effect = keyboard::kBlinkEffect;
    keyboard::WriteModeRecord(profile.header, mode, header);
    keyboard::LightingRecord& fields =
        profile.effects[mode][header.effect % keyboard::kEffectCount];
    fields.SetColour(static_cast<Colour>(record.colour));
    fields.random = record.random;
    fields.speed = std::min<std::uint8_t>(record.speed, 2);
    fields.brightness = std::min<std::uint8_t>(record.brightness, 3);
}

// A record without `final` is a preview that can be undone, a null record undoes it, and `final`
// keeps the new lighting by giving up the saved copy.
void KeyboardDevice::SendLightSync(const LightSyncRecord* record, bool final, bool deferred) {
    if (!record && !lightSyncSaved_) return;
    // The saved lighting goes back to the profile it came from, also when another one is
    // current now.
    if (lightSyncSaved_ && (!record || currentProfile != lightSyncProfile_)) {
        // If a preview began in profile 1 and profile 2 is now current, profile 1 gets its
        // lighting back here before profile 2 is changed.
        KeyboardProfile& saved = Profile(lightSyncProfile_);
        saved.header = lightSync_.header;
        saved.effects = lightSync_.effects;
        lightSyncSaved_ = false;
    }
    KeyboardProfile& current = CurrentRecord();
    // Only the first preview call saves. Saving again on later calls would store lighting that
    // light sync had already replaced, and the user's own could not be restored.
    if (!lightSyncSaved_ && record && !final) {
        lightSync_.header = current.header;
        lightSync_.effects = current.effects;
        lightSyncProfile_ = currentProfile;
        lightSyncSaved_ = true;
    }
    if (record) ApplyLightSync(current, *record);
    RefreshPage();
    if (deferred) {
        ScheduleUpload(0);
    } else {
        UploadLive(0, false, false);
    }
    if (final) lightSyncSaved_ = false;
}

}  // namespace vt
