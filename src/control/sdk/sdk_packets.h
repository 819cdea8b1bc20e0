#pragma once
// The lighting-control network protocol's packets: the 16-byte header ("ORGB", device index,
// packet id, body size, each a little-endian 32-bit value), the packet ids we serve, the
// stream that cuts incoming bytes into packets, and the bodies a client sends. Standard C++ only.
//
// Every reader is bounded: a header with another magic or a body over kMaxBodySize breaks the
// stream, and a body whose counts run past its end is refused (nullopt); the caller then drops
// that client.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "control/sdk/sdk_controller.h"

namespace vt::sdk {

// The highest protocol version we speak; a client gets the lower of its own and this one.
inline constexpr std::uint32_t kProtocolVersion = 5;
inline constexpr std::uint16_t kDefaultPort = 6742;
inline constexpr std::size_t kHeaderSize = 16;
// Larger than the largest body a client has reason to send (a full mode or 65535 colours).
inline constexpr std::uint32_t kMaxBodySize = 512 * 1024;

enum PacketId : std::uint32_t {
    kRequestControllerCount = 0,
    kRequestControllerData = 1,
    kRequestProtocolVersion = 40,
    kSetClientName = 50,
    kDeviceListUpdated = 100,
    kResizeZone = 1000,
    kUpdateLeds = 1050,
    kUpdateZoneLeds = 1051,
    kUpdateSingleLed = 1052,
    kSetCustomMode = 1100,
    kUpdateMode = 1101,
    kSaveMode = 1102,
};

struct Packet {
    std::uint32_t device = 0;
    std::uint32_t id = 0;
    std::vector<std::uint8_t> body;
    bool operator==(const Packet&) const = default;
};

// A whole packet, header and body, as it goes on the wire.
std::vector<std::uint8_t> EncodePacket(const Packet& packet);

// Cuts a byte stream into packets. It keeps at most one header and one body of kMaxBodySize.
class PacketStream {
  public:
    enum class State { NeedMore, Ready, Broken };

    void Append(std::span<const std::uint8_t> bytes);
    // The next whole packet into `out` (Ready); NeedMore until one is complete; Broken for good
    // after a wrong magic or an oversized body.
    State Next(Packet& out);

  private:
    std::vector<std::uint8_t> buffer_;
    std::size_t start_ = 0;
    bool broken_ = false;
};

// The bodies of the requests, each with its encoder (what a client sends) and its decoder.
struct ZoneLeds {
    std::uint32_t zone = 0;
    std::vector<std::uint32_t> colours;
    bool operator==(const ZoneLeds&) const = default;
};
struct SingleLed {
    std::int32_t led = 0;
    std::uint32_t colour = 0;
    bool operator==(const SingleLed&) const = default;
};
struct ModeUpdate {
    std::int32_t index = 0;
    Mode mode;
    bool operator==(const ModeUpdate&) const = default;
};

std::vector<std::uint8_t> EncodeU32(std::uint32_t value);
std::optional<std::uint32_t> DecodeU32(std::span<const std::uint8_t> body);
std::vector<std::uint8_t> EncodeClientName(const std::string& name);
// The name up to its terminating zero (all of it without one).
std::string DecodeClientName(std::span<const std::uint8_t> body);
std::vector<std::uint8_t> EncodeLeds(const std::vector<std::uint32_t>& colours);
std::optional<std::vector<std::uint32_t>> DecodeLeds(std::span<const std::uint8_t> body);
std::vector<std::uint8_t> EncodeZoneLeds(const ZoneLeds& zone);
std::optional<ZoneLeds> DecodeZoneLeds(std::span<const std::uint8_t> body);
std::vector<std::uint8_t> EncodeSingleLed(const SingleLed& led);
std::optional<SingleLed> DecodeSingleLed(std::span<const std::uint8_t> body);
// UPDATEMODE and SAVEMODE: the mode's layout depends on the negotiated version.
std::vector<std::uint8_t> EncodeModeUpdate(const ModeUpdate& update, std::uint32_t version);
std::optional<ModeUpdate> DecodeModeUpdate(std::span<const std::uint8_t> body,
                                           std::uint32_t version);

}  // namespace vt::sdk
