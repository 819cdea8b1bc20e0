#pragma once
// The keyboard settings keep the repeat delay and speed as the Windows control panel does: a delay
// index 0..3 (250, 500, 750, 1000 ms) and a speed 0..31 (about 2.5 to 30 repeats a second, evenly
// spaced). These turn them into the milliseconds the X server takes. Values outside the ranges
// count as the nearest end, as Windows treats them.

#include <algorithm>

namespace vt {

inline constexpr int kRepeatDelayIndexMax = 3;
inline constexpr int kRepeatSpeedMax = 31;

constexpr int RepeatDelayMs(int delayIndex) {
    return 250 * (std::clamp(delayIndex, 0, kRepeatDelayIndexMax) + 1);
}

// Time between two repeats, rounded to the nearest millisecond. Speed s gives
// 2.5 + 27.5 * s / 31 = (155 + 55 * s) / 62 repeats a second.
constexpr int RepeatIntervalMs(int speed) {
    const int repeatsPer62s = 155 + 55 * std::clamp(speed, 0, kRepeatSpeedMax);
    return (2 * 62000 + repeatsPer62s) / (2 * repeatsPer62s);
}

}  // namespace vt
