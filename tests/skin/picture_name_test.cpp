/*
 * Checks that the decoder follows from a picture name's last extension in either case, and that
 * skin paths with either slash come out with forward slashes.
 */
#include "skin/picture_name.h"

#include <gtest/gtest.h>

namespace vt::skin {
namespace {

TEST(PictureName, DecoderByExtension) {
    // A dot in a folder name is no extension, so dir.v2/sheet gets no decoder.
    const std::pair<const char*, PictureDecoder> cases[] = {
        {"sheet", PictureDecoder::kNone},         {"dir.v2/sheet", PictureDecoder::kNone},
        {"dir.v2\\sheet", PictureDecoder::kNone}, {"a.bmp", PictureDecoder::kBitmap},
        {"a.png", PictureDecoder::kBitmap},       {"a.JPG", PictureDecoder::kJpeg},
        {"a.Jpeg", PictureDecoder::kJpeg},        {"a.jpg.bmp", PictureDecoder::kBitmap},
    };
    for (const auto& [name, decoder] : cases) EXPECT_EQ(PictureDecoderFor(name), decoder) << name;
}

TEST(PictureName, PathsUseEitherSlash) {
    EXPECT_EQ(JoinSkinPath("/s/skins", "HVK205\\skin_button.ini"),
              "/s/skins/HVK205/skin_button.ini");
    EXPECT_EQ(JoinSkinPath("/s/skins/", "a.bmp"), "/s/skins/a.bmp");
    // The closing slash is kept, so a file name can be appended directly.
    EXPECT_EQ(FolderOf("/s/skins/HVK205\\skin_button.ini"), "/s/skins/HVK205/");
    EXPECT_EQ(FolderOf("skin.ini"), "");
}

}  // namespace
}  // namespace vt::skin
