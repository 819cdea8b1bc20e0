/*
 * Turns menu item names into ready function blocks and mends stored blocks that have lost their
 * function code. Both directions use one constant table: a lookup by name leads to a template
 * whose Block() builds the block, while the repair searches the same rows by content to find the
 * code. KeyDisabled is the fallback when no row fits, so that row has to exist.
 */
#include "device/keyboard/key_templates.h"

#include <algorithm>

namespace vt::keyboard {
namespace {

constexpr std::uint8_t kMacroKind = 8;

// Columns are item, kind, code, repeat count, items and item count. The count must match the items
// listed, because unlisted places are zero and would otherwise pass as real items or be cut off.
// No row uses code 0, which RepairKeyBlock relies on as the mark of a missing code.
constexpr KeyTemplate kTemplates[] = {
    {"MouseBtnLeft", 0, 13, 0, {0x2001}, 1},
    {"MouseBtnRight", 0, 14, 0, {0x2002}, 1},
    {"MouseBtnMid", 0, 15, 0, {0x2004}, 1},
    {"MouseBtnLDBClick", 0, 16, 2, {0x2001, 0xC014, 0x6001, 0xC014}, 4},
    {"KeyboardRepeat", 4, 17, 0, {}, 0},
    {"MouseBtnRepeat", 2, 18, 0, {}, 0},
    {"HotKey", 3, 19, 0, {}, 0},
    {"MouseBtn4B", 0, 20, 0, {0x2008}, 1},
    {"MouseBtn5F", 0, 21, 0, {0x2010}, 1},
    {"MediaCenter", 5, 22, 0, {0x1183}, 1},
    {"PreviousTrack", 5, 23, 0, {0x10B6}, 1},
    {"NextTrack", 5, 24, 0, {0x10B5}, 1},
    {"PlayPause", 5, 25, 0, {0x10CD}, 1},
    {"Stop", 5, 26, 0, {0x10B7}, 1},
    {"Mute", 5, 27, 0, {0x10E2}, 1},
    {"VolInc", 5, 28, 0, {0x10E9}, 1},
    {"VolDec", 5, 29, 0, {0x10EA}, 1},
    {"DpiCycle", 9, 30, 1, {0x3004}, 1},
    {"DpiInc", 9, 31, 1, {0x3005}, 1},
    {"DpiDec", 9, 32, 1, {0x3006}, 1},
    {"ReportRateCycle", 9, 33, 1, {0x3001}, 1},
    {"ReportRateInc", 9, 34, 1, {0x3002}, 1},
    {"ReportRateDec", 9, 35, 1, {0x3003}, 1},
    {"Copy", 6, 36, 0, {0x0100, 0x0006}, 2},
    {"Cut", 6, 37, 0, {0x0100, 0x001B}, 2},
    {"New", 6, 38, 0, {0x0100, 0x0011}, 2},
    {"Open", 6, 39, 0, {0x0100, 0x0012}, 2},
    {"Paste", 6, 40, 0, {0x0100, 0x0019}, 2},
    {"Print", 6, 41, 0, {0x0100, 0x0013}, 2},
    {"Repeat", 6, 42, 0, {0x0100, 0x001C}, 2},
    {"Save", 6, 43, 0, {0x0100, 0x0016}, 2},
    {"SelectAll", 6, 44, 0, {0x0100, 0x0004}, 2},
    {"Cancel", 6, 45, 0, {0x0100, 0x001D}, 2},
    {"MyComputer", 7, 46, 0, {0x1194}, 1},
    {"ACHome", 7, 47, 0, {0x1223}, 1},
    {"CloseWindow", 7, 48, 1, {0x0400, 0x003D, 0xC00A, 0x403D, 0x4400}, 5},
    {"Search", 7, 49, 0, {0x0100, 0x0009}, 2},
    {"Max", 7, 50, 1, {0x0400, 0x002C, 0xC00A, 0x402C, 0x4400, 0xC00A, 0x001B, 0xC00A, 0x401B}, 9},
    {"Min", 7, 51, 1, {0x0400, 0x002C, 0xC00A, 0x402C, 0x4400, 0xC00A, 0x0011, 0xC00A, 0x4011}, 9},
    {"Desktop", 7, 52, 0, {0x0800, 0x0007}, 2},
    {"Execute", 7, 53, 0, {0x0800, 0x0015}, 2},
    {"Shift", 9, 56, 1, {0x3007}, 1},
    {"TiltLeft", 0, 57, 0, {0x2080}, 1},
    {"TiltRight", 0, 58, 0, {0x2040}, 1},
    {"ScrollUp", 0, 59, 1, {0x2100}, 1},
    {"ScrollDown", 0, 60, 1, {0x2F00}, 1},
    {"FireButton", 0, 61, 0, {0x2001, 0x6001}, 2},
    {"WindowsKey", 7, 62, 0, {0x0800}, 1},
    {"Calculator", 7, 63, 0, {0x1192}, 1},
    {"Email", 7, 64, 0, {0x118A}, 1},
    {"Favorites", 7, 65, 0, {0x122A}, 1},
    {"WebForward", 7, 66, 0, {0x1225}, 1},
    {"WebBackward", 7, 67, 0, {0x1224}, 1},
    {"WebStop", 7, 68, 0, {0x1226}, 1},
    {"WebRefresh", 7, 69, 0, {0x1227}, 1},
    {"WebSearch", 7, 70, 0, {0x1221}, 1},
    {"OpenDriver", 9, 71, 1, {0x30C0}, 1},
    {"ProfileCycle", 9, 73, 1, {0x30C1}, 1},
    {"ProfileUp", 9, 74, 1, {0x30C2}, 1},
    {"ProfileDown", 9, 75, 1, {0x30C3}, 1},
    {"AssignLaunch", 9, 76, 1, {0x3080}, 1},
    {"KeyDisabled", 7, 77, 1, {}, 0},
    {"SmartKey", 9, 78, 1, {0x3008}, 1},
    {"DpiShift", 9, 173, 1, {0x300A}, 1},
    {"MacroGroupSwitch", 9, 174, 1, {0x300B}, 1},
    {"LightEffect", 9, 197, 0, {0x3009}, 1},
    {"MacroManagement", kMacroKind, 7, 1, {}, 0},
    {"MacroSelect", kMacroKind, 7, 1, {}, 0},
};

}  // namespace

// Builds a fresh block on each call, so callers may change the result without touching the table.
// Cut, for example, gives kind 6, code 37, repeat 0 and the two items 0x0100 and 0x001B.
macros::FunctionBlock KeyTemplate::Block() const {
    macros::FunctionBlock block;
    block.kind = kind;
    block.functionCode = code;
    block.repeatCount = repeat;
    std::array<macros::MacroItem, kMaxItems> used{};
    for (std::size_t i = 0; i < itemCount; ++i) used[i].code = items[i];
    // Only the first itemCount entries are passed on; for KeyDisabled that is an empty span.
    block.SetItems(std::span(used).first(itemCount));
    return block;
}

std::span<const KeyTemplate> KeyTemplates() {
    return kTemplates;
}

const KeyTemplate* FindKeyTemplate(std::string_view item) {
    const auto* found = std::find_if(std::begin(kTemplates), std::end(kTemplates),
                                     [item](const KeyTemplate& t) { return t.item == item; });
    return found == std::end(kTemplates) ? nullptr : found;
}

// The lookup result is used without a null test, so the KeyDisabled row must keep its exact name.
macros::FunctionBlock KeyDisabledBlock() {
    return FindKeyTemplate("KeyDisabled")->Block();
}

bool RepairKeyBlock(macros::FunctionBlock& block) {
    if (block.functionCode != 0) return false;
    // The top bit of the kind is left out of the comparison, so 0x88 is looked up as 8. The
    // block's own kind is not changed by this.
    const std::uint8_t kind = block.kind & 0x7F;
    for (const KeyTemplate& t : kTemplates) {
        if (t.kind != kind) continue;
        // A macro block matches on kind alone, because its items are the user's and the template
        // has none; it gets code 7. Other kinds need equal content: kind 5, repeat 0 and the
        // single item 0x10E2 give 27, the code of Mute.
        if (kind != kMacroKind && (t.repeat != block.repeatCount || !t.Block().SameContent(block)))
            continue;
        block.functionCode = t.code;
        return true;
    }
    // Nothing matched, so kind, repeat count and items are replaced too. The new code is 77, so a
    // second repair leaves the block alone.
    block = KeyDisabledBlock();
    return true;
}

}  // namespace vt::keyboard
