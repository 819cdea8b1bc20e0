/*
 * Turns lighting options into changes of a device's current profile, and the profile back into
 * JSON. An edit first parses its options into a LightingValues, and only when all of them fit does
 * it write to the profile and send the result to the device. Keyboard and mouse pad share the
 * parsing but store the values differently: the keyboard in a record for the current mode's
 * effect, the pad in one settings block. Description undoes the same encodings, so its numbers are
 * those a user would type.
 */
#include "control/control_lighting.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "device/keyboard/keyboard_device.h"
#include "device/keyboard/lighting_fields.h"
#include "device/mousepad/mouse_pad_device.h"

namespace vt {
namespace {

// The position is the effect's number in the profile, so the order must not change: "lightened" is
// 0, "customize" 9. DescribeLighting indexes the same table.
constexpr std::array<std::string_view, keyboard::kEffectCount> kKeyboardEffects = {
    "lightened", "breathing", "reactive", "scroll", "ripple",
    "radar",     "fireworks", "blink",    "wave",   "customize"};
// Numbered apart from the keyboard's effects: "blink" is 3 here and 7 there.
constexpr std::array<std::string_view, pad::kEffectCount> kPadEffects = {
    "lightened", "breathing", "marquee", "blink", "fluid", "radiation"};

// Names are tried first, case-sensitively, then a number from 0 to N - 1. For the keyboard "wave"
// and "8" both give 8, while "10" is refused.
template <std::size_t N>
std::optional<int> EffectNumber(const std::array<std::string_view, N>& names,
                                const std::string& word) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == word) return static_cast<int>(i);
    return ParseNumber(word, 0, static_cast<int>(N) - 1);
}

template <std::size_t N>
std::string EffectList(const std::array<std::string_view, N>& names) {
    std::string out;
    for (const std::string_view name : names) out += (out.empty() ? "" : ", ") + std::string(name);
    return out;
}

QString ColourText(Colour colour) {
    // Six digits and the terminating zero need seven bytes. The padding keeps pure blue as
    // "0000FF" instead of "FF".
    char text[8];
    std::snprintf(text, sizeof text, "%06X", ColourToRgb(colour));
    return QString::fromLatin1(text);
}

// The values of the options every kind shares, checked before anything changes.
struct LightingValues {
    // An empty optional means the option was not given and the profile keeps its value. Numbers
    // are held as the user typed them, before either device's encoding.
    std::optional<int> effect, speed, brightness;
    std::optional<Colour> colour;
};

// Returns the text of the first problem, or nullopt. After an error values may be partly filled,
// which is harmless because the callers return without using it.
template <std::size_t N>
std::optional<std::string> ReadValues(const CommandWords& words,
                                      const std::array<std::string_view, N>& effects,
                                      LightingValues& values) {
    if (const auto word = words.Option("--effect"); word) {
        values.effect = EffectNumber(effects, *word);
        if (!values.effect) return "unknown effect " + *word + " (" + EffectList(effects) + ")";
    }
    // Both spellings; the British one when both are given.
    std::optional<std::string> colour = words.Option("--colour");
    if (!colour) colour = words.Option("--color");
    if (colour) {
        values.colour = ParseColour(*colour);
        if (!values.colour) return "the colour is six hexadecimal digits RRGGBB";
    }
    if (const auto word = words.Option("--speed"); word) {
        // Kept as 1 to 3 here; EditKeyboard stores one less, EditPad the number itself.
        values.speed = ParseNumber(*word, 1, 3);
        if (!values.speed) return "the speed is 1 (fast), 2 or 3 (slow)";
    }
    if (const auto word = words.Option("--brightness"); word) {
        values.brightness = ParseNumber(*word, 0, 3);
        if (!values.brightness) return "the brightness is 0 (off) to 3";
    }
    return std::nullopt;
}

