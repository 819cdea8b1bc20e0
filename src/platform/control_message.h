#pragma once
// The control requests a command-line client sends to the running instance over the instance
// guard's socket, and their replies. Both travel as frames: a 4-byte tag ("VTCQ" request, "VTCR"
// reply), a u16 version and a u32 payload length, little-endian, then the payload. The tag cannot
// be mistaken for one of the fixed-size instance messages, whose first four bytes are a message
// number far below it.
//
// A request's payload is a u8 of flags (version 2 on; bit 0: the client takes events), then the
// command's words: a u8 count, then per word a u16 length and its bytes. Version 1 requests,
// without the flags, are still read. A reply's payload is a u8 exit status, then the standard
// output and the standard error texts, each a u32 length and its bytes.
//
// Before its reply, a client that takes events may get event frames ("VTCE"): a u8 kind, then
// for a line its text (u32 length and bytes), for progress three i32 (minimum, maximum, value).
// Every length is bounded; anything malformed or larger is refused with a reason, never read
// past.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vt::control {

inline constexpr std::uint16_t kVersion = 2;
inline constexpr std::uint16_t kOldestVersion = 1;
inline constexpr std::size_t kHeaderSize = 10;
inline constexpr std::size_t kMaxPayload = 64 * 1024;
inline constexpr std::size_t kMaxWords = 32;
inline constexpr std::size_t kMaxWordLength = 4096;
// A reply's texts are cut to this length each, so that a reply always fits in a frame.
inline constexpr std::size_t kMaxReplyText = 30000;
inline constexpr std::size_t kMaxEventText = 4096;
inline constexpr std::string_view kRequestTag = "VTCQ";
inline constexpr std::string_view kReplyTag = "VTCR";
inline constexpr std::string_view kEventTag = "VTCE";

struct Request {
    std::vector<std::string> words;
    bool events = false;  // the client takes event frames before the reply
};

struct Reply {
    int status = 0;  // the exit status the client ends with
    std::string out;
    std::string err;
};

struct Event {
    enum class Kind : std::uint8_t { Line = 0, Progress = 1 } kind = Kind::Line;
    std::string line;  // Line, without its line end; cut to kMaxEventText
    std::int32_t minimum = 0, maximum = 0, value = 0;  // Progress
};

// Whether `bytes` so far could be (or are) the start of a frame with `tag`.
bool StartsWithTag(std::string_view bytes, std::string_view tag);

struct FrameResult {
    enum class State { NeedMore, Complete, Invalid } state = State::NeedMore;
    std::string payload;        // Complete
    std::size_t used = 0;       // Complete: bytes the frame took
    std::uint16_t version = 0;  // Complete: the frame's version
    std::string error;          // Invalid: why
};
// Reads one frame with `tag` from the start of `bytes`.
FrameResult ReadFrame(std::string_view bytes, std::string_view tag);
std::string WriteFrame(std::string_view tag, std::string_view payload,
                       std::uint16_t version = kVersion);

// The payload of the current version.
std::string EncodeRequest(const Request& request);
// The payload of a frame of `version`. nullopt with `error` set when it is malformed or out of
// bounds.
std::optional<Request> DecodeRequest(std::string_view payload, std::uint16_t version,
                                     std::string& error);
std::string EncodeReply(const Reply& reply);
std::optional<Reply> DecodeReply(std::string_view payload, std::string& error);
std::string EncodeEvent(const Event& event);
std::optional<Event> DecodeEvent(std::string_view payload, std::string& error);

}  // namespace vt::control
