/*
 * Filters time-stamped key and button changes and writes the accepted ones as event rows, each
 * after a delay row when its source's clock shows a gap. The filters and clocks move on before the
 * recording check, and Start resets them. Each recorded press waits in held_ until its release is
 * recorded; Stop removes the presses still waiting and then the delays left at the end.
 */
#include "macros/macro_recorder.h"

#include <algorithm>
#include <functional>

namespace vt::macros {

RecordSettings RecordSettings::From(const EditorSettings& settings) {
    // A fixed delay counts only together with kRecordDelays: flags 0x02 alone switch both off.
    return {(settings.recordFlags & kRecordDelays) != 0,
            (settings.recordFlags & kRecordDelays) && (settings.recordFlags & kUseFixedDelay),
            settings.fixedDelay};
}

std::uint32_t MacroRecorder::Clock::Gap(std::uint32_t time) {
    // The first event measures against itself, so its gap is 0 and no delay row is written.
    if (!set) {
        set = true;
        last = time;
    }
    // Unsigned subtraction survives a wrapping clock: last 0xFFFFFFF0 and time 0x10 give 32 ms.
    const std::uint32_t gap = std::min(time - last, kMaxGapMs);
    last = time;
    return gap;
}

void MacroRecorder::Start(int insertPos, const RecordSettings& settings) {
    settings_ = settings;
    // A position past the end becomes the end, and any negative one becomes -1, which appends.
    insertPos_ = insertPos >= 0 ? std::min(insertPos, list_.Count()) : -1;
    recording_ = true;
    firstRow_ = insertPos_ >= 0 ? insertPos_ : list_.Count();
    held_.clear();
    ResetClocks();
}

void MacroRecorder::Stop() {
    if (recording_) {
        // Later rows first, so that the rows of the earlier ones stay where they are.
        std::ranges::sort(held_, std::greater{}, &Held::row);
        for (const Held& held : held_) RemoveRow(held.row);
        held_.clear();
        // firstRow_ stops the loop before rows that were there when recording started. LastRow()
        // is asked again each time because a removal shifts it.
        for (int last = LastRow(); last >= firstRow_ && list_.At(last).kind == EventKind::Delay;
             last = LastRow())
            RemoveRow(last);
    }
    recording_ = false;
    ResetClocks();
}

void MacroRecorder::RemoveRow(int row) {
    list_.Remove(row);
    // Keeps the insert position on the same event when a row above it goes; -1 is below every row
    // and so stays -1.
    if (insertPos_ > row) --insertPos_;
}

void MacroRecorder::Released(MacroItem release) {
    // Held presses are stored under their release code, so a left button press 0x2001 is found by
    // its release 0x6001.
    const auto found = std::ranges::find(held_, release, &Held::release);
    if (found != held_.end()) held_.erase(found);
}

bool MacroRecorder::Holds(MacroItem release) const {
    return std::ranges::find(held_, release, &Held::release) != held_.end();
}

void MacroRecorder::ResetClocks() {
    lastKeyCode_ = 0;
    lastKeyPressed_ = false;
    mouseButtons_ = 0;
    keyClock_ = {};
    mouseClock_ = {};
}

bool MacroRecorder::Add(MacroEvent event) {
    if (!list_.Insert(insertPos_, std::move(event))) return false;
    // Moving past the new row makes the next event follow it instead of landing before it.
    if (insertPos_ >= 0) list_.SelectOnly(insertPos_++);
    return true;
}

bool MacroRecorder::AddWithGap(std::uint32_t gap, MacroEvent event) {
    // A gap of 0 gives no delay row even with a fixed delay.
    if (settings_.recordDelays && gap != 0) {
        const int ms =
            settings_.fixedDelay ? std::max(settings_.fixedDelayMs, 1) : static_cast<int>(gap);
        if (!Add(DelayEvent(ms))) return false;
    }
    return Add(std::move(event));
}

MacroRecorder::Result MacroRecorder::Outcome(bool added) const {
    // Also Full when this event took the last place, so the caller can stop before an event is
    // refused.
    if (!added || list_.Full()) return Result::Full;
    return Result::Recorded;
}

MacroRecorder::Result MacroRecorder::OnKey(const KeyChange& key) {
    const bool noRelease =
        std::ranges::find(kNoReleaseKeys, key.keyCode) != std::end(kNoReleaseKeys);
    // These keys report no release where the hooks run; where a release does arrive it is not
    // a second keystroke.
    if (noRelease && !key.pressed) return Result::Ignored;
    // With no release in between, a second press would look like a repeat of the first; forgetting
    // the code lets it through.
    if (noRelease) lastKeyCode_ = 0;
    // Repeats return before the clock moves: a press at 0, repeats at 500 and 530 and a release at
    // 600 give a gap of 600 ms.
    if (key.keyCode == 0 || key.autoRepeat ||
        (key.keyCode == lastKeyCode_ && key.pressed == lastKeyPressed_))
        return Result::Ignored;
    lastKeyCode_ = key.keyCode;
    lastKeyPressed_ = key.pressed;
    const std::uint32_t gap = keyClock_.Gap(key.time);
    if (!recording_) return Result::Ignored;

    const MacroItem press = MacroItem::KeyPress(key.keyCode);
    const MacroItem item = key.pressed ? press : press.AsRelease();
    bool added = AddWithGap(
        gap, {item, key.pressed ? EventKind::KeyPress : EventKind::KeyRelease, key.name});
    if (added && key.pressed) Pressed(press);
    if (added && !key.pressed) Released(item);
    // Writes the missing release at once, as press, 10 ms delay, release. If the list fills
    // midway, the press stays held and Stop removes it.
    if (added && noRelease) {
        if (settings_.recordDelays) added = Add(DelayEvent(kNoReleaseDelayMs));
        if (added) added = Add({press.AsRelease(), EventKind::KeyRelease, key.name});
        if (added) Released(press.AsRelease());
    }
    return Outcome(added);
}

MacroRecorder::Result MacroRecorder::OnButton(const ButtonChange& button) {
    const std::string_view text = MouseButtonText(button.button);
    if (text.empty()) return Result::Ignored;
    // One bit for each button that is down: with left held (0x01), pressing right gives 0x03,
    // while a second left press changes nothing and is ignored.
    const std::uint8_t state =
        button.pressed ? (mouseButtons_ | button.button) : (mouseButtons_ & ~button.button);
    if (state == mouseButtons_) return Result::Ignored;
    mouseButtons_ = state;
    // Measured before the recordable check: after an event at 1000, an ignored click at 1400 makes
    // a recorded one at 1500 follow a 100 ms delay.
    const std::uint32_t gap = mouseClock_.Gap(button.time);
    const MacroItem item = button.pressed ? MacroItem::MousePress(button.button)
                                          : MacroItem::MouseRelease(button.button);
    // The release of a recorded press counts wherever it happens.
    if (!recording_ || !(button.recordable || (!button.pressed && Holds(item))))
        return Result::Ignored;

    const bool added =
        AddWithGap(gap, {item, button.pressed ? EventKind::MousePress : EventKind::MouseRelease,
                         std::string(text)});
    if (added && button.pressed) Pressed(item);
    if (added && !button.pressed) Released(item);
    return Outcome(added);
}

}  // namespace vt::macros
