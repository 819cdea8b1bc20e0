#pragma once
// What the tool shows on a terminal: the firmware update's progress bar and the question before
// an update. Without a terminal there is no bar and no question.

#include <string>

namespace vt::cli {

bool IsTerminal(int fd);
// A bar on standard error, redrawn in place.
void DrawProgress(int minimum, int maximum, int value);
// A line on standard output; ends a bar drawn before it. True: it was shown.
bool PrintStateLine(const std::string& line);
// Asks `question` on the terminal; true only for an answer starting with y or Y.
bool AskYes(const std::string& question);

}  // namespace vt::cli
