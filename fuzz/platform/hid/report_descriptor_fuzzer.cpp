// Report descriptors as a device may hand them out: any bytes.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/hid/report_descriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto info = vt::hid::ParseReportDescriptor(std::span(data, size));
    if (info && info->inputReportLength == 1)
        __builtin_trap();  // a length counts at least one data byte
    return 0;
}
