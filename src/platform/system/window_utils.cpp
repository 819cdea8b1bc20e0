/*
 * Brings the top-level window behind a widget to the front, and asks the user for a folder; a null
 * window or a dismissed dialog gives false.
 */
#include "platform/system/window_utils.h"

#include <QFileDialog>
#include <QWidget>

namespace vt {

bool BringWindowToFront(QWidget* window) {
    if (!window) return false;
    window = window->window();
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    if (!window->isActiveWindow()) window->activateWindow();
    return window->isVisible();
}

bool BrowseForFolder(QString& path, const QString& initial, QWidget* parent) {
    const QString chosen = QFileDialog::getExistingDirectory(parent, QString(), initial);
    // An empty result means the dialog was cancelled, and `path` stays untouched.
    if (chosen.isEmpty()) return false;
    path = chosen;
    return true;
}

}  // namespace vt
