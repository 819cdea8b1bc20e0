/*
 * Answers the pad's command set from two copies of its settings: the stored 9-byte block and the 7
 * bytes it shows. A write command reaches the shown bytes at once, but the stored block only
 * between codes 0x02 and 0x07. Code 0x07 then shows the stored block again and saves it, so values
 * written outside a transaction are lost there. Feature report 32 likewise changes what is shown
 * and leaves the stored block alone.
 */
#include "sim/mousepad/sim_mouse_pad.h"

#include <algorithm>

#include "platform/atomic_file.h"
#include "platform/hid/usb_ids.h"
#include "sim/bus/sim_descriptors.h"

namespace vt::sim {

SimMousePad::SimMousePad(const std::filesystem::path& stateFolder) : SimCommandDevice(4) {
    stored_.fill(0xFF);
    if (!stateFolder.empty()) {
        stateFile_ = stateFolder / "mousepad-memory.bin";
        // A state file of any other length is ignored and the memory stays blank (0xFF).
        if (auto bytes = ReadFileBytes(stateFile_, kMousePadBlockSize);
            bytes && bytes->size() == kMousePadBlockSize)
            std::copy(bytes->begin(), bytes->end(), stored_.begin());
    }
    std::copy_n(stored_.begin(), live_.size(), live_.begin());
}

SimIdentity SimMousePad::Identity() const {
    SimIdentity identity;
    identity.vendorId = hid::kVendorId;
    identity.productId = hid::kMousePadProductId;
    identity.version = version_;
    identity.product = QStringLiteral("Tovu Gaming Mouse Pad");
    identity.reportDescriptor = MousePadReportDescriptor();
    identity.strings = {
        {1, QStringLiteral("Tovu")}, {2, identity.product}, {3, QStringLiteral("HVM205-000233")}};
    return identity;
}

void SimMousePad::HandleCommand(std::uint8_t code, std::uint16_t parameter,
                                std::span<const std::uint8_t> data, std::uint8_t lengthByte) {
    switch (code) {
        case 0x01:
            Reply(code, live_);
            break;
        case 0x02:
            inTransaction_ = true;
            Reply(code, {});
            break;
        case 0x03: {
            std::vector<std::uint8_t> bytes;
            const std::size_t count = std::min<std::size_t>(lengthByte, kSimMaxChunk);
            for (std::size_t i = 0; i < count; ++i) {
                // The sum is wider than 16 bits, so a read running past 0xFFFF does not wrap round
                // to 0; addresses outside the block read as 0xFF.
                const std::size_t at = parameter + i;
                const bool inBlock =
                    at >= kMousePadAddress && at < kMousePadAddress + kMousePadBlockSize;
                std::uint8_t value = inBlock ? stored_[at - kMousePadAddress] : 0xFF;
                // The fault spoils just the two sum bytes, offsets 7 and 8, and leaves the
                // settings true: a sum byte of 0x12 goes out as 0x48.
                if (Faults().badChecksums && at >= kMousePadAddress + 7 && inBlock) value ^= 0x5A;
                bytes.push_back(value);
            }
            ReplyMemory(code, parameter, bytes);
            break;
        }
        case 0x05:
            for (std::size_t i = 0; i < data.size(); ++i) {
                const std::size_t at = parameter + i;
                // Bytes outside the block are dropped but still echoed in the reply. Of three
                // bytes written at 0xBE06 in a transaction, all reach the stored block and just
                // the first, offset 6, is shown.
                if (at < kMousePadAddress || at >= kMousePadAddress + kMousePadBlockSize) continue;
                if (inTransaction_) stored_[at - kMousePadAddress] = data[i];
                if (at - kMousePadAddress < live_.size()) live_[at - kMousePadAddress] = data[i];
            }
            ReplyMemory(code, parameter, data);
            break;
        case 0x07:
            inTransaction_ = false;
            std::copy_n(stored_.begin(), live_.size(), live_.begin());
            Save();
            Reply(code, {});
            break;
        default:
            break;
    }
}

bool SimMousePad::OnSetFeature(std::span<const std::uint8_t> report) {
    if (report[0] == 32 && report.size() == 1 + kMousePadBlockSize) {
        std::copy_n(report.begin() + 1, live_.size(), live_.begin());
        markers_ = {report[8], report[9]};
        return true;
    }
    return report[0] == 63 && report.size() == 5;
}

void SimMousePad::ChangeSettingsOnDevice(
    const std::function<void(std::span<std::uint8_t> settings)>& change) {
    // `change` cannot reach the sum bytes, so the block has to be sealed after it and before the
    // save.
    change(std::span(stored_).first(7));
    SimSealBlock(stored_);
    std::copy_n(stored_.begin(), live_.size(), live_.begin());
    Save();
    Notify(0x01, live_);
}

void SimMousePad::Save() const {
    if (stateFile_.empty()) return;
    std::error_code error;
    std::filesystem::create_directories(stateFile_.parent_path(), error);
    WriteFileAtomic(stateFile_, stored_);
}

}  // namespace vt::sim
