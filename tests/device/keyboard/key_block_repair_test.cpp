// Blocks read from a profile without a function code get the code of their template; blocks
// that match none become "Button off".

#include <gtest/gtest.h>

#include <vector>

#include "device/keyboard/key_templates.h"

namespace vt {
namespace {

using macros::FunctionBlock;

// The item must be the name of an existing template, as the result of the lookup is dereferenced
// unchecked.
FunctionBlock Template(const char* item) {
    return keyboard::FindKeyTemplate(item)->Block();
}

TEST(KeyBlockRepair, NamesBlocksReadFromProfilesByTheirTemplate) {
    auto unnamed = [](FunctionBlock b) {
        b.functionCode = 0;
        return b;
    };
    // Repeat mode, count and items all differ from the macro template, as in a macro a user has
    // recorded. It must still be recognised and get code 7.
    FunctionBlock macro = macros::MacroTemplateBlock();
    macro.kind |= FunctionBlock::kRepeatUntilPressedBit;
    macro.repeatCount = 9;
    macro.SetItems(std::vector<macros::MacroItem>(3, macros::MacroItem{0x0004}));
    FunctionBlock unknown = unnamed(Template("Copy"));
    // Copy is 0100 0006; with 0077 as its second item it fits no template.
    unknown.items[1].code = 0x0077;
    FunctionBlock named = unknown;
    // The content still matches nothing, but a code other than zero is enough for the repair to
    // leave the block alone and return false.
    named.functionCode = 99;
    struct Case {
        const char* what;
        FunctionBlock block;
        bool changed;
        FunctionBlock expected;
    };
    for (const Case& c : {
             Case{"copy", unnamed(Template("Copy")), true, Template("Copy")},
             Case{"dpi shift", unnamed(Template("DpiShift")), true, Template("DpiShift")},
             Case{"any macro", unnamed(macro), true,
                  [&] {
                      FunctionBlock b = macro;
                      b.functionCode = 7;
                      return b;
                  }()},
             Case{"no match", unknown, true, keyboard::KeyDisabledBlock()},
             Case{"already named", named, false, named},
         }) {
        // The repair works in place and the cases are const, so it gets a copy. It returns true
        // for the unmatched block too, since replacing it with "Button off" is a change.
        FunctionBlock block = c.block;
        EXPECT_EQ(keyboard::RepairKeyBlock(block), c.changed) << c.what;
        EXPECT_EQ(block, c.expected) << c.what;
    }
}

}  // namespace
}  // namespace vt
