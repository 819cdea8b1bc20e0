#include "plain_message.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <cstdio>

#include "app_state.h"

namespace vt {

void ShowPlainMessage(const QString& text) {
    const QString platform = QGuiApplication::platformName();
    if (platform == "offscreen" || platform == "minimal") {
        std::fprintf(stderr, "%s: %s\n", kApplicationTitle, text.toLocal8Bit().constData());
        return;
    }
    QMessageBox::critical(nullptr, kApplicationTitle, text);
}

}  // namespace vt
