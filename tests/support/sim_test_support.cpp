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

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

void PumpFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

std::vector<TraceLine> ParseTrace(const std::string& text) {
    std::vector<TraceLine> lines;
    std::istringstream input(text);
    std::string row;
    while (std::getline(input, row)) {
        std::istringstream fields(row);
        TraceLine line;
        std::string hex;
        fields >> line.ms >> line.device >> line.kind >> line.reportId;
        // The hex field may be empty; a failure mark follows it.
        std::string rest;
        while (fields >> rest) {
            if (rest == "!")
                line.failed = true;
            else
                hex = rest;
        }
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            line.bytes.push_back(
                static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        lines.push_back(std::move(line));
    }
    return lines;
}

void MemoryTrace::OnTransfer(const hid::HidDevice& device, hid::TraceKind kind,
                             std::span<const std::uint8_t> report, bool ok) {
    text_ += hid::FormatTraceLine(clock_.elapsed(), hid::TraceDeviceName(device), kind, report, ok);
    text_ += '\n';
}

}  // namespace vt::test
