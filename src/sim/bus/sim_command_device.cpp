/*
 * Decodes command reports for a simulated device and packs its answers into input reports.
 * OnOutputReport splits a report into code, parameter and data and passes them to the subclass's
 * HandleCommand; that answers through Reply or ReplyMemory, where the reply faults apply, or sends
 * Notify, which bypasses them. The block-sum helpers stand apart from this path.
 */
#include "sim/bus/sim_command_device.h"

#include <algorithm>

namespace vt::sim {

std::uint16_t SimBlockSum(std::span<const std::uint8_t> bytes) {
    std::uint16_t sum = 0x8032;
    for (std::uint8_t b : bytes) sum = static_cast<std::uint16_t>(sum + b);
    return sum;
}

void SimSealBlock(std::span<std::uint8_t> blockAndSum) {
    if (blockAndSum.size() < 2) return;
    const std::uint16_t sum = SimBlockSum(blockAndSum.first(blockAndSum.size() - 2));
    // Low byte first: bytes 01 02 sum to 0x8035, which is stored as 35 80.
    blockAndSum[blockAndSum.size() - 2] = static_cast<std::uint8_t>(sum);
    blockAndSum[blockAndSum.size() - 1] = static_cast<std::uint8_t>(sum >> 8);
}

void SimCommandDevice::OnOutputReport(std::span<const std::uint8_t> report) {
    if (report.size() < 5 || report[0] != reportId_) return;
    const std::uint8_t length = report[4];
    // A read names a count but carries no bytes, so the length byte may exceed the data; the clamp
    // keeps subspan inside the report, and the raw length goes along separately.
    const std::size_t available = std::min<std::size_t>(length, report.size() - 5);
    HandleCommand(report[1], static_cast<std::uint16_t>(report[2] | (report[3] << 8)),
                  report.subspan(5, available), length);
}

std::vector<std::uint8_t> SimCommandDevice::Compose(std::uint8_t code,
                                                    std::span<const std::uint8_t> rest) const {
    std::vector<std::uint8_t> data(kSimInputDataLength, 0);
    data[0] = code;
    // Zeros pad a short answer, and what exceeds 62 bytes is cut.
    std::copy_n(rest.begin(), std::min(rest.size(), kSimInputDataLength - 1), data.begin() + 1);
    return data;
}

void SimCommandDevice::Reply(std::uint8_t code, std::span<const std::uint8_t> rest) {
    SimFaults& faults = Faults();
    // A negative count is not used up, so it silences replies until the fault is changed.
    if (faults.dropReplies < 0) return;
    if (faults.dropReplies > 0) {
        --faults.dropReplies;
        return;
    }
    // A wrong echo answers with a code the host takes without acting on it.
    SendInputReport(reportId_, Compose(faults.wrongEcho ? 0x11 : code, rest));
}

void SimCommandDevice::ReplyMemory(std::uint8_t code, std::uint16_t address,
                                   std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> rest{static_cast<std::uint8_t>(address),
                                   static_cast<std::uint8_t>(address >> 8),
                                   static_cast<std::uint8_t>(bytes.size())};
    rest.insert(rest.end(), bytes.begin(), bytes.end());
    Reply(code, rest);
}

void SimCommandDevice::Notify(std::uint8_t code, std::span<const std::uint8_t> rest) {
    SendInputReport(reportId_, Compose(code, rest));
}

}  // namespace vt::sim
