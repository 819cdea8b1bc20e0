// A whole update against a device that answers every output report with the next piece of
// the input: the engines' reply handling, waits and attempts meet arbitrary report ids,
// lengths and contents. The first input byte chooses the kind; then each piece is a length
// byte and that many bytes (the report id, then the data).

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>

#include "firmware/bootloader_kind1.h"
#include "firmware/bootloader_kind2.h"
#include "firmware/kind1_packet.h"
#include "firmware/kind2_packet.h"
#include "platform/hid/usb_ids.h"
#include "sim/bootloader/virtual_clock_model.h"
#include "support/test_bootloader_link.h"

using namespace vt::firmware;

namespace {

class NullProgress final : public FirmwareProgress {
  public:
    void SetStateRow(int) override {}
    void SetProgressRange(int, int, int) override {}
    void SetProgress(int) override {}
    void AdvanceProgress(int) override {}
    void CompleteProgress() override {}
    void SetFirmwareWriting(bool) override {}
};

// Replies are queued on the virtual clock, not delivered from inside OutputReport, so the engine's
// send returns before its answer arrives. input_ only views the fuzzer's buffer, which must
// outlive the model.
class ReplayModel final : public sim::VirtualClockModel {
  public:
    ReplayModel(sim::VirtualClock& scheduler, std::span<const std::uint8_t> input)
        : scheduler_(scheduler), input_(input) {}

    // The application and both bootloaders are listed at once, the same for either kind of update.
    // Kind 1 is copied from App() and so keeps its vendor, product and bus identity; kind 2 starts
    // from a default record with its own ids.
    std::vector<sim::VirtualHidDevice> Devices() const override {
        BootloaderHidInfo kind1 = App();
        kind1.usagePage = kind1::kUsagePage;
        kind1.usage = kind1::kUsage;
        kind1.inputReportIds = kind1.outputReportIds = {kind1::kReportId};
        BootloaderHidInfo kind2;
        kind2.pluggedIn = true;
        kind2.vendorId = kind2::kVendorId;
        kind2.productId = kind2::kProductId;
        kind2.usagePage = kind2::kUsagePage;
        kind2.inputReportLength = kind2.outputReportLength = kind2::kReportSize;
        return {{1, App()}, {2, kind1}, {3, kind2}};
    }
    std::optional<sim::VirtualHidDevice> ApplicationDevice() const override {
        return sim::VirtualHidDevice{1, App()};
    }
    bool OutputReport(int handle, std::span<const std::uint8_t>) override {
        // Once the input is used up, every further report is refused.
        if (input_.empty()) return false;
        // The length byte is capped at what is left: for the bytes 5, a, b it becomes 2, the piece
        // is a, b and input_ ends empty. A zero length still uses up one byte, so the pieces
        // always run out.
        const std::size_t length = std::min<std::size_t>(input_[0], input_.size() - 1);
        const auto piece = input_.subspan(1, length);
        input_ = input_.subspan(1 + length);
        if (piece.empty()) return true;  // no answer
        // The low two bits of the report id double as the delay, so id 0x0A is answered after 2.
        // The captured piece stays valid when input_ moves on, as both are views of the same
        // buffer.
        scheduler_.After(piece[0] & 3, [this, handle, piece] {
            if (host_) host_->DeliverInput(handle, piece[0], piece.subspan(1));
        });
        return true;
    }
    bool FeatureReport(int, std::span<const std::uint8_t>) override { return true; }
    // No string is supplied; the request is only followed by a device change one tick later.
    bool StringDescriptor(int, int) override {
        scheduler_.After(1, [this] {
            if (host_) host_->DevicesChanged();
        });
        return true;
    }

  private:
    static BootloaderHidInfo App() {
        BootloaderHidInfo info;
        info.pluggedIn = true;
        info.vendorId = vt::hid::kVendorId;
        info.productId = vt::hid::kKeyboardProductId;
        info.inputReportLength = info.outputReportLength = kind1::kPacketSize;
        info.busIdentity = "1-1";
        return info;
    }

    sim::VirtualClock& scheduler_;
    std::span<const std::uint8_t> input_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // Built once and kept between runs. Each byte is the low eight bits of its address, so address
    // 0x1234 holds 0x34.
    static const auto image = [] {
        auto bytes = std::make_unique<FirmwareImageBytes>();
        for (std::size_t a = 0; a < bytes->size(); ++a) (*bytes)[a] = static_cast<std::uint8_t>(a);
        return bytes;
    }();
    sim::VirtualClock scheduler;
    ReplayModel model(scheduler, std::span(data + 1, size - 1));
    sim::TestBootloaderLink link(scheduler, model);
    link.TerminateAt(60 * 1000);
    NullProgress progress;
    BootloaderKind1 kind1(link, progress);
    BootloaderKind2 kind2(link, progress);
    const bool firstKind = (data[0] & 1) == 0;
    // Both callbacks are set before the update starts, because replies arrive while the update
    // call is still running.
    link.onInputReport = [&](std::uint8_t id, std::span<const std::uint8_t> report) {
        if (firstKind)
            kind1.OnInputReport(id, report);
        else
            kind2.OnInputReport(id, report);
    };
    link.onDeviceChange = [&] {
        if (firstKind)
            kind1.OnHidDeviceChange();
        else
            kind2.OnHidDeviceChange();
    };
    if (firstKind)
        kind1.UpdateFirmwareKind1(*image);
    else
        kind2.UpdateFirmwareKind2(*image);
    return 0;
}
