#include "firmware/bootloader_link.h"

#include <algorithm>

namespace vt::firmware {

namespace {
// Longest single wait inside the message loop, so the loop notices termination promptly.
constexpr int kPumpSliceMs = 50;
}  // namespace

bool PumpUntil(BootloaderLink& link, const std::function<bool()>& done,
               std::optional<int> timeoutMs) {
    const std::uint64_t start = link.NowMs();
    while (!done() && !link.Terminating()) {
        int slice = kPumpSliceMs;
        if (timeoutMs) {
            const std::uint64_t elapsed = link.NowMs() - start;
            if (elapsed >= static_cast<std::uint64_t>(*timeoutMs)) break;
            slice = static_cast<int>(
                std::min<std::uint64_t>(slice, static_cast<std::uint64_t>(*timeoutMs) - elapsed));
        }
        link.ProcessMessages(slice);
    }
    return done();
}

}  // namespace vt::firmware
