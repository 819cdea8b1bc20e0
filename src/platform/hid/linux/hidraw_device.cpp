/*
 * Wraps one hidraw descriptor: reads are driven by a socket notifier, while writes, feature
 * reports and string descriptors are synchronous calls. StartReading installs the handlers but
 * leaves the notifier off; checking the device out first drains stale reports and then turns it
 * on. Close ends both the notifier and the descriptor, and fd_ at -1 afterwards makes the report
 * methods fail instead of touching a closed descriptor.
 */
#include "platform/hid/linux/hidraw_device.h"

#include <fcntl.h>
#include <linux/hidraw.h>
#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

namespace vt::hid {
namespace {

constexpr std::size_t kMaxReport = 4096;  // the kernel's own bound for one hidraw report

}  // namespace

HidrawDevice::HidrawDevice(HidDeviceInfo info, int fd, std::string devNode, std::string usbNode)
    : HidDevice(std::move(info)),
      fd_(fd),
      devNode_(std::move(devNode)),
      usbNode_(std::move(usbNode)) {}

HidrawDevice::~HidrawDevice() {
    Close();
}

void HidrawDevice::StartReading(InputHandler onInput, GoneHandler onGone) {
    onInput_ = std::move(onInput);
    onGone_ = std::move(onGone);
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    // A QSocketNotifier starts out enabled, so it is switched off at once; otherwise reports would
    // be delivered before a check-out.
    notifier_->setEnabled(false);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { ReadAvailable(true); });
}

void HidrawDevice::OnCheckOutChanged(bool checkedOut) {
    if (!notifier_) return;
    // The drain must come before enabling, or the first activation would deliver reports queued
    // while nobody held the device.
    if (checkedOut) ReadAvailable(false);
    notifier_->setEnabled(checkedOut && fd_ >= 0);
}

void HidrawDevice::ReadAvailable(bool deliver) {
    std::array<std::uint8_t, kMaxReport> buffer{};
    // Bounded: a node that keeps delivering is served again on the next activation.
    for (int i = 0; i < 64 && fd_ >= 0; ++i) {
        // Each read of a hidraw node returns one report. fd_ is tested again every round because a
        // handler may have led to Close.
        const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
        if (n <= 0) {  // ENODEV, EIO or end of file: the device is gone
            // While draining at check-out the notifier, once enabled, reports it from the loop.
            if (!deliver) return;
            // A dead node stays readable and would fire without end, so the notifier is stopped
            // before the handler runs. The handler may close this device, hence the immediate
            // return.
            if (notifier_) notifier_->setEnabled(false);
            if (onGone_) onGone_(*this);
            return;
        }
        const auto bytes = std::span<const std::uint8_t>(buffer.data(), static_cast<size_t>(n));
        if (!deliver) continue;
        // n is at least 1 here, so bytes[0] exists. The bytes 09 01 02 are delivered as id 9 with
        // data 01 02 when reports are numbered, else as id 0 with all three bytes.
        if (Info().numberedReports)
            onInput_(*this, bytes[0], bytes.subspan(1));
        else
            onInput_(*this, 0, bytes);
    }
}

int HidrawDevice::DoWriteOutputReport(std::span<const std::uint8_t> report) {
    if (fd_ < 0) return -1;
    ssize_t n;
    do n = ::write(fd_, report.data(), report.size());
    while (n < 0 && errno == EINTR);
    return n < 0 ? -1 : static_cast<int>(n);
}

bool HidrawDevice::DoGetFeatureReport(std::span<std::uint8_t> report) {
    if (fd_ < 0 || report.size() > kMaxReport) return false;
    // Working on a copy leaves the caller's bytes untouched when the ioctl fails. The first byte
    // carries the id of the wanted report into the call.
    std::vector<std::uint8_t> buffer(report.begin(), report.end());
    const int n = ::ioctl(fd_, HIDIOCGFEATURE(buffer.size()), buffer.data());
    if (n < 1) return false;
    // A shorter answer leaves the rest of the caller's buffer zero.
    std::fill(report.begin(), report.end(), 0);
    std::memcpy(report.data(), buffer.data(), std::min<std::size_t>(n, report.size()));
    return true;
}

bool HidrawDevice::DoSetFeatureReport(std::span<const std::uint8_t> report) {
    if (fd_ < 0 || report.size() > kMaxReport) return false;
    std::vector<std::uint8_t> buffer(report.begin(), report.end());
    return ::ioctl(fd_, HIDIOCSFEATURE(buffer.size()), buffer.data()) >= 0;
}

std::optional<QString> HidrawDevice::DoGetStringDescriptor(int index) {
    if (usbNode_.empty()) return std::nullopt;
    const int usb = ::open(usbNode_.c_str(), O_RDWR | O_CLOEXEC);
    if (usb < 0) return std::nullopt;
    std::array<std::uint8_t, 255> buffer{};
    usbdevfs_ctrltransfer transfer{};
    transfer.bRequestType = 0x80;  // device to host, standard, device
    transfer.bRequest = 6;         // GET_DESCRIPTOR
    // The descriptor type, 3 for a string, sits in the high byte and the index in the low one:
    // index 2 gives 0x0302.
    transfer.wValue = static_cast<std::uint16_t>((3 << 8) | index);
    transfer.wIndex = 0x0409;
    transfer.wLength = buffer.size();
    // In milliseconds; the caller's thread can be blocked that long.
    transfer.timeout = 1000;
    transfer.data = buffer.data();
    const int n = ::ioctl(usb, USBDEVFS_CONTROL, &transfer);
    ::close(usb);
    if (n < 2 || buffer[1] != 3) return std::nullopt;
    // Neither the received count nor the length the device declares is relied on alone; the
    // smaller one bounds the loop. With both at 8, the two header bytes are skipped and three
    // UTF-16 units are read, low byte first. An odd last byte is dropped.
    const int length = std::min<int>(n, buffer[0]);
    QString text;
    for (int i = 2; i + 1 < length; i += 2)
        text.append(QChar(static_cast<char16_t>(buffer[i] | (buffer[i + 1] << 8))));
    return text;
}

void HidrawDevice::OnUnplugged() {
    Close();
}

void HidrawDevice::Close() {
    // The notifier may be the one whose signal is running: let the event loop delete it.
    if (notifier_) {
        notifier_->setEnabled(false);
        notifier_.release()->deleteLater();
    }
    // The notifier is stopped before this point, so it never watches a number the system may hand
    // out again. Resetting fd_ makes a second Close, such as the destructor's after an unplug, do
    // nothing.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace vt::hid
