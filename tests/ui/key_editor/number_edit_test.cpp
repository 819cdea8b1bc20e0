// The numeric edits: digits only, and every change corrected into the range.

#include <gtest/gtest.h>

#include <QTest>

#include "support/qt_app.h"
#include "ui/key_editor/number_edit.h"

namespace vt {
namespace {

// Sends key events to a NumberEdit and checks the shown text and the value together. Each typed
// case starts from 100 with everything selected, so the first accepted key replaces the old
// number. A value set from code takes another path: the text stays as given and Value() alone is
// brought into the range.
TEST(NumberEdit, TypedTextIsCorrectedIntoTheRange) {
    test::EnsureApplication();
    struct Case {
        const char* typed;
        const char* shown;
        int value;
    };
    // Range 2..255 with three digits, like the speed edit.
    const Case cases[] = {{"", "2", 2},        {"1", "2", 2},        {"42", "42", 42},
                          {"300", "255", 255}, {"9999", "255", 255}, {"a7", "7", 7}};
    for (const Case& c : cases) {
        NumberEdit edit(2, 255, 3);
        edit.SetValue(100);
        edit.selectAll();
        // An empty case has no keys to send, so Backspace deletes the selection.
        if (*c.typed == 0)
            QTest::keyClick(&edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.text(), QLatin1String(c.shown)) << c.typed;
        EXPECT_EQ(edit.Value(), c.value) << c.typed;
    }
}

TEST(NumberEdit, ALoadedValueOutsideTheRangeReadsAsItsNearestEnd) {
    test::EnsureApplication();
    NumberEdit edit(2, 255, 3);
    edit.SetValue(0);
    EXPECT_EQ(edit.text(), QLatin1String("0"));
    EXPECT_EQ(edit.Value(), 2);
}

}  // namespace
}  // namespace vt
