/*
 * Builds and reads the frames and payloads of the control protocol in memory, without touching a
 * socket. A receiver hands its gathered bytes to ReadFrame until the state is no longer NeedMore,
 * then passes the payload to the matching decoder; a sender wraps an encoder's result with
 * WriteFrame. The decoders read through a Cursor in the order the encoders write, so each pair
 * must change together. They also refuse leftover bytes, so a new field at the end breaks older
 * decoders.
 */
#include "platform/control_message.h"

namespace vt::control {

namespace {

constexpr std::uint32_t kEventsFlag = 0x01;

// Shifting makes the byte order independent of the host: 0x0102 over two bytes gives 02 01.
void PutLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Reads little-endian numbers and byte strings front to back; every read is checked against
// what is left, and a failed read leaves the cursor failed for good.
class Cursor {
  public:
    explicit Cursor(std::string_view in) : in_(in) {}

    std::optional<std::uint32_t> Number(int bytes) {
        // pos_ never passes the end, so the subtraction cannot wrap, while adding a large count to
        // pos_ might.
        if (failed_ || in_.size() - pos_ < static_cast<std::size_t>(bytes)) return Fail();
        std::uint32_t value = 0;
        // Goes from the last byte to the first: 34 12 gives 0x12, then 0x1234. The cast to an
        // unsigned byte keeps a char of 0x80 or more from setting the higher bits.
        for (int i = bytes - 1; i >= 0; --i)
            value = value << 8 | static_cast<std::uint8_t>(in_[pos_ + static_cast<std::size_t>(i)]);
        pos_ += static_cast<std::size_t>(bytes);
        return value;
    }
    std::optional<std::string> Bytes(std::size_t count) {
        if (failed_ || in_.size() - pos_ < count) {
            Fail();
            return std::nullopt;
        }
        std::string out(in_.substr(pos_, count));
        pos_ += count;
        return out;
    }
    // A failed cursor is not at its end, wherever it stopped.
    bool AtEnd() const { return !failed_ && pos_ == in_.size(); }

  private:
    std::optional<std::uint32_t> Fail() {
        failed_ = true;
        return std::nullopt;
    }

