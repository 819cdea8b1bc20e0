#pragma once
// A private Xvfb for one test: started on a free display number, ready once it accepts
// connections, stopped when the object goes.

#include <sys/types.h>

#include <string>

namespace vt::test {

class XvfbServer {
  public:
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    static bool Installed();
    // False when no server could be started.
    bool Running() const { return pid_ > 0; }
    // ":<number>"
    const std::string& Display() const { return display_; }

  private:
    bool StartOn(int number);

    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace vt::test
