#pragma once
// A built skin file as the program sees it: its sheets and its element lines.

#include <QImage>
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
    std::optional<QRect> textRect;  // the sub-rectangle, when the line gives one
};

struct SkinFile {
    std::filesystem::path folder;                // the skin file's folder
    std::map<std::string, std::string> screen;   // SCREEN key -> picture name
    std::vector<SkinElement> elements;           // in file order
    std::vector<std::string> droppedLines;       // lines the program would drop

    const SkinElement* Find(const std::string& name) const;
};

// Reads skins folder + relative name; nothing when the file is missing.
std::optional<SkinFile> ReadSkinFile(const std::filesystem::path& skinsDir,
                                     const std::string& relativeName);

}  // namespace vt::test
