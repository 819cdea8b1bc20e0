#pragma once
// The display platform the program asks Qt for. The skinned window places itself, the game
// watcher reads other programs' windows, and key repeat, lock keys and key capture talk to the
// X server; a native Wayland client can do none of that. So in a Wayland session that also
// offers X11 (XWayland) the program runs on X11, and only where no X11 is available on Wayland,
// telling the user once what is missing there. A platform the user chose is always kept.

#include <QString>

namespace vt {

// The Qt platform name to set before the application starts; empty to leave Qt's choice.
QString ChooseQtPlatform(bool userChosePlatform, bool hasWayland, bool hasX11);

// The same from this process's environment (QT_QPA_PLATFORM, WAYLAND_DISPLAY, DISPLAY).
QString ChooseQtPlatformFromEnvironment();

// When the running application is a native Wayland client and the user has not been told yet
// (a marker in the user's cache folder), shows what is unavailable there.
void TellOnceAboutWayland();

}  // namespace vt
