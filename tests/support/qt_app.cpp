#include "support/qt_app.h"

#include <QApplication>

namespace vt::test {
namespace {

int argc = 1;
char name[] = "vt-test";
char* argv[] = {name, nullptr};

}  // namespace

// Both live for the whole test run: destroying them at exit would race the static destructors.
void EnsureApplication() {
    if (QCoreApplication::instance() != nullptr) return;
    new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
}

void EnsureCoreApplication() {
    if (QCoreApplication::instance() != nullptr) return;
    new QCoreApplication(argc, argv);
}

}  // namespace vt::test
