#pragma once
// The plain messages shown before any skinned window exists ("Application Init Fail!!" ...).

#include <QString>

namespace vt {

// A standard message box with the application title. Where no screen can show it (the offscreen
// and minimal platforms), the text goes to standard error instead of blocking on an unseen box.
void ShowPlainMessage(const QString& text);

// Closes the plain messages that are open (the program is ending).
void ClosePlainMessages();

// A warning the program goes on after: always a line on standard error, and a message box that
// waits for nothing, shown from the event loop where a screen can show it.
void ShowPlainNotice(const QString& text);

}  // namespace vt
