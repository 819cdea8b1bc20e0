#pragma once
// Which decoder a skin picture's name asks for, and how skin paths are put together. Names in
// skin files may use either slash; both separate folders.

#include <string>
#include <string_view>

namespace vt::skin {

enum class PictureDecoder { kNone, kJpeg, kBitmap };

// kNone when the name has no extension; ".jpg"/".jpeg" in any case is JPEG; anything else BMP.
PictureDecoder PictureDecoderFor(std::string_view name);

// folder + name with backslashes turned into slashes; an empty folder leaves the name alone.
std::string JoinSkinPath(std::string_view folder, std::string_view name);

// The file that stands for the skin picture at `path`: the path itself when a file is there;
// otherwise, for a name read as a bitmap, the PNG of the same stem when one is there (the
// program's own skins ship their pictures compressed under the bitmap names their skin files
// give). A picture of the user's own under the bitmap name always comes first.
std::string PictureFile(std::string_view path);

// The folder part of a path (up to and including its last separator), or "" when it has none.
std::string FolderOf(std::string_view path);

}  // namespace vt::skin
