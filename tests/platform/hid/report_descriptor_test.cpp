/*
 * Checks the parser that turns a raw HID report descriptor into a usage, report lengths and the
 * ids of reports that carry values. A table of well-formed descriptors, some from the simulator
 * and some spelled out here, is compared field by field with the expected result. A second table
 * holds malformed input, for which the parser must return nothing rather than a partial result.
 * Between them, one short descriptor covers a usage that overrides the current page.
 */
#include "platform/hid/report_descriptor.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/hid/usb_ids.h"
#include "sim/bus/sim_descriptors.h"

namespace vt::hid {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A boot-protocol keyboard and mouse as the HID class definition gives them, and a mouse that
// shares its receiver with a consumer-control collection under report ids.
const Bytes kBootKeyboard = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15, 0x00, 0x25, 0x01,
    0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0x95, 0x01, 0x75, 0x08, 0x81, 0x01, 0x95, 0x05, 0x75, 0x01,
    0x05, 0x08, 0x19, 0x01, 0x29, 0x05, 0x91, 0x02, 0x95, 0x01, 0x75, 0x03, 0x91, 0x01, 0x95, 0x06,
    0x75, 0x08, 0x15, 0x00, 0x25, 0x65, 0x05, 0x07, 0x19, 0x00, 0x29, 0x65, 0x81, 0x00, 0xC0};
// Three button bits and five padding bits fill one byte, X and Y take one each. With the id byte,
// which is counted even when reports have no ids, the input length is 4.
const Bytes kBootMouse = {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x01, 0xA1, 0x00,
                          0x05, 0x09, 0x19, 0x01, 0x29, 0x03, 0x15, 0x00, 0x25, 0x01,
                          0x95, 0x03, 0x75, 0x01, 0x81, 0x02, 0x95, 0x01, 0x75, 0x05,
                          0x81, 0x01, 0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x15, 0x81,
                          0x25, 0x7F, 0x75, 0x08, 0x95, 0x02, 0x81, 0x06, 0xC0, 0xC0};
// Report 1 holds one byte of buttons and padding, two 16-bit axes and an 8-bit wheel: 1 + 4 + 1,
// plus the id, is 7 bytes. Report 2 has one 16-bit array field, so 3 bytes with its id. The longer
// one gives the expected 7, and report 2 is missing from the value ids because an array is no
// value.
const Bytes kReceiverMouse = {
    0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x85, 0x01, 0x09, 0x01, 0xA1, 0x00, 0x05, 0x09, 0x19, 0x01,
    0x29, 0x05, 0x15, 0x00, 0x25, 0x01, 0x95, 0x05, 0x75, 0x01, 0x81, 0x02, 0x95, 0x01, 0x75, 0x03,
    0x81, 0x01, 0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x16, 0x01, 0x80, 0x26, 0xFF, 0x7F, 0x75, 0x10,
    0x95, 0x02, 0x81, 0x06, 0x09, 0x38, 0x15, 0x81, 0x25, 0x7F, 0x75, 0x08, 0x95, 0x01, 0x81, 0x06,
    0xC0, 0xC0, 0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x02, 0x19, 0x00, 0x2A, 0x3C, 0x02, 0x15,
    0x00, 0x26, 0x3C, 0x02, 0x95, 0x01, 0x75, 0x10, 0x81, 0x00, 0xC0};

// One descriptor and what the parser should say of it. The three lengths are in bytes with the id
// byte included, and 0 means there is no report of that kind. The id sets name only reports that
// contain values; a value in a descriptor without ids is listed under id 0.
struct Case {
    const char* name;
    Bytes descriptor;
    std::uint16_t usagePage, usage, input, output, feature;
    std::set<std::uint8_t> inputIds, outputIds;
    bool numbered;
};

