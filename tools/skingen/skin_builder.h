#pragma once
// Builds one skin from its source: the sheets, masks and extra pictures it names, and the ini
// file the program reads.
//
// A source is an ini file with the engine's SCREEN and BUTTONPOS sections and these sections
// that only the generator reads:
//   [STYLE]   element name = element style (see element_style.h), plus window settings whose
//             keys start with "@": @size=w,h  @frame=window|page  @radius=r  @cardN=x,y,w,h
//             @lineN=x1,y1,x2,y2  @iconN=name,x,y,side  @textN=x,y,w,h,pixels,align,text
//             @logo=x,y  @disable=normal  @hide=normal  @layout=<suffix>,ansi|iso
//             @keyboard=x,y,w,h (the body of a layout skin's keyboard)
//             @device_image=file,w,h[,keyboard|mousepad]
//             @cells=STYLE (elements named like "[0][1]", which cannot be keys)
//   [EXTRA]   file prefix = element|element:style|...: pictures <prefix>normal/over/down.bmp of
//             the first element's rectangle, showing the listed elements in those states
//   [LEGENDS] key element name = legend ("top bottom altgr", parts separated by spaces) of a layout
//   skin

#include <QImage>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "keyboard.h"

namespace vt::skingen {

// What every skin of one run can see: the keyboard layouts, by suffix.
struct Project {
    std::map<std::string, KeyboardLayout> layouts;
};

// Reads the layout of a layout skin source (its @layout and LEGENDS); false when it has none.
bool ReadLayout(const std::filesystem::path& source, KeyboardLayout& layout);

// Builds the skin of `source` into `outDir` (the skin file's folder in the built skins folder).
// Returns false and prints the reason to stderr when a source is inconsistent.
bool BuildSkin(const std::filesystem::path& source, const std::filesystem::path& outDir,
               const Project& project);

// Writes the picture a skin names `path` (a bitmap name) as a 24-bit PNG of the same stem, which
// the program reads in the bitmap's place; a picture drawn at twice the size as "<stem>@2x.png".
bool SavePicture(const QImage& image, const std::filesystem::path& path);

}  // namespace vt::skingen
