/*
 * Runs the keyboard side of a profiled device: it reads the keyboard's memory into an image,
 * adopts that image into a profile or writes the profile back, and keeps both in step afterwards.
 * Memory answers and status answers arrive through HandleInputReport, which routes them by their
 * first byte and by the state flags. Attaching loads profiles first, then device information, then
 * the image. Timers delay rereads and live uploads and poll the key colours. The writeNesting,
 * switchingProfile and setupDone flags decide whether a reported header or an upload is acted on.
 */
#include "device/keyboard/keyboard_device.h"

#include <algorithm>

#include "device/device_host.h"
#include "device/device_runtime.h"
#include "device/event_pump.h"
#include "device/hid_transport.h"
#include "device/keyboard/keyboard_descriptor.h"
#include "platform/keyrepeat/key_repeat.h"

namespace vt {
namespace {

// Points to the device constructed last; it is not an owner.
KeyboardDevice* keyboardInstance = nullptr;
macros::MacroStore* keyboardMacroStore = nullptr;

constexpr std::uint16_t kKeyToLedBytes = 256;

}  // namespace

// Stores a piece only if it fits entirely inside one of the three regions; a piece that crosses a
// region's end is refused and nothing is copied. Skipping starts above the address keeps the
// subtraction from wrapping.
bool KeyboardDeviceImage::Store(std::uint16_t address, std::span<const std::uint8_t> bytes) {
    const std::span<std::uint8_t> regions[] = {header, maps, keys};
    const std::uint16_t starts[] = {keyboard::kHeaderAddress, keyboard::kMapsAddress,
                                    keyboard::kKeysAddress};
    for (int i = 0; i < 3; ++i) {
        const std::size_t start = starts[i];
        if (address < start) continue;
        const std::size_t offset = address - start;
        if (offset + bytes.size() > regions[i].size()) continue;
        std::copy(bytes.begin(), bytes.end(), regions[i].begin() + static_cast<long>(offset));
        return true;
    }
    return false;
}

void KeyboardInformation::Reset() {
    info = {};
    table18.fill(0xFF);
    keyToLed.fill(0);
    liveColours.fill(0);
}

KeyboardDevice::KeyboardDevice()
    : ProfiledDevice(kKeyboardDescriptor, profiles::DefaultKeyboardProfile) {
    keyboardInstance = this;
    information_.Reset();
    rereadTimer_.setSingleShot(true);
    rereadTimer_.setInterval(200);
    // Starting a running timer restarts it, so a burst of change reports leads to one reread, 200
    // ms after the last of them.
    QObject::connect(&rereadTimer_, &QTimer::timeout, [this] { RereadDevice(); });
    uploadTimer_.setSingleShot(true);
    uploadTimer_.setInterval(100);
    QObject::connect(&uploadTimer_, &QTimer::timeout, [this] { UploadLive(0, false, false); });
    keyColourTimer_.setSingleShot(true);
    keyColourTimer_.setInterval(100);
    // The timer is single-shot and re-armed at the end, so the interval counts from the end of a
    // refresh and passes do not pile up. It is re-armed even when the refresh is skipped, so
    // polling resumes by itself once the conditions hold again.
    QObject::connect(&keyColourTimer_, &QTimer::timeout, [this] {
        if (!Runtime().terminating && !Runtime().firmwareUpdateRunning && !switchingProfile &&
            Host().IsCurrentDevice(this) && view_ && view_->LiveRefreshAllowed()) {
            keyColourTimer_.setInterval(KeyColourRefreshInterval());
            RefreshKeyColours(true);
        }
        keyColourTimer_.start();
    });
}

KeyboardDevice::~KeyboardDevice() {
    if (keyboardInstance == this) keyboardInstance = nullptr;
}

KeyRepeat* KeyboardDevice::Repeat() {
    if (!repeat_) repeat_ = std::make_unique<KeyRepeat>();
    return repeat_.get();
}

KeyboardDevice* KeyboardDevice::Instance() {
    return keyboardInstance;
}

// The bytes are not returned to the caller: they come as memory-data reports, which
// HandleInputReport stores in image_.
bool KeyboardDevice::ReadDeviceMemory(std::uint16_t address, std::uint16_t count) {
    if (!ioEnabled) return false;
    return TransferMemory(address, count, nullptr, commands::kReadMemory);
}

// Only the two write commands are let through, so a caller cannot start another kind of transfer
// with a data buffer.
bool KeyboardDevice::WriteDeviceMemory(std::uint16_t address, std::uint16_t count,
                                       const std::uint8_t* data, std::uint8_t command) {
    if (!ioEnabled || !data ||
        (command != keyboard::kWriteKeyTables && command != commands::kWriteMemory))
        return false;
    return TransferMemory(address, count, data, command);
}

bool KeyboardDevice::ReadDeviceImage() {
    if (!ioEnabled || !SendCommand(commands::kStatus, 0, nullptr, 0)) return false;
    // The feature report fills the region in one go; the slower-path memory read runs only if it
    // fails. The key tables have no such report here. Each region is tried even after an earlier
    // one failed, but success needs all three.
    const bool header = GetFeatureReport(keyboard::kHeaderReport, image_.header.data(),
                                         static_cast<std::uint16_t>(image_.header.size())) ||
                        ReadDeviceMemory(keyboard::kHeaderAddress,
                                         static_cast<std::uint16_t>(image_.header.size()));
    const bool maps =
        GetFeatureReport(keyboard::kMapsReport, image_.maps.data(),
                         static_cast<std::uint16_t>(image_.maps.size())) ||
        ReadDeviceMemory(keyboard::kMapsAddress, static_cast<std::uint16_t>(image_.maps.size()));
    const bool keys =
        ReadDeviceMemory(keyboard::kKeysAddress, static_cast<std::uint16_t>(image_.keys.size()));
    return header && maps && keys;
}

bool KeyboardDevice::ReadDeviceInformation() {
    using keyboard::InfoReport;
    KeyboardInformation& info = information_;
    std::array<std::uint8_t, InfoReport::kSize> report{};
    bool valid = GetFeatureReport(keyboard::kInfoReport, report.data(),
                                  static_cast<std::uint16_t>(report.size()));
    if (valid) {
        InfoReport& r = info.info;
        r = wire::ReadRecord<InfoReport>(report);
        // The sizes come from the device and set the lengths of the reads below, so they are
        // capped first. A zero size makes the information invalid.
        r.ledRows = std::min(r.ledRows, InfoReport::kMaxRows);
        r.ledColumns = std::min(r.ledColumns, InfoReport::kMaxColumns);
        r.table18Rows = std::min(r.table18Rows, InfoReport::kMaxRows);
        r.table18Columns = std::min(r.table18Columns, InfoReport::kMaxColumns);
        // Layout 7 has no picture, as the list runs from 0 to 6, so flag bits 2 to 4 are cleared.
        if (r.Layout() == 7) r.flags = static_cast<std::uint8_t>(r.flags & ~0x1C);
        valid = r.ledRows && r.ledColumns && r.table18Rows && r.table18Columns;
    }
    valid =
        valid && GetFeatureReport(keyboard::kKeyToLedReport, info.keyToLed.data(), kKeyToLedBytes);
    valid = valid && GetFeatureReport(keyboard::kLiveColoursReport, info.liveColours.data(),
                                      static_cast<std::uint16_t>(info.Rows() * info.Columns() * 3));
    valid = valid && GetFeatureReport(keyboard::kTable18Report, info.table18.data(),
                                      static_cast<std::uint16_t>(info.info.table18Columns *
                                                                 info.info.table18Rows));
    // A failure at any step discards everything, so no half-filled tables remain.
    if (!valid) info.Reset();
    infoValid_ = valid;
    return valid;
}

void KeyboardDevice::OnDetach() {
    infoValid_ = false;
    indicatorFlags = 0;
    information_.Reset();
}

void KeyboardDevice::OnAttach() {
    indicatorFlags = 0;
    livePreview = false;
    pendingUploads = 0;
    writeNesting = 0;
    headerRetry = false;
    information_.Reset();
    infoValid_ = false;
    LoadProfiles(activeProfile);
    if (ioEnabled && SendCommand(commands::kStatus, 0, nullptr, 0)) {
        infoValid_ = ReadDeviceInformation();
        if (view_) view_->LoadLayoutPictures();
        // The image is read only after the leave-preview command succeeded. If it cannot be
        // adopted, the profile on the computer is written to the keyboard instead.
        if (SendStoredSettingsCommand(keyboard::kLeavePreview) && ReadDeviceImage()) {
            if (!AdoptDeviceImage()) WriteProfile(false, false);
            SettleActiveProfile();
        }
        ApplyRepeatToWindows(activeProfile);
    }
    setupDone = true;
}

// False means the report is not ours, by id or by size. An unknown code in a report of the right
// shape still counts as handled.
bool KeyboardDevice::HandleInputReport(std::uint8_t reportId, const std::uint8_t* data,
                                       std::uint16_t size) {
    if (reportId != Descriptor().commandReportId || size != kInputDataLength) return false;
    if (data[0] == commands::kMemoryDataAnswer) {
        MemoryData memory;
        if (ParseMemoryData(std::span(data, size), memory))
            image_.Store(memory.address, memory.bytes);
    } else if (data[0] == commands::kStatusAnswer && readingBack_) {
        std::copy_n(data + commands::kStatusDataOffset, shownHeader_.size(), shownHeader_.begin());
    } else if (data[0] == commands::kStatusAnswer && ioEnabled && (setupDone || writeNesting > 0)) {
        // During the attach the status answer is not taken: the attach adopts or writes the
        // whole image itself, and a blank keyboard's header would otherwise replace the profile's.
        // Its write-back still needs to learn of a header changed on the keyboard meanwhile.
        HandleHeaderReport(data);
    } else if (data[0] == keyboard::kSettingsChanged) {
        rereadTimer_.start();
    }
    return true;
}

// Takes over a header only while the active profile is shown or the main window is visible. The
// image follows only when the shown profile is the active one, since it mirrors that profile.
void KeyboardDevice::HandleHeaderReport(const std::uint8_t* data) {
    const std::span<const std::uint8_t> reported(data + commands::kStatusDataOffset,
                                                 keyboard::kHeaderBytes);
    profiles::KeyboardProfile& current = CurrentRecord();
    const bool visible = Host().MainWindowVisible();
    if (currentProfile == activeProfile || visible) {
        if (writeNesting == 0) {
            std::copy(reported.begin(), reported.end(), current.header.begin());
            current.TakeModeRecords();
            if (currentProfile == activeProfile)
                std::copy(reported.begin(), reported.end(), image_.header.begin());
            RefreshPage();
        } else if (!std::equal(reported.begin(), reported.end(), current.header.begin())) {
            // A write is in progress, so the profile being sent must not change under it; the
            // difference is only noted for the writer.
            headerRetry = true;
        }
    }
    if (visible && Host().IsCurrentDevice(this)) {
        const keyboard::LightingRecord mode =
            keyboard::ReadModeRecord(current.header, current.CurrentMode());
        ColourDialogSettings settings;
        settings.brightEnabled = 1;
        settings.speedEnabled = 1;
        settings.hasDirection = 1;
        settings.bright = mode.brightness;
        settings.speed = mode.speed;
        settings.direction = mode.direction;
        Host().ColourDialogLiveUpdate(settings);
    }
}

void KeyboardDevice::ActivateProfile() {
    indicatorFlags = 0;
    RefreshPage();
    const profiles::KeyboardProfile& shown = CurrentRecord();
    SetWindowsDelay(shown.repeatDelay, false);
    SetWindowsRate(shown.repeatRate, false);
    if (!switchingProfile) {
        UploadLive(0, false, false);
        // The mode is shifted by one because 0 is already used by the call above: mode 0 is sent
        // as 1, mode 4 as 5.
        UploadLive(1 + CurrentRecord().CurrentMode(), false, false);
    }
}

int KeyboardDevice::RefreshState(int) {
    if (!IsVirtual() && !IsOpen()) {
        keyColourTimer_.stop();
        return 0;
    }
    SelectProfile(activeProfile);
    // The answer comes back through HandleInputReport and can update the shown header.
    SendCommand(commands::kStatus, 0, nullptr, 0);
    keyColourTimer_.start();
    return 0;
}

void KeyboardDevice::OnMainWindowClose(bool exiting) {
    keyColourTimer_.stop();
    // Negative values mean that no delay or rate has been taken yet, so Windows keeps its
    // settings.
    if (savedDelay >= 0 && savedRate >= 0) {
        SetWindowsDelay(savedDelay, false);
        SetWindowsRate(savedRate, false);
    }
    if (!exiting) {
        LoadProfiles(-1);
        // While this flag is set ActivateProfile makes no uploads; the single upload at the end of
        // the method is made in either case.
        switchingProfile = true;
        SelectProfile(activeProfile);
        switchingProfile = false;
        DeselectKeys();
    }
    UploadLive(0, true, exiting);
}

CommitResult KeyboardDevice::Commit(bool remember) {
    return CommitWith(remember, [this] { return WriteProfile(true, false); });
}

void KeyboardDevice::ResetToDefault() {
    DeselectKeys();
    // The profile being reset becomes the active one; the keyboard's factory settings read back
    // go into it, never into the profile that was active before.
    SettleActiveProfile();
    // The index is kept because events are pumped below and the shown profile could change
    // meanwhile.
    const int reset = currentProfile;
    DefaultProfile(reset);
    SaveProfiles(reset);
    if (ioEnabled) {
        BusyScope busyScope;
        // Waits for a profile switch to finish, but gives up when the keyboard is closed or the
        // program is ending, as the flag might then never clear.
        while (switchingProfile && IsOpen() && !Runtime().terminating)
            PumpEvents(std::chrono::milliseconds(10));
        if (SendStoredSettingsCommand(keyboard::kResetSettings)) ReadBackAndAdopt(reset);
    }
    RefreshPage();
    WriteProfile(true, true);
    Host().RefreshProfileControls();
}

bool KeyboardDevice::SendStoredSettingsCommand(std::uint8_t command) {
    indicatorFlags = 0;
    return SendCommand(command, 0, nullptr, 0);
}

// A failed read neither adopts nor writes anything; the write happens only when a complete image
// was read but not adopted.
void KeyboardDevice::ReadBackAndAdopt(int profile) {
    LoadProfiles(activeProfile);
    if (ReadDeviceImage() && !AdoptDeviceImage(profile)) WriteProfile(false, false);
}

// A negative profile means the shown one. The pointer leads into the profile itself, so changes
// through it take effect there directly.
KeyFunctionRecord* KeyboardDevice::GetAssignment(int key, int profile) {
    if (profile < 0) profile = currentProfile;
    if (key < 0 || key >= profiles::KeyboardProfile::kKeyCount || profile >= kProfileCount)
        return nullptr;
    return &Profile(profile).keys[static_cast<std::size_t>(key)];
}

// On a bad index the result is null and outIndex is left untouched.
BoundAppPath* KeyboardDevice::GetLaunchPath(int index, std::uint8_t* outIndex) {
    if (index < 0 || index >= profiles::KeyboardProfile::kLaunchPathCount) return nullptr;
    if (outIndex) *outIndex = static_cast<std::uint8_t>(index);
    return &CurrentRecord().launchPaths[static_cast<std::size_t>(index)];
}

// One store serves every keyboard object; the pointer is only kept here, not owned, so the store
// must outlive its use.
void KeyboardDevice::SetMacroStore(macros::MacroStore* store) {
    keyboardMacroStore = store;
}

macros::MacroStore* KeyboardDevice::MacroStoreInUse() {
    return keyboardMacroStore;
}

// Makes the image equal to the active profile and notes its repeat settings, which
// OnMainWindowClose later gives back to Windows.
void KeyboardDevice::TakeActiveProfile() {
    const profiles::KeyboardProfile& active = Profile(activeProfile);
    image_.header = active.header;
    image_.maps = active.maps;
    image_.keys = active.keyTables;
    savedDelay = active.repeatDelay;
    savedRate = active.repeatRate;
}

std::string KeyboardDevice::DeviceImageFile() {
    const std::span<const char* const> images = Descriptor().deviceImageFiles;
    // Without valid information, or with a layout past the list, the first picture is used. Layout
    // 3 gives the GER picture.
    const std::size_t layout = infoValid_ ? static_cast<std::size_t>(information_.Layout()) : 0;
    return images[layout < images.size() ? layout : 0];
}

}  // namespace vt
