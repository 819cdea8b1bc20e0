// The claim test: every condition refuses a device on its own.

#include <gtest/gtest.h>

#include <functional>

#include "device/keyboard/keyboard_device.h"
#include "device/mousepad/mouse_pad_device.h"
#include "platform/hid/usb_ids.h"
#include "support/sim_test_support.h"

namespace vt {
namespace {

// A controller whose devices are plain data, to vary one fact at a time.
class DataDevice : public hid::HidDevice {
  public:
    using HidDevice::HidDevice;

  protected:
    // All four transfers fail, so these tests show that a device can be matched and claimed
    // without one working transfer. What decides is the HidDeviceInfo it was built with and its
    // plugged state.
    int DoWriteOutputReport(std::span<const std::uint8_t>) override { return -1; }
    bool DoGetFeatureReport(std::span<std::uint8_t>) override { return false; }
    bool DoSetFeatureReport(std::span<const std::uint8_t>) override { return false; }
    std::optional<QString> DoGetStringDescriptor(int) override { return std::nullopt; }
};

class DataController : public hid::HidController {
  public:
    // The controller takes ownership, so the pointer returned is good only while the controller
    // lives. A device to be unplugged is added first and then marked, which leaves its data the
    // same as that of a plugged one.
    hid::HidDevice* Add(hid::HidDeviceInfo info, bool plugged = true) {
        hid::HidDevice* device = AddDevice(std::make_unique<DataDevice>(std::move(info)));
        if (!plugged) MarkUnplugged(device);
        return device;
    }
};

// Builds data that meets every condition of the claim test. Usage page and usage get the same
// value, so the "other usage" variation needs a page other than 1.
hid::HidDeviceInfo Matching(std::uint16_t product, std::uint16_t page, std::uint8_t id) {
    hid::HidDeviceInfo info;
    info.vendorId = hid::kVendorId;
    info.productId = product;
    info.usagePage = page;
    info.usage = page;
    info.inputReportLength = 64;
    info.outputReportLength = 64;
    // The id stands second among the input ids and first among the output ids, so a test that
    // looked at one fixed position would fail. With id 9 the lists are {1, 9} and {9, 200}.
    info.inputValueReportIds = {1, id};
    info.outputValueReportIds = {id, 200};
    return info;
}

struct Variation {
    const char* name;
    std::function<void(hid::HidDeviceInfo&)> change;
};

// Each entry spoils one fact and leaves the others matching. The lengths are tried one above and
// one below 64, so neither a minimum nor a maximum would do in place of equality.
const Variation kVariations[] = {
    {"other vendor", [](auto& i) { i.vendorId = hid::kVendorId + 1; }},
    {"other product", [](auto& i) { i.productId ^= 1; }},
    {"other usage page", [](auto& i) { i.usagePage = 0xFF00; }},
    {"other usage", [](auto& i) { i.usage = 1; }},
    {"input length 65", [](auto& i) { i.inputReportLength = 65; }},
    {"output length 63", [](auto& i) { i.outputReportLength = 63; }},
    {"no input value with the id", [](auto& i) { i.inputValueReportIds = {1}; }},
    {"no output value with the id", [](auto& i) { i.outputValueReportIds = {200}; }},
};

// The unchanged data has to match first; otherwise the refusals below would prove nothing. Each
// variation starts from a fresh copy of it, so changes do not add up. The devices do pile up in
// the controller, but each question is about one given device.
template <typename Kind>
void CheckClaim(std::uint16_t product, std::uint16_t page, std::uint8_t id) {
    Kind device;
    DataController controller;
    const hid::HidDeviceInfo good = Matching(product, page, id);
    EXPECT_TRUE(device.MatchesHidDevice(*controller.Add(good)));
    EXPECT_FALSE(device.MatchesHidDevice(*controller.Add(good, false))) << "unplugged";
    for (const Variation& variation : kVariations) {
        SCOPED_TRACE(variation.name);
        hid::HidDeviceInfo info = good;
        variation.change(info);
        EXPECT_FALSE(device.MatchesHidDevice(*controller.Add(info)));
    }
}

TEST(Claim, KeyboardConditions) {
    CheckClaim<KeyboardDevice>(hid::kKeyboardProductId, hid::kKeyboardUsagePage, 9);
}
TEST(Claim, MousePadConditions) {
    CheckClaim<MousePadDevice>(hid::kMousePadProductId, hid::kMousePadUsagePage, 4);
}

// The pad is added first, so a poll that took the first device without testing it would claim the
// wrong one. The first poll returns 1 for a new claim and the second 0, as nothing changed.
TEST(Claim, UpdateConnectionChecksOutTheFirstMatch) {
    DataController controller;
    controller.Add(Matching(hid::kMousePadProductId, hid::kMousePadUsagePage,
                            4));  // the pad is not the keyboard's
    hid::HidDevice* keyboardDevice =
        controller.Add(Matching(hid::kKeyboardProductId, hid::kKeyboardUsagePage, 9));
    KeyboardDevice keyboard;
    keyboard.SetHidController(&controller);
    EXPECT_EQ(keyboard.UpdateConnection(), 1);
    EXPECT_EQ(keyboard.ClaimedHidDevice(), keyboardDevice);
    EXPECT_TRUE(keyboardDevice->IsCheckedOut());
    EXPECT_TRUE(keyboard.IsOpen());
    EXPECT_EQ(keyboard.UpdateConnection(), 0) << "still there";
}

}  // namespace
}  // namespace vt
