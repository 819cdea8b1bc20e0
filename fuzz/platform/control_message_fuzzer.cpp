// Any bytes as a control request arriving on the instance guard's socket: the frame and the
// request inside it (of either version) are read or refused, never read past; what is read
// encodes back the same. The same bytes are read as a reply and as an event a client receives.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/control_message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vt::control;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const FrameResult frame = ReadFrame(bytes, kRequestTag);
    // The payload itself is also read as a request and as a reply, past the frame's checks.
    const std::string_view payload =
        frame.state == FrameResult::State::Complete ? std::string_view(frame.payload) : bytes;
    std::string error;
    for (const std::uint16_t version : {kOldestVersion, kVersion}) {
        const auto request = DecodeRequest(payload, version, error);
        if (!request) continue;
        const std::string again = EncodeRequest(*request);
        // The current encoding puts the flags before the words a version 1 payload starts with.
        if (again.substr(version == kVersion ? 0 : 1) != payload) std::abort();
    }
    if (const auto reply = DecodeReply(payload, error)) {
        const auto again = DecodeReply(EncodeReply(*reply), error);
        if (!again || again->out != reply->out || again->err != reply->err) std::abort();
    }
    if (const auto event = DecodeEvent(payload, error))
        if (EncodeEvent(*event) != payload) std::abort();
    return 0;
}
