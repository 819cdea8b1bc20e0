// The key-function templates against the table of the key-function menu, and the repair of a key
// table that lost its function code.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "device/keyboard/key_templates.h"

namespace vt {
namespace {

// One expected template, in plain numbers so that the table does not depend on the code it checks.
// An empty item list is valid, as for KeyDisabled.
struct TemplateRow {
    const char* item;
    int kind;
    int code;
    int repeat;
    const char* items;  // hexadecimal, separated by spaces
};

// clang-format off
constexpr TemplateRow kTable[] = {
    {"MouseBtnLeft", 0, 13, 0, "2001"},
    {"MouseBtnRight", 0, 14, 0, "2002"},
    {"MouseBtnMid", 0, 15, 0, "2004"},
    {"MouseBtnLDBClick", 0, 16, 2, "2001 C014 6001 C014"},
    {"KeyboardRepeat", 4, 17, 0, ""},
    {"MouseBtnRepeat", 2, 18, 0, ""},
    {"HotKey", 3, 19, 0, ""},
    {"MouseBtn4B", 0, 20, 0, "2008"},
    {"MouseBtn5F", 0, 21, 0, "2010"},
    {"MediaCenter", 5, 22, 0, "1183"},
    {"PreviousTrack", 5, 23, 0, "10B6"},
    {"NextTrack", 5, 24, 0, "10B5"},
    {"PlayPause", 5, 25, 0, "10CD"},
    {"Stop", 5, 26, 0, "10B7"},
    {"Mute", 5, 27, 0, "10E2"},
    {"VolInc", 5, 28, 0, "10E9"},
    {"VolDec", 5, 29, 0, "10EA"},
    {"DpiCycle", 9, 30, 1, "3004"},
    {"DpiInc", 9, 31, 1, "3005"},
    {"DpiDec", 9, 32, 1, "3006"},
    {"ReportRateCycle", 9, 33, 1, "3001"},
    {"ReportRateInc", 9, 34, 1, "3002"},
    {"ReportRateDec", 9, 35, 1, "3003"},
    {"Copy", 6, 36, 0, "0100 0006"},
    {"Cut", 6, 37, 0, "0100 001B"},
    {"New", 6, 38, 0, "0100 0011"},
    {"Open", 6, 39, 0, "0100 0012"},
    {"Paste", 6, 40, 0, "0100 0019"},
    {"Print", 6, 41, 0, "0100 0013"},
    {"Repeat", 6, 42, 0, "0100 001C"},
    {"Save", 6, 43, 0, "0100 0016"},
    {"SelectAll", 6, 44, 0, "0100 0004"},
    {"Cancel", 6, 45, 0, "0100 001D"},
    {"MyComputer", 7, 46, 0, "1194"},
    {"ACHome", 7, 47, 0, "1223"},
    {"CloseWindow", 7, 48, 1, "0400 003D C00A 403D 4400"},
    {"Search", 7, 49, 0, "0100 0009"},
    {"Max", 7, 50, 1, "0400 002C C00A 402C 4400 C00A 001B C00A 401B"},
    {"Min", 7, 51, 1, "0400 002C C00A 402C 4400 C00A 0011 C00A 4011"},
    {"Desktop", 7, 52, 0, "0800 0007"},
    {"Execute", 7, 53, 0, "0800 0015"},
    {"Shift", 9, 56, 1, "3007"},
    {"TiltLeft", 0, 57, 0, "2080"},
    {"TiltRight", 0, 58, 0, "2040"},
    {"ScrollUp", 0, 59, 1, "2100"},
    {"ScrollDown", 0, 60, 1, "2F00"},
    {"FireButton", 0, 61, 0, "2001 6001"},
    {"WindowsKey", 7, 62, 0, "0800"},
    {"Calculator", 7, 63, 0, "1192"},
    {"Email", 7, 64, 0, "118A"},
    {"Favorites", 7, 65, 0, "122A"},
    {"WebForward", 7, 66, 0, "1225"},
    {"WebBackward", 7, 67, 0, "1224"},
    {"WebStop", 7, 68, 0, "1226"},
    {"WebRefresh", 7, 69, 0, "1227"},
    {"WebSearch", 7, 70, 0, "1221"},
    {"OpenDriver", 9, 71, 1, "30C0"},
    {"ProfileCycle", 9, 73, 1, "30C1"},
    {"ProfileUp", 9, 74, 1, "30C2"},
    {"ProfileDown", 9, 75, 1, "30C3"},
    {"AssignLaunch", 9, 76, 1, "3080"},
    {"KeyDisabled", 7, 77, 1, ""},
    {"SmartKey", 9, 78, 1, "3008"},
    {"DpiShift", 9, 173, 1, "300A"},
    {"MacroGroupSwitch", 9, 174, 1, "300B"},
    {"LightEffect", 9, 197, 0, "3009"},
    {"MacroManagement", 8, 7, 1, ""},
    {"MacroSelect", 8, 7, 1, ""},
};
// clang-format on

std::vector<macros::MacroItem> Items(const char* text) {
    // Reads codes until the text ends, so "0100 0006" gives the two items 0x0100 and 0x0006, and
    // an empty string gives none. Four hexadecimal digits are the most that fit an item's 16 bits.
    std::vector<macros::MacroItem> items;
    std::istringstream in(text);
    unsigned code = 0;
    while (in >> std::hex >> code) items.push_back({static_cast<std::uint16_t>(code)});
    return items;
}

// Turns a row into the block its template should hold. The row for Copy becomes kind 6, function
// code 36, repeat count 0 and the items 0x0100 and 0x0006. Kind, code and repeat are cut to eight
// bits, so values in the table must stay below 256; the largest code is 197.
macros::FunctionBlock BlockOf(const TemplateRow& row) {
    macros::FunctionBlock block;
    block.kind = static_cast<std::uint8_t>(row.kind);
    block.functionCode = static_cast<std::uint8_t>(row.code);
    block.repeatCount = static_cast<std::uint8_t>(row.repeat);
    block.SetItems(Items(row.items));
    return block;
}

TEST(KeyTemplates, EveryMenuItemCarriesTheBlockOfTheTable) {
    // The loop looks only for the table's own names. Comparing the counts as well catches a
    // template that was added without a row here.
    ASSERT_EQ(keyboard::KeyTemplates().size(), std::size(kTable));
    for (const TemplateRow& row : kTable) {
        const keyboard::KeyTemplate* found = keyboard::FindKeyTemplate(row.item);
        // Fatal, because the next line dereferences the pointer.
        ASSERT_NE(found, nullptr) << row.item;
        EXPECT_EQ(found->Block(), BlockOf(row)) << row.item;
    }
}

// A key table read back without its function code gets the code of its template, content and
// all, so that nothing is written back over the user's assignment.
TEST(KeyTemplates, ATableWithoutFunctionCodeGetsItsTemplatesCodeBack) {
    // With the code gone, kind, repeat count and items are all that can identify a template. Two
    // templates alike in these must therefore share a code, as MacroManagement and MacroSelect do
    // with 7; otherwise one of their rows would fail here. KeyboardRepeat, MouseBtnRepeat and
    // HotKey have no items and the same repeat count, and are told apart by their kinds 4, 2 and
    // 3.
    for (const TemplateRow& row : kTable) {
        macros::FunctionBlock block = BlockOf(row);
        block.functionCode = 0;
        ASSERT_TRUE(keyboard::RepairKeyBlock(block)) << row.item;
        // The whole block is compared, so the repair must restore the code and leave everything
        // else as it was read. A fall back to "Button off" would show up in every row but that of
        // KeyDisabled.
        EXPECT_EQ(block, BlockOf(row)) << row.item;
    }
}

}  // namespace
}  // namespace vt
