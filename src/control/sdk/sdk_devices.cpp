/*
 * Turns the registry's present, usable devices into protocol controllers, and client requests into
 * profile changes and live uploads. Reads are direct: Describe builds a fresh controller from the
 * device's current record and lays the colours still waiting in frames_ over it. Writes are
 * deferred: SetColours and SetMode call Post, which keeps one job per device and kind in posted_;
 * a timer then lets RunPosted hand the jobs to the registry's sessions, which run them once the
 * device is free. Controller indices count only the devices At accepts, so they can shift whenever
 * listChanged is emitted.
 */
#include "control/sdk/sdk_devices.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <array>
#include <string_view>

#include "control/control_words.h"
#include "device/device_runtime.h"
#include "device/event_pump.h"
#include "device/keyboard/key_elements.h"
#include "device/keyboard/keyboard_device.h"
#include "device/keyboard/lighting_fields.h"
#include "device/mousepad/mouse_pad_device.h"
#include "device/registry/device_registry.h"
#include "device/registry/device_version.h"

namespace vt {
namespace {

// While a device transfer waits for its answer, posted writes wait for it to return.
constexpr int kRetryMs = 10;

// Indexed by the effect number, which is also the mode's value and its place in the client's mode
// list. The length comes from kEffectCount: more names than effects do not compile, fewer leave
// empty names at the end.
constexpr std::array<std::string_view, keyboard::kEffectCount> kKeyboardModes = {
    "Lightened", "Breathing", "Reactive", "Scroll", "Ripple",
    "Radar",     "Fireworks", "Blink",    "Wave",   "Direct"};
constexpr std::array<std::string_view, pad::kEffectCount> kPadModes = {
    "Lightened", "Breathing", "Marquee", "Blink", "Fluid", "Radiation"};

// The keys that have an LED in the colour maps, in key order, with their LED codes.
std::vector<std::pair<int, int>> KeyboardLeds(const KeyboardDevice& keyboard) {
    // The position in this list is the LED index a client uses. DescribeKeyboard and FlushColours
    // both build it here, so colour i of a frame belongs to leds[i]. A negative code marks a key
    // without an LED.
    std::vector<std::pair<int, int>> leds;
    for (int key = 0; key < keyboard::kKeyElementCount; ++key)
        if (const int code = keyboard.KeyLed(key); code >= 0) leds.emplace_back(key, code);
    return leds;
}

std::string ProductName(const Device& device) {
    QString product;
    device.GetProductName(product);
    return product.isEmpty() ? KindName(device) : product.toStdString();
}

void DescribeCommon(const Device& device, sdk::Controller& c) {
    c.name = ProductName(device);
    c.vendor = "Varkoss";
    c.description = "Varkoss " + KindName(device);
    // A negative version leaves the text empty; cast to 16 bits, -1 would read as 65535.
    if (device.FirmwareVersion() >= 0)
        c.version = FormatDeviceVersion(static_cast<std::uint16_t>(device.FirmwareVersion()));
    c.location = "HID: " + KindName(device);
}

sdk::Mode KeyboardMode(int effect, const keyboard::LightingRecord& record) {
    sdk::Mode m;
    m.name = std::string(kKeyboardModes[static_cast<std::size_t>(effect)]);
    m.value = effect;
    m.brightnessMax = 3;
    m.brightness = record.brightness;
    m.flags = sdk::kModeHasBrightness;
    // The per-key effect returns early with no speed, direction or colour list: its colours are
    // those of the controller's LEDs.
    if (effect == keyboard::kCustomiseEffect) {
        m.flags |= sdk::kModeHasPerLedColour;
        m.colourMode = sdk::kColourModePerLed;
        return m;
    }
    // Speed runs from 2 (slow) to 0 (fast), as the device counts it.
    m.flags |= sdk::kModeHasSpeed | sdk::kModeHasModeSpecificColour | sdk::kModeHasRandomColour;
    m.speedMin = 2;
    m.speed = record.speed;
    if (effect == keyboard::kScrollEffect) m.flags |= sdk::kModeHasDirectionUD;
    if (effect == keyboard::kRadarEffect || effect == keyboard::kWaveEffect)
        m.flags |= sdk::kModeHasDirectionLR;
    m.direction = record.direction;
    m.coloursMin = m.coloursMax = 1;
    m.colours = {record.Colour()};
    m.colourMode = record.random ? sdk::kColourModeRandom : sdk::kColourModeSpecific;
    return m;
}

sdk::Controller DescribeKeyboard(KeyboardDevice& keyboard) {
    sdk::Controller c;
    c.type = sdk::kTypeKeyboard;
    DescribeCommon(keyboard, c);
    profiles::KeyboardProfile& profile = keyboard.CurrentRecord();
    const int mode = profile.CurrentMode();
    // Effects have separate records within each profile mode, so the client also gets the stored
    // values of effects that are not active.
    for (int effect = 0; effect < keyboard::kEffectCount; ++effect)
        c.modes.push_back(KeyboardMode(
            effect,
            profile.effects[static_cast<std::size_t>(mode)][static_cast<std::size_t>(effect)]));
    c.activeMode = lighting::ModeEffect(profile, mode);
    sdk::Zone zone{"Keys", sdk::kZoneMatrix, 0, 0, 0, 0, 0, {}, {}, 0};
    const auto leds = KeyboardLeds(keyboard);
    if (!leds.empty()) {
        zone.height = keyboard::kMapRows;
        zone.width = keyboard::kMapColumns;
        // Filled with kNoLed first, so cells that no key claims stay empty.
        zone.matrix.assign(keyboard::kMapPlaneBytes, sdk::kNoLed);
    }
    for (const auto& [key, code] : leds) {
        // The low three bits of the code are the row, the rest the column: code 19 is row 3,
        // column 2, so cell 3 * kMapColumns + 2. If two keys shared a code, both would be listed
        // as LEDs and the later one would take the cell.
        const auto cell = static_cast<std::size_t>(code & 7) * keyboard::kMapColumns +
                          static_cast<std::size_t>(code >> 3);
        zone.matrix[cell] = static_cast<std::uint32_t>(c.leds.size());
        c.leds.push_back({std::string(keyboard::kKeyElementNames[static_cast<std::size_t>(key)]),
                          static_cast<std::uint32_t>(key)});
        c.colours.push_back(static_cast<std::uint32_t>(keyboard.KeyColour(mode, key, false)));
    }
    zone.ledsMin = zone.ledsMax = zone.ledsCount = static_cast<std::uint32_t>(c.leds.size());
    c.zones.push_back(std::move(zone));
    return c;
}

sdk::Controller DescribePad(MousePadDevice& pad) {
    sdk::Controller c;
    c.type = sdk::kTypeMousemat;
    DescribeCommon(pad, c);
    const pad::SettingsBlock& block = pad.CurrentRecord().block;
    // The byte holds the effect number and the kRgbMode flag together, so the flag is masked out
    // to get the number.
    const int effect = block[pad::kEffectMode] & ~pad::kRgbMode & 0xFF;
    // The pad has one settings block for all its effects, so each mode reports the same speed,
    // brightness, direction and colour.
    for (int e = 0; e < pad::kEffectCount; ++e) {
        sdk::Mode m;
        m.name = std::string(kPadModes[static_cast<std::size_t>(e)]);
        m.value = e;
        m.flags = sdk::kModeHasSpeed | sdk::kModeHasBrightness | sdk::kModeHasModeSpecificColour |
                  sdk::kModeHasRandomColour;
        if (pad::EffectHasDirection(e)) m.flags |= sdk::kModeHasDirectionLR;
        // Speed runs from 3 (slow) to 1 (fast), as the pad counts it.
        m.speedMin = 3;
        m.speedMax = 1;
        m.speed = block[pad::kSpeed];
        m.brightnessMax = 3;
        m.brightness = block[pad::kBrightness];
        m.direction = block[pad::kDirection];
        m.coloursMin = m.coloursMax = 1;
        m.colours = {pad::BlockColour(block)};
        m.colourMode = (block[pad::kEffectMode] & pad::kRgbMode) ? sdk::kColourModeRandom
                                                                 : sdk::kColourModeSpecific;
        c.modes.push_back(std::move(m));
    }
    // A stored number past the last effect is reported as the last one, which keeps activeMode an
    // index into modes.
    c.activeMode = std::min(effect, pad::kEffectCount - 1);
    c.zones.push_back({"Pad", sdk::kZoneSingle, 1, 1, 1, 0, 0, {}, {}, 0});
    c.leds.push_back({"Pad", 0});
    c.colours.push_back(pad::BlockColour(block));
    return c;
}

// Clamps before narrowing: with a high of 3, a client's 256 becomes 3, where a bare cast would
// give 0. Needs low <= high.
std::uint8_t Clamped(std::uint32_t value, std::uint32_t low, std::uint32_t high) {
    return static_cast<std::uint8_t>(std::clamp(value, low, high));
}

}  // namespace

SdkDevices::SdkDevices(DeviceRegistry& registry, std::function<void()> applied, QObject* parent)
    : QObject(parent), registry_(registry), applied_(std::move(applied)) {
    connect(&registry_, &DeviceRegistry::devicePresent, this, [this] { emit listChanged(); });
    connect(&registry_, &DeviceRegistry::deviceRemoved, this, [this](int index) {
        // Without this, a device that comes back under the same pointer could start from colours
        // set before it left.
        frames_.erase(registry_.DeviceAt(index));
        emit listChanged();
    });
}

SdkDevices::~SdkDevices() = default;

// Skips devices that are absent or not usable: with registry entries 0, 1 and 2 and entry 0
// absent, index 1 is entry 2. Returns null past the end, which the callers check.
Device* SdkDevices::At(std::size_t index) const {
    std::size_t seen = 0;
    for (int i = 0; i < registry_.DeviceCount(); ++i) {
        if (!registry_.IsDevicePresent(true, i) || !registry_.IsDeviceUsable(i)) continue;
        if (seen++ == index) return registry_.DeviceAt(i);
    }
    return nullptr;
}

std::size_t SdkDevices::Count() {
    // Counts by asking At until it returns null, so the count and the valid indices follow the
    // same rule.
    std::size_t count = 0;
    while (At(count)) ++count;
    return count;
}

sdk::Controller SdkDevices::Describe(std::size_t index) {
    Device* device = At(index);
    if (!device) return {};
    // Whatever is not a keyboard is taken for a mouse pad, here as in FlushColours and SetMode. A
    // third kind of device needs its own branch in all three, or the static_cast would be wrong.
    sdk::Controller c = dynamic_cast<KeyboardDevice*>(device)
                            ? DescribeKeyboard(static_cast<KeyboardDevice&>(*device))
                            : DescribePad(static_cast<MousePadDevice&>(*device));
    // Colours set and not yet shown are what the client expects to read back.
    if (const auto frame = frames_.find(device);
        frame != frames_.end() && frame->second.size() == c.colours.size())
        c.colours = frame->second;
    return c;
}

void SdkDevices::SetColours(std::size_t index, std::size_t first,
                            const std::vector<std::uint32_t>& colours) {
    Device* device = At(index);
    if (!device) return;
    std::vector<std::uint32_t>& frame = frames_[device];
    // A new frame starts as a copy of all current colours, so setting one LED keeps the others.
    // The entry just created is empty and fails Describe's size check, so the colours come from
    // the device's record.
    if (frame.empty()) frame = Describe(index).colours;
    if (first >= frame.size()) return;
    // Colours past the last LED are dropped: with 5 LEDs, first 3 and 4 colours, only 2 are
    // copied.
    const std::size_t count = std::min(colours.size(), frame.size() - first);
    std::copy_n(colours.begin(), count, frame.begin() + static_cast<std::ptrdiff_t>(first));
    // The job carries no colours but takes the frame as it stands when it runs, so replacing a
    // waiting job loses no LED that an earlier request set.
    Post(device, "colours", [this, device] { FlushColours(device); });
}

void SdkDevices::FlushColours(Device* device) {
    const auto found = frames_.find(device);
    if (found == frames_.end()) return;
    // Taken out of the map before any upload, so colours that arrive later start a new frame
    // instead of being erased with this one.
    const std::vector<std::uint32_t> frame = std::move(found->second);
    frames_.erase(found);
    if (auto* keyboard = dynamic_cast<KeyboardDevice*>(device)) {
        const int mode = keyboard->CurrentRecord().CurrentMode();
        const auto leds = KeyboardLeds(*keyboard);
        // The frame is matched to keys by position alone, so if the number of LEDs has changed
        // since, it is dropped.
        if (leds.size() != frame.size()) return;
        for (std::size_t i = 0; i < leds.size(); ++i)
            keyboard->SetKeyColour(mode, leds[i].first, static_cast<std::int32_t>(frame[i]));
        // The colour map alone, as a live upload: a frame never reaches the settings memory.
        keyboard->UploadLive(1 + mode, false, false);
        return;
    }
    auto& pad = static_cast<MousePadDevice&>(*device);
    pad::SettingsBlock& block = pad.CurrentRecord().block;
    if (frame.empty()) return;
    pad::SetBlockColour(block, frame.front());
    // Clears the random-colour flag and keeps the effect number, so the pad uses the colour just
    // set.
    block[pad::kEffectMode] &= static_cast<std::uint8_t>(~pad::kRgbMode);
    pad.SendLivePad(false, false);
}

void SdkDevices::SetCustomMode(std::size_t index) {
    Device* device = At(index);
    if (!device) return;
    // The keyboard's per-key mode; the pad has none, its steady colour stands in. Either keeps
    // the values it has.
    const bool isKeyboard = dynamic_cast<KeyboardDevice*>(device) != nullptr;
    const std::size_t mode =
        isKeyboard ? std::size_t{keyboard::kCustomiseEffect} : std::size_t{pad::kLightenedEffect};
    sdk::Mode fields = Describe(index).modes.at(mode);
    if (!isKeyboard) fields.colourMode = sdk::kColourModeSpecific;
    SetMode(index, mode, fields, false);
}

void SdkDevices::SetMode(std::size_t index, std::size_t mode, const sdk::Mode& fields, bool save) {
    Device* device = At(index);
    if (!device) return;
    const bool random = fields.colourMode == sdk::kColourModeRandom;
    const std::optional<std::uint32_t> colour =
        fields.colours.empty() ? std::nullopt : std::optional(fields.colours.front());
    if (auto* keyboard = dynamic_cast<KeyboardDevice*>(device)) {
        if (mode >= keyboard::kEffectCount) return;
        Post(device, "mode", [this, keyboard, mode, fields, random, colour, save] {
            // Looked up when the job runs, not when it was posted: the current profile or its mode
            // may have changed during the wait.
            profiles::KeyboardProfile& profile = keyboard->CurrentRecord();
            const int current = profile.CurrentMode();
            // The effect is set first, because EffectRecord is given only the profile mode and not
            // the effect whose record is wanted.
            lighting::SetModeEffect(profile, current, static_cast<int>(mode));
            keyboard::LightingRecord& record = lighting::EffectRecord(profile, current);
            // The per-key effect takes only the brightness, as KeyboardMode reports nothing else
            // for it. For the others a random request leaves the stored colour alone.
            if (mode != keyboard::kCustomiseEffect) {
                record.random = random ? 1 : 0;
                if (colour && !random) record.SetColour(*colour);
                record.speed = Clamped(fields.speed, 0, 2);
                record.direction = Clamped(fields.direction, 0, 1);
            }
            record.brightness = Clamped(fields.brightness, 0, 3);
            // Shown at once, as the lighting page does: a save's write starts from what the
            // keyboard then reports.
            keyboard->RefreshPage();
            keyboard->UploadLive(0, false, false);
            // The per-key effect also needs its colour map, sent with the same upload as in
            // FlushColours.
            if (mode == keyboard::kCustomiseEffect) keyboard->UploadLive(1 + current, false, false);
            if (save) Apply(*keyboard);
        });
        return;
    }
    if (mode >= pad::kEffectCount) return;
    auto* pad = static_cast<MousePadDevice*>(device);
    Post(device, "mode", [this, pad, mode, fields, random, colour, save] {
        pad::SettingsBlock& block = pad->CurrentRecord().block;
        block[pad::kEffectMode] =
            static_cast<std::uint8_t>(mode | (random ? pad::kRgbMode : std::uint8_t{0}));
        if (colour && !random) pad::SetBlockColour(block, *colour);
        // The pad's speeds start at 1, unlike the keyboard's 0 to 2, so a client's 0 becomes 1.
        block[pad::kSpeed] = Clamped(fields.speed, 1, 3);
        block[pad::kBrightness] = Clamped(fields.brightness, 0, 3);
        block[pad::kDirection] = Clamped(fields.direction, 0, 1);
        pad->RefreshPage();
        pad->SendLivePad(false, false);
        if (save) Apply(*pad);
    });
}

void SdkDevices::Apply(Device& device) {
    // As the command line's Apply: the current profile to the device and the files.
    const Device::SilenceScope bounded(device);
    device.RefreshPage();
    device.Commit(true);
    if (applied_) applied_();
}

void SdkDevices::Post(Device* device, const std::string& kind, std::function<void()> job) {
    // A newer job replaces the waiting one under the same key. runPosted_ means a timer is already
    // pending and will pick it up. Even a delay of 0 runs the job from the event loop, after the
    // caller has returned.
    posted_[{device, kind}] = std::move(job);
    if (runPosted_) return;
    runPosted_ = true;
    QTimer::singleShot(InsideEventPump() ? kRetryMs : 0, this, &SdkDevices::RunPosted);
}

void SdkDevices::RunPosted() {
    runPosted_ = false;
    if (posted_.empty()) return;
    // Not inside a transfer's wait, and not while a firmware update owns a device.
    if (InsideEventPump() || Runtime().firmwareUpdateRunning) {
        runPosted_ = true;
        QTimer::singleShot(kRetryMs, this, &SdkDevices::RunPosted);
        return;
    }
    // Moved to a local map, so a job that posts again fills posted_ and starts a new timer without
    // disturbing this loop.
    auto jobs = std::move(posted_);
    posted_.clear();
    for (auto& [key, job] : jobs) {
        Device* device = key.first;
        // Waits while a window's session holds the device; the latest of each kind wins there
        // too. A device that left (or this server that ended) drops what waited.
        QPointer<SdkDevices> self(this);
        registry_.Sessions().WhenFree(
            device,
            [self, device, run = std::move(job)] {
                // Checked when the job finally runs, which may be long after it was handed over.
                // The jobs capture a plain this, so self must be tested before run is called.
                if (!self || !device->IsOpen() || !device->IoEnabled()) return;
                run();
            },
            "lighting-control " + key.second);
    }
}

}  // namespace vt
