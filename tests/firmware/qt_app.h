#pragma once
// The one Qt application object the event-loop tests need.

#include <QCoreApplication>

namespace vt::firmware::test {

inline void EnsureCoreApplication() {
    if (QCoreApplication::instance() != nullptr) return;
    static int argc = 1;
    static char name[] = "test_firmware";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

}  // namespace vt::firmware::test
