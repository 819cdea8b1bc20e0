// Any bytes from a lighting-control client: the session answers or drops the client, never
// reads past a body; every body is also read as each request and as a controller description
// of every version, and what is read encodes back to something that reads the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "control/sdk/sdk_session.h"

namespace {

using namespace vt::sdk;

// Two controllers with a matrix zone, so that the zone and LED paths are reached.
class FuzzControllers : public Controllers {
  public:
    std::size_t Count() override { return 2; }
    Controller Describe(std::size_t index) override {
        Controller c;
        c.type = static_cast<std::int32_t>(index);
        c.modes.resize(2);
        c.zones.push_back({"keys", kZoneMatrix, 4, 4, 4, 2, 2, {0, 1, 2, 3}, {}, 0});
        c.leds.resize(4);
        c.colours.resize(4);
        return c;
    }
    void SetColours(std::size_t index, std::size_t first,
                    const std::vector<std::uint32_t>& colours) override {
        if (index >= 2 || colours.size() > 0xFFFF || first > 0x7FFFFFFF) std::abort();
    }
    void SetCustomMode(std::size_t index) override {
        if (index >= 2) std::abort();
    }
    void SetMode(std::size_t index, std::size_t, const Mode&, bool) override {
        if (index >= 2) std::abort();
    }
};

template <class T, class Decode, class Encode>
void RoundTrip(std::span<const std::uint8_t> body, Decode decode, Encode encode) {
    const std::optional<T> first = decode(body);
    if (!first) return;
    const std::vector<std::uint8_t> again = encode(*first);
    const std::optional<T> second = decode(again);
    if (!second || !(*second == *first)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    FuzzControllers controllers;
    std::size_t sent = 0;
    Session session(controllers,
                    [&sent](std::vector<std::uint8_t> packet) { sent += packet.size(); });
    // In two pieces, as a socket may deliver them.
    if (session.Receive(bytes.first(size / 2))) session.Receive(bytes.subspan(size / 2));

    RoundTrip<std::vector<std::uint32_t>>(bytes, DecodeLeds, EncodeLeds);
    RoundTrip<ZoneLeds>(bytes, DecodeZoneLeds, EncodeZoneLeds);
    RoundTrip<SingleLed>(bytes, DecodeSingleLed, EncodeSingleLed);
    for (std::uint32_t version = 0; version <= kProtocolVersion; ++version) {
        RoundTrip<ModeUpdate>(
            bytes, [version](auto b) { return DecodeModeUpdate(b, version); },
            [version](const ModeUpdate& u) { return EncodeModeUpdate(u, version); });
        RoundTrip<Controller>(
            bytes, [version](auto b) { return DecodeController(b, version); },
            [version](const Controller& c) { return EncodeController(c, version); });
    }
    return 0;
}
