/*
 * Gives a test binary its Qt core application, event-pumping waits and an in-memory HID trace.
 */
#include "support/sim_test_support.h"

#include <sstream>

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include "support/qt_app.h"

namespace vt::test {
namespace {

class QtEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { EnsureCoreApplication(); }
};

// Registered during static initialisation, before the tests run, so no main of its own is needed;
// GoogleTest takes ownership of the object.
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Asks once more, so a condition met by the last round of events still counts after the time
    // is up.
    return done();
}

void PumpFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void MemoryTrace::OnTransfer(const hid::HidDevice& device, hid::TraceKind kind,
                             std::span<const std::uint8_t> report, bool ok) {
    // Times count from the trace's construction, where the clock starts.
    text_ += hid::FormatTraceLine(clock_.elapsed(), hid::TraceDeviceName(device), kind, report, ok);
    text_ += '\n';
}

}  // namespace vt::test
