/*
 * Turns the words of a key command into a key function record. BuildKeyFunction looks up the
 * template, checks the number of arguments and hands a scratch record to the helper for that
 * function, which parses the words and calls the block builder. The scratch is copied to the
 * caller's record once everything has succeeded, so a refusal leaves the key as it was. A refusal
 * carries a flag that tells a wrong form from a name that was not found.
 */
#include "control/key_arguments.h"

#include <QString>
#include <algorithm>
#include <array>
#include <charconv>

#include "control/control_words.h"
#include "device/keyboard/key_templates.h"
#include "macros/block_builder.h"
#include "macros/macro_store.h"
#include "platform/ini_file.h"
#include "platform/key_names.h"

namespace vt {
namespace {

using macros::KeyFunctionRecord;
using macros::MacroItem;

// The hot key's modifiers in the order of the record's flags.
constexpr std::array<std::string_view, 4> kModifiers = {"ctrl", "shift", "alt", "win"};

struct Button {
    std::string_view name;
    macros::MouseButton bits;
};
constexpr std::array<Button, 3> kButtons = {{{"left", macros::kMouseLeft},
                                             {"right", macros::kMouseRight},
                                             {"middle", macros::kMouseMiddle}}};

struct Playback {
    std::string_view name;
    macros::PlaybackMode mode;
};
constexpr std::array<Playback, 3> kPlaybacks = {
    {{"times", macros::PlaybackMode::Times},
     {"until-pressed", macros::PlaybackMode::UntilPressed},
     {"until-released", macros::PlaybackMode::UntilReleased}}};

// The editor's limits of the repeat edits.
constexpr int kSpeedMin = 2;
// Shared by the speed, the times and the smart-key delay; the delay is stored in one byte, so a
// higher limit would be cut off there.
constexpr int kEditMax = 255;

using Refusal = std::optional<KeyArgumentError>;

// For words of the right form that name something not there. Errors built directly from a text
// keep the default `usage` of true.
KeyArgumentError Missing(std::string text) {
    return {std::move(text), false};
}

// Strips modifiers from the front, in whatever order they come, and takes the remainder as the
// key. "Shift+Ctrl+F5" sets flags 1 and 0 and leaves "F5"; "Ctrl" alone leaves nothing, and the
// key item stays zeroed.
Refusal HotKey(const std::string& combo, KeyFunctionRecord& record) {
    std::array<std::uint8_t, 4> chosen{};
    std::string_view rest = combo;
    // Modifiers lead; what follows the last "+" after them is the key, which may itself hold a
    // "+" ("Volume+").
    for (bool found = true; found && !rest.empty();) {
        found = false;
        for (std::size_t i = 0; i < kModifiers.size(); ++i) {
            const std::string_view name = kModifiers[i];
            if (rest.size() < name.size() || !EqualNoCase(rest.substr(0, name.size()), name))
                continue;
            // A modifier counts when a "+" or the end follows it, so a key name that merely begins
            // with the same letters stays whole. At the end there is no "+" to remove, hence the
            // min in the next step.
            if (rest.size() == name.size() || rest[name.size()] == '+') {
                chosen[i] = 1;
                rest.remove_prefix(std::min(rest.size(), name.size() + 1));
                found = true;
                break;
            }
        }
    }
    MacroItem key{};
    if (!rest.empty()) {
        const std::uint16_t code = KeyCodeFromName(rest);
        if (code == 0) return Missing("unknown key " + std::string(rest));
        key = MacroItem::KeyPress(code);
    }
    // No modifier is the editor's "None" check, which leaves the modifier flags as they were.
    const bool none = std::none_of(chosen.begin(), chosen.end(), [](auto c) { return c != 0; });
    record.settings.noModifier = none ? 1 : 0;
    if (!none) record.settings.modifiers = chosen;
    if (!macros::BuildHotKeyBlock(record, key))
        return KeyArgumentError{"a hot key needs a key or a modifier"};
    return std::nullopt;
}

// Expects exactly three arguments, which BuildKeyFunction has checked. Both numbers are parsed
// before the button or key is looked at, so a bad number is reported first. Zero times is valid
// and means while held.
Refusal Repeat(std::string_view name, const std::vector<std::string>& args,
               KeyFunctionRecord& record) {
    const std::optional<int> speed = ParseNumber(args[1], kSpeedMin, kEditMax);
    const std::optional<int> times = ParseNumber(args[2], 0, kEditMax);
    if (!speed) return KeyArgumentError{"the speed is a number of ms from 2 to 255"};
    if (!times) return KeyArgumentError{"the times are a number from 0 (while held) to 255"};
    if (name == "MouseBtnRepeat") {
        const auto* button = std::find_if(kButtons.begin(), kButtons.end(), [&](const Button& b) {
            return EqualNoCase(b.name, args[0]);
        });
        if (button == kButtons.end())
            return KeyArgumentError{"the button is left, right or middle"};
        macros::BuildMouseRepeatBlock(record.block, button->bits, *speed, *times);
        return std::nullopt;
    }
    const std::uint16_t code = KeyCodeFromName(args[0]);
    // The builder runs only for a code that was found; its own refusal is reported as an unknown
    // key as well.
    if (code == 0 ||
        !macros::BuildKeyRepeatBlock(record.block, MacroItem::KeyPress(code), *speed, *times))
        return Missing("unknown key " + args[0]);
    return std::nullopt;
}

// Takes the stored macro as a whole, puts the key's own playback settings back, then applies the
// optional playback word. The mode and the repeat count are settled before the record goes to
// BuildMacroBlock.
Refusal SelectMacro(const std::vector<std::string>& args, const macros::MacroStore& store,
                    KeyFunctionRecord& record) {
    const int slot = store.FindByName(QString::fromStdString(args[0]).toStdU16String());
    if (slot < 0) return Missing("no macro named " + args[0]);
    const KeyFunctionRecord& stored = store.Slot(slot);
    // The macro with the key's own playback settings.
    const macros::EditorSettings settings = record.settings;
    // This overwrites the settings too, which is why they were copied beforehand.
    record = stored;
    record.settings = settings;
    if (args.size() == 2) {
        const auto* playback =
            std::find_if(kPlaybacks.begin(), kPlaybacks.end(),
                         [&](const Playback& p) { return EqualNoCase(p.name, args[1]); });
        if (playback == kPlaybacks.end())
            return KeyArgumentError{"the playback is times, until-pressed or until-released"};
        macros::SetPlaybackMode(record.settings, playback->mode);
    }
    // Played "N times" with no number of its own, the macro plays as often as stored (at least
    // once), as in the editor.
    if (macros::PlaybackModeOf(record.settings) == macros::PlaybackMode::Times &&
        record.settings.repeatTimes == 0)
        record.settings.repeatTimes =
            stored.settings.repeatTimes != 0 ? stored.settings.repeatTimes : 1;
    const auto used = record.block.UsedItems();
    // A separate copy, so that the items do not depend on the record that BuildMacroBlock is
    // handed along with them.
    const std::vector<MacroItem> items(used.begin(), used.end());
    if (!macros::BuildMacroBlock(record, items))
        return Missing("the macro " + args[0] + " is too long");
    return std::nullopt;
}

}  // namespace

std::string KeyArgumentsUsage() {
    return "HotKey [Ctrl+][Shift+][Alt+][Win+]KEY\n"
           "MouseBtnRepeat left|right|middle SPEED TIMES\n"
           "KeyboardRepeat KEY SPEED TIMES\n"
           "MacroSelect NAME [times|until-pressed|until-released]\n"
           "SmartKey MS\n";
}

// Tries the hexadecimal form first, then compares the name with that of each code in two ranges,
// 0x01 to 0xFF and 0x8000 to 0x8FFF. The lowest matching code wins, and an empty name matches
// none.
std::uint16_t KeyCodeFromName(std::string_view name) {
    if (name.size() > 2 && EqualNoCase(name.substr(0, 2), "0x")) {
        unsigned value = 0;
        const auto [end, error] =
            std::from_chars(name.data() + 2, name.data() + name.size(), value, 16);
        // The digits must run to the end of the text. Values above 0xFFFF are refused because the
        // cast would turn 0x1003E into 0x003E. A code without a name is refused next, so both
        // forms accept only named keys.
        if (error != std::errc() || end != name.data() + name.size() || value > 0xFFFF) return 0;
        return KeyNameFromCode(static_cast<std::uint16_t>(value)).name.empty()
                   ? 0
                   : static_cast<std::uint16_t>(value);
    }
    // Keyboard usages, then the consumer-page keys.
    for (std::uint32_t code = 1; code <= 0x8FFF; code = code == 0xFF ? 0x8000 : code + 1) {
        const KeyName key = KeyNameFromCode(static_cast<std::uint16_t>(code));
        if (!key.name.empty() && EqualNoCase(key.name, name))
            return static_cast<std::uint16_t>(code);
    }
    return 0;
}

std::optional<KeyArgumentError> BuildKeyFunction(std::string_view name,
                                                 const std::vector<std::string>& args,
                                                 KeyFunctionRecord& assignment,
                                                 std::uint8_t* smartKey,
                                                 const macros::MacroStore& store) {
    const keyboard::KeyTemplate* found = keyboard::FindKeyTemplate(name);
    if (!found) return KeyArgumentError{"unknown function " + std::string(name)};
    if (name == "SmartKey" && smartKey == nullptr) {
        // Without a delay of its own the smart key is a plain function, as in the menu.
        if (!args.empty()) return KeyArgumentError{"SmartKey takes no arguments on this key"};
        // Just the block is replaced here; the key's settings stay.
        assignment.block = found->Block();
        return std::nullopt;
    }
    const bool smart = name == "SmartKey" && smartKey != nullptr;
    const bool repeat = name == "MouseBtnRepeat" || name == "KeyboardRepeat";
    // MacroSelect takes one or two words. Any other number makes `wanted` 1, which then fails the
    // size comparison below. A 0 marks a function that this path does not build.
    const std::size_t wanted = repeat                      ? 3
                               : name == "MacroSelect"     ? (args.size() == 2 ? 2 : 1)
                               : name == "HotKey" || smart ? 1
                                                           : 0;
    if (wanted == 0) return KeyArgumentError{std::string(name) + " cannot be assigned from here"};
    // The helpers index `args` without looking at its size and rely on this check.
    if (args.size() != wanted)
        return KeyArgumentError{"usage: key DEVICE KEY " + std::string(name) +
                                " ARGS (vtctl key --help)"};
    // The editor's starting record: the repeat and smart-key modes keep only the key's block,
    // and a block of another function gives way to the template.
    const bool blockOnly = repeat || smart;
    KeyFunctionRecord scratch{};
    if (blockOnly)
        scratch.block = assignment.block;
    else
        scratch = assignment;
    // When the key already has this function its block is kept as the starting point, so the
    // builders work on the current one and not on the template.
    if (scratch.block.functionCode != found->Block().functionCode) scratch.block = found->Block();

    Refusal error;
    std::optional<int> delay;
    if (name == "HotKey") {
        error = HotKey(args[0], scratch);
    } else if (repeat) {
        error = Repeat(name, args, scratch);
    } else if (name == "MacroSelect") {
        if (store.Count() == 0) return Missing("no macros are stored (vtctl macro import)");
        error = SelectMacro(args, store, scratch);
    } else if (smart) {
        delay = ParseNumber(args[0], 0, kEditMax);
        if (!delay) error = KeyArgumentError{"the smart-key delay is a number of ms from 0 to 255"};
    }
    // The point of no return: up to here the caller's record and delay are untouched. A delay
    // exists only in the smart branch, where `smartKey` is not null.
    if (error) return error;
    if (delay) *smartKey = static_cast<std::uint8_t>(*delay);
    assignment = scratch;
    return std::nullopt;
}

}  // namespace vt
