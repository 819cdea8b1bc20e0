#pragma once
// Language rows the colour dialog adds to the tables.

namespace vt::colour_rows {

inline constexpr int kStandardColours = 332;
inline constexpr int kCustomColours = 333;

}  // namespace vt::colour_rows
