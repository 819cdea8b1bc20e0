#pragma once
// The profile records of both device kinds, field for field as they are kept in memory and in
// the profile files (little-endian, the file checksum last), with their defaults.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "device/bound_app_path.h"
#include "device/keyboard/keyboard_protocol.h"
#include "device/keyboard/lighting_record.h"
#include "device/mousepad/mouse_pad_protocol.h"
#include "macros/key_function_record.h"
#include "platform/wire/le_codec.h"

namespace vt {

// A key's function record as a keyboard profile keeps it; the device operations hand it out.
struct KeyFunctionRecord : macros::KeyFunctionRecord {
    KeyFunctionRecord& operator=(const macros::KeyFunctionRecord& other) {
        macros::KeyFunctionRecord::operator=(other);
        return *this;
    }
};

}  // namespace vt

namespace vt::profiles {

inline constexpr int kProfileCount = 5;
inline constexpr std::size_t kNameUnits = 21;  // 20 units and a terminating zero
using ProfileName = std::array<char16_t, kNameUnits>;

// Sets a name field: at most 20 units of `text`, the rest zero.
void SetProfileName(ProfileName& name, std::u16string_view text);

struct KeyboardProfile {
    static constexpr std::size_t kSize = 17104;
    static constexpr std::uint16_t kChecksumStart = 0x4A68;
    static constexpr int kKeyCount = keyboard::kKeyTableCount;
    static constexpr int kLaunchPathCount = 10;
    static constexpr int kCustomColourCount = 9;

    ProfileName name{};
    BoundAppPath boundApp{};
    std::array<KeyFunctionRecord, kKeyCount> keys{};
    std::array<BoundAppPath, kLaunchPathCount> launchPaths{};
    keyboard::KeyTables keyTables{};  // as at keyboard::kKeysAddress
    keyboard::HeaderBlock header{};   // as at keyboard::kHeaderAddress
    keyboard::MapsBlock maps{};       // as at keyboard::kMapsAddress
    std::int32_t repeatDelay = 0;
    std::int32_t repeatRate = 0;
    std::array<std::array<std::int32_t, kCustomColourCount>, keyboard::kModeCount> customColours{};
    std::array<std::int32_t, keyboard::kModeCount> selectedColour{};
    std::array<std::array<keyboard::LightingRecord, keyboard::kEffectCount>, keyboard::kModeCount>
        effects{};
    std::uint16_t checksum = 0;

    std::span<std::uint8_t> KeyTable(int key) {
        return std::span(keyTables).subspan(static_cast<std::size_t>(key) * keyboard::kKeyTableSize,
                                            keyboard::kKeyTableSize);
    }
    std::span<const std::uint8_t> KeyTable(int key) const {
        return std::span(keyTables).subspan(static_cast<std::size_t>(key) * keyboard::kKeyTableSize,
                                            keyboard::kKeyTableSize);
    }
    std::span<std::uint8_t> Map(int mode) {
        return std::span(maps).subspan(static_cast<std::size_t>(mode) * keyboard::kMapBytes,
                                       keyboard::kMapBytes);
    }
    int CurrentMode() const {
        const std::uint8_t mode = header[keyboard::kHeaderCurrentMode];
        return mode < keyboard::kModeCount ? mode : 0;
    }

    // Header mode records from the per-effect records of their effects (effect byte kept), and
    // every block sum recomputed; key tables rebuilt from the key records.
    void Normalise();
    // The mode records of the header copied into the per-effect records of their effects.
    void TakeModeRecords();

    template <class Io, class Self>
    static constexpr void Fields(Io& io, Self& self) {
        io.Field(self.name);
        io.Field(self.boundApp);
        io.Field(self.keys);
        io.Field(self.launchPaths);
        io.Field(self.keyTables);
        io.Field(self.header);
        io.Field(self.maps);
        io.Field(self.repeatDelay);
        io.Field(self.repeatRate);
        io.Field(self.customColours);
        io.Field(self.selectedColour);
        io.Field(self.effects);
        io.Field(self.checksum);
    }
};
static_assert(wire::SizeOf<KeyboardProfile>() == KeyboardProfile::kSize);

struct PadProfile {
    static constexpr std::size_t kSize = 1135;
    static constexpr std::uint16_t kChecksumStart = 0x4A69;
    static constexpr int kUserColourCount = 9;

    ProfileName name{};
    BoundAppPath boundApp{};
    pad::SettingsBlock block{};  // as at pad::kBlockAddress
    std::array<std::int32_t, kUserColourCount> userColours{};
    std::int32_t selectedColour = 0;
    std::uint16_t checksum = 0;

    template <class Io, class Self>
    static constexpr void Fields(Io& io, Self& self) {
        io.Field(self.name);
        io.Field(self.boundApp);
        io.Field(self.block);
        io.Field(self.userColours);
        io.Field(self.selectedColour);
        io.Field(self.checksum);
    }
};
static_assert(wire::SizeOf<PadProfile>() == PadProfile::kSize);

// The file bytes of a record, with its checksum recomputed (also stored in the record).
template <class Profile>
std::vector<std::uint8_t> EncodeProfile(Profile& profile) {
    std::vector<std::uint8_t> bytes(Profile::kSize);
    wire::WriteRecord(profile, std::span(bytes).template first<Profile::kSize>());
    // The checksum is the record's last field.
    profile.checksum =
        wire::Sum16(Profile::kChecksumStart, std::span(bytes).first(Profile::kSize - 2));
    bytes[Profile::kSize - 2] = static_cast<std::uint8_t>(profile.checksum);
    bytes[Profile::kSize - 1] = static_cast<std::uint8_t>(profile.checksum >> 8);
    return bytes;
}

// A record from file bytes: exactly the record's size and a matching checksum, else nothing.
template <class Profile>
std::optional<Profile> DecodeProfile(std::span<const std::uint8_t> bytes) {
    if (bytes.size() != Profile::kSize) return std::nullopt;
    const std::uint16_t sum = wire::Sum16(Profile::kChecksumStart, bytes.first(Profile::kSize - 2));
    if ((bytes[Profile::kSize - 2] | bytes[Profile::kSize - 1] << 8) != sum) return std::nullopt;
    return wire::ReadRecord<Profile>(bytes.template first<Profile::kSize>());
}

// What a record read from a file needs before use: a key function without its function code
// gets the code of its catalogue entry, and one that matches no entry becomes "Button off", as
// a key table read from the keyboard does. The mouse pad's records need nothing.
void ResolveReadProfile(KeyboardProfile& profile);
inline void ResolveReadProfile(PadProfile&) {}

// Defaults of profile `index` (0..4; the name shows index + 1).
KeyboardProfile DefaultKeyboardProfile(int index);
PadProfile DefaultPadProfile(int index);

}  // namespace vt::profiles