std::optional<std::string> EditKeyboard(KeyboardDevice& keyboard, const CommandWords& words) {
    LightingValues values;
    if (auto error = ReadValues(words, kKeyboardEffects, values)) return error;
    std::optional<int> mode;
    if (const auto word = words.Option("--mode"); word) {
        mode = ParseNumber(*word, 1, keyboard::kModeCount);
        if (!mode) return "the keyboard's mode is 1 to 5";
    }
    // All options have been checked by now. Nothing after this line returns an error, so a refused
    // request leaves the profile untouched.
    profiles::KeyboardProfile& profile = keyboard.CurrentRecord();
    // As the lighting page: choosing a mode makes it current, the edits go to its effect.
    if (mode) profile.header[keyboard::kHeaderCurrentMode] = static_cast<std::uint8_t>(*mode - 1);
    const int current = profile.CurrentMode();
    // Must come before EffectRecord is fetched: the record belongs to the mode's effect, so
    // fetching it first would send the colour and speed to the old effect.
    if (values.effect) lighting::SetModeEffect(profile, current, *values.effect);
    keyboard::LightingRecord& record = lighting::EffectRecord(profile, current);
    if (values.colour) {
        record.SetColour(*values.colour);
        // A chosen colour also clears random; an edit without a colour leaves it as it was.
        record.random = 0;
    }
    // The record counts speed from 0, so 3 (slow) is stored as 2.
    if (values.speed) record.speed = static_cast<std::uint8_t>(*values.speed - 1);
    if (values.brightness) record.brightness = static_cast<std::uint8_t>(*values.brightness);
    // Shown on the keyboard at once, as the lighting page does: the write that follows starts
    // from what the keyboard then reports.
    keyboard.UploadLive(0, false, false);
    // Mode numbers are shifted by one because 0 was the upload before: for mode 3, current is 2
    // and this uploads 3.
    keyboard.UploadLive(1 + current, false, false);
    return std::nullopt;
}

std::optional<std::string> EditPad(MousePadDevice& pad, const CommandWords& words) {
    if (words.Option("--mode")) return "the mouse pad has no lighting modes";
    LightingValues values;
    if (auto error = ReadValues(words, kPadEffects, values)) return error;
    pad::SettingsBlock& block = pad.CurrentRecord().block;
    // The effect shares its byte with kRgbMode. That part is kept and the old effect number is
    // dropped, as a plain OR would mix the two: 1 with 2 would give 3.
    if (values.effect)
        block[pad::kEffectMode] =
            static_cast<std::uint8_t>((block[pad::kEffectMode] & pad::kRgbMode) | *values.effect);
    if (values.colour) pad::SetBlockColour(block, *values.colour);
    if (values.speed) block[pad::kSpeed] = static_cast<std::uint8_t>(*values.speed);
    if (values.brightness) block[pad::kBrightness] = static_cast<std::uint8_t>(*values.brightness);
    pad.SendLivePad(false, false);
    return std::nullopt;
}

}  // namespace

// Whatever is not a keyboard is cast to a mouse pad without a check, here and in DescribeLighting.
// A third kind of device needs its own branch in both.
std::optional<std::string> EditLighting(Device& device, const CommandWords& words) {
    if (auto* keyboard = dynamic_cast<KeyboardDevice*>(&device))
        return EditKeyboard(*keyboard, words);
    return EditPad(static_cast<MousePadDevice&>(device), words);
}

QJsonObject DescribeLighting(Device& device) {
    QJsonObject out;
    if (auto* keyboard = dynamic_cast<KeyboardDevice*>(&device)) {
        const profiles::KeyboardProfile& profile = keyboard->CurrentRecord();
        const int mode = profile.CurrentMode();
        const keyboard::LightingRecord& record = lighting::EffectRecord(profile, mode);
        out["mode"] = mode + 1;
        // ModeEffect must stay below the table's size, since the index is not checked here.
        out["effect"] = QString::fromLatin1(
            kKeyboardEffects[static_cast<std::size_t>(lighting::ModeEffect(profile, mode))]);
        out["colour"] = ColourText(record.Colour());
        // Reverses the offset of EditKeyboard: a stored 2 reads as 3.
        out["speed"] = record.speed + 1;
        out["brightness"] = record.brightness;
        return out;
    }
    const pad::SettingsBlock& block = static_cast<MousePadDevice&>(device).CurrentRecord().block;
    // Removes kRgbMode to leave the bare effect number. One beyond the table is shown as a number
    // instead of being looked up.
    const std::size_t effect = block[pad::kEffectMode] & ~pad::kRgbMode & 0xFF;
    out["effect"] = effect < kPadEffects.size() ? QString::fromLatin1(kPadEffects[effect])
                                                : QString::number(effect);
    out["colour"] = ColourText(pad::BlockColour(block));
    out["speed"] = block[pad::kSpeed];
    out["brightness"] = block[pad::kBrightness];
    return out;
}

}  // namespace vt
