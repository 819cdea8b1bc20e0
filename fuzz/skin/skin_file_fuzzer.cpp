/*
 * Reads the input twice, as a whole skin file and as a single element line, and traps if a
 * described element has an empty rectangle or name, or if a line's name exceeds the text limit.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/ini_file.h"
#include "skin/element_line.h"
#include "skin/skin_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    vt::IniFile ini;
    ini.Parse(text);
    const vt::skin::SkinFileDescription d = vt::skin::DescribeSkinFile(ini);
    for (const vt::skin::ElementSpec& e : d.elements) {
        if (e.rect.Empty() || e.name.empty()) __builtin_trap();
    }
    // The whole input as one element line, with offsets at their extremes.
    const vt::skin::ElementLine line = vt::skin::ParseElementLine(text);
    if (line.name.size() > vt::skin::kMaxLineText) __builtin_trap();
    // The minimum int is written as a subtraction because 2147483648 does not fit an int.
    vt::skin::DeriveElement(line, 2147483647, -2147483647 - 1);
    vt::skin::DeriveElement(line, d.offsetX, d.offsetY);
    return 0;
}
