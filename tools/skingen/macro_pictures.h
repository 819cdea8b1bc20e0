#pragma once
// The pictures of the macro manager that are not elements of a page: the event list's device and
// action icons and the frames of the repeat and delay edits.

#include <filesystem>

namespace vt::skingen {

// Size of the frames the repeat and delay edit elements of the macro skins are drawn to: the
// repeat edit holds up to three digits, the delay edits up to four.
inline constexpr int kMacroRepeatFrameWidth = 48;
inline constexpr int kMacroEditFrameWidth = 68;
inline constexpr int kMacroEditFrameHeight = 28;

bool WriteMacroPictures(const std::filesystem::path& skinsDir);

}  // namespace vt::skingen
