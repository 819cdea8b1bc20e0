#pragma once
// The 11-byte lighting record of one keyboard lighting mode (in the settings header from
// kHeaderModeRecords, one per mode) and of every (mode, effect) pair kept in a profile.

#include <array>
#include <cstdint>
#include <span>

#include "device/keyboard/keyboard_protocol.h"
#include "platform/colour.h"
#include "platform/wire/le_codec.h"

namespace vt::keyboard {

struct LightingRecord {
    static constexpr std::size_t kSize = 11;

    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t effect = 0;      // k...Effect (keyboard_protocol.h)
    std::uint8_t random = 0;      // random colour: 0 off, 1 on
    std::uint8_t direction = 0;   // 0 or 1
    std::uint8_t speed = 0;       // 0 fast, 1 middle, 2 slow
    std::uint8_t count = 0;       // blink count
    std::uint16_t time = 0;       // play time, 0..9999
    std::uint8_t brightness = 0;  // 0 off .. 3 brightest

    vt::Colour Colour() const { return MakeColour(red, green, blue); }
    void SetColour(vt::Colour colour) {
        red = RedOf(colour);
        green = GreenOf(colour);
        blue = BlueOf(colour);
    }
    bool operator==(const LightingRecord&) const = default;

    template <class Io, class Self>
    static constexpr void Fields(Io& io, Self& self) {
        io.Field(self.red);
        io.Field(self.green);
        io.Field(self.blue);
        io.Field(self.effect);
        io.Field(self.random);
        io.Field(self.direction);
        io.Field(self.speed);
        io.Field(self.count);
        io.Field(self.time);
        io.Field(self.brightness);
    }
};
static_assert(wire::SizeOf<LightingRecord>() == LightingRecord::kSize);

// Where mode `mode`'s record sits in the settings header.
inline constexpr std::size_t ModeRecordOffset(int mode) {
    return kHeaderModeRecords + LightingRecord::kSize * static_cast<std::size_t>(mode);
}
inline LightingRecord ReadModeRecord(std::span<const std::uint8_t> header, int mode) {
    return wire::ReadRecord<LightingRecord>(
        header.subspan(ModeRecordOffset(mode)).first<LightingRecord::kSize>());
}
inline void WriteModeRecord(std::span<std::uint8_t> header, int mode,
                            const LightingRecord& record) {
    wire::WriteRecord(record,
                      header.subspan(ModeRecordOffset(mode)).first<LightingRecord::kSize>());
}

// The lighting the five modes start with in a new or reset profile: every mode lit and
// distinct, brightest, middle speed.
inline constexpr std::array<LightingRecord, kModeCount> kDefaultModeRecords = {{
    // red  green blue  effect        random dir speed count time bright
    {0xFF, 0x00, 0x00, kWaveEffect, 1, 0, 1, 0, 0, 3},
    {0x00, 0x7F, 0xFF, kBreathingEffect, 0, 0, 1, 0, 0, 3},
    {0x00, 0xFF, 0x00, kScrollEffect, 0, 0, 1, 0, 0, 3},
    {0xFF, 0xFF, 0xFF, kLightenedEffect, 0, 0, 1, 0, 0, 3},
    {0xFF, 0x7F, 0x00, kRadarEffect, 0, 0, 1, 0, 0, 3},
}};

}  // namespace vt::keyboard
