/*
 * Turns a skin file on disk into plain Qt data for the tests, going through the engine's own
 * reader so that they judge what the engine keeps and not the raw text.
 */
#include "skin_file.h"

#include "platform/ini_file.h"
#include "skin/skin_file.h"

namespace vt::test {
namespace {

QRect ToQRect(const skin::Rect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

}  // namespace

const SkinElement* SkinFile::Find(const std::string& name) const {
    // The first match wins, so a caller can detect a repeated name by comparing addresses.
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
    const skin::SkinFileDescription d = skin::DescribeSkinFile(ini);
    SkinFile skin;
    skin.folder = path.parent_path();
    const std::pair<const char*, const std::string*> pictures[] = {
        {"Normal", &d.normal},   {"Over", &d.over}, {"Down", &d.down},
        {"Disable", &d.disable}, {"Hide", &d.hide}, {"ColorMask", &d.colourMask},
        {"Mask", &d.mask}};
    for (const auto& [key, name] : pictures) {
        // A key without a name stays out of the map, so count() tells whether it was given.
        if (!name->empty()) skin.screen[key] = *name;
    }
    for (const skin::ElementSpec& e : d.elements) {
        skin.elements.push_back({e.name, ToQRect(e.rect), ToQRect(e.textRect)});
    }
    // With 12 BUTTONPOS entries of which 10 became elements, this gives 2.
    skin.droppedLines = static_cast<int>(ini.Keys("BUTTONPOS").size() - d.elements.size());
    return skin;
}

}  // namespace vt::test
