/*
 * Builds the default records and keeps the derived parts of a keyboard record in step. Lighting is
 * held twice: one record per mode in the header, and one per mode and effect in effects. Normalise
 * copies from effects to the header, TakeModeRecords copies the other way, so calling the wrong
 * one first overwrites the newer settings.
 */
#include "device/profiles/profile_records.h"

#include <algorithm>
#include <string>

#include "device/keyboard/key_templates.h"
#include "platform/wire/block_sum.h"

namespace vt::profiles {
namespace {

constexpr std::int32_t kDefaultColours[9] = {0x0000FF, 0x007FFF, 0x00FFFF, 0x00FF00, 0xFF0000,
                                             0xFFFF00, 0xFF00FF, 0xFFFFFF, 0x000000};
constexpr std::int32_t kDefaultSelection[keyboard::kModeCount] = {0, 1, 3, 4, 5};
constexpr std::uint8_t kDefaultHeaderStart[6] = {0, 0, 1, 1, 3, 0};
constexpr std::uint8_t kDefaultPadBlock[pad::kSettingsBytes] = {2, 3, 0, 0, 0, 255, 170};

ProfileName DefaultName(int index) {
    ProfileName name{};
    const std::string text = "PROFILE" + std::to_string(index + 1);
    // The text is plain ASCII, so widening each char to one UTF-16 unit is exact; index 0 gives
    // PROFILE1.
    SetProfileName(name, std::u16string(text.begin(), text.end()));
    return name;
}

}  // namespace

void SetProfileName(ProfileName& name, std::u16string_view text) {
    name.fill(0);
    // A 25-unit text is cut to 20, so the last unit keeps the zero from fill.
    std::copy_n(text.begin(), std::min(text.size(), kNameUnits - 1), name.begin());
}

void KeyboardProfile::Normalise() {
    for (int mode = 0; mode < keyboard::kModeCount; ++mode) {
        const std::uint8_t effect = keyboard::ReadModeRecord(header, mode).effect;
        // The modulo only keeps the array index in range; the header's own effect byte is put back
        // afterwards, so a value of kEffectCount or more survives.
        keyboard::LightingRecord record = effects[mode][effect % keyboard::kEffectCount];
        record.effect = effect;
        keyboard::WriteModeRecord(header, mode, record);
    }
    // Sealing follows the mode records because they change the header's bytes.
    wire::SealBlock(header);
    wire::SealBlock(maps);
    for (int key = 0; key < kKeyCount; ++key) {
        const auto table = KeyTable(key);
        // The function block fills only the front of the key's table, and the table is sealed once
        // those bytes are in.
        keys[key].block.Write(table.first<macros::FunctionBlock::kSize>());
        wire::SealBlock(table);
    }
}

void KeyboardProfile::TakeModeRecords() {
    for (int mode = 0; mode < keyboard::kModeCount; ++mode) {
        const keyboard::LightingRecord record = keyboard::ReadModeRecord(header, mode);
        effects[mode][record.effect % keyboard::kEffectCount] = record;
    }
}

void ResolveReadProfile(KeyboardProfile& profile) {
    for (auto& key : profile.keys) keyboard::RepairKeyBlock(key.block);
}

KeyboardProfile DefaultKeyboardProfile(int index) {
    KeyboardProfile p;
    p.name = DefaultName(index);
    std::copy(std::begin(kDefaultHeaderStart), std::end(kDefaultHeaderStart), p.header.begin());
    for (int mode = 0; mode < keyboard::kModeCount; ++mode) {
        keyboard::WriteModeRecord(p.header, mode, keyboard::kDefaultModeRecords[mode]);
        p.effects[mode].fill(keyboard::kDefaultModeRecords[mode]);
        std::copy(std::begin(kDefaultColours), std::end(kDefaultColours),
                  p.customColours[mode].begin());
        p.selectedColour[mode] = kDefaultSelection[mode];
    }
    for (auto& key : p.keys) key.block = keyboard::KeyDisabledBlock();
    p.repeatDelay = 1;
    p.repeatRate = 31;
    // Normalise must come before EncodeProfile, whose checksum covers the header and key tables;
    // the returned bytes are dropped, as only the stored checksum is wanted.
    p.Normalise();
    EncodeProfile(p);
    return p;
}

PadProfile DefaultPadProfile(int index) {
    PadProfile p;
    p.name = DefaultName(index);
    std::copy(std::begin(kDefaultPadBlock), std::end(kDefaultPadBlock), p.block.begin());
    wire::SealBlock(p.block);
    std::copy(std::begin(kDefaultColours), std::end(kDefaultColours), p.userColours.begin());
    EncodeProfile(p);
    return p;
}

}  // namespace vt::profiles
