/*
 * Runs the protocol for one client: Receive feeds the stream, Handle carries out each whole packet
 * through the Controllers interface, and answers leave through send_. A body that does not decode
 * makes Handle and then Receive return false, while unknown devices and packet ids are ignored and
 * the client stays. version_ comes from the version request and fixes the layout of later mode
 * updates, so that request has to come before them.
 */
#include "control/sdk/sdk_session.h"

#include <algorithm>

namespace vt::sdk {
namespace {

// Longer names are cut: the name is only shown.
constexpr std::size_t kMaxClientName = 200;

}  // namespace

Session::Session(Controllers& controllers, Sender send)
    : controllers_(controllers), send_(std::move(send)) {}

// Handles as many packets as the bytes complete, possibly none; a partial packet stays in the
// stream for the next call. The break below leaves the switch, not the loop.
bool Session::Receive(std::span<const std::uint8_t> bytes) {
    stream_.Append(bytes);
    Packet packet;
    for (;;) {
        switch (stream_.Next(packet)) {
            case PacketStream::State::NeedMore:
                return true;
            case PacketStream::State::Broken:
                return false;
            case PacketStream::State::Ready:
                if (!Handle(packet)) return false;
                break;
        }
    }
}

void Session::DeviceListUpdated() {
    if (version_ >= 1) send_(EncodePacket({0, kDeviceListUpdated, {}}));
}

// Repeats the request's device and id, which tell the client what is being answered.
void Session::Reply(const Packet& request, std::vector<std::uint8_t> body) {
    send_(EncodePacket({request.device, request.id, std::move(body)}));
}

bool Session::Handle(const Packet& packet) {
    // Asked anew for each packet, since devices can come and go between two requests.
    const std::size_t count = controllers_.Count();
    const bool known = packet.device < count;
    switch (packet.id) {
        case kRequestProtocolVersion: {
            const auto client = DecodeU32(packet.body);
            if (!client) return false;
            // The reply carries our highest version, not the agreed one: a client with 3 gets 5
            // back, and version_ becomes 3.
            version_ = std::min(*client, kProtocolVersion);
            Reply(packet, EncodeU32(kProtocolVersion));
            return true;
        }
        case kSetClientName:
            clientName_ = DecodeClientName(packet.body).substr(0, kMaxClientName);
            return true;
        case kRequestControllerCount:
            Reply(packet, EncodeU32(static_cast<std::uint32_t>(count)));
            return true;
        case kRequestControllerData: {
            // An empty body means version 0. The version asked for here counts for this reply only
            // and leaves version_ alone.
            std::uint32_t version = 0;
            if (!packet.body.empty()) {
                const auto asked = DecodeU32(packet.body);
                if (!asked) return false;
                version = std::min(*asked, kProtocolVersion);
            }
            if (known)
                Reply(packet, EncodeController(controllers_.Describe(packet.device), version));
            return true;
        }
        case kUpdateLeds: {
            const auto colours = DecodeLeds(packet.body);
            if (!colours) return false;
            // Set once the body has decoded, even if the device is unknown.
            driving_ = true;
            if (known) controllers_.SetColours(packet.device, 0, *colours);
            return true;
        }
        case kUpdateZoneLeds: {
            const auto zone = DecodeZoneLeds(packet.body);
            if (!zone) return false;
            driving_ = true;
            if (!known) return true;
            const Controller described = controllers_.Describe(packet.device);
            if (zone->zone >= described.zones.size()) return true;
            // Zones lie one after another in the controller's LED list: after a zone of 10 LEDs,
            // the next starts at 10.
            std::size_t first = 0;
            for (std::size_t i = 0; i < zone->zone; ++i) first += described.zones[i].ledsCount;
            std::vector<std::uint32_t> colours = zone->colours;
            // Only ever shortens: 8 colours for a zone of 5 become 5, as the rest would run into
            // the next zone, and 3 stay 3.
            colours.resize(
                std::min<std::size_t>(colours.size(), described.zones[zone->zone].ledsCount));
            controllers_.SetColours(packet.device, first, colours);
            return true;
        }
        case kUpdateSingleLed: {
            const auto led = DecodeSingleLed(packet.body);
            if (!led) return false;
            driving_ = true;
            // A negative index would turn into a huge one in the cast. SdkDevices::SetColours
            // ignores an index past the last LED.
            if (known && led->led >= 0)
                controllers_.SetColours(packet.device, static_cast<std::size_t>(led->led),
                                        {led->colour});
            return true;
        }
        case kSetCustomMode:
            driving_ = true;
            if (known) controllers_.SetCustomMode(packet.device);
            return true;
        case kUpdateMode:
        case kSaveMode: {
            // The packet does not name its version, so the body is read by the negotiated one.
            auto update = DecodeModeUpdate(packet.body, version_);
            if (!update) return false;
            driving_ = true;
            if (!known || update->index < 0) return true;
            const auto index = static_cast<std::size_t>(update->index);
            // Before version 3 a mode carries no brightness: the mode keeps its own.
            if (version_ < 3) {
                // Mode::brightness defaults to 0, which SetMode would otherwise store as the new
                // brightness.
                const Controller described = controllers_.Describe(packet.device);
                if (index < described.modes.size())
                    update->mode.brightness = described.modes[index].brightness;
            }
            // Both ids take the same path; only the save argument differs. The upper bound of the
            // index is left to SetMode.
            controllers_.SetMode(packet.device, index, update->mode, packet.id == kSaveMode);
            return true;
        }
        default:
            // Profiles, plug-ins and zone resizing are not ours to offer: ignored.
            return true;
    }
}

}  // namespace vt::sdk
