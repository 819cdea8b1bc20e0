/*
 * Checks the bytes of the packets built for both bootloader kinds and the tests that decide
 * whether a HID interface may be claimed. The packet tests compare single bytes with values worked
 * out by hand, so a change of layout, byte order or checksum shows at once. The claim tests start
 * from a description that is accepted and spoil one property at a time, which proves that each
 * property counts by itself.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "firmware/kind1_packet.h"
#include "firmware/kind2_packet.h"
#include "platform/hid/usb_ids.h"

namespace vt::firmware {
namespace {

TEST(Kind1Packet, RequestBytes) {
    const std::uint8_t data[3] = {0x10, 0x20, 0x30};
    const auto p = kind1::BuildPacket(kind1::kWrite, 0x8123, data);
    // A request starts with 5, the command and byte 2, then the address with its low byte first,
    // the data length and the data. Address 0x8123 gives 0x23, 0x81. Unused bytes are zero, and
    // byte 63 holds the low byte of the sum.
    EXPECT_EQ(p[0], 5);
    EXPECT_EQ(p[1], 130);
    EXPECT_EQ(p[2], 0);
    EXPECT_EQ(p[3], 0x23);
    EXPECT_EQ(p[4], 0x81);
    EXPECT_EQ(p[5], 3);
    EXPECT_EQ(p[6], 0x10);
    EXPECT_EQ(p[8], 0x30);
    EXPECT_EQ(p[9], 0);
    // 5 + 130 + 0x23 + 0x81 + 3 + 0x10 + 0x20 + 0x30 = 0x18E.
    EXPECT_EQ(p[63], 0x8E);

    const auto restart = kind1::BuildPacket(kind1::kRestart, 0);
    // A restart carries 50 in byte 2, where a write has 0, and it counts in the sum: 5 + 132 + 50
    // = 187, which still fits in one byte.
    EXPECT_EQ(restart[2], 50);
    EXPECT_EQ(restart[63], static_cast<std::uint8_t>(5 + 132 + 50));

    const std::vector<std::uint8_t> tooMuch(60, 1);
    // Data starts at byte 6 and must stop before the checksum in byte 63, so at most 57 bytes fit
    // and a longer input is cut.
    EXPECT_EQ(kind1::BuildPacket(kind1::kWrite, 0, tooMuch)[5], 57);
}

// Describes the keyboard before the update; ClaimTest takes it as first argument and compares
// candidates with it.
BootloaderHidInfo Keyboard() {
    BootloaderHidInfo info;
    info.pluggedIn = true;
    info.vendorId = hid::kVendorId;
    info.productId = hid::kKeyboardProductId;
    info.usagePage = hid::kKeyboardUsagePage;
    info.usage = hid::kKeyboardUsagePage;
    info.busIdentity = "1-3";
    return info;
}

BootloaderHidInfo Kind1Interface() {
    // Starting from Keyboard() gives both descriptions the same vendor, product and bus identity,
    // which the claim needs.
    BootloaderHidInfo info = Keyboard();
    info.usagePage = hid::kKeyboardBootUsagePage;
    info.usage = 1;
    info.inputReportLength = 64;
    info.outputReportLength = 64;
    info.inputReportIds = {3, 5};
    info.outputReportIds = {5};
    return info;
}

TEST(Kind1Packet, ClaimTestNeedsEveryProperty) {
    EXPECT_TRUE(kind1::ClaimTest(Keyboard(), Kind1Interface()));
    // Input IDs {3, 5} are accepted but {3} is not, so 5 must be among them while other IDs do no
    // harm.
    const std::vector<std::pair<const char*, std::function<void(BootloaderHidInfo&)>>> changes = {
        {"unplugged", [](BootloaderHidInfo& i) { i.pluggedIn = false; }},
        {"vendor", [](BootloaderHidInfo& i) { i.vendorId = hid::kVendorId + 1; }},
        {"product", [](BootloaderHidInfo& i) { i.productId = hid::kMousePadProductId; }},
        {"usage page", [](BootloaderHidInfo& i) { i.usagePage = hid::kKeyboardUsagePage; }},
        {"usage", [](BootloaderHidInfo& i) { i.usage = 2; }},
        {"input length", [](BootloaderHidInfo& i) { i.inputReportLength = 65; }},
        {"output length", [](BootloaderHidInfo& i) { i.outputReportLength = 37; }},
        {"bus identity", [](BootloaderHidInfo& i) { i.busIdentity = "1-4"; }},
        {"input report id", [](BootloaderHidInfo& i) { i.inputReportIds = {3}; }},
        {"output report id", [](BootloaderHidInfo& i) { i.outputReportIds = {}; }},
    };
    for (const auto& [what, change] : changes) {
        // A fresh copy each time keeps exactly one property wrong.
        BootloaderHidInfo candidate = Kind1Interface();
        change(candidate);
        EXPECT_FALSE(kind1::ClaimTest(Keyboard(), candidate)) << what;
    }
    // The first argument is checked too: an unplugged keyboard can't vouch for a candidate.
    BootloaderHidInfo gone = Keyboard();
    gone.pluggedIn = false;
    EXPECT_FALSE(kind1::ClaimTest(gone, Kind1Interface()));
}

TEST(Kind2Packet, ReportBytes) {
    const std::uint8_t value[2] = {0x53, 0x07};
    const auto r = kind2::BuildRegisterWrite(kind2::kTiming, value);
    const std::vector<std::uint8_t> head(r.begin(), r.begin() + 7);
    // After the leading 0 and the bytes 0xF0, 0xCC come the register, the value's length and the
    // value.
    EXPECT_EQ(head, (std::vector<std::uint8_t>{0, 0xF0, 0xCC, 0x18, 2, 0x53, 0x07}));
    // 1875 is 0x0753, sent with its low byte first as 0x53, 0x07.
    EXPECT_EQ(kind2::TimingValue(1875), (std::array<std::uint8_t, 2>{0x53, 0x07}));

    // The value is the address minus 0xC000 in 16 bits, low byte first: 0xF7E0 gives 0x37E0. An
    // address below the base wraps, so 0x1234 gives 0x5234.
    EXPECT_EQ(kind2::AddressValue(0xC000), (std::array<std::uint8_t, 2>{0x00, 0x00}));
    EXPECT_EQ(kind2::AddressValue(0xF7E0), (std::array<std::uint8_t, 2>{0xE0, 0x37}));
    EXPECT_EQ(kind2::AddressValue(0x1234), (std::array<std::uint8_t, 2>{0x34, 0x52}));

    // Unlike AddressValue, a read carries the address unshifted: 0xC020 becomes 0x20, 0xC0,
    // followed by the length 32.
    const auto read = kind2::BuildRead(0xC020);
    EXPECT_EQ(std::vector<std::uint8_t>(read.begin(), read.begin() + 5),
              (std::vector<std::uint8_t>{0, 0xF1, 0x20, 0xC0, 32}));
}

// This claim looks at the candidate alone; no earlier device or bus identity is passed in.
TEST(Kind2Packet, ClaimTest) {
    BootloaderHidInfo info;
    info.pluggedIn = true;
    info.vendorId = hid::kPadBootVendorId;
    info.productId = hid::kPadBootProductId;
    info.usagePage = hid::kMousePadUsagePage;
    info.usage = 0;
    info.inputReportLength = 37;
    info.outputReportLength = 37;
    EXPECT_TRUE(kind2::ClaimTest(info));
    const std::vector<std::function<void(BootloaderHidInfo&)>> changes = {
        [](BootloaderHidInfo& i) { i.pluggedIn = false; },
        [](BootloaderHidInfo& i) { i.vendorId = hid::kVendorId; },
        [](BootloaderHidInfo& i) { i.productId = hid::kMousePadProductId; },
        [](BootloaderHidInfo& i) { i.usagePage = hid::kKeyboardUsagePage; },
        [](BootloaderHidInfo& i) { i.usage = hid::kMousePadUsagePage; },
        [](BootloaderHidInfo& i) { i.inputReportLength = 64; },
        [](BootloaderHidInfo& i) { i.outputReportLength = 36; },
    };
    for (std::size_t k = 0; k < changes.size(); ++k) {
        BootloaderHidInfo candidate = info;
        changes[k](candidate);
        EXPECT_FALSE(kind2::ClaimTest(candidate)) << k;
    }
}

}  // namespace
}  // namespace vt::firmware
