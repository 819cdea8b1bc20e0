/*
 * Formats a 16-bit version as hexadecimal text, for example 0x0110 as "1.10".
 */
#include "device/registry/device_version.h"

#include <cstdio>

namespace vt {

std::string FormatDeviceVersion(std::uint16_t version) {
    char text[8];
    std::snprintf(text, sizeof text, "%X.%02X", version >> 8, version & 0xFF);
    return text;
}

}  // namespace vt
