/*
 * Checks that text in the edit stays centred by measuring where the caret sits in a field 120
 * pixels wide.
 */
#include "skin/center_edit.h"

#include <gtest/gtest.h>

#include "skin_fixture.h"

namespace vt::skin {
namespace {

TEST(CenterEdit, TextStaysCentred) {
    test::EnsureApplication();
    CenterEdit edit;
    for (QLineEdit* e : {static_cast<QLineEdit*>(&edit)}) {
        e->resize(120, 24);
        e->grab();  // lays the text out as painting does
        EXPECT_EQ(e->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        const int emptyCaret = e->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        EXPECT_NEAR(emptyCaret, 60, 12);
        e->setText(QStringLiteral("12345678"));
        e->grab();
        const int typedCaret = e->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        // The caret stands after the last digit, right of the middle at 60; right-aligned text
        // would put it near 120 and fail the next check.
        EXPECT_GT(typedCaret, 60);
        EXPECT_LT(typedCaret, 110);  // the text grew to both sides
        e->setCursorPosition(0);
        e->grab();
        EXPECT_GT(e->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x(), 10);
    }
}

}  // namespace
}  // namespace vt::skin
