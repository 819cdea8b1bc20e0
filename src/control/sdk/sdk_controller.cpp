/*
 * Writes and reads a lighting controller's description as a little-endian byte block.
 * EncodeController and DecodeController walk the same fields in the same order, with helpers for
 * modes and zones, and the protocol version decides which fields are present, so both sides must
 * change together and be given the same version. ByteWriter appends to a buffer; ByteReader moves
 * a position through the input and refuses all further reads once one has failed. Lists are
 * preceded by a 16-bit count.
 */
#include "control/sdk/sdk_controller.h"

#include <algorithm>
#include <limits>

namespace vt::sdk {
namespace {

// The most that a 16-bit count or length can say: 65535.
constexpr std::size_t kMaxCount = std::numeric_limits<std::uint16_t>::max();
// A matrix map's length field is 16 bits: the height and width, then the cells.
constexpr std::size_t kMaxMatrixCells = (kMaxCount - 8) / 4;

// The loops that write a list run to this clamped number, not to the list's size, so the count
// written matches the entries that follow.
std::uint16_t Count(std::size_t size) {
    return static_cast<std::uint16_t>(std::min(size, kMaxCount));
}

void EncodeZone(ByteWriter& out, const Zone& zone, std::uint32_t version) {
    out.String(zone.name);
    out.I32(zone.type);
    out.U32(zone.ledsMin);
    out.U32(zone.ledsMax);
    out.U32(zone.ledsCount);
    // The map is written only if its cells fill the rectangle exactly and its length fits: 6 by 22
    // needs 132 cells and gives 8 + 528 = 536 bytes. The limit is 16381 cells, or 65532 bytes.
    // Otherwise a length of 0 goes out and the height and width are left out.
    const bool matrix = !zone.matrix.empty() && zone.matrix.size() <= kMaxMatrixCells &&
                        zone.matrix.size() == std::size_t{zone.height} * zone.width;
    if (matrix) {
        out.U16(static_cast<std::uint16_t>(8 + 4 * zone.matrix.size()));
        out.U32(zone.height);
        out.U32(zone.width);
        for (const std::uint32_t cell : zone.matrix) out.U32(cell);
    } else {
        out.U16(0);
    }
    if (version >= 4) {
        const std::uint16_t segments = Count(zone.segments.size());
        out.U16(segments);
        for (std::size_t i = 0; i < segments; ++i) {
            const Segment& segment = zone.segments[i];
            out.String(segment.name);
            out.I32(segment.type);
            out.U32(segment.start);
            out.U32(segment.count);
        }
    }
    if (version >= 5) out.U32(zone.flags);
}

bool DecodeZone(ByteReader& in, Zone& zone, std::uint32_t version) {
    std::uint16_t matrixBytes = 0;
    if (!in.String(zone.name) || !in.I32(zone.type) || !in.U32(zone.ledsMin) ||
        !in.U32(zone.ledsMax) || !in.U32(zone.ledsCount) || !in.U16(matrixBytes))
        return false;
    if (matrixBytes > 0) {
        if (matrixBytes < 8 || !in.U32(zone.height) || !in.U32(zone.width)) return false;
        const std::uint64_t cells = std::uint64_t{zone.height} * zone.width;
        if (cells * 4 != matrixBytes - 8u) return false;
        // An empty map is no map: it is written as none.
        if (cells == 0) zone.height = zone.width = 0;
        zone.matrix.resize(static_cast<std::size_t>(cells));
        for (std::uint32_t& cell : zone.matrix)
            if (!in.U32(cell)) return false;
    }
    if (version >= 4) {
        std::uint16_t segments = 0;
        // 14 bytes is the smallest segment: an empty name's length (2) and three 32-bit values.
        // Checking before the resize keeps a large count in a short input from allocating memory
        // for entries that cannot be there.
        if (!in.U16(segments) || !in.Room(segments, 14)) return false;
        zone.segments.resize(segments);
        for (Segment& segment : zone.segments)
            if (!in.String(segment.name) || !in.I32(segment.type) || !in.U32(segment.start) ||
                !in.U32(segment.count))
                return false;
    }
    // Before version 5 the flags are absent and the zone keeps the value it had.
    return version < 5 || in.U32(zone.flags);
}

}  // namespace

void ByteWriter::U16(std::uint16_t value) {
    bytes_.push_back(static_cast<std::uint8_t>(value));
    bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
}

void ByteWriter::U32(std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The length counts the closing zero: "abc" is written as 4, the three letters and a 0. Text is
// cut at 65534 bytes so that the length with the zero still fits 16 bits.
void ByteWriter::String(const std::string& text) {
    const std::size_t length = std::min(text.size(), kMaxCount - 1);
    U16(static_cast<std::uint16_t>(length + 1));
    bytes_.insert(bytes_.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
    bytes_.push_back(0);
}

void ByteWriter::Colours(const std::vector<std::uint32_t>& colours) {
    const std::uint16_t count = Count(colours.size());
    U16(count);
    for (std::size_t i = 0; i < count; ++i) U32(colours[i]);
}

// Fills in a 32-bit size reserved earlier at `at`. The size runs from `at` to the end of the
// buffer and so includes its own four bytes.
void ByteWriter::PatchSize(std::size_t at) {
    const auto size = static_cast<std::uint32_t>(bytes_.size() - at);
    for (std::size_t i = 0; i < 4; ++i) bytes_[at + i] = static_cast<std::uint8_t>(size >> (8 * i));
}

// All reads that consume input come through here. The position moves only after the check, so it
// cannot pass the end and the subtraction cannot wrap. A failure is remembered in ok_, and later
// calls fail even if they ask for fewer bytes.
bool ByteReader::Take(std::size_t count, const std::uint8_t*& at) {
    if (!ok_ || in_.size() - pos_ < count) return ok_ = false;
    at = in_.data() + pos_;
    pos_ += count;
    return true;
}

bool ByteReader::U16(std::uint16_t& value) {
    const std::uint8_t* at = nullptr;
    if (!Take(2, at)) return false;
    value = static_cast<std::uint16_t>(at[0] | at[1] << 8);
    return true;
}

bool ByteReader::U32(std::uint32_t& value) {
    const std::uint8_t* at = nullptr;
    if (!Take(4, at)) return false;
    // The bytes are widened before shifting: as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    value = std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
            std::uint32_t{at[3]} << 24;
    return true;
}

bool ByteReader::I32(std::int32_t& value) {
    std::uint32_t raw = 0;
    if (!U32(raw)) return false;
    value = static_cast<std::int32_t>(raw);
    return true;
}

// Drops one closing zero if there is one. Text sent without it is kept whole, and a length of 0
// gives an empty string.
bool ByteReader::String(std::string& text) {
    std::uint16_t length = 0;
    const std::uint8_t* at = nullptr;
    if (!U16(length) || !Take(length, at)) return false;
    const std::size_t kept = length > 0 && at[length - 1] == 0 ? length - 1u : length;
    text.assign(reinterpret_cast<const char*>(at), kept);
    return true;
}

bool ByteReader::Colours(std::vector<std::uint32_t>& colours) {
    std::uint16_t count = 0;
    if (!U16(count) || !Room(count, 4)) return false;
    colours.resize(count);
    for (std::uint32_t& colour : colours)
        if (!U32(colour)) return false;
    return true;
}

// Asks whether `count` entries of at least `each` bytes could still follow, without consuming
// anything or marking a failure. Dividing avoids an overflowing product; `each` must not be 0.
// With 100 bytes left and 40 per entry, 2 fit and 3 do not.
bool ByteReader::Room(std::size_t count, std::size_t each) const {
    return ok_ && (in_.size() - pos_) / each >= count;
}

// Version 3 added brightness in two separate places, the limits after the speed limits and the
// value after the speed. DecodeMode has the same two branches.
void EncodeMode(ByteWriter& out, const Mode& mode, std::uint32_t version) {
    out.String(mode.name);
    out.I32(mode.value);
    out.U32(mode.flags);
    out.U32(mode.speedMin);
    out.U32(mode.speedMax);
    if (version >= 3) {
        out.U32(mode.brightnessMin);
        out.U32(mode.brightnessMax);
    }
    out.U32(mode.coloursMin);
    out.U32(mode.coloursMax);
    out.U32(mode.speed);
    if (version >= 3) out.U32(mode.brightness);
    out.U32(mode.direction);
    out.U32(mode.colourMode);
    out.Colours(mode.colours);
}

bool DecodeMode(ByteReader& in, Mode& mode, std::uint32_t version) {
    if (!in.String(mode.name) || !in.I32(mode.value) || !in.U32(mode.flags) ||
        !in.U32(mode.speedMin) || !in.U32(mode.speedMax))
        return false;
    if (version >= 3 && (!in.U32(mode.brightnessMin) || !in.U32(mode.brightnessMax))) return false;
    if (!in.U32(mode.coloursMin) || !in.U32(mode.coloursMax) || !in.U32(mode.speed)) return false;
    if (version >= 3 && !in.U32(mode.brightness)) return false;
    return in.U32(mode.direction) && in.U32(mode.colourMode) && in.Colours(mode.colours);
}

std::vector<std::uint8_t> EncodeController(const Controller& c, std::uint32_t version) {
    ByteWriter out;
    // Holds the place of the total size, which is known only at the end, when PatchSize(0)
    // overwrites it.
    out.U32(0);
    out.I32(c.type);
    out.String(c.name);
    if (version >= 1) out.String(c.vendor);
    out.String(c.description);
    out.String(c.version);
    out.String(c.serial);
    out.String(c.location);
    const std::uint16_t modes = Count(c.modes.size());
    out.U16(modes);
    // The active mode stands between the count of the modes and the modes themselves; the decoder
    // reads it there too.
    out.I32(c.activeMode);
    for (std::size_t i = 0; i < modes; ++i) EncodeMode(out, c.modes[i], version);
    const std::uint16_t zones = Count(c.zones.size());
    out.U16(zones);
    for (std::size_t i = 0; i < zones; ++i) EncodeZone(out, c.zones[i], version);
    const std::uint16_t leds = Count(c.leds.size());
    out.U16(leds);
    for (std::size_t i = 0; i < leds; ++i) {
        out.String(c.leds[i].name);
        out.U32(c.leds[i].value);
    }
    out.Colours(c.colours);
    if (version >= 5) {
        const std::uint16_t names = Count(c.ledDisplayNames.size());
        out.U16(names);
        for (std::size_t i = 0; i < names; ++i) out.String(c.ledDisplayNames[i]);
        out.U32(c.flags);
    }
    out.PatchSize(0);
    return out.Take();
}

std::optional<Controller> DecodeController(std::span<const std::uint8_t> body,
                                           std::uint32_t version) {
    ByteReader in(body);
    Controller c;
    std::uint32_t size = 0;
    std::uint16_t count = 0;
    if (!in.U32(size) || !in.I32(c.type) || !in.String(c.name)) return std::nullopt;
    if (version >= 1 && !in.String(c.vendor)) return std::nullopt;
    // 40 bytes is the smallest mode, as sent before version 3: an empty name (2), nine 32-bit
    // values (36) and an empty colour list (2).
    if (!in.String(c.description) || !in.String(c.version) || !in.String(c.serial) ||
        !in.String(c.location) || !in.U16(count) || !in.I32(c.activeMode) || !in.Room(count, 40))
        return std::nullopt;
    c.modes.resize(count);
    for (Mode& mode : c.modes)
        if (!DecodeMode(in, mode, version)) return std::nullopt;
    // `count` is reused for each list in turn. A zone takes at least 20 bytes: an empty name, four
    // 32-bit values and a matrix length of 0.
    if (!in.U16(count) || !in.Room(count, 20)) return std::nullopt;
    c.zones.resize(count);
    for (Zone& zone : c.zones)
        if (!DecodeZone(in, zone, version)) return std::nullopt;
    // An LED takes at least 6 bytes: an empty name and its value.
    if (!in.U16(count) || !in.Room(count, 6)) return std::nullopt;
    c.leds.resize(count);
    for (Led& led : c.leds)
        if (!in.String(led.name) || !in.U32(led.value)) return std::nullopt;
    if (!in.Colours(c.colours)) return std::nullopt;
    if (version >= 5) {
        if (!in.U16(count) || !in.Room(count, 2)) return std::nullopt;
        c.ledDisplayNames.resize(count);
        for (std::string& name : c.ledDisplayNames)
            if (!in.String(name)) return std::nullopt;
        if (!in.U32(c.flags)) return std::nullopt;
    }
    // The size field counts the whole body with itself, and no byte may be left over. This also
    // catches a body whose lists all parsed but which was laid out for another version and came
    // out shorter or longer.
    if (size != body.size() || !in.AtEnd()) return std::nullopt;
    return c;
}

}  // namespace vt::sdk
