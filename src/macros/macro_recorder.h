#pragma once
// MacroRecorder: turns captured key and mouse-button changes into rows of an EventList.
//
// Input arrives as plain time-stamped changes from whatever captures it (an X keyboard grab and
// the window's own button events on Linux, low-level hooks on Windows). Delays between events
// come from those time stamps, the keyboard's and the mouse's apart: each source has its own
// clock, which starts at its first event after Start or ResetClocks, so no delay ever precedes
// the first event of a source. A gap is capped at 5000 ms.

#include <cstdint>
#include <string>
#include <vector>

#include "macros/event_list.h"
#include "macros/key_function_record.h"

namespace vt::macros {

// A key going down or up. `time` is the capture's clock in ms (it may wrap).
struct KeyChange {
    std::uint16_t keyCode = 0;  // key-name table code, 0 for a key the table lacks
    std::string name;           // display name (UTF-8)
    bool pressed = false;
    bool autoRepeat = false;  // a repeated press of a key that is held down
    std::uint32_t time = 0;
};

// A mouse button going down or up. `recordable`: the press is inside the recording window and
// not on one of its controls; other changes only move the mouse clock.
struct ButtonChange {
    std::uint8_t button = 0;  // one MouseButton bit
    bool pressed = false;
    std::uint32_t time = 0;
    bool recordable = false;
};

struct RecordSettings {
    bool recordDelays = true;
    bool fixedDelay = false;
    int fixedDelayMs = 20;

    static RecordSettings From(const EditorSettings& settings);
};

class MacroRecorder {
  public:
    static constexpr std::uint32_t kMaxGapMs = 5000;
    // Keys that report no release: a press records its release at once, 10 ms later.
    static constexpr std::uint16_t kNoReleaseKeys[] = {0x90, 0x91};
    static constexpr int kNoReleaseDelayMs = 10;

    enum class Result { Ignored, Recorded, Full };

    explicit MacroRecorder(EventList& list) : list_(list) {}

    // Starts recording at row `insertPos` (-1: append at the end) with fresh clocks and filters.
    void Start(int insertPos, const RecordSettings& settings);
    // Ends a recording: unmatched presses and the delays left trailing go.
    void Stop();
    bool Recording() const { return recording_; }
    // The row the next event goes to; -1 appends.
    int InsertPos() const { return insertPos_; }

    // Forgets the clocks and the repeat filters (the capture was switched off and on again).
    void ResetClocks();

    // Full: the list holds 125 events (or refused one); the caller stops and commits.
    Result OnKey(const KeyChange& key);
    Result OnButton(const ButtonChange& button);

  private:
    struct Clock {
        bool set = false;
        std::uint32_t last = 0;
        std::uint32_t Gap(std::uint32_t time);
    };
    // Adds the delay before an event (when delays are recorded and gap is not 0), then the event.
    bool AddWithGap(std::uint32_t gap, MacroEvent event);
    bool Add(MacroEvent event);
    Result Outcome(bool added) const;
    // The row of the event added last.
    int LastRow() const { return insertPos_ >= 0 ? insertPos_ - 1 : list_.Count() - 1; }
    // A press was recorded at LastRow(), or the release `release` of a recorded press.
    void Pressed(MacroItem press) { held_.push_back({press.AsRelease(), LastRow()}); }
    void Released(MacroItem release);
    bool Holds(MacroItem release) const;
    void RemoveRow(int row);

    EventList& list_;
    RecordSettings settings_;
    bool recording_ = false;
    int insertPos_ = -1;
    std::uint16_t lastKeyCode_ = 0;
    bool lastKeyPressed_ = false;
    std::uint8_t mouseButtons_ = 0;
    Clock keyClock_;
    Clock mouseClock_;
    // The first row of this recording, and its presses still waiting for their release.
    int firstRow_ = 0;
    struct Held {
        MacroItem release;
        int row;
    };
    std::vector<Held> held_;
};

}  // namespace vt::macros
