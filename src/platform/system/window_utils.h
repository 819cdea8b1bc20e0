#pragma once
// Window helpers.

#include <QString>

class QWidget;

namespace vt {

// Shows the window (restored when minimised), raises it and asks for it to become the active
// window unless it already is. True when the window is visible afterwards.
bool BringWindowToFront(QWidget* window);

// The folder chooser, starting at `initial`. True and `path` set when a folder was chosen.
bool BrowseForFolder(QString& path, const QString& initial, QWidget* parent = nullptr);

// Lets a window message through the filter that guards windows from lower-integrity senders.
// There is no such filter here: always false (nothing done).
inline bool AllowWindowMessage(unsigned /*message*/, bool /*allow*/) {
    return false;
}

// Double buffering of a control and its children: every widget is double-buffered already.
inline void SetDoubleBuffered(QWidget* /*widget*/, bool /*on*/) {}

}  // namespace vt
