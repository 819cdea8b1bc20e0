#include "app/display_platform.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>

#include "app/plain_message.h"
#include "ui/lang/lang_text.h"

namespace vt {

namespace {

constexpr int kWaylandNoticeRow = 330;

bool EnvironmentHas(const char* name) {
    return !qEnvironmentVariableIsEmpty(name);
}

}  // namespace

QString ChooseQtPlatform(bool userChosePlatform, bool hasWayland, bool hasX11) {
    if (userChosePlatform || !hasWayland) return {};
    return hasX11 ? QStringLiteral("xcb") : QStringLiteral("wayland");
}

QString ChooseQtPlatformFromEnvironment() {
    return ChooseQtPlatform(EnvironmentHas("QT_QPA_PLATFORM"), EnvironmentHas("WAYLAND_DISPLAY"),
                            EnvironmentHas("DISPLAY"));
}

void TellOnceAboutWayland() {
    if (!QGuiApplication::platformName().startsWith(QStringLiteral("wayland"))) return;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                           QStringLiteral("/VarkossTallyhall");
    QFile marker(folder + QStringLiteral("/wayland-notice-shown"));
    if (marker.exists()) return;
    // A notice, not a modal box: start-up goes on, and the box comes up with the event loop.
    ShowPlainNotice(LangText(kWaylandNoticeRow));
    // Without the marker the notice comes again at the next start, which is all that is lost.
    if (QDir().mkpath(folder)) marker.open(QIODevice::WriteOnly);
}

}  // namespace vt
