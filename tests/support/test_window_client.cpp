// A minimal X client for the watcher tests: shows one top-level window carrying its own process
// id, prints "ready" once it is shown, and exits on a line from stdin (or after 20 s).
//   --late-pid        set _NET_WM_PID only a moment after the window is shown (and "ready")
//   --machine NAME    name NAME as the client's machine (WM_CLIENT_MACHINE)

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void SetPid(Display* display, Window window) {
    const unsigned long pid = static_cast<unsigned long>(::getpid());
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
}

}  // namespace

int main(int argc, char** argv) {
    bool latePid = false;
    std::string machine;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--late-pid") == 0) latePid = true;
        if (std::strcmp(argv[i], "--machine") == 0 && i + 1 < argc) machine = argv[++i];
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 100, 100, 0, 0, 0);
    if (!machine.empty()) {
        XTextProperty text{};
        char* name = machine.data();
        XStringListToTextProperty(&name, 1, &text);
        XSetWMClientMachine(display, window, &text);
        XFree(text.value);
    }
    if (!latePid) SetPid(display, window);
    XMapWindow(display, window);
    XSync(display, False);
    std::puts("ready");
    std::fflush(stdout);
    if (latePid) {
        ::usleep(300 * 1000);
        SetPid(display, window);
        XSync(display, False);
    }
    pollfd in{STDIN_FILENO, POLLIN, 0};
    ::poll(&in, 1, 20000);
    XCloseDisplay(display);
    return 0;
}
