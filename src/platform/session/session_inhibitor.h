#pragma once
// SessionInhibitor: while one is held, the platform delays sleep, shutdown and the end of the
// session, so that a firmware write is never cut off by them. Where the platform offers no
// inhibitor (no login manager, no system bus) holding one quietly does nothing.

#include <QString>
#include <memory>

namespace vt {

class SessionInhibitor {
  public:
    // Asks the platform at once; `reason` is shown to a user who tries to shut down.
    SessionInhibitor(const QString& who, const QString& reason);
    ~SessionInhibitor();
    SessionInhibitor(const SessionInhibitor&) = delete;
    SessionInhibitor& operator=(const SessionInhibitor&) = delete;

    // Whether the platform granted the inhibitor.
    bool Active() const;

  private:
    struct Lock;
    std::unique_ptr<Lock> lock_;
};

}  // namespace vt
