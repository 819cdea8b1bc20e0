/*
 * Frames outgoing packets, cuts the incoming stream back into packets, and converts request bodies
 * to and from structs. Received bytes enter PacketStream through Append; Next is then called until
 * it stops returning Ready, since one append can complete several packets. Bodies are written with
 * ByteWriter and read with ByteReader, so a decoder's limit is the real length of the body, not
 * the size field inside it.
 */
#include "control/sdk/sdk_packets.h"

#include <algorithm>
#include <array>

namespace vt::sdk {
namespace {

constexpr std::array<std::uint8_t, 4> kMagic = {'O', 'R', 'G', 'B'};

// Built from single bytes, so the result does not depend on the host's byte order or on alignment.
// The caller makes sure that four bytes are there.
std::uint32_t ReadU32(const std::uint8_t* at) {
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
           std::uint32_t{at[3]} << 24;
}

}  // namespace

// Next reads the same layout: device at offset 4, id at 8, size at 12. The size leaves out the
// header, so a 4-byte body gives size 4 and a 20-byte packet.
std::vector<std::uint8_t> EncodePacket(const Packet& packet) {
    std::vector<std::uint8_t> bytes(kMagic.begin(), kMagic.end());
    ByteWriter fields;
    fields.U32(packet.device);
    fields.U32(packet.id);
    fields.U32(static_cast<std::uint32_t>(packet.body.size()));
    const std::vector<std::uint8_t> header = fields.Take();
    bytes.insert(bytes.end(), header.begin(), header.end());
    bytes.insert(bytes.end(), packet.body.begin(), packet.body.end());
    return bytes;
}

void PacketStream::Append(std::span<const std::uint8_t> bytes) {
    if (broken_) return;
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

PacketStream::State PacketStream::Next(Packet& out) {
    if (broken_) return State::Broken;
    // start_ counts bytes already handed out but still in the buffer; only those after it are
    // unread.
    const std::size_t available = buffer_.size() - start_;
    const std::uint8_t* at = buffer_.data() + start_;
    // A wrong magic breaks the stream as soon as its first bytes are in.
    if (!std::equal(at, at + std::min(available, kMagic.size()), kMagic.begin())) {
        broken_ = true;
        buffer_.clear();
        return State::Broken;
    }
    if (available < kHeaderSize) return State::NeedMore;
    const std::uint32_t size = ReadU32(at + 12);
    // Checked before the body arrives, so a header that announces 600000 bytes breaks the stream
    // at once instead of filling the buffer.
    if (size > kMaxBodySize) {
        broken_ = true;
        buffer_.clear();
        return State::Broken;
    }
    // Cannot wrap around, as a whole header is known to be in. Until Ready, out is left untouched.
    if (available - kHeaderSize < size) return State::NeedMore;
    out.device = ReadU32(at + 4);
    out.id = ReadU32(at + 8);
    // Copied before the buffer is trimmed below, which would invalidate the pointer.
    out.body.assign(at + kHeaderSize, at + kHeaderSize + size);
    start_ += kHeaderSize + size;
    if (start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    } else if (start_ > kMaxBodySize) {
        // Consumed bytes are moved out only once more than kMaxBodySize of them have piled up, so
        // small packets do not each shift the rest.
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
    }
    return State::Ready;
}

std::vector<std::uint8_t> EncodeU32(std::uint32_t value) {
    ByteWriter out;
    out.U32(value);
    return out.Take();
}

std::optional<std::uint32_t> DecodeU32(std::span<const std::uint8_t> body) {
    ByteReader in(body);
    std::uint32_t value = 0;
    if (!in.U32(value)) return std::nullopt;
    return value;
}

// Unlike ByteWriter's strings, the name has no length in front: "abc" is 4 bytes with its zero.
std::vector<std::uint8_t> EncodeClientName(const std::string& name) {
    std::vector<std::uint8_t> body(name.begin(), name.end());
    body.push_back(0);
    return body;
}

std::string DecodeClientName(std::span<const std::uint8_t> body) {
    const auto end = std::find(body.begin(), body.end(), std::uint8_t{0});
    return {body.begin(), end};
}

std::vector<std::uint8_t> EncodeLeds(const std::vector<std::uint32_t>& colours) {
    ByteWriter out;
    // Holds the place of the size until PatchSize fills it in. Two colours give 4 + 2 + 8 = 14,
    // the size field included.
    out.U32(0);
    out.Colours(colours);
    out.PatchSize(0);
    return out.Take();
}

std::optional<std::vector<std::uint32_t>> DecodeLeds(std::span<const std::uint8_t> body) {
    ByteReader in(body);
    std::uint32_t size = 0;
    std::vector<std::uint32_t> colours;
    if (!in.U32(size) || !in.Colours(colours)) return std::nullopt;
    return colours;
}

std::vector<std::uint8_t> EncodeZoneLeds(const ZoneLeds& zone) {
    ByteWriter out;
    out.U32(0);
    out.U32(zone.zone);
    out.Colours(zone.colours);
    out.PatchSize(0);
    return out.Take();
}

std::optional<ZoneLeds> DecodeZoneLeds(std::span<const std::uint8_t> body) {
    ByteReader in(body);
    std::uint32_t size = 0;
    ZoneLeds zone;
    if (!in.U32(size) || !in.U32(zone.zone) || !in.Colours(zone.colours)) return std::nullopt;
    return zone;
}

// Fixed at 8 bytes, with no size field in front.
std::vector<std::uint8_t> EncodeSingleLed(const SingleLed& led) {
    ByteWriter out;
    out.I32(led.led);
    out.U32(led.colour);
    return out.Take();
}

std::optional<SingleLed> DecodeSingleLed(std::span<const std::uint8_t> body) {
    ByteReader in(body);
    SingleLed led;
    if (!in.I32(led.led) || !in.U32(led.colour)) return std::nullopt;
    return led;
}

std::vector<std::uint8_t> EncodeModeUpdate(const ModeUpdate& update, std::uint32_t version) {
    ByteWriter out;
    out.U32(0);
    out.I32(update.index);
    EncodeMode(out, update.mode, version);
    out.PatchSize(0);
    return out.Take();
}

// The version must be the one the sender encoded with: the brightness fields exist only from
// version 3, and a mismatch would shift whatever follows them.
std::optional<ModeUpdate> DecodeModeUpdate(std::span<const std::uint8_t> body,
                                           std::uint32_t version) {
    ByteReader in(body);
    std::uint32_t size = 0;
    ModeUpdate update;
    if (!in.U32(size) || !in.I32(update.index) || !DecodeMode(in, update.mode, version))
        return std::nullopt;
    return update;
}

}  // namespace vt::sdk
