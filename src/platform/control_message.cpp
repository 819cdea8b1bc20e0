#include "platform/control_message.h"

namespace vt::control {

namespace {

void PutLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Reads little-endian numbers and byte strings front to back; every read is checked against
// what is left, and a failed read leaves the cursor failed for good.
class Cursor {
  public:
    explicit Cursor(std::string_view in) : in_(in) {}

    std::optional<std::uint32_t> Number(int bytes) {
        if (failed_ || in_.size() - pos_ < static_cast<std::size_t>(bytes)) return Fail();
        std::uint32_t value = 0;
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

std::optional<std::string> Text(Cursor& in, std::string& error) {
    const auto length = in.Number(4);
    if (!length || *length > kMaxReplyText) {
        error = "text length out of bounds";
        return std::nullopt;
    }
    auto text = in.Bytes(*length);
    if (!text) error = "text cut short";
    return text;
}

}  // namespace

bool StartsWithTag(std::string_view bytes, std::string_view tag) {
    return tag.starts_with(bytes.substr(0, tag.size()));
}

FrameResult ReadFrame(std::string_view bytes, std::string_view tag) {
    FrameResult result;
    if (!StartsWithTag(bytes, tag)) {
        result.state = FrameResult::State::Invalid;
        result.error = "not a control frame";
        return result;
    }
    if (bytes.size() < kHeaderSize) return result;
    Cursor in(bytes.substr(tag.size(), kHeaderSize - tag.size()));
    const std::uint32_t version = in.Number(2).value_or(0);
    const std::uint32_t length = in.Number(4).value_or(0);
    if (version != kVersion) {
        result.state = FrameResult::State::Invalid;
        result.error = "unsupported request version " + std::to_string(version);
    } else if (length > kMaxPayload) {
        result.state = FrameResult::State::Invalid;
        result.error = "request too large";
    } else if (bytes.size() - kHeaderSize >= length) {
        result.state = FrameResult::State::Complete;
        result.payload = bytes.substr(kHeaderSize, length);
        result.used = kHeaderSize + length;
    }
    return result;
}

std::string WriteFrame(std::string_view tag, std::string_view payload) {
    std::string out(tag);
    PutLe(out, kVersion, 2);
    PutLe(out, static_cast<std::uint32_t>(payload.size()), 4);
    out += payload;
    return out;
}

std::string EncodeRequest(const Request& request) {
    std::string out;
    PutLe(out, static_cast<std::uint32_t>(request.words.size()), 1);
    for (const std::string& word : request.words) {
        PutLe(out, static_cast<std::uint32_t>(word.size()), 2);
        out += word;
    }
    return out;
}

std::optional<Request> DecodeRequest(std::string_view payload, std::string& error) {
    Cursor in(payload);
    const auto count = in.Number(1);
    if (!count || *count == 0 || *count > kMaxWords) {
        error = "word count out of bounds";
        return std::nullopt;
    }
    Request request;
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto length = in.Number(2);
        if (!length || *length > kMaxWordLength) {
            error = "word length out of bounds";
            return std::nullopt;
        }
        auto word = in.Bytes(*length);
        if (!word || word->find('\0') != std::string::npos) {
            error = "word cut short or holding a NUL";
            return std::nullopt;
        }
        request.words.push_back(std::move(*word));
    }
    if (!in.AtEnd()) {
        error = "bytes after the last word";
        return std::nullopt;
    }
    return request;
}

std::string EncodeReply(const Reply& reply) {
    std::string out;
    PutLe(out, static_cast<std::uint32_t>(reply.status), 1);
    for (const std::string* text : {&reply.out, &reply.err}) {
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
    auto out = Text(in, error);
    if (!out) return std::nullopt;
    auto err = Text(in, error);
    if (!err) return std::nullopt;
    if (!in.AtEnd()) {
        error = "bytes after the reply";
        return std::nullopt;
    }
    reply.out = std::move(*out);
    reply.err = std::move(*err);
    return reply;
}

}  // namespace vt::control
