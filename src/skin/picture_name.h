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

// The folder part of a path (up to and including its last separator), or "" when it has none.
std::string FolderOf(std::string_view path);

}  // namespace vt::skin
