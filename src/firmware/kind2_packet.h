#pragma once
// The mouse pad bootloader's 37-byte output report (Request), its 36-byte reply (the input
// report's data: the request's command and parameters echoed, then the 32 bytes a read returns)
// and its claim test.

#include <array>
#include <cstdint>
#include <span>

#include "firmware/bootloader_hid_info.h"
#include "platform/hid/usb_ids.h"
#include "platform/wire/le_codec.h"

namespace vt::firmware::kind2 {

inline constexpr std::uint16_t kVendorId = hid::kPadBootVendorId;
inline constexpr std::uint16_t kProductId = hid::kPadBootProductId;
inline constexpr std::uint16_t kUsagePage = hid::kMousePadUsagePage;
inline constexpr std::uint16_t kUsage = 0;
inline constexpr std::size_t kReportSize = 37;
inline constexpr std::size_t kReplySize = 36;
inline constexpr std::size_t kMaxData = 32;

enum Command : std::uint8_t {
    kRegisterWrite = 0xF0,
    kErase = 0xEF,
    kRead = 0xF1,
    kRestart = 0xBB,
};

enum Register : std::uint8_t {
    kWriteEnable = 0xCE,
    kTiming = 0xCC,
    kAddress = 0xC8,
    kData = 0xCA,
};

inline constexpr std::uint8_t kRegisterWriteTag = 0x18;
inline constexpr std::uint16_t kEraseTiming = 1875;
inline constexpr std::uint16_t kProgramTiming = 480;

// Program region: image addresses 0xC000..0xF7FF, flash offset 0 at 0xC000.
inline constexpr std::uint32_t kRegionStart = 0xC000;
inline constexpr std::uint32_t kRegionEnd = 0xF800;
inline constexpr std::uint32_t kPageSize = 512;
inline constexpr std::uint32_t kWriteSize = 32;

struct Request {
    static constexpr std::size_t kSize = kReportSize;

    std::uint8_t reportId = 0;
    std::uint8_t command = 0;
    std::array<std::uint8_t, 3> parameters{};
    std::array<std::uint8_t, kMaxData> data{};

    template <class Io, class Self>
    static constexpr void Fields(Io& io, Self& self) {
        io.Field(self.reportId);
        io.Field(self.command);
        io.Field(self.parameters);
        io.Field(self.data);
    }
};
static_assert(wire::SizeOf<Request>() == kReportSize);

struct Reply {
    static constexpr std::size_t kSize = kReplySize;

    std::uint8_t command = 0;
    std::array<std::uint8_t, 3> parameters{};
    std::array<std::uint8_t, kMaxData> data{};  // a read's bytes

    template <class Io, class Self>
    static constexpr void Fields(Io& io, Self& self) {
        io.Field(self.command);
        io.Field(self.parameters);
        io.Field(self.data);
    }
};
static_assert(wire::SizeOf<Reply>() == kReplySize);

using Report = std::array<std::uint8_t, kReportSize>;
using ReplyBytes = std::array<std::uint8_t, kReplySize>;

inline Request ReadRequest(const Report& report) {
    return wire::ReadRecord<Request>(report);
}
inline Reply ReadReply(const ReplyBytes& reply) {
    return wire::ReadRecord<Reply>(reply);
}

Report BuildCommand(std::uint8_t command, std::uint8_t p0 = 0, std::uint8_t p1 = 0,
                    std::uint8_t p2 = 0);
// Register write: 0xF0, register, 0x18, length, then the value (at most 32 bytes).
Report BuildRegisterWrite(std::uint8_t reg, std::span<const std::uint8_t> value);
// The address register's value: low byte, then the high byte + 0x40 (wrapping).
std::array<std::uint8_t, 2> AddressValue(std::uint16_t imageAddress);
std::array<std::uint8_t, 2> TimingValue(std::uint16_t timing);
Report BuildRead(std::uint16_t imageAddress);

// Whether candidate is the mouse pad's bootloader device.
bool ClaimTest(const BootloaderHidInfo& candidate);

}  // namespace vt::firmware::kind2
