#pragma once
// The firmware version a simulated device reports after its bootloader restarts it, read from
// the flash the bootloader wrote. Keyboard images carry it in their identity block; mouse pad
// images carry no identity, so the simulated pad reads it big-endian from the last two bytes of
// its program region (the sample files put it there).

#include <cstdint>
#include <optional>
#include <span>

namespace vt::firmware::sim {

inline constexpr std::uint32_t kMousePadVersionAddress = 0xF7FE;

// The version in the identity block of a 64 KiB image; nullopt without a well-formed block.
std::optional<std::uint16_t> KeyboardFlashVersion(std::span<const std::uint8_t> image);
// The version at kMousePadVersionAddress of flash that starts at image address flashBase;
// nullopt when erased (0xFFFF) or outside the flash.
std::optional<std::uint16_t> MousePadFlashVersion(std::span<const std::uint8_t> flash,
                                                  std::uint32_t flashBase);

}  // namespace vt::firmware::sim
