#pragma once
// KeyFunctionRecord: the 300-byte description of one key function or stored macro. The same bytes
// appear in the macro store, in macro exchange files and in the keyboard's profile files:
//
//   0   32   name, UTF-16LE, at most 15 characters, the rest zero
//   32  14   EditorSettings: the editor's playback and recording choices (never sent to the device)
//   46  254  FunctionBlock: the part the device understands

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "macros/function_block.h"
#include "platform/wire/le_codec.h"

namespace vt::macros {

// recordFlags bits.
enum RecordFlag : std::uint8_t {
    kRecordDelays = 0x01,  // record the gaps between events
    kUseFixedDelay =
        0x02,             // record fixedDelay instead of the measured gap (only with kRecordDelays)
    kRecordAfter = 0x04,  // "Record After" rather than "Record Before"
};

// Indexes of EditorSettings::modifiers, in the order of the hot key's modifier items.
enum HotKeyModifier : std::size_t { kModCtrl = 0, kModShift = 1, kModAlt = 2, kModWin = 3 };

struct EditorSettings {
    static constexpr std::size_t kSize = 14;

    std::uint8_t repeatTimes = 0;             // repeat-N-times value, 1..255
    std::uint8_t recordFlags = 0;             // RecordFlag bits
    std::int32_t fixedDelay = 0;              // ms, 1..1000, used with kUseFixedDelay
    std::uint8_t modeTimes = 0;               // playback: repeat N times
    std::uint8_t modeUntilPress = 0;          // playback: until the key is pressed again
    std::uint8_t modeUntilRelease = 0;        // playback: until the key is released
    std::uint8_t noModifier = 0;              // hot key: "None" chosen
    std::array<std::uint8_t, 4> modifiers{};  // hot key: Ctrl, Shift, Alt, Win chosen

    bool operator==(const EditorSettings&) const = default;

    template <class Io, class Self>
    static constexpr void Fields(Io& io, Self& self) {
        io.Field(self.repeatTimes);
        io.Field(self.recordFlags);
        io.Field(self.fixedDelay);
        io.Field(self.modeTimes);
        io.Field(self.modeUntilPress);
        io.Field(self.modeUntilRelease);
        io.Field(self.noModifier);
        io.Field(self.modifiers);
    }
};

struct KeyFunctionRecord {
    static constexpr std::size_t kSize = 300;
    static constexpr std::size_t kNameUnits = 16;
    static constexpr std::size_t kMaxNameLength = 15;
    // Bytes 0..45: name and editor settings, the part that belongs to the editor, not the device.
    static constexpr std::size_t kHeadSize = 46;

    std::array<char16_t, kNameUnits> name{};
    EditorSettings settings;
    FunctionBlock block;

    // The name: up to the first zero, never more than 15 characters, so a name field without a
    // terminator still gives a proper name.
    std::u16string Name() const;
    // Clears the field and copies at most 15 characters of `text`.
    void SetName(std::u16string_view text);
    // Forces the 16th unit to zero, as is done before names are listed.
    void TerminateName() { name[kMaxNameLength] = 0; }

    static KeyFunctionRecord Read(std::span<const std::uint8_t, kSize> bytes);
    void Write(std::span<std::uint8_t, kSize> out) const;

    bool operator==(const KeyFunctionRecord&) const = default;

    template <class Io, class Self>
    static constexpr void Fields(Io& io, Self& self) {
        io.Field(self.name);
        io.Field(self.settings);
        io.Field(self.block);
    }
};
static_assert(wire::SizeOf<EditorSettings>() == EditorSettings::kSize);
static_assert(KeyFunctionRecord::kNameUnits * 2 + EditorSettings::kSize ==
              KeyFunctionRecord::kHeadSize);
static_assert(wire::SizeOf<KeyFunctionRecord>() == KeyFunctionRecord::kSize);

// The record a new macro starts with and a reset returns to: the macro template block, playback
// "repeat 1 time", delays recorded, "Record After", fixed delay 20 ms, everything else zero.
KeyFunctionRecord DefaultRecord();

}  // namespace vt::macros
