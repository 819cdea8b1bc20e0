// The run-time control tables, the colour panel's edits and placing controls on skin elements.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include "skin/center_edit.h"
#include "support/qt_app.h"
#include "ui/controls/control_placement.h"
#include "ui/controls/runtime_controls.h"

namespace vt {
namespace {

TEST(RuntimeControls, CreationIsIdempotentAndAFullTableFails) {
    test::EnsureApplication();
    QWidget owner;
    RuntimeControls controls(&owner);
    // One pointer more than the table has entries, so the last creation meets a full table.
    std::vector<QTimer*> timers(RuntimeControls::kMaxEntries + 1, nullptr);
    for (int i = 0; i < RuntimeControls::kMaxEntries; ++i)
        ASSERT_TRUE(
            controls.CreateTimer(timers[static_cast<std::size_t>(i)], 100, nullptr, {}, false));
    QTimer* kept = timers[0];
    // The pointer already holds a timer, so the call succeeds without making another, even though
    // the table is full.
    EXPECT_TRUE(controls.CreateTimer(timers[0], 100, nullptr, {}, false));
    EXPECT_EQ(timers[0], kept);
    EXPECT_FALSE(controls.CreateTimer(timers.back(), 100, nullptr, {}, false));
    EXPECT_EQ(timers.back(), nullptr);
    // A destroyed control frees its entry.
    delete timers[1];
    EXPECT_TRUE(controls.CreateTimer(timers.back(), 100, nullptr, {}, false));
}

TEST(RuntimeControls, EditsRouteChangesAndHide) {
    test::EnsureApplication();
    QWidget owner;
    RuntimeControls controls(&owner);
    QLineEdit* edit = nullptr;
    QLineEdit* changed = nullptr;
    ASSERT_TRUE(controls.CreateEdit(
        edit, false, nullptr, [&](QLineEdit* e) { changed = e; }, {}, 3, true));
    EXPECT_NE(qobject_cast<skin::CenterEdit*>(edit), nullptr);
    // The owner is never shown, so isVisible() would be false in any case; isVisibleTo asks
    // whether the edit itself is hidden.
    EXPECT_FALSE(edit->isVisibleTo(&owner));
    // The limit of 3 passed at creation cuts the text, and the change callback reports the edit it
    // came from.
    edit->setText("12345");
    EXPECT_EQ(edit->text(), "123");
    EXPECT_EQ(changed, edit);
    edit->show();
    controls.HideEditControls(&owner);
    EXPECT_FALSE(edit->isVisibleTo(&owner));
}

TEST(ColourPanel, EditValuesAreHeldIn0To255) {
    const struct {
        const char* text;
        int value;
        const char* shown;
    } cases[] = {{"0", 0, "0"},  {"255", 255, "255"}, {"256", 255, "255"},
                 {"-4", 0, "0"}, {"999", 255, "255"}, {"", -1, ""}};
    // The shown text starts as typed and is rewritten when out of range: "256" gives 255 and
    // "255". Empty text gives -1 and stays empty, so a cleared field is not forced to 0.
    for (const auto& c : cases) {
        QString shown = c.text;
        EXPECT_EQ(ColourPanelGroup::ClampedValue(c.text, &shown), c.value) << c.text;
        EXPECT_EQ(shown, c.shown) << c.text;
    }
}

TEST(ColourPanel, TypingAValueChangesTheColour) {
    test::EnsureApplication();
    QWidget owner;
    std::uint32_t reported = 0;
    ColourPanelGroup group(&owner, [&](std::uint32_t c) { reported = c; }, {});
    group.SetColour(0x000000);
    group.Edit(2)->setText("300");
    // setText does not emit textEdited, so the signal is sent by hand. 300 is held at 255, which
    // in the third field gives 255 << 16 = 0xFF0000.
    emit group.Edit(2)->textEdited(group.Edit(2)->text());
    EXPECT_EQ(group.Edit(2)->text(), "255");
    EXPECT_EQ(reported, 0xFF0000u);
    EXPECT_EQ(group.Colour(), 0xFF0000u);
}

TEST(ControlPlacement, AMissingElementHidesTheControl) {
    test::EnsureApplication();
    QWidget owner;
    QLineEdit edit(&owner);
    edit.show();
    // The edit was shown explicitly above, so the hidden state checked below comes from this call.
    EXPECT_FALSE(controls::PlaceControlOnElement(nullptr, "Name", &edit, false, skin::kNoColour,
                                                 skin::kNoColour, {}));
    EXPECT_FALSE(edit.isVisibleTo(&owner));
}

}  // namespace
}  // namespace vt
