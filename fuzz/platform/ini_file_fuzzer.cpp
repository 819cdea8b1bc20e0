// Any bytes as a settings file: reading, writing a key and reading back never fail.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vt::IniFile ini;
    ini.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const std::string& section : ini.Sections())
        for (const std::string& key : ini.Keys(section)) (void)ini.ReadInteger(section, key, 0);
    ini.WriteInteger("Setting", "Language", 3);
    vt::IniFile back;
    back.Parse(ini.Text());
    if (back.ReadInteger("Setting", "Language", -1) != 3) std::abort();
    return 0;
}
