#include "skin_file.h"

#include <cctype>
#include <cstdlib>

#include "platform/ini_file.h"

namespace vt::test {
namespace {

// The element line "name,flags,x,y,w,h[,a,b[,c,d]]"; the flags run ends at the first digit.
std::optional<SkinElement> ParseLine(const std::string& value) {
    const auto comma = value.find(',');
    if (comma == std::string::npos || comma == 0) return std::nullopt;
    SkinElement e;
    e.name = value.substr(0, comma);
    std::size_t pos = comma + 1;
    const std::size_t flagsStart = pos;
    while (pos < value.size() && !std::isdigit(static_cast<unsigned char>(value[pos]))) ++pos;
    if (pos == flagsStart) return std::nullopt;
    std::vector<int> n;
    while (pos < value.size() && n.size() < 8) {
        char* end = nullptr;
        n.push_back(static_cast<int>(std::strtol(value.c_str() + pos, &end, 10)));
        pos = static_cast<std::size_t>(end - value.c_str());
        if (pos >= value.size() || value[pos] != ',') break;
        ++pos;
    }
    if (n.size() < 4 || n[2] <= 0 || n[3] <= 0) return std::nullopt;
    e.rect = QRect(n[0], n[1], n[2], n[3]);
    if (n.size() == 8) e.textRect = QRect(n[4], n[5], n[6], n[7]);
    return e;
}

}  // namespace

const SkinElement* SkinFile::Find(const std::string& name) const {
    for (const SkinElement& e : elements) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

std::optional<SkinFile> ReadSkinFile(const std::filesystem::path& skinsDir,
                                     const std::string& relativeName) {
    const std::filesystem::path path = skinsDir / relativeName;
    IniFile ini;
    if (!ini.Load(path)) return std::nullopt;
    SkinFile skin;
    skin.folder = path.parent_path();
    for (const std::string& key : ini.Keys("SCREEN")) skin.screen[key] = ini.ReadString("SCREEN", key);
    for (const std::string& key : ini.Keys("BUTTONPOS")) {
        const std::string value = ini.ReadString("BUTTONPOS", key);
        if (auto e = ParseLine(value)) skin.elements.push_back(*e);
        else skin.droppedLines.push_back(value);
    }
    return skin;
}

}  // namespace vt::test
