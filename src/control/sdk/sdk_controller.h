#pragma once
// A controller as the lighting-control protocol describes it to a client: its texts, modes,
// zones, LEDs and colours, and the description block for each protocol version 0..5 (the vendor
// from 1, mode brightness from 3, zone segments from 4, flags and LED display names from 5).
// Colours are 0x00BBGGRR, red in the low byte, as the program keeps them.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vt::sdk {

// Controller types and mode flags of the protocol that our devices use.
inline constexpr std::int32_t kTypeKeyboard = 5;
inline constexpr std::int32_t kTypeMousemat = 6;
inline constexpr std::int32_t kZoneSingle = 0;
inline constexpr std::int32_t kZoneLinear = 1;
inline constexpr std::int32_t kZoneMatrix = 2;
inline constexpr std::uint32_t kModeHasSpeed = 1 << 0;
inline constexpr std::uint32_t kModeHasDirectionLR = 1 << 1;
inline constexpr std::uint32_t kModeHasDirectionUD = 1 << 2;
inline constexpr std::uint32_t kModeHasPerLedColour = 1 << 5;
inline constexpr std::uint32_t kModeHasModeSpecificColour = 1 << 6;
inline constexpr std::uint32_t kModeHasRandomColour = 1 << 7;
inline constexpr std::uint32_t kModeHasBrightness = 1 << 9;
inline constexpr std::uint32_t kColourModeNone = 0;
inline constexpr std::uint32_t kColourModePerLed = 1;
inline constexpr std::uint32_t kColourModeSpecific = 2;
inline constexpr std::uint32_t kColourModeRandom = 3;
inline constexpr std::uint32_t kNoLed = 0xFFFFFFFF;  // an empty cell of a matrix map

struct Mode {
    std::string name;
    std::int32_t value = 0;
    std::uint32_t flags = 0;
    std::uint32_t speedMin = 0, speedMax = 0;
    std::uint32_t brightnessMin = 0, brightnessMax = 0;  // from version 3
    std::uint32_t coloursMin = 0, coloursMax = 0;
    std::uint32_t speed = 0;
    std::uint32_t brightness = 0;  // from version 3
    std::uint32_t direction = 0;
    std::uint32_t colourMode = 0;
    std::vector<std::uint32_t> colours;
    bool operator==(const Mode&) const = default;
};

struct Segment {
    std::string name;
    std::int32_t type = 0;
    std::uint32_t start = 0;
    std::uint32_t count = 0;
    bool operator==(const Segment&) const = default;
};

struct Zone {
    std::string name;
    std::int32_t type = 0;
    std::uint32_t ledsMin = 0, ledsMax = 0, ledsCount = 0;
    // Row by row, height x width LED indices or kNoLed; empty: no matrix.
    std::uint32_t height = 0, width = 0;
    std::vector<std::uint32_t> matrix;
    std::vector<Segment> segments;  // from version 4
    std::uint32_t flags = 0;        // from version 5
    bool operator==(const Zone&) const = default;
};

struct Led {
    std::string name;
    std::uint32_t value = 0;
    bool operator==(const Led&) const = default;
};

struct Controller {
    std::int32_t type = 0;
    std::string name, vendor, description, version, serial, location;
    std::vector<Mode> modes;
    std::int32_t activeMode = 0;
    std::vector<Zone> zones;
    std::vector<Led> leds;
    std::vector<std::uint32_t> colours;
    std::vector<std::string> ledDisplayNames;  // from version 5
    std::uint32_t flags = 0;                   // from version 5
    bool operator==(const Controller&) const = default;
};

// The reply body to REQUEST_CONTROLLER_DATA: its size, then the description. A description
// that does not fit the protocol's 16-bit counts is cut to what does.
std::vector<std::uint8_t> EncodeController(const Controller& controller, std::uint32_t version);
std::optional<Controller> DecodeController(std::span<const std::uint8_t> body,
                                           std::uint32_t version);

// Little-endian fields of variable-length bodies: strings are a 16-bit length that counts a
// terminating zero, then the characters and the zero.
class ByteWriter {
  public:
    void U16(std::uint16_t value);
    void U32(std::uint32_t value);
    void I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }
    void String(const std::string& text);
    void Colours(const std::vector<std::uint32_t>& colours);  // a 16-bit count, then each
    // Writes the body's size (the four bytes at `at` included) at `at`.
    void PatchSize(std::size_t at);
    std::size_t Size() const { return bytes_.size(); }
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

  private:
    std::vector<std::uint8_t> bytes_;
};

// Reads fields until one would run past the end; from then on every read fails.
class ByteReader {
  public:
    explicit ByteReader(std::span<const std::uint8_t> in) : in_(in) {}
    bool U16(std::uint16_t& value);
    bool U32(std::uint32_t& value);
    bool I32(std::int32_t& value);
    // A trailing zero is dropped; a string without one is kept whole.
    bool String(std::string& text);
    bool Colours(std::vector<std::uint32_t>& colours);
    // True when `count` items of at least `each` bytes can still follow.
    bool Room(std::size_t count, std::size_t each) const;
    bool AtEnd() const { return ok_ && pos_ == in_.size(); }

  private:
    bool Take(std::size_t count, const std::uint8_t*& at);

    std::span<const std::uint8_t> in_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

void EncodeMode(ByteWriter& out, const Mode& mode, std::uint32_t version);
bool DecodeMode(ByteReader& in, Mode& mode, std::uint32_t version);

}  // namespace vt::sdk
