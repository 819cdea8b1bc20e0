#include "platform/hid/hid_trace.h"

#include <cstdio>

#include "platform/atomic_file.h"
#include "platform/hid/hid_device.h"

namespace vt::hid {

std::string TraceDeviceName(const HidDevice& device) {
    const HidDeviceInfo& info = device.Info();
    if (info.vendorId == 0x3938 && info.productId == 0x1130)
        return info.usagePage == 0x01FF ? "keyboard-boot" : "keyboard";
    if (info.vendorId == 0x3938 && info.productId == 0x1131) return "mousepad";
    if (info.vendorId == 0x062A && info.productId == 0x32AB) return "mousepad-boot";
    char name[16];
    std::snprintf(name, sizeof name, "%04x:%04x", info.vendorId, info.productId);
    return name;
}

std::string FormatTraceLine(std::int64_t ms, const std::string& device, TraceKind kind,
                            std::span<const std::uint8_t> report, bool ok) {
    static constexpr const char* kKinds[] = {"out", "in", "fget", "fset"};
    std::string line = std::to_string(ms) + ' ' + device + ' ' + kKinds[static_cast<int>(kind)] +
                       ' ' + std::to_string(report.empty() ? 0 : report[0]) + ' ';
    static constexpr char kHex[] = "0123456789abcdef";
    for (std::size_t i = 1; i < report.size(); ++i) {
        line += kHex[report[i] >> 4];
        line += kHex[report[i] & 15];
    }
    if (!ok) line += " !";
    return line;
}

HidTraceFile::HidTraceFile(std::filesystem::path path, QObject* parent)
    : QObject(parent), path_(std::move(path)) {
    clock_.start();
    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(250);
    connect(&flushTimer_, &QTimer::timeout, this, &HidTraceFile::Flush);
}

HidTraceFile::~HidTraceFile() {
    Flush();
}

void HidTraceFile::OnTransfer(const HidDevice& device, TraceKind kind,
                              std::span<const std::uint8_t> report, bool ok) {
    text_ += FormatTraceLine(clock_.elapsed(), TraceDeviceName(device), kind, report, ok);
    text_ += '\n';
    if (!flushTimer_.isActive()) flushTimer_.start();
}

bool HidTraceFile::Flush() {
    flushTimer_.stop();
    return WriteFileAtomic(path_, text_);
}

}  // namespace vt::hid