TEST(ReportDescriptor, ReadsWhatTheClaimTestsNeed) {
    const Case cases[] = {
        {"keyboard",
         sim::KeyboardReportDescriptor(),
         kKeyboardUsagePage,
         kKeyboardUsagePage,
         64,
         64,
         1998,
         {9},
         {9},
         true},
        {"keyboard boot",
         sim::KeyboardBootReportDescriptor(),
         kKeyboardBootUsagePage,
         1,
         64,
         64,
         8,
         {5},
         {5},
         true},
        {"mouse pad",
         sim::MousePadReportDescriptor(),
         kMousePadUsagePage,
         kMousePadUsagePage,
         64,
         64,
         10,
         {4},
         {4},
         true},
        {"mouse pad boot",
         sim::MousePadBootReportDescriptor(),
         kMousePadUsagePage,
         0,
         37,
         37,
         0,
         {0},
         {0},
         false},
        // Buttons, padding and arrays are no values; the LED output bits neither.
        {"boot keyboard", kBootKeyboard, 0x01, 0x06, 9, 2, 0, {}, {}, false},
        {"boot mouse", kBootMouse, 0x01, 0x02, 4, 0, 0, {0}, {}, false},
        // The first top-level collection names the device; the longest report sets the length.
        {"receiver mouse", kReceiverMouse, 0x01, 0x02, 7, 0, 0, {1}, {}, true},
    };
    for (const Case& c : cases) {
        // Puts the row's name into any failure message, as the checks below are shared by all
        // rows.
        SCOPED_TRACE(c.name);
        const auto info = ParseReportDescriptor(c.descriptor);
        // A fatal check, since the lines below dereference the result; it ends the whole test, so
        // later rows do not run.
        ASSERT_TRUE(info);
        EXPECT_EQ(info->usagePage, c.usagePage);
        EXPECT_EQ(info->usage, c.usage);
        EXPECT_EQ(info->inputReportLength, c.input);
        EXPECT_EQ(info->outputReportLength, c.output);
        EXPECT_EQ(info->featureReportLength, c.feature);
        EXPECT_EQ(info->inputValueReportIds, c.inputIds);
        EXPECT_EQ(info->outputValueReportIds, c.outputIds);
        EXPECT_EQ(info->numberedReports, c.numbered);
    }
}

TEST(ReportDescriptor, FourByteUsageCarriesItsOwnPage) {
    // The four bytes after 0x0B are little-endian and read 0xFF32FF32. The upper half is the page
    // and the lower half the usage, so page 0x01 set just before does not apply.
    const Bytes descriptor = {0x05, 0x01, 0x0B, 0x32, 0xFF, 0x32, 0xFF, 0xA1, 0x01, 0xC0};
    const auto info = ParseReportDescriptor(descriptor);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->usagePage, kMousePadUsagePage);
    EXPECT_EQ(info->usage, kMousePadUsagePage);
}

TEST(ReportDescriptor, RefusesMalformedInput) {
    Bytes deep;
    // Forty collections opened one inside the other, past the depth the parser accepts.
    for (int i = 0; i < 40; ++i) deep.insert(deep.end(), {0xA1, 0x01});
    Bytes pushes;
    for (int i = 0; i < 40; ++i) pushes.push_back(0xA4);
    // 255 bits times 65535 fields is 16,711,425 bits, about 2 MB for a single input item, and
    // three of them add up in the same report. The sum has to be checked without overflowing.
    Bytes huge = {0x75, 0xFF, 0x96, 0xFF, 0xFF, 0x81, 0x02, 0x81, 0x02, 0x81, 0x02};
    // In "truncated item" the prefix 0x0A announces two data bytes but one follows. The long item
    // announces five and also has one. Both check that the parser does not read past the end.
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"truncated item", {0x05, 0x01, 0x0A, 0x01}},
        {"truncated long item", {0xFE, 0x05, 0x00, 0x01}},
        {"collections too deep", deep},
        {"globals pushed too deep", pushes},
        {"pop without push", {0xB4}},
        {"end without collection", {0xC0}},
        {"report id 0", {0x85, 0x00}},
        {"report over 64 KiB", huge},
        {"longer than the kernel allows", Bytes(kMaxReportDescriptorSize + 1, 0)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ParseReportDescriptor(bytes));
    }
}

}  // namespace
}  // namespace vt::hid
