/*
 * Examines the desktop and the devices and reports the results as a list of findings. RunDoctor
 * passes one vector through the checks in turn; they append to it and read nothing the others left
 * there, so their order matters only for the output. The two print functions take the finished
 * list and give the exit status: 1 as soon as one finding is a Problem, while a Note leaves it at
 * 0. Repairs are suggested as text and not carried out.
 */
#include "cli/doctor.h"

#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "platform/foreground/x_connection.h"
#include "platform/guard/instance_guard.h"
#include "platform/guard/instance_messages.h"
#include "platform/program_folders.h"
#include "platform/session/session_events.h"

// After Qt: Xlib's macros (None, Bool ...) would clash with names in Qt's headers.
#include <X11/Xlib.h>

namespace vt::cli {
namespace {

namespace fs = std::filesystem;
using Level = Finding::Level;

// RuleFix looks for this exact name in the system's rule folders and uses it again in the copy
// command, so it has to match the name the rule file is installed under.
constexpr const char* kRuleName = "70-varkoss-tallyhall.rules";

// A sysfs attribute is one line with a line break, which getline drops. A missing file leaves the
// value empty, and IsOurs takes that as not ours, so callers need no check of their own.
std::string ReadAttribute(const fs::path& file) {
    std::ifstream in(file);
    std::string value;
    std::getline(in, value);
    return value;
}

// A USB device of ours: the keyboard and mouse pad's vendor, or the mouse pad's bootloader.
bool IsOurs(const std::string& vendor, const std::string& product) {
    return vendor == "3938" || (vendor == "062a" && product == "32ab");
}

// The USB device a sysfs device belongs to: the nearest folder upwards with an idVendor.
fs::path UsbDeviceOf(fs::path dir) {
    // Stops before the root. An empty path skips the loop, so a failed canonical() in CheckDevices
    // ends up as "no USB device".
    for (; !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
        if (fs::exists(dir / "idVendor")) return dir;
    return {};
}

// A rule that is already in a system folder only needs loading again and the devices replugging;
// the copy step is added when neither folder has it.
std::string RuleFix(const std::string& programFolder) {
    const std::string apply = "sudo udevadm control --reload-rules && sudo udevadm trigger";
    if (fs::exists(fs::path("/usr/lib/udev/rules.d") / kRuleName) ||
        fs::exists(fs::path("/etc/udev/rules.d") / kRuleName))
        return apply + ", then unplug and replug the devices";
    // For a tool in /opt/app/bin this becomes /opt/app/lib/udev/rules.d once normalised.
    fs::path rule = fs::path(programFolder) / ".." / "lib/udev/rules.d" / kRuleName;
    // The last resort is relative to the folder the printed command is run in, and whether the
    // file exists there is not tested.
    if (!fs::exists(rule)) rule = fs::path("tools/udev") / kRuleName;
    return "sudo cp " + rule.lexically_normal().string() + " /etc/udev/rules.d/ && " + apply;
}

// Works in two passes: the first counts our devices on USB, the second tests the hidraw nodes that
// belong to them. This tells an unplugged device, a Note, from one that is plugged in but closed
// to the user, a Problem. Adds one finding, and a second when the mouse pad is in its bootloader.
void CheckDevices(const std::string& programFolder, std::vector<Finding>& out) {
    std::error_code ec;
    int onUsb = 0;
    bool bootloader = false;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception. The folder also lists USB interfaces, which have no idVendor and drop out at
    // IsOurs.
    for (const auto& entry : fs::directory_iterator("/sys/bus/usb/devices", ec)) {
        const std::string vendor = ReadAttribute(entry.path() / "idVendor");
        const std::string product = ReadAttribute(entry.path() / "idProduct");
        if (!IsOurs(vendor, product)) continue;
        ++onUsb;
        // The vendor alone is enough here: IsOurs lets 062a through only with product 32ab.
        bootloader = bootloader || vendor == "062a";
    }
    if (onUsb == 0) {
        out.push_back({Level::Note, "devices", "no keyboard or mouse pad of ours on USB", {}});
        return;
    }
    std::vector<std::string> blocked;
    int reachable = 0;
    for (const auto& entry : fs::directory_iterator("/sys/class/hidraw", ec)) {
        // The class entry's device is a symbolic link; the resolved path is the one that has the
        // USB device among its parents.
        const fs::path usb = UsbDeviceOf(fs::canonical(entry.path() / "device", ec));
        if (usb.empty() ||
            !IsOurs(ReadAttribute(usb / "idVendor"), ReadAttribute(usb / "idProduct")))
            continue;
        const std::string node = "/dev/" + entry.path().filename().string();
        // Reading and writing are tested together, so a node that can only be read counts as
        // blocked.
        if (::access(node.c_str(), R_OK | W_OK) == 0)
            ++reachable;
        else
            blocked.push_back(node);
    }
    if (!blocked.empty())
        out.push_back({Level::Problem, "device access",
                       std::to_string(blocked.size()) + " hidraw node(s) not accessible to you (" +
                           blocked.front() + "...): the udev rule is missing or not applied",
                       RuleFix(programFolder)});
    else
        out.push_back({Level::Ok,
                       "device access",
                       std::to_string(reachable) + " hidraw node(s) of ours accessible",
                       {}});
    if (bootloader)
        out.push_back({Level::Problem, "bootloader",
                       "the mouse pad waits in its bootloader: a firmware update was interrupted",
                       "vtctl firmware mousepad FILE --yes"});
}

// An XEmbed tray (the older kind, which Qt uses where no StatusNotifier host runs): the owner of
// the display's system-tray selection.
bool XEmbedTrayRuns() {
    if (!std::getenv("DISPLAY")) return false;
    const XConnection x{std::string()};
    if (!x.Usable()) return false;
    Display* display = x.Display();
    const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(display));
    // For screen 0 the name is _NET_SYSTEM_TRAY_S0. False lets the server create a missing atom,
    // so the owner can be asked either way, and None then means that no tray runs.
    const Atom atom = XInternAtom(display, selection.c_str(), False);
    return XGetSelectionOwner(display, atom) != None;
}

// Either kind of tray is enough for Ok, and X is asked only when the bus has no watcher. The bus
// state is looked at again only to choose the wording of the failure.
void CheckTray(std::vector<Finding>& out) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The order of the tests matters: the service is looked up only over a connection that exists.
    if (bus.isConnected() && bus.interface()->isServiceRegistered("org.kde.StatusNotifierWatcher"))
        out.push_back({Level::Ok, "tray", "a tray host (StatusNotifier watcher) runs", {}});
    else if (XEmbedTrayRuns())
        out.push_back({Level::Ok, "tray", "a tray host (XEmbed system tray) runs", {}});
    else if (!bus.isConnected())
        out.push_back({Level::Problem, "tray",
                       "no session bus and no X system tray: the tray icon "
                       "cannot show",
                       "start the program again to bring up its window, or run it in a desktop "
                       "session with a notification area"});
    else
        out.push_back({Level::Problem, "tray", "no tray host on the session bus or the X display",
                       "install a tray extension (e.g. AppIndicator support) or start the program "
                       "again to bring up its window"});
}

// Goes by whether the two variables are set, not by their values. Both set is tested first, since
// either single test would match it too. No session at all is only a Note, so doctor can still
// exit 0 in a remote shell.
void CheckSession(std::vector<Finding>& out) {
    const bool x11 = std::getenv("DISPLAY") != nullptr;
    const bool wayland = std::getenv("WAYLAND_DISPLAY") != nullptr;
    if (wayland && x11)
        out.push_back({Level::Note,
                       "session",
                       "Wayland with XWayland: the program runs on X11; windows of native Wayland "
                       "programs do not switch profiles",
                       {}});
    else if (wayland)
        out.push_back({Level::Problem, "session",
                       "pure Wayland: no window placing, game watcher, key repeat and lock-key "
                       "settings, or key capture",
                       "enable XWayland in the desktop (most do by default) and restart the "
                       "program"});
    else if (x11)
        out.push_back({Level::Ok, "session", "X11", {}});
    else
        out.push_back({Level::Note,
                       "session",
                       "no graphical session: the window cannot open; vtctl works",
                       {}});
}

// Adds an Ok or a Note but no Problem, so a system without logind does not change the exit status.
void CheckLoginManager(std::vector<Finding>& out) {
    if (SessionEvents::LoginManagerFound())
        out.push_back({Level::Ok,
                       "login manager",
                       "logind found: the devices get their settings back after sleep, and "
                       "their lights can go off while the screen is locked",
                       {}});
    else
        out.push_back({Level::Note,
                       "login manager",
                       "logind not found on the system bus: after sleep the devices get their "
                       "settings back only when they re-enumerate, and a lock is seen only through "
                       "a screen saver on the session bus",
                       {}});
}

void CheckConfigFolder(const std::string& programFolder, std::vector<Finding>& out) {
    const std::string config = ResolveProgramFolders(programFolder, UserConfigHome()).config;
    // A config folder that does not exist yet is judged by its nearest existing parent, where it
    // would have to be created: if /home/u/.config is there and the folder below it is not,
    // .config is tested. The fix names that parent, while the text names the config folder itself.
    fs::path existing = config;
    std::error_code ec;
    while (!existing.empty() && !fs::exists(existing, ec)) existing = existing.parent_path();
    if (!existing.empty() && ::access(existing.c_str(), W_OK) == 0)
        out.push_back({Level::Ok, "config folder", config + " writable", {}});
    else
        out.push_back({Level::Problem, "config folder", config + " is not writable for you",
                       "sudo chown -R \"$USER\" " + existing.string()});
}

void CheckGuardFolder(std::vector<Finding>& out) {
    const InstanceGuard guard(kInstanceGuardName);
    if (guard.HasFolder())
        out.push_back(
            {Level::Ok,
             "instance guard",
             "runtime folder " + fs::path(guard.LockPath().toStdString()).parent_path().string(),
             {}});
    else
        out.push_back({Level::Problem, "instance guard",
                       "no private runtime folder: a second start cannot reach the running program",
                       "log in through the display manager (it sets XDG_RUNTIME_DIR) or make "
                       "~/.cache a folder of yours"});
}

}  // namespace

