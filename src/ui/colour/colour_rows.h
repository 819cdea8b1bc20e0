#pragma once
// Language rows the colour dialog adds to the tables.

namespace vt::colour_rows {

inline constexpr int kStandardColours = 331;
inline constexpr int kCustomColours = 332;

}  // namespace vt::colour_rows
