#include "skin/picture_name.h"

#include <filesystem>

#include "platform/ini_file.h"

namespace vt::skin {

namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

}  // namespace

PictureDecoder PictureDecoderFor(std::string_view name) {
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos) return PictureDecoder::kNone;
    const std::size_t sep = name.find_last_of("/\\");
    // A dot before the last separator belongs to a folder: "skin.v2/back" has no extension.
    if (sep != std::string_view::npos && sep > dot) return PictureDecoder::kNone;
    const std::string_view ext = name.substr(dot);
    if (EqualNoCase(ext, ".jpg") || EqualNoCase(ext, ".jpeg")) return PictureDecoder::kJpeg;
    return PictureDecoder::kBitmap;
}

std::string PictureFile(std::string_view path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path given{std::string(path)};
    // A missing JPEG or a name without extension is returned unchanged; "back.bmp" gives way to
    // "back.png" if that exists.
    if (fs::is_regular_file(given, ec) || PictureDecoderFor(path) != PictureDecoder::kBitmap)
        return std::string(path);
    fs::path png = given;
    png.replace_extension(".png");
    return fs::is_regular_file(png, ec) ? png.string() : std::string(path);
}

std::string JoinSkinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (!path.empty() && !IsSeparator(path.back())) path += '/';
    path += name;
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

std::string FolderOf(std::string_view path) {
    const std::size_t sep = path.find_last_of("/\\");
    if (sep == std::string_view::npos) return {};
    // Keeps the separator, so "skins\a\main.ini" gives "skins/a/" and JoinSkinPath adds no second
    // one.
    std::string folder(path.substr(0, sep + 1));
    for (char& c : folder)
        if (c == '\\') c = '/';
    return folder;
}

}  // namespace vt::skin
