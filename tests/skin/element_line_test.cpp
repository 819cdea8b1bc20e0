#include "skin/element_line.h"

#include <gtest/gtest.h>

#include "skin/skin_file.h"

namespace vt::skin {
namespace {

struct LineCase {
    const char* text;
    const char* name;
    const char* flags;
    int numbers[8];
    int fieldsRead;
};

constexpr int N = kNoShape;

const LineCase kLines[] = {
    // A plain element: two commas after the name, the flags text is the second one.
    {"OK_BTN,,20,300,90,24,6", "OK_BTN", ",", {20, 300, 90, 24, 6, N, -1, -1}, 7},
    {"OK_BTN,ONCE,20,300,90,24", "OK_BTN", "ONCE,", {20, 300, 90, 24, N, N, -1, -1}, 6},
    // No second field: the flags cannot start with a digit, so nothing numeric is read.
    {"A,20,300,90,24", "A", "", {0, 0, 0, 0, N, N, -1, -1}, 1},
    // The minus sign belongs to the flags text.
    {"A,,-10,5,6,7", "A", ",-", {10, 5, 6, 7, N, N, -1, -1}, 6},
    {"A,,1,2,3,4,5,6,7,8,9", "A", ",", {1, 2, 3, 4, 5, 6, 7, 8}, 10},
    {"A,,1,2,3,4,-5,-6", "A", ",", {1, 2, 3, 4, -5, -6, -1, -1}, 8},
    // Numbers skip leading blanks; a blank before a comma stops the reading.
    {"A,, 1, 2,3,4", "A", ", ", {1, 2, 3, 4, N, N, -1, -1}, 6},
    {"A,,1 ,2,3,4", "A", ",", {1, 0, 0, 0, N, N, -1, -1}, 3},
    {"A,,1,2,3,x", "A", ",", {1, 2, 3, 0, N, N, -1, -1}, 5},
    {"A,,1,2,3,-", "A", ",", {1, 2, 3, 0, N, N, -1, -1}, 5},
    {",,1,2,3,4", "", "", {0, 0, 0, 0, N, N, -1, -1}, 0},
    {"A", "A", "", {0, 0, 0, 0, N, N, -1, -1}, 1},
    {"", "", "", {0, 0, 0, 0, N, N, -1, -1}, 0},
    // Out of range numbers are held at the ends of int.
    {"A,,99999999999,-99999999999,1,1",
     "A",
     ",",
     {2147483647, -2147483647 - 1, 1, 1, N, N, -1, -1},
     6},
};

TEST(ElementLine, ReadsFieldsLikeTheScanPattern) {
    for (const LineCase& c : kLines) {
        SCOPED_TRACE(c.text);
        const ElementLine line = ParseElementLine(c.text);
        EXPECT_EQ(line.name, c.name);
        EXPECT_EQ(line.flags, c.flags);
        const int got[8] = {line.x, line.y, line.w, line.h, line.a, line.b, line.c, line.d};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(got[i], c.numbers[i]) << "field " << i + 3;
        EXPECT_EQ(line.fieldsRead, c.fieldsRead);
    }
}

TEST(ElementLine, OnceNeedsTheWordWithItsComma) {
    EXPECT_TRUE(ParseElementLine("A,ONCE,1,1,1,1").Once());
    EXPECT_TRUE(ParseElementLine("A,X ONCE,1,1,1,1").Once());
    EXPECT_FALSE(ParseElementLine("A,ONCE1,1,1,1").Once());
    EXPECT_FALSE(ParseElementLine("A,once,1,1,1,1").Once());
}

TEST(ElementLine, LongTextsAreCut) {
    const std::string name(400, 'n');
    const ElementLine line = ParseElementLine(name + ",," + std::string(300, ' ') + "1,2,3,4");
    EXPECT_EQ(line.name.size(), kMaxLineText);
    EXPECT_EQ(line.flags.size(), kMaxLineText);
    EXPECT_EQ(line.h, 4);
}

struct GeometryCase {
    const char* text;
    Rect rect;
    Rect textRect;
    int leftSlant;
    int rightSlant;
};

const GeometryCase kGeometry[] = {
    // Five numbers: both edges lean the same; the text starts right of the lean.
    {"B,,20,300,90,24,6", {25, 307, 115, 331}, {31, 307, 115, 331}, 6, 6},
    // Six numbers: two slants; a negative right slant narrows the text from the right.
    {"B,,20,300,90,24,-4,-8", {25, 307, 115, 331}, {25, 307, 107, 331}, -4, -8},
    // Seven or eight: a text sub-rectangle in sheet coordinates (no offsets).
    {"B,,20,300,90,24,40,310,30,10", {25, 307, 115, 331}, {40, 310, 70, 320}, 0, 0},
    {"B,,20,300,90,24,40,310,30", {25, 307, 115, 331}, {40, 307, 70, 331}, 0, 0},
    // Sticks out on one axis only: that axis keeps the full extent.
    {"B,,20,300,90,24,40,290,30,10", {25, 307, 115, 331}, {40, 307, 70, 331}, 0, 0},
    {"B,,20,300,90,24,100,310,30,10", {25, 307, 115, 331}, {25, 310, 115, 320}, 0, 0},
    {"B,,20,300,90,24,0,0,0,0", {25, 307, 115, 331}, {25, 307, 115, 331}, 0, 0},
};

TEST(ElementGeometry, SlantsAndTextRectangles) {
    for (const GeometryCase& c : kGeometry) {
        SCOPED_TRACE(c.text);
        const auto e = DeriveElement(ParseElementLine(c.text), 5, 7);
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->rect, c.rect);
        EXPECT_EQ(e->textRect, c.textRect);
        EXPECT_EQ(e->leftSlant, c.leftSlant);
        EXPECT_EQ(e->rightSlant, c.rightSlant);
    }
}

TEST(ElementGeometry, DroppedLines) {
    for (const char* text :
         {"A,20,300,90,24", ",,1,2,3,4", "A,,1,2,0,4", "A,,1,2,3,-4", "A,,1,2,3"}) {
        EXPECT_FALSE(DeriveElement(ParseElementLine(text), 0, 0).has_value()) << text;
    }
    // Far outside the sheet is kept; huge values are held so no sum overflows.
    const auto far = DeriveElement(ParseElementLine("A,,99999999999,5,99999999999,4"), 0, 0);
    ASSERT_TRUE(far.has_value());
    EXPECT_EQ(far->rect.left, 1 << 24);
    EXPECT_FALSE(far->rect.Empty());
}

TEST(SkinFile, ReadsScreenAndElementsInFileOrder) {
    IniFile ini;
    ini.Parse(
        "[screen]\nNormal=a.bmp\nover = b.JPG\nMask=m.bmp\nOffsetX=3\nOffsetY=-2\n"
        "[BUTTONPOS]\nz=Second,,1,1,5,5\na=First,ONCE,2,2,5,5\nb=Second,,9,9,5,5\n"
        "c=Bad,1,1,5,5\n[Other]\nx=Ignored,,1,1,1,1\n");
    const SkinFileDescription d = DescribeSkinFile(ini);
    EXPECT_EQ(d.normal, "a.bmp");
    EXPECT_EQ(d.over, "b.JPG");
    EXPECT_EQ(d.down, "");
    EXPECT_EQ(d.mask, "m.bmp");
    ASSERT_EQ(d.elements.size(), 3u);
    EXPECT_EQ(d.elements[0].name, "Second");
    EXPECT_EQ(d.elements[0].rect, (Rect{4, -1, 9, 4}));
    EXPECT_TRUE(d.elements[1].once);
    EXPECT_EQ(d.elements[2].name, "Second");
}

}  // namespace
}  // namespace vt::skin
