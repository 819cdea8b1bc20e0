#pragma once
// The keyboard settings keep the repeat delay and speed as the Windows control panel does: a delay
// index 0..3 (250, 500, 750, 1000 ms) and a speed 0..31 (about 2.5 to 30 repeats a second, evenly
// spaced). These turn them into the milliseconds the X server takes. Values outside the ranges
// count as the nearest end, as Windows treats them.

namespace vt {

inline constexpr int kRepeatDelayIndexMax = 3;
inline constexpr int kRepeatSpeedMax = 31;

constexpr int RepeatDelayMs(int delayIndex) {
    const int index = delayIndex < 0                      ? 0
                      : delayIndex > kRepeatDelayIndexMax ? kRepeatDelayIndexMax
                                                          : delayIndex;
    return 250 * (index + 1);
}

// Time between two repeats, rounded to the nearest millisecond.
constexpr int RepeatIntervalMs(int speed) {
    const int s = speed < 0 ? 0 : speed > kRepeatSpeedMax ? kRepeatSpeedMax : speed;
    const double perSecond = 2.5 + s * (30.0 - 2.5) / kRepeatSpeedMax;
    return static_cast<int>(1000.0 / perSecond + 0.5);
}

}  // namespace vt
