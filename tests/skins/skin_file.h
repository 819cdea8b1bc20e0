#pragma once
// A built skin file as the skin engine reads it: its picture names and its elements.

#include <QRect>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vt::test {

struct SkinElement {
    std::string name;
    QRect rect;
    QRect textRect;
};

struct SkinFile {
    std::filesystem::path folder;               // the skin file's folder
    std::map<std::string, std::string> screen;  // SCREEN key -> picture name, when given
    std::vector<SkinElement> elements;          // in file order, as the engine keeps them
    int droppedLines = 0;                       // BUTTONPOS entries the engine drops

    const SkinElement* Find(const std::string& name) const;
};

// Reads skins folder + relative name with the engine's reader; nothing when the file is missing.
std::optional<SkinFile> ReadSkinFile(const std::filesystem::path& skinsDir,
                                     const std::string& relativeName);

}  // namespace vt::test
