/*
 * Turns HID transfers into text lines and writes them to a file in batches. Each transfer is
 * formatted at once and added to a memory buffer, which a single-shot timer, a size limit or the
 * destructor empties through Flush. The clock starts with the trace file object, so times are
 * relative to that. The timer needs a running event loop; the other two ways do not.
 */
#include "platform/hid/hid_trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "platform/hid/hid_device.h"
#include "platform/hid/usb_ids.h"

namespace vt::hid {
namespace {

constexpr int kFlushDelayMs = 250;
// Written at once beyond this, so a busy trace never waits long in memory.
constexpr std::size_t kFlushBytes = 64u << 10;

}  // namespace

std::string TraceDeviceName(const HidDevice& device) {
    const HidDeviceInfo& info = device.Info();
    // The keyboard's two roles share one vendor and product id, so the usage page tells them
    // apart.
    if (info.vendorId == kVendorId && info.productId == kKeyboardProductId)
        return info.usagePage == kKeyboardBootUsagePage ? "keyboard-boot" : "keyboard";
    if (info.vendorId == kVendorId && info.productId == kMousePadProductId) return "mousepad";
    if (info.vendorId == kPadBootVendorId && info.productId == kPadBootProductId)
        return "mousepad-boot";
    // Four hex digits, a colon, four more and the terminator take 10 bytes, so the name always
    // fits.
    char name[16];
    std::snprintf(name, sizeof name, "%04x:%04x", info.vendorId, info.productId);
    return name;
}

std::string FormatTraceLine(std::int64_t ms, const std::string& device, TraceKind kind,
                            std::span<const std::uint8_t> report, bool ok) {
    // Indexed by the enum's value, so the order must match TraceKind.
    static constexpr const char* kKinds[] = {"out", "in", "fget", "fset"};
    // For example, a good Out transfer of bytes 05 0a ff to the mousepad at 12 ms gives "12
    // mousepad out 5 0aff". An empty report shows id 0 and no hex.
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

HidTraceFile::HidTraceFile(const std::filesystem::path& path, QObject* parent)
    : QObject(parent), fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644)) {
    struct stat info {};
    // Emptied through the open descriptor and not with O_TRUNC, so the file type is known first
    // and the check and the truncation concern the same file.
    if (fd_ >= 0 && ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode)) {
        if (::ftruncate(fd_, 0) != 0) std::perror(path.c_str());
    }
    if (fd_ < 0) std::perror(path.c_str());
    clock_.start();
    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(kFlushDelayMs);
    connect(&flushTimer_, &QTimer::timeout, this, &HidTraceFile::Flush);
}

HidTraceFile::~HidTraceFile() {
    // Must run before the close, while the descriptor can still take the waiting lines.
    Flush();
    if (fd_ >= 0) ::close(fd_);
}

void HidTraceFile::OnTransfer(const HidDevice& device, TraceKind kind,
                              std::span<const std::uint8_t> report, bool ok) {
    pending_ += FormatTraceLine(clock_.elapsed(), TraceDeviceName(device), kind, report, ok);
    pending_ += '\n';
    // A running timer is left alone; restarting it on every line would let steady traffic push the
    // write back again and again.
    if (pending_.size() >= kFlushBytes)
        Flush();
    else if (!flushTimer_.isActive())
        flushTimer_.start();
}

bool HidTraceFile::Flush() {
    flushTimer_.stop();
    bool ok = fd_ >= 0;
    std::string_view rest = pending_;
    while (ok && !rest.empty()) {
        const ssize_t n = ::write(fd_, rest.data(), rest.size());
        // A signal interrupted the write before any byte went out, so the same bytes are tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        // A write may take only part: after 60 of 100 bytes the loop goes on with the last 40. The
        // view points into `pending_`, which is therefore cleared only after the loop.
        if (ok) rest.remove_prefix(static_cast<std::size_t>(n));
    }
    pending_.clear();
    return ok;
}

}  // namespace vt::hid
