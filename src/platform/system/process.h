#pragma once
// Waiting for and ending another process. A ProcessHandle refers to one process for as long as
// it is held, even after the process ends, so its id being reused by a new process can never
// make these helpers wait for or end the wrong one.

#include <QtGlobal>

namespace vt {

class ProcessHandle {
  public:
    ProcessHandle() = default;
    // Opens the process with id `pid`; an invalid handle when there is no such process.
    explicit ProcessHandle(qint64 pid);
    ~ProcessHandle();
    ProcessHandle(ProcessHandle&& other) noexcept;
    ProcessHandle& operator=(ProcessHandle&& other) noexcept;
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;

    bool IsValid() const { return fd_ >= 0; }
    qint64 Pid() const { return pid_; }
    int Fd() const { return fd_; }

  private:
    int fd_ = -1;
    qint64 pid_ = 0;
};

// Waits up to `ms` milliseconds (without limit when negative) for the process to end. True when
// it still runs afterwards; false when it ended or the wait failed (an invalid handle). Writes a
// debug line telling the outcome.
bool WaitForProcess(const ProcessHandle& process, int ms);

// Ends the process at once. False when it could not be ended (or had ended already).
bool TerminateProcess(const ProcessHandle& process);

}  // namespace vt
