#pragma once
// The element line of a skin file: "name,flags x,y,w,h,a,b,c,d", read field by field the way the
// scanf pattern "%[^,],%[^0-9]%d,%d,%d,%d,%d,%d,%d,%d" reads it. The flags field is the run of
// non-digit characters after the name's comma (so a minus sign before the first number belongs
// to it); reading stops at the first field that does not match and every later field keeps its
// initial value.

#include <string>
#include <string_view>

namespace vt::skin {

inline constexpr int kNoShape = -32768;
inline constexpr std::size_t kMaxLineText = 259;

struct ElementLine {
    std::string name;   // at most kMaxLineText characters; longer runs are cut
    std::string flags;  // the non-digit run, including the comma that ends it
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    int a = kNoShape;
    int b = kNoShape;
    int c = -1;
    int d = -1;
    int fieldsRead = 0;  // how many of the ten fields matched

    bool Once() const { return flags.find("ONCE,") != std::string::npos; }
};

ElementLine ParseElementLine(std::string_view text);

}  // namespace vt::skin
