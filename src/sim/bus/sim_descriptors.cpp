/*
 * Encodes HID report descriptors as byte lists. Builder appends one short item per call and
 * returns itself, so a descriptor reads as a chain ending in Take. Report id and usage page are
 * global items that hold for what follows, which makes the call order part of the result.
 */
#include "sim/bus/sim_descriptors.h"

#include <span>

#include "platform/hid/usb_ids.h"

namespace vt::sim {
namespace {

class Builder {
  public:
    // The low two bits of the prefix hold the size code, where 3 means four bytes, so `size` must
    // be 0, 1, 2 or 4. The value follows low byte first: UsagePage(0xFF19) becomes 06 19 FF.
    Builder& Item(std::uint8_t prefix, std::uint32_t value, int size) {
        static constexpr std::uint8_t kSizeCode[] = {0, 1, 2, 0, 3};
        bytes_.push_back(static_cast<std::uint8_t>(prefix | kSizeCode[size]));
        for (int i = 0; i < size; ++i)
            bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        return *this;
    }
    Builder& UsagePage(std::uint16_t page) { return Item(0x04, page, page > 0xFF ? 2 : 1); }
    Builder& Usage(std::uint16_t usage) { return Item(0x08, usage, usage > 0xFF ? 2 : 1); }
    Builder& Application() { return Item(0xA0, 1, 1); }
    Builder& End() { return Item(0xC0, 0, 0); }
    Builder& ReportId(std::uint8_t id) { return Item(0x84, id, 1); }
    // A field of `count` bytes: usage, logical 0..255, size 8, count, then the main item.
    Builder& Bytes(std::uint8_t mainPrefix, std::uint16_t usage, std::uint16_t count) {
        // The logical maximum takes two bytes because HID reads these items as signed: a single FF
        // would mean -1.
        Usage(usage).Item(0x14, 0, 1).Item(0x24, 0xFF, 2).Item(0x74, 8, 1);
        Item(0x94, count, count > 0xFF ? 2 : 1);
        return Item(mainPrefix, 0x02, 1);  // data, variable, absolute
    }
    Builder& Input(std::uint16_t usage, std::uint16_t count) { return Bytes(0x80, usage, count); }
    Builder& Output(std::uint16_t usage, std::uint16_t count) { return Bytes(0x90, usage, count); }
    Builder& Feature(std::uint16_t usage, std::uint16_t count) { return Bytes(0xB0, usage, count); }
    Builder& Features(std::span<const FeatureSize> features) {
        // Each feature gets its own report id and a usage derived from it: id 16 has usage 0x20.
        for (const FeatureSize& f : features) ReportId(f.id).Feature(0x10 + f.id, f.size);
        return *this;
    }
    // Moves the bytes out, so the builder is spent afterwards.
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

  private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace

std::vector<std::uint8_t> KeyboardReportDescriptor() {
    return Builder()
        .UsagePage(hid::kKeyboardUsagePage)
        .Usage(hid::kKeyboardUsagePage)
        .Application()
        .ReportId(9)
        .Input(1, 63)
        .Output(2, 63)
        .Features(kKeyboardFeatures)
        .End()
        .Take();
}

std::vector<std::uint8_t> KeyboardBootReportDescriptor() {
    // Id 5 is set once and covers the input, output and feature report.
    return Builder()
        .UsagePage(hid::kKeyboardBootUsagePage)
        .Usage(1)
        .Application()
        .ReportId(5)
        .Input(1, 63)
        .Output(2, 63)
        .Feature(3, 7)
        .End()
        .Take();
}

std::vector<std::uint8_t> MousePadReportDescriptor() {
    return Builder()
        .UsagePage(hid::kMousePadUsagePage)
        .Usage(hid::kMousePadUsagePage)
        .Application()
        .ReportId(4)
        .Input(1, 63)
        .Output(2, 63)
        .Features(kMousePadFeatures)
        .End()
        .Take();
}

std::vector<std::uint8_t> MousePadBootReportDescriptor() {
    return Builder()
        .UsagePage(hid::kMousePadUsagePage)
        .Usage(0)
        .Application()
        .Input(1, 36)
        .Output(2, 36)
        .End()
        .Take();
}

}  // namespace vt::sim
