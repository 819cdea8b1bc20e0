#pragma once
// A private system bus and session bus (dbus-daemon with a config of their own, sockets in a
// private folder) with python3-dbusmock standing in for the desktop: the login manager's template
// on the system bus with one login session, and GNOME's screen saver template on the session bus.
// The environment of this process (and of the processes it starts) points at the two buses, so
// Qt's system and session bus connections reach them. Create it before the application object
// (which may connect to the session bus) and before anything else in the process uses D-Bus: it
// makes the application object itself once the buses run. Every process it starts runs in a
// process group of its own and ends with it.

#include <sys/types.h>

#include <QString>
#include <filesystem>
#include <vector>

namespace vt::test {

class PrivateDesktopBus {
  public:
    // The login session's id, also set as XDG_SESSION_ID.
    static constexpr const char* kSessionId = "c1";

    explicit PrivateDesktopBus(const std::filesystem::path& folder);
    ~PrivateDesktopBus();
    PrivateDesktopBus(const PrivateDesktopBus&) = delete;
    PrivateDesktopBus& operator=(const PrivateDesktopBus&) = delete;

    // Whether both buses and both stand-ins came up (the error says what did not).
    bool Ready() const { return error_.isEmpty(); }
    const QString& Error() const { return error_; }

    // The login manager announces sleep (true) or the resume (false).
    bool PrepareForSleep(bool start);
    // The login manager asks the session to lock or unlock.
    bool LockSession(bool lock);
    // The screen saver becomes active or inactive.
    bool ScreenSaverActive(bool active);

  private:
    // Starts `argv` in a process group of its own; false with error_ set.
    bool Start(const std::vector<std::string>& argv);
    // Starts a bus with its socket in `folder`; its address, empty when it did not come up.
    std::string StartBus(const std::filesystem::path& folder, const std::string& name);
    bool WaitForName(bool system, const QString& name);

    std::vector<pid_t> processes_;
    QString error_;
};

}  // namespace vt::test
