/*
 * Finds a free display number by trying to start Xvfb on one after another and keeping the first
 * that reports itself ready. Each attempt hands the server a pipe; a newline read from it is the
 * ready signal, while end of file means the server gave up. pid_ stays at -1 until an attempt
 * succeeds, and the destructor relies on that to know whether there is a child to stop and reap.
 */
#include "support/xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QStandardPaths>

namespace vt::test {
namespace {

constexpr int kFirstDisplay = 150;
constexpr int kDisplayCount = 50;
constexpr int kStartTimeoutMs = 10000;

// Reads what the server writes to its -displayfd once it accepts connections; empty when it ends
// first (the display number was taken) or takes too long.
std::string ReadReadyLine(int fd) {
    std::string text;
    pollfd p{fd, POLLIN, 0};
    while (text.find('\n') == std::string::npos && ::poll(&p, 1, kStartTimeoutMs) > 0) {
        char buffer[32];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) return {};
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text.find('\n') == std::string::npos ? std::string() : text;
}

}  // namespace

bool XvfbServer::Installed() {
    return !QStandardPaths::findExecutable("Xvfb").isEmpty();
}

XvfbServer::XvfbServer() {
    // Starting at an offset taken from the process id keeps tests run side by side apart: pid 1234
    // gives offset 34, so 184 is tried first, then 185, wrapping from 199 to 150.
    const int offset = static_cast<int>(::getpid() % kDisplayCount);
    for (int i = 0; i < kDisplayCount && !Running(); ++i)
        StartOn(kFirstDisplay + (offset + i) % kDisplayCount);
}

XvfbServer::~XvfbServer() {
    if (!Running()) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
}

bool XvfbServer::StartOn(int number) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    const std::string display = ":" + std::to_string(number);
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb", display.c_str(), "-nolisten",  "tcp",      "-screen",
                          "0",    "640x480x24",    "-displayfd", fd.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int failed =
        ::posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // The parent's write end is closed by now, so a server that exits gives end of file here
    // instead of a wait for the timeout.
    const std::string ready = failed ? std::string() : ReadReadyLine(fds[0]);
    ::close(fds[0]);
    if (failed) return false;
    if (ready.empty()) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        return false;
    }
    pid_ = pid;
    display_ = display;
    return true;
}

}  // namespace vt::test
