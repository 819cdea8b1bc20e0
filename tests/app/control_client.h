#pragma once
// A command-line tool's request to the program running in this process, sent from a thread of
// its own as the tool would send it; its reply once it has come.

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/app_state.h"
#include "platform/control_message.h"
#include "platform/guard/instance_guard.h"

namespace vt::test {

struct Sent {
    std::optional<control::Reply> reply;
    std::atomic<bool> done = false;
    std::thread thread;

    explicit Sent(std::vector<std::string> words) {
        thread = std::thread([this, words = std::move(words)] {
            InstanceGuard client(kInstanceGuardName);
            reply = client.SendRequest({words}, 20000);
            done = true;
        });
    }
    ~Sent() { thread.join(); }
    Sent(const Sent&) = delete;
    Sent& operator=(const Sent&) = delete;
};

}  // namespace vt::test
