/*
 * Feeds key and button changes to a MacroRecorder and compares the 16-bit item codes it leaves in
 * an EventList. The first test is a table run through Record, which builds a new list and recorder
 * for each case; the other tests hold their own list because they look at results, positions or
 * the limit on rows. Input reaches the list only between Start and Stop, and events carry their
 * own times, so no test has to wait. In the codes a release is its press plus 0x4000, and a delay
 * is 0xC000 plus the milliseconds.
 */
#include <gtest/gtest.h>

#include <variant>
#include <vector>

#include "macros/macro_recorder.h"

namespace vt::macros {
namespace {

using Input = std::variant<KeyChange, ButtonChange>;

// The recorder treats kHangul as a key without a release and adds one itself 10 ms after the
// press, while kA and kB need both changes.
constexpr std::uint16_t kA = 0x04, kB = 0x05, kHangul = 0x90;

KeyChange Key(std::uint16_t code, bool pressed, std::uint32_t time, bool repeat = false) {
    return {code, "K", pressed, repeat, time};
}
// With `inside` false the click lands on a control: such a press is dropped, but the release of a
// button already recorded as down is still taken.
ButtonChange Button(std::uint8_t button, bool pressed, std::uint32_t time, bool inside = true) {
    return {button, pressed, time, inside};
}

struct Case {
    const char* what;
    RecordSettings settings;
    std::vector<Input> inputs;
    std::vector<std::uint16_t> expected;
};

// The fields are: record delays, use a fixed delay, fixed delay in ms. The 20 has no effect while
// the second flag is false: a 50 ms gap still gives 0xC032.
const RecordSettings kDelays{true, false, 20};
const RecordSettings kNoDelays{false, false, 20};
const RecordSettings kFixed30{true, true, 30};

// Appends (-1) to an empty list and returns the codes without calling Stop. That matters for the
// case with a mouse press and no mouse release: Stop would take the unmatched 0x2001 out again.
std::vector<std::uint16_t> Record(const RecordSettings& settings, const std::vector<Input>& in) {
    EventList list;
    MacroRecorder recorder(list);
    recorder.Start(-1, settings);
    for (const auto& input : in)
        std::visit(
            [&](const auto& change) {
                // The lambda is compiled once for each input type, so this must be `if constexpr`:
                // with a plain `if` both calls would have to compile for both types.
                if constexpr (std::is_same_v<std::decay_t<decltype(change)>, KeyChange>)
                    recorder.OnKey(change);
                else
                    recorder.OnButton(change);
            },
            input);
    std::vector<std::uint16_t> codes;
    for (const MacroItem item : list.Items()) codes.push_back(item.code);
    return codes;
}

// Some expected delays show which event sets the clock. Auto-repeat does not: 1600 - 1000 gives
// 600, not 70. Times are unsigned 32-bit, so 0x10 - 0xFFFFFFF0 wraps to 0x20, which is 32 ms.
// After the key without release the next gap runs from its press at 0, so it is 100 ms, not 80 or
// 90. With separate clocks the key released at 200 gets 200 ms although the button came at 100,
// and the button, as the first mouse event, gets no delay.
TEST(MacroRecorder, TurnsInputIntoEventsAndDelays) {
    const std::vector<Case> cases = {
        {"held key with auto-repeat records one press and one release",
         kDelays,
         {Key(kA, true, 1000), Key(kA, true, 1500, true), Key(kA, true, 1530, true),
          Key(kA, false, 1600)},
         {0x0004, 0xC000 | 600, 0x4004}},
        {"repeated press without the flag is dropped as well",
         kNoDelays,
         {Key(kA, true, 0), Key(kA, true, 40), Key(kA, false, 50)},
         {0x0004, 0x4004}},
        {"a 7 s gap is capped at 5000 ms; no delay before the first event",
         kDelays,
         {Key(kA, true, 100), Key(kA, false, 150), Key(kA, true, 7150), Key(kA, false, 7200)},
         {0x0004, 0xC032, 0x4004, 0xC000 | 5000, 0x0004, 0xC032, 0x4004}},
        {"the key clock wraps around",
         kDelays,
         {Key(kA, true, 0xFFFFFFF0u), Key(kA, false, 0x10)},
         {0x0004, 0xC020, 0x4004}},
        {"fixed delay replaces every gap but the first",
         kFixed30,
         {Key(kA, true, 0), Key(kB, true, 400), Key(kB, false, 2000), Key(kA, false, 2001)},
         {0x0004, 0xC01E, 0x0005, 0xC01E, 0x4005, 0xC01E, 0x4004}},
        {"delays off: no delay events",
         kNoDelays,
         {Key(kA, true, 0), Key(kA, false, 300), Button(kMouseLeft, true, 500),
          Button(kMouseLeft, false, 900)},
         {0x0004, 0x4004, 0x2001, 0x6001}},
        {"a key without release gives press, 10 ms, release; its release adds nothing",
         kDelays,
         {Key(kHangul, true, 0), Key(kHangul, false, 20), Key(kHangul, true, 100)},
         {0x0090, 0xC00A, 0x4090, 0xC064, 0x0090, 0xC00A, 0x4090}},
        {"keyboard and mouse clocks run apart",
         kDelays,
         {Key(kA, true, 0), Button(kMouseLeft, true, 100), Key(kA, false, 200)},
         {0x0004, 0x2001, 0xC0C8, 0x4004}},
        {"a click on a control is not recorded but moves the mouse clock",
         kDelays,
         {Button(kMouseLeft, true, 0, false), Button(kMouseLeft, false, 50, false),
          Button(kMouseRight, true, 300), Button(kMouseRight, false, 320)},
         {0xC000 | 250, 0x2002, 0xC014, 0x6002}},
        {"a button already down adds nothing; keys outside the table are ignored",
         kNoDelays,
         {Button(kMouseForward, true, 0), Button(kMouseForward, true, 5), Key(0, true, 6),
          Button(kMouseForward, false, 9)},
         {0x2010, 0x6010}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint16_t> expected;
        for (auto code : c.expected) expected.push_back(code);
        EXPECT_EQ(Record(c.settings, c.inputs), expected) << c.what;
    }
}

// A release with no press before it is still recorded, so the list holds one row after the first
// run. Start does not clear the list: the second run appends, and its press at 9000 lands at index
// 1 with no delay for the time since the first run.
TEST(MacroRecorder, NothingIsRecordedBeforeStartOrAfterStop) {
    EventList list;
    MacroRecorder recorder(list);
    EXPECT_EQ(recorder.OnKey(Key(kA, true, 0)), MacroRecorder::Result::Ignored);
    recorder.Start(-1, kDelays);
    EXPECT_EQ(recorder.OnKey(Key(kA, false, 10)), MacroRecorder::Result::Recorded);
    recorder.Stop();
    EXPECT_EQ(recorder.OnKey(Key(kA, true, 20)), MacroRecorder::Result::Ignored);
    recorder.Start(-1, kDelays);
    // a fresh start: no delay before the first event
    recorder.OnKey(Key(kA, true, 9000));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.At(1).item.code, 0x0004);
}

// Start(1) puts the recording between the two rows already there. Press, 40 ms (0xC028) and
// release take rows 1 to 3, so the release at row 3 is selected and the next insert position is 1
// + 3 = 4.
TEST(MacroRecorder, InsertsAtItsPositionAndSelectsTheNewEvent) {
    EventList list;
    list.Insert(-1, DelayEvent(1));
    list.Insert(-1, DelayEvent(2));
    MacroRecorder recorder(list);
    recorder.Start(1, kDelays);
    recorder.OnKey(Key(kA, true, 0));
    recorder.OnKey(Key(kA, false, 40));
    std::vector<std::uint16_t> codes;
    for (const MacroItem item : list.Items()) codes.push_back(item.code);
    EXPECT_EQ(codes, (std::vector<std::uint16_t>{0xC001, 0x0004, 0xC028, 0x4004, 0xC002}));
    EXPECT_EQ(list.Selected(), std::vector<int>{3});
    EXPECT_EQ(recorder.InsertPos(), 4);
}

// Full covers two outcomes: the event that takes the last row is stored and returns Full, and a
// later one returns Full without being stored. With two rows free, the press returns Recorded, the
// release Full, and the press of kB changes nothing.
TEST(MacroRecorder, ReportsFullAtTheLastEventAndRefusesMore) {
    EventList list;
    for (int i = 0; i < EventList::kMaxEvents - 2; ++i) list.Insert(-1, DelayEvent(5));
    MacroRecorder recorder(list);
    recorder.Start(-1, kNoDelays);
    EXPECT_EQ(recorder.OnKey(Key(kA, true, 0)), MacroRecorder::Result::Recorded);
    EXPECT_EQ(recorder.OnKey(Key(kA, false, 1)), MacroRecorder::Result::Full);
    EXPECT_EQ(recorder.OnKey(Key(kB, true, 2)), MacroRecorder::Result::Full);
    EXPECT_EQ(list.Count(), EventList::kMaxEvents);

    // a delay that fills the list leaves no room for its event
    EventList almost;
    for (int i = 0; i < EventList::kMaxEvents - 1; ++i) almost.Insert(-1, DelayEvent(5));
    MacroRecorder second(almost);
    // Delays are on, but the first event of a recording gets none, so the press itself takes the
    // one free row. It is still there at the end, as Stop has not been called.
    second.Start(-1, kDelays);
    second.OnKey(Key(kA, true, 0));
    EXPECT_EQ(almost.Count(), EventList::kMaxEvents);
    EXPECT_EQ(almost.At(EventList::kMaxEvents - 1).item.code, 0x0004);
}

// However a recording ends (the list full, stopped by the user), what it leaves releases every
// key and button it pressed: unmatched presses go, and so do the delays then left at its end.
TEST(MacroRecorder, ARecordingNeverEndsWithAKeyOrButtonDown) {
    struct StopCase {
        const char* what;
        int before;  // rows in the list before the recording
        int insertPos;
        std::vector<Input> inputs;
        std::vector<std::uint16_t> recorded;  // the rows the recording leaves
    };
    // With five free rows the first case fills them: press, delay, release, delay, press of kB.
    // The last two go again, which leaves three. With four free rows the second delay takes the
    // last one and goes on its own. In the held-key case only the press of kA is removed, so the
    // 40 ms delay now stands first.
    const StopCase cases[] = {
        {"a press after its delay fills the list",
         EventList::kMaxEvents - 5,
         -1,
         {Key(kA, true, 0), Key(kA, false, 30), Key(kB, true, 60)},
         {0x0004, 0xC01E, 0x4004}},
        {"a delay as the 125th event leaves no room for its press",
         EventList::kMaxEvents - 4,
         -1,
         {Key(kA, true, 0), Key(kA, false, 30), Key(kB, true, 60)},
         {0x0004, 0xC01E, 0x4004}},
        {"a key without release whose release does not fit",
         EventList::kMaxEvents - 2,
         -1,
         {Key(kHangul, true, 0)},
         {}},
        {"stopped while a key is held: the other events keep their timing",
         0,
         -1,
         {Key(kA, true, 0), Key(kB, true, 40), Key(kB, false, 60)},
         {0xC028, 0x0005, 0xC014, 0x4005}},
        {"a button pressed in the window and released on a control",
         0,
         -1,
         {Button(kMouseLeft, true, 0), Button(kMouseLeft, false, 50, false),
          Button(kMouseRight, true, 70)},
         {0x2001, 0xC032, 0x6001}},
        {"inserted before the list's last row",
         2,
         1,
         {Key(kA, true, 0), Key(kA, false, 30), Key(kB, true, 60)},
         {0x0004, 0xC01E, 0x4004}},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.what);
        EventList list;
        for (int i = 0; i < c.before; ++i) list.Insert(-1, DelayEvent(5));
        MacroRecorder recorder(list);
        recorder.Start(c.insertPos, kDelays);
        for (const auto& input : c.inputs) {
            const auto result = std::holds_alternative<KeyChange>(input)
                                    ? recorder.OnKey(std::get<KeyChange>(input))
                                    : recorder.OnButton(std::get<ButtonChange>(input));
            if (result == MacroRecorder::Result::Full) break;
        }
        // Stop runs after a full list too, so both ways of ending meet the same checks.
        recorder.Stop();
        // Old rows may follow the recording: with before = 2 and insertPos = 1 one old row stays
        // behind it, so of 5 rows the loop reads 1 to 3. When appending, first equals before and
        // nothing follows.
        const int first = c.insertPos >= 0 ? c.insertPos : c.before;
        std::vector<std::uint16_t> recorded;
        for (int row = first; row < list.Count() - (c.before - first); ++row)
            recorded.push_back(list.At(row).item.code);
        EXPECT_EQ(recorded, c.recorded);
        // The old rows must survive the clean-up, even when the recording itself leaves nothing.
        EXPECT_EQ(list.Count(), c.before + static_cast<int>(c.recorded.size()));
    }
}

}  // namespace
}  // namespace vt::macros
