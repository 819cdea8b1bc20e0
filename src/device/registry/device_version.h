#pragma once
// Device and firmware versions as the user sees them: the 16-bit value in upper-case hexadecimal
// digits with a point before the last two ("1.02"); the thousands digit only from 0x1000 up.

#include <cstdint>
#include <string>

namespace vt {

std::string FormatDeviceVersion(std::uint16_t version);

}  // namespace vt
