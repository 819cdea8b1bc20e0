/*
 * Collects a hidraw node's identity by walking up its sysfs path. The HID device's uevent file
 * must yield a vendor and product id, or the whole read fails. Everything else is optional: the
 * descriptor, and the USB parent's numbers, version and product name, which refine the defaults
 * taken from the HID device. Text attributes go through ReadAttribute, and ParseNumber turns the
 * numeric ones into values.
 */
#include "platform/hid/linux/sysfs_hid_info.h"

#include <charconv>
#include <string_view>

#include "platform/atomic_file.h"

namespace vt::hid {
namespace {

constexpr std::uintmax_t kMaxAttributeSize = 8192;

std::optional<std::string> ReadAttribute(const std::filesystem::path& path) {
    auto bytes = ReadFileBytes(path, kMaxAttributeSize);
    if (!bytes) return std::nullopt;
    std::string text(bytes->begin(), bytes->end());
    // Sysfs attributes end in a newline, which ParseNumber would reject as trailing text.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

std::optional<unsigned long> ParseNumber(std::string_view text, int base) {
    unsigned long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The whole text must be digits of the base: "12ab" in base 10 stops at 'a' and counts as no
    // number, not as 12.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// HID_ID=<bus>:<vendor>:<product>, each hexadecimal.
bool ParseHidId(std::string_view value, SysfsHidInfo& info) {
    const auto first = value.find(':');
    const auto second = value.find(':', first == std::string_view::npos ? 0 : first + 1);
    if (first == std::string_view::npos || second == std::string_view::npos) return false;
    // 0003:00003938:00001130 gives vendor 0x3938 and product 0x1130; the bus part is not parsed.
    // The fields are wider than 16 bits, so larger values are refused below instead of being cut.
    const auto vendor = ParseNumber(value.substr(first + 1, second - first - 1), 16);
    const auto product = ParseNumber(value.substr(second + 1), 16);
    if (!vendor || !product || *vendor > 0xFFFF || *product > 0xFFFF) return false;
    info.vendorId = static_cast<std::uint16_t>(*vendor);
    info.productId = static_cast<std::uint16_t>(*product);
    return true;
}

}  // namespace

std::optional<SysfsHidInfo> ReadSysfsHidInfo(const std::filesystem::path& hidrawSyspath) {
    // .../<hid device>/hidraw/hidrawN loses its last two parts. This works on the path's text
    // alone, so the caller has to pass the real device path and not a link from a class folder.
    const std::filesystem::path hidDir = hidrawSyspath.parent_path().parent_path();
    const auto uevent = ReadAttribute(hidDir / "uevent");
    if (!uevent) return std::nullopt;

    SysfsHidInfo info;
    bool haveId = false;
    // `rest` and `line` are views into `uevent`, which has to stay alive for the loop. The last
    // line has no newline after trimming, so `end` is npos and the line is all that remains.
    std::string_view rest = *uevent;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (line.starts_with("HID_ID=")) haveId = ParseHidId(line.substr(7), info);
        if (line.starts_with("HID_NAME=")) info.product = std::string(line.substr(9));
    }
    if (!haveId) return std::nullopt;
    info.busIdentity = hidDir.filename().string();

    if (auto descriptor = ReadFileBytes(hidDir / "report_descriptor", 4096))
        info.reportDescriptor = std::move(*descriptor);

    // The USB device is the parent of the interface that holds the HID device.
    const std::filesystem::path usbDir = hidDir.parent_path().parent_path();
    const auto busnum = ReadAttribute(usbDir / "busnum");
    const auto devnum = ReadAttribute(usbDir / "devnum");
    const auto bus = busnum ? ParseNumber(*busnum, 10) : std::nullopt;
    const auto dev = devnum ? ParseNumber(*devnum, 10) : std::nullopt;
    // Off USB these files are absent and the defaults stay: -1 for the numbers and the HID
    // folder's name as identity. Both numbers are needed, since together they name the usbfs node.
    if (bus && dev && *bus <= 255 && *dev <= 255) {
        info.busNumber = static_cast<int>(*bus);
        info.deviceNumber = static_cast<int>(*dev);
        // Bus 1, device 7 becomes "1-7". The HID interfaces of one USB device thereby share an
        // identity, which their folder names would not give them.
        info.busIdentity = std::to_string(*bus) + "-" + std::to_string(*dev);
        if (auto bcd = ReadAttribute(usbDir / "bcdDevice"))
            if (auto version = ParseNumber(*bcd, 16); version && *version <= 0xFFFF)
                info.version = static_cast<std::uint16_t>(*version);
        if (auto product = ReadAttribute(usbDir / "product"); product && !product->empty())
            info.product = *product;
    }
    return info;
}

}  // namespace vt::hid