// CheckDevices adds one or two findings and the other five checks add exactly one, so the list has
// six or seven.
std::vector<Finding> RunDoctor(const std::string& programFolder) {
    std::vector<Finding> out;
    CheckDevices(programFolder, out);
    CheckTray(out);
    CheckSession(out);
    CheckLoginManager(out);
    CheckConfigFolder(programFolder, out);
    CheckGuardFolder(out);
    return out;
}

int PrintFindings(const std::vector<Finding>& findings) {
    int status = 0;
    for (const Finding& f : findings) {
        // The marks are padded to seven characters so that the check names line up, and the fix is
        // indented to the same column.
        const char* mark = f.level == Level::Ok     ? "ok     "
                           : f.level == Level::Note ? "note   "
                                                    : "PROBLEM";
        std::cout << mark << " " << f.check << ": " << f.text << "\n";
        if (f.level == Level::Problem) {
            std::cout << "        fix: " << f.fix << "\n";
            status = 1;
        }
    }
    return status;
}

int PrintFindingsJson(const std::vector<Finding>& findings) {
    QJsonArray checks;
    int status = 0;
    for (const Finding& f : findings) {
        QJsonObject check{{"check", QString::fromStdString(f.check)},
                          {"text", QString::fromStdString(f.text)}};
        check["level"] = f.level == Level::Ok ? "ok" : f.level == Level::Note ? "note" : "problem";
        // The key is left out for the other levels, so a reader of the JSON has to expect it to be
        // missing.
        if (f.level == Level::Problem) {
            check["fix"] = QString::fromStdString(f.fix);
            status = 1;
        }
        checks.append(check);
    }
    // toJson gives indented text that already ends in a line break, so none is added.
    std::cout << QJsonDocument(QJsonObject{{"checks", checks}}).toJson().toStdString();
    return status;
}

}  // namespace vt::cli
