#pragma once
// MacroItem: one 16-bit event of a macro or key function, as the keyboard plays it.
//
//   bits 15..14  00 press, 01 release, 11 delay (10 is never produced)
//   delay:       bits 13..0 are the duration in ms, 1..16383
//   otherwise:   bits 13..12 the source: 00 keyboard key, 01 consumer-page key, 10 mouse button,
//                11 device function; keys carry the low 12 bits of their key code, mouse buttons
//                their button bits in 4..0.
//
// A left button press is 0x2001 and its release 0x6001; a 20 ms delay is 0xC014.

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace vt::macros {

enum class ItemSource : std::uint8_t { Keyboard = 0, Consumer = 1, Mouse = 2, DeviceFunction = 3 };

// Button bits of a mouse item.
enum MouseButton : std::uint8_t {
    kMouseLeft = 0x01,
    kMouseRight = 0x02,
    kMouseMiddle = 0x04,
    kMouseBackward = 0x08,
    kMouseForward = 0x10,
};

// Key codes with this bit set are consumer-page usages; all others are keyboard usages.
inline constexpr std::uint16_t kConsumerKeyBit = 0x8000;

// Press items a hot key uses for its modifiers, in the order of the record's modifier flags.
inline constexpr std::uint16_t kHotKeyModifierCodes[4] = {0x0100, 0x0200, 0x0400, 0x0800};

struct MacroItem {
    static constexpr std::size_t kSize = 2;
    static constexpr int kMaxDelayMs = 16383;

    std::uint16_t code = 0;

    static constexpr MacroItem KeyPress(std::uint16_t keyCode) {
        const std::uint16_t source = (keyCode & kConsumerKeyBit) ? 0x1000 : 0x0000;
        return {static_cast<std::uint16_t>(source | (keyCode & 0x0FFF))};
    }
    static constexpr MacroItem KeyRelease(std::uint16_t keyCode) {
        return KeyPress(keyCode).AsRelease();
    }
    static constexpr MacroItem MousePress(std::uint8_t buttons) {
        return {static_cast<std::uint16_t>(0x2000 | (buttons & 0x1F))};
    }
    static constexpr MacroItem MouseRelease(std::uint8_t buttons) {
        return MousePress(buttons).AsRelease();
    }
    // A delay item; the duration is clamped to 1..16383 ms so it never spills into the type bits.
    static constexpr MacroItem Delay(int ms) {
        return {static_cast<std::uint16_t>(0xC000 | std::clamp(ms, 1, kMaxDelayMs))};
    }

    constexpr bool IsPress() const { return (code >> 14) == 0; }
    constexpr bool IsRelease() const { return (code >> 14) == 1; }
    constexpr bool IsDelay() const { return (code >> 14) == 3; }
    constexpr ItemSource Source() const { return static_cast<ItemSource>((code >> 12) & 3); }
    constexpr int DelayMs() const { return code & 0x3FFF; }
    // The key code of a keyboard or consumer-page item, as the key-name table knows it.
    constexpr std::uint16_t KeyCode() const {
        const std::uint16_t page = Source() == ItemSource::Consumer ? kConsumerKeyBit : 0;
        return static_cast<std::uint16_t>(page | (code & 0x0FFF));
    }
    constexpr std::uint8_t MouseButtons() const { return static_cast<std::uint8_t>(code & 0x1F); }
    // The release belonging to a press: the same code with bits 15..14 set to 01.
    constexpr MacroItem AsRelease() const {
        return {static_cast<std::uint16_t>((code & 0x3FFF) | 0x4000)};
    }

    constexpr bool operator==(const MacroItem&) const = default;

    template <class Io, class Self>
    static constexpr void Fields(Io& io, Self& self) {
        io.Field(self.code);
    }
};

}  // namespace vt::macros
