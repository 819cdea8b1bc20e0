// Any bytes as a control request arriving on the instance guard's socket: the frame and the
// request inside it are read or refused, never read past; what is read encodes back the same.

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
    if (const auto request = DecodeRequest(payload, error))
        if (EncodeRequest(*request) != payload) std::abort();
    if (const auto reply = DecodeReply(payload, error)) {
        const auto again = DecodeReply(EncodeReply(*reply), error);
        if (!again || again->out != reply->out || again->err != reply->err) std::abort();
    }
    return 0;
}
