#pragma once
// Pictures every skin shares: the eight scroll-arrow pictures (track-bar thumbs), the skinned
// scroll bar's cell grid and the program's two icons.

#include <filesystem>

namespace vt::skingen {

// Writes the scroll-arrow pictures and ScrollBar.bmp into the skins folder.
bool WriteSkinsFolderPictures(const std::filesystem::path& skinsDir);
// Writes Icon.ico and IconUnplug.ico into the program folder, and the program's icon for the
// desktop's icon theme into hicolor/<size>x<size>/apps/ there (installed under share/icons).
bool WriteIcons(const std::filesystem::path& binDir);

}  // namespace vt::skingen
