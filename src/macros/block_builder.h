#pragma once
// How the editor fills a key's function block for each kind of key function. A smart key keeps
// its block as it is (its value travels separately), so it has no builder here.

#include <span>

#include "macros/key_function_record.h"
#include "macros/macro_item.h"

namespace vt::macros {

enum class PlaybackMode { Times, UntilPressed, UntilReleased };

// The playback mode the editor settings choose (repeat N times when none is set).
PlaybackMode PlaybackModeOf(const EditorSettings& settings);
// Sets exactly one of the three mode flags.
void SetPlaybackMode(EditorSettings& settings, PlaybackMode mode);

// Macro: the items in order; repeat N times gives repeatCount = repeatTimes, until pressed again
// sets kind bit 7 and keeps repeatCount, until released gives repeatCount 0. Refused (false,
// block unchanged) for more than 125 items.
bool BuildMacroBlock(KeyFunctionRecord& record, std::span<const MacroItem> items);

// Mouse-button repeat: press, delay of speed ms, release, delay of speed ms, played `repeat`
// times (0 = while held). Speed is kept in 1..255 and repeat in 0..255.
void BuildMouseRepeatBlock(FunctionBlock& block, MouseButton button, int speed, int repeat);

// Keyboard-key repeat: the same pattern with the key's press and release. Refused (false, block
// unchanged) without a key.
bool BuildKeyRepeatBlock(FunctionBlock& block, MacroItem keyPress, int speed, int repeat);

// Hot key: the four modifier slots chosen in the record's settings (all empty with "None"), then
// the key's press; repeatCount 0. Refused (false, block unchanged) with neither key nor modifier.
bool BuildHotKeyBlock(KeyFunctionRecord& record, MacroItem keyPress);

}  // namespace vt::macros
