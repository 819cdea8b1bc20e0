/*
 * Shows messages as bare Qt boxes or, on a platform without a visible screen, as lines on standard
 * error. ShowPlainMessage blocks in the box's own event loop until it is closed, while
 * ShowPlainNotice returns at once.
 */
#include "plain_message.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

#include "app_state.h"

namespace vt {

namespace {

bool NoScreen() {
    const QString platform = QGuiApplication::platformName();
    return platform == "offscreen" || platform == "minimal";
}

void PrintMessage(const QString& text) {
    std::fprintf(stderr, "%s: %s\n", kApplicationTitle, text.toLocal8Bit().constData());
}

}  // namespace

void ShowPlainMessage(const QString& text) {
    if (NoScreen()) {
        PrintMessage(text);
        return;
    }
    QMessageBox::critical(nullptr, kApplicationTitle, text);
}

// done(0) also ends the nested event loop of a box that ShowPlainMessage is waiting in, so that
// call returns.
void ClosePlainMessages() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) box->done(0);
}

void ShowPlainNotice(const QString& text) {
    PrintMessage(text);
    if (NoScreen()) return;
    // Not modal: start-up and the requests go on while the box waits for its click.
    QTimer::singleShot(0, qApp, [text] {
        // The box has no parent to delete it, so WA_DeleteOnClose is what frees it.
        auto* box = new QMessageBox(QMessageBox::Warning, kApplicationTitle, text, QMessageBox::Ok);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::NonModal);
        box->show();
    });
}

}  // namespace vt
