/*
 * Sends the bar and the questions to standard error and state lines to standard output, so
 * redirected output holds only the lines. DrawProgress and PrintStateLine share barShown, which
 * tells whether a bar still occupies the terminal's current row.
 */
#include "cli/terminal.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace vt::cli {
namespace {

constexpr int kBarWidth = 40;
bool barShown = false;

}  // namespace

bool IsTerminal(int fd) {
    return ::isatty(fd) == 1;
}

void DrawProgress(int minimum, int maximum, int value) {
    if (!IsTerminal(STDERR_FILENO) || maximum <= minimum) return;
    // 100LL makes the product 64-bit. For 50 between 0 and 200 this gives 25 percent, so 10 of the
    // 40 cells are filled.
    const int percent = static_cast<int>(100LL * (value - minimum) / (maximum - minimum));
    const int filled = kBarWidth * std::clamp(percent, 0, 100) / 100;
    std::fprintf(stderr, "\r[%s%s] %3d%%",
                 std::string(static_cast<std::size_t>(filled), '#').c_str(),
                 std::string(static_cast<std::size_t>(kBarWidth - filled), ' ').c_str(), percent);
    std::fflush(stderr);
    barShown = true;
}

bool PrintStateLine(const std::string& line) {
    if (barShown) {
        std::fputc('\n', stderr);
        barShown = false;
    }
    std::cout << line << std::endl;
    return true;
}

bool AskYes(const std::string& question) {
    std::cerr << question << " [y/N] " << std::flush;
    std::string answer;
    // End of input counts as no.
    if (!std::getline(std::cin, answer)) return false;
    return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
}

}  // namespace vt::cli
