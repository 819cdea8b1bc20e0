#pragma once
// The command protocol both settings devices speak: an output report (report id, code,
// parameter low and high, data length, data) is answered by an input report of 63 data bytes
// whose byte 0 echoes the code, followed by address low and high, length and data.

#include <cstdint>
#include <span>
#include <vector>

#include "sim/bus/sim_device_model.h"

namespace vt::sim {

inline constexpr std::size_t kSimInputDataLength = 63;
inline constexpr std::size_t kSimMaxChunk = 59;

// The settings-block checksum: 16-bit sum of the bytes starting at 0x8032. The simulated devices
// keep their own copy on purpose instead of the program's (platform/wire/block_sum.h): a second,
// independent reading of the rule, so a slip in the program's copy shows as a mismatch in tests.
std::uint16_t SimBlockSum(std::span<const std::uint8_t> bytes);
// Writes the sum of `block` into the two bytes after it.
void SimSealBlock(std::span<std::uint8_t> blockAndSum);

class SimCommandDevice : public SimDeviceModel {
  public:
    void OnOutputReport(std::span<const std::uint8_t> report) final;

  protected:
    explicit SimCommandDevice(std::uint8_t reportId) : reportId_(reportId) {}

    // `data` holds the data bytes the report carries (at most its length byte says, bounded by
    // the report); `lengthByte` is the length field itself (the count of a read).
    virtual void HandleCommand(std::uint8_t code, std::uint16_t parameter,
                               std::span<const std::uint8_t> data, std::uint8_t lengthByte) = 0;
    // Answers the running command: byte 0 = code, then `rest`; subject to the reply faults.
    void Reply(std::uint8_t code, std::span<const std::uint8_t> rest);
    // Answers a memory command: code, address, length, data.
    void ReplyMemory(std::uint8_t code, std::uint16_t address, std::span<const std::uint8_t> bytes);
    // An unsolicited report (a notification), never dropped or altered.
    void Notify(std::uint8_t code, std::span<const std::uint8_t> rest);

    std::uint8_t ReportId() const { return reportId_; }

  private:
    std::vector<std::uint8_t> Compose(std::uint8_t code, std::span<const std::uint8_t> rest) const;
    std::uint8_t reportId_;
};

}  // namespace vt::sim