    std::string_view in_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

std::optional<std::string> Text(Cursor& in, std::size_t limit, std::string& error) {
    const auto length = in.Number(4);
    // A length equal to the limit passes; a missing length and one above the limit give the same
    // error.
    if (!length || *length > limit) {
        error = "text length out of bounds";
        return std::nullopt;
    }
    auto text = in.Bytes(*length);
    if (!text) error = "text cut short";
    return text;
}

}  // namespace

bool StartsWithTag(std::string_view bytes, std::string_view tag) {
    // Compares as many characters as have arrived: "VT" and even an empty text match "VTCQ", while
    // "VTCR" does not.
    return tag.starts_with(bytes.substr(0, tag.size()));
}

FrameResult ReadFrame(std::string_view bytes, std::string_view tag) {
    FrameResult result;
    // Tested before the size, so a foreign message is refused at its first wrong byte instead of
    // waiting for a whole header.
    if (!StartsWithTag(bytes, tag)) {
        result.state = FrameResult::State::Invalid;
        result.error = "not a control frame";
        return result;
    }
    if (bytes.size() < kHeaderSize) return result;
    // With a 4-byte tag this leaves 6 bytes, just what the two reads take, so the fallback values
    // do not come into play.
    Cursor in(bytes.substr(tag.size(), kHeaderSize - tag.size()));
    const std::uint32_t version = in.Number(2).value_or(0);
    const std::uint32_t length = in.Number(4).value_or(0);
    if (version < kOldestVersion || version > kVersion) {
        result.state = FrameResult::State::Invalid;
        result.error = "unsupported request version " + std::to_string(version);
    } else if (length > kMaxPayload) {
        result.state = FrameResult::State::Invalid;
        result.error = "request too large";
    } else if (bytes.size() - kHeaderSize >= length) {
        result.state = FrameResult::State::Complete;
        result.payload = bytes.substr(kHeaderSize, length);
        result.used = kHeaderSize + length;
        result.version = static_cast<std::uint16_t>(version);
    }
    return result;
}

std::string WriteFrame(std::string_view tag, std::string_view payload, std::uint16_t version) {
    std::string out(tag);
    PutLe(out, version, 2);
    PutLe(out, static_cast<std::uint32_t>(payload.size()), 4);
    out += payload;
    return out;
}

std::string EncodeRequest(const Request& request) {
    std::string out;
    // The flags byte is always written, so the frame must carry version 2; read as version 1, this
    // byte would be taken for the word count.
    PutLe(out, request.events ? kEventsFlag : 0, 1);
    PutLe(out, static_cast<std::uint32_t>(request.words.size()), 1);
    for (const std::string& word : request.words) {
        PutLe(out, static_cast<std::uint32_t>(word.size()), 2);
        out += word;
    }
    return out;
}

std::optional<Request> DecodeRequest(std::string_view payload, std::uint16_t version,
                                     std::string& error) {
    Cursor in(payload);
    Request request;
    // A version 1 payload starts at the word count, and `events` stays false.
    if (version >= 2) {
        const auto flags = in.Number(1);
        // Unknown bits are refused, not ignored: flags of 0x02 leave 0x02 after the mask.
        if (!flags || (*flags & ~kEventsFlag) != 0) {
            error = "unknown request flags";
            return std::nullopt;
        }
        request.events = (*flags & kEventsFlag) != 0;
    }
    const auto count = in.Number(1);
    if (!count || *count == 0 || *count > kMaxWords) {
        error = "word count out of bounds";
        return std::nullopt;
    }
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto length = in.Number(2);
        if (!length || *length > kMaxWordLength) {
            error = "word length out of bounds";
            return std::nullopt;
        }
        auto word = in.Bytes(*length);
        // The length prefix would let a NUL through, but a C string made from the word would end
        // there.
        if (!word || word->find('\0') != std::string::npos) {
            error = "word cut short or holding a NUL";
            return std::nullopt;
        }
        request.words.push_back(std::move(*word));
    }
    // Catches a count that is too low for the words sent.
    if (!in.AtEnd()) {
        error = "bytes after the last word";
        return std::nullopt;
    }
    return request;
}

std::string EncodeReply(const Reply& reply) {
    std::string out;
    // One byte is sent, so the status comes back as 0 to 255: -1 arrives as 255.
    PutLe(out, static_cast<std::uint32_t>(reply.status), 1);
    for (const std::string* text : {&reply.out, &reply.err}) {
        // The largest reply takes 1 + 2 x (4 + 30000) = 60009 bytes, below the 65536 of
        // kMaxPayload.
        const std::string_view kept = std::string_view(*text).substr(0, kMaxReplyText);
        PutLe(out, static_cast<std::uint32_t>(kept.size()), 4);
        out += kept;
    }
    return out;
}

std::optional<Reply> DecodeReply(std::string_view payload, std::string& error) {
    Cursor in(payload);
    Reply reply;
    const auto status = in.Number(1);
    if (!status) {
        error = "empty reply";
        return std::nullopt;
    }
    reply.status = static_cast<int>(*status);
    auto out = Text(in, kMaxReplyText, error);
    if (!out) return std::nullopt;
    auto err = Text(in, kMaxReplyText, error);
    if (!err) return std::nullopt;
    if (!in.AtEnd()) {
        error = "bytes after the reply";
        return std::nullopt;
    }
    reply.out = std::move(*out);
    reply.err = std::move(*err);
    return reply;
}

std::string EncodeEvent(const Event& event) {
    std::string out;
    PutLe(out, static_cast<std::uint32_t>(event.kind), 1);
    if (event.kind == Event::Kind::Line) {
        const std::string_view kept = std::string_view(event.line).substr(0, kMaxEventText);
        PutLe(out, static_cast<std::uint32_t>(kept.size()), 4);
        out += kept;
    } else {
        // Negative numbers travel as two's complement: -1 becomes four FF bytes, and DecodeEvent
        // casts it back.
        for (const std::int32_t number : {event.minimum, event.maximum, event.value})
            PutLe(out, static_cast<std::uint32_t>(number), 4);
    }
    return out;
}

std::optional<Event> DecodeEvent(std::string_view payload, std::string& error) {
    Cursor in(payload);
    Event event;
    const auto kind = in.Number(1);
    // An empty payload gives no kind, which equals neither value and ends as an unknown kind. Line
    // is the default of event.kind, so this branch need not set it.
    if (kind == static_cast<std::uint32_t>(Event::Kind::Line)) {
        auto line = Text(in, kMaxEventText, error);
        if (!line) return std::nullopt;
        event.line = std::move(*line);
    } else if (kind == static_cast<std::uint32_t>(Event::Kind::Progress)) {
        event.kind = Event::Kind::Progress;
        // Must keep the order of the list in EncodeEvent, as the payload does not label the
        // numbers.
        for (std::int32_t* number : {&event.minimum, &event.maximum, &event.value}) {
            const auto read = in.Number(4);
            if (!read) {
                error = "progress cut short";
                return std::nullopt;
            }
            *number = static_cast<std::int32_t>(*read);
        }
    } else {
        error = "unknown event kind";
        return std::nullopt;
    }
    if (!in.AtEnd()) {
        error = "bytes after the event";
        return std::nullopt;
    }
    return event;
}

}  // namespace vt::control
