// The running program's side of the command-line tool's requests, in this process: a request
// waits while something of the window owns what it would change (a firmware update, an edit
// session on the device), while a request that does not touch that is answered meanwhile.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "app/control_client.h"
#include "app/simulated_app.h"
#include "device/device_runtime.h"
#include "platform/guard/instance_guard.h"
#include "update/update_check.h"

namespace vt {
namespace {

using test::Sent;
using Words = std::vector<std::string>;

class ControlRequestsTest : public test::SimulatedApp {};

TEST_F(ControlRequestsTest, RequestsWaitForWhatTheWindowHoldsAndOthersDoNot) {
    Start(true, true);
    ASSERT_TRUE(test::WaitFor([&] { return Registry().IsDevicePresent(true, 0); }));
    // One thing the window can hold: hold takes it with true and gives it back with false, waits
    // is the request it must block, and answered is one that must get through meanwhile.
    struct Case {
        const char* what;
        std::function<void(AppController&, bool)> hold;
        Words waits;
        Words answered;
    };
    // Declared outside the cases because the lease must live from the hold call that opens it to
    // the one that resets it.
    std::unique_ptr<EditSessions::Lease> held;
    const Case cases[] = {
        {"firmware update",
         [](AppController&, bool on) { Runtime().firmwareUpdateRunning = on; },
         {"profile", "keyboard", "2"},
         {"list"}},
        {"an edit session on the keyboard",
         [&held](AppController& app, bool on) {
             if (on)
                 held = app.Registry()->Sessions().Open(
                     EditTarget::On(*app.Registry()->DeviceAt(0)), {});
             else
                 held.reset();
         },
         {"macro", "list"},
         {"profile", "keyboard"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.hold(*app_, true);
        Sent waiting(c.waits);
        // Sent second on purpose: it has to be answered although an earlier request is still
        // waiting.
        Sent answered(c.answered);
        EXPECT_TRUE(test::WaitFor([&] { return answered.done.load(); }));
        // That something does not happen can only be watched for a while: here the request must
        // still be open after 500 ms.
        EXPECT_FALSE(test::WaitFor([&] { return waiting.done.load(); }, 500));
        c.hold(*app_, false);
        EXPECT_TRUE(test::WaitFor([&] { return waiting.done.load(); }));
        // Must stop the test when a reply is missing, as the lines below read through both.
        ASSERT_TRUE(waiting.reply && answered.reply);
        EXPECT_EQ(answered.reply->status, 0) << answered.reply->err;
        EXPECT_EQ(waiting.reply->status, 0) << waiting.reply->err;
    }
}

TEST_F(ControlRequestsTest, AWatchGetsALineWhenTheCountOfUpdatesFoundChanges) {
    Start(true, true);
    ASSERT_TRUE(test::WaitFor([&] { return Registry().IsDevicePresent(true, 0); }));
    UpdateCheck* check = app_->OnlineCheck();
    ASSERT_NE(check, nullptr);
    // Guards lines, which the watcher's thread fills while the test thread compares it.
    std::mutex mutex;
    std::vector<std::string> lines;
    std::atomic<bool> stop = false;
    // The watch request runs until stop is set, so it needs a thread of its own. From here to the
    // join only EXPECT checks are used: an ASSERT would return early and destroy a joinable
    // std::thread, which ends the whole process.
    std::thread watcher([&] {
        InstanceGuard client(kInstanceGuardName);
        control::Request request{{"watch"}};
        request.events = true;
        client.SendRequest(
            request, 0,
            [&](const control::Event& event) {
                const std::lock_guard lock(mutex);
                lines.push_back(event.line);
            },
            [&] { return stop.load(); });
    });
    // Compares the complete list, so a surplus line makes it fail as surely as a missing one.
    const auto seen = [&](const std::vector<std::string>& expected) {
        return test::WaitFor([&] {
            const std::lock_guard lock(mutex);
            return lines == expected;
        });
    };
    // Told until the watch is in place: a count it already knows gives no second line.
    const int start = check->UpdateCount();
    // A signal sent before the watch is in place reaches nobody, hence the repeats until a first
    // line shows up.
    EXPECT_TRUE(test::WaitFor([&] {
        emit check->updateCountChanged(start + 2);
        const std::lock_guard lock(mutex);
        return !lines.empty();
    }));
    EXPECT_TRUE(seen({"updates available: " + std::to_string(start + 2)}));
    // The same count again must add no line. The list expected below proves it, with the changed
    // count directly after the first one.
    emit check->updateCountChanged(start + 2);
    emit check->updateCountChanged(start);
    EXPECT_TRUE(seen({"updates available: " + std::to_string(start + 2),
                      "updates available: " + std::to_string(start)}));
    // Must come before the join, which would otherwise wait for a request that has no reason to
    // end.
    stop = true;
    watcher.join();
}

}  // namespace
}  // namespace vt
