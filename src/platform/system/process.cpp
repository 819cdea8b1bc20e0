/*
 * Waits for and kills processes through a process file descriptor instead of the id. ProcessHandle
 * opens and owns the descriptor; WaitForProcess polls it and TerminateProcess sends a signal
 * through it. Descriptor and id are set together, so an invalid handle has -1 and 0.
 */
#include "platform/system/process.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QDebug>
#include <QLoggingCategory>
#include <cerrno>
#include <csignal>
#include <utility>

namespace vt {

// Like a debugger-only trace: shown when QT_LOGGING_RULES enables "vt.process.debug".
Q_LOGGING_CATEGORY(lcProcess, "vt.process", QtInfoMsg)

namespace {

// The process file descriptor calls, through the system call interface that every C library
// offers.
int OpenPidFd(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

int SendSignal(int pidFd, int signal) {
    return static_cast<int>(::syscall(SYS_pidfd_send_signal, pidFd, signal, nullptr, 0));
}

}  // namespace

ProcessHandle::ProcessHandle(qint64 pid) {
    if (pid <= 0) {
        // Sets the same error as an id without a process, so a caller reading errno sees one kind
        // of failure.
        errno = ESRCH;
        return;
    }
    fd_ = OpenPidFd(static_cast<pid_t>(pid));
    if (fd_ >= 0) pid_ = pid;
}

ProcessHandle::~ProcessHandle() {
    if (fd_ >= 0) ::close(fd_);
}

ProcessHandle::ProcessHandle(ProcessHandle&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), pid_(std::exchange(other.pid_, 0)) {}

ProcessHandle& ProcessHandle::operator=(ProcessHandle&& other) noexcept {
    if (this != &other) {
        // The process held so far is let go first, or its descriptor would leak.
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        pid_ = std::exchange(other.pid_, 0);
    }
    return *this;
}

bool WaitForProcess(const ProcessHandle& process, int ms) {
    // The handle becomes readable when the process ends.
    pollfd wait{process.Fd(), POLLIN, 0};
    int result = -1;
    if (process.IsValid()) {
        do {
            // A signal that interrupts the poll says nothing about the process, so the poll is
            // repeated.
            result = ::poll(&wait, 1, ms);
        } while (result < 0 && errno == EINTR);
    } else {
        errno = EBADF;
    }
    if (result == 0) {
        qCDebug(lcProcess, "RynWindow_IsProcessExist---return WAIT_TIMEOUT");
        return true;
    }
    if (result > 0) {
        qCDebug(lcProcess, "RynWindow_IsProcessExist---return WAIT_OBJECT_0");
        return false;
    }
    // The error text is fetched before any logging, which could change errno.
    const QString error = qt_error_string(errno);
    qCDebug(lcProcess, "RynWindow_IsProcessExist---return WAIT_FAIL");
    qCDebug(lcProcess, "%s", qUtf8Printable(error));
    return false;
}

bool TerminateProcess(const ProcessHandle& process) {
    // Success means the signal was sent; the process may take a moment to disappear, which
    // WaitForProcess can wait for.
    return process.IsValid() && SendSignal(process.Fd(), SIGKILL) == 0;
}

}  // namespace vt
