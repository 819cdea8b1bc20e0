// `vtctl watch --json`: each line of the watch as one line of JSON.

#include <gtest/gtest.h>

#include "control/device_watch.h"

namespace vt {
namespace {

TEST(WatchLineJson, EveryFormOfLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"keyboard plugged in", R"({"device":"keyboard","event":"plugged-in"})"},
        {"mousepad unplugged", R"({"device":"mousepad","event":"unplugged"})"},
        {"keyboard profile 4", R"({"device":"keyboard","event":"profile","profile":4})"},
        {"mousepad firmware: Firmware update is successful.",
         R"({"device":"mousepad","event":"firmware","state":"Firmware update is successful."})"},
        // A state whose words could be taken for another form stays the firmware's.
        {"keyboard firmware: profile 2 unplugged",
         R"({"device":"keyboard","event":"firmware","state":"profile 2 unplugged"})"},
        {"updates available: 3", R"({"count":3,"event":"updates"})"},
        {"resumed", R"({"event":"resumed"})"},
        {"something \"new\"", R"({"text":"something \"new\""})"},
    };
    for (const auto& [line, json] : cases) EXPECT_EQ(WatchLineJson(line), json) << line;
}

}  // namespace
}  // namespace vt
