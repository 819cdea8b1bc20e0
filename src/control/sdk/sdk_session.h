#pragma once
// One client's conversation in the lighting-control protocol: it cuts the client's bytes into
// packets, answers the requests (version, count, controller data) and hands the lighting
// requests to the controllers. Standard C++ only; the server owns the socket.
//
// Requests for a controller index that is not there are ignored, as the protocol has no error
// answer before version 6. A broken stream or a malformed body ends the session: Receive
// returns false and the server drops that client.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "control/sdk/sdk_packets.h"

namespace vt::sdk {

// What the sessions drive: the program's devices as controllers, in a stable order.
class Controllers {
  public:
    virtual ~Controllers() = default;
    virtual std::size_t Count() = 0;
    // The description of controller `index` (< Count()).
    virtual Controller Describe(std::size_t index) = 0;
    // LED colours from LED `first` on, in the order of Describe's LED list.
    virtual void SetColours(std::size_t index, std::size_t first,
                            const std::vector<std::uint32_t>& colours) = 0;
    // The mode whose LEDs take the colours that SetColours sends.
    virtual void SetCustomMode(std::size_t index) = 0;
    // Mode `mode` of Describe's list with the values of `fields`; `save` keeps it as the
    // program's Apply does.
    virtual void SetMode(std::size_t index, std::size_t mode, const Mode& fields, bool save) = 0;
};

class Session {
  public:
    using Sender = std::function<void(std::vector<std::uint8_t>)>;
    Session(Controllers& controllers, Sender send);

    // False when the client must be dropped (the stream broke, or a body was malformed).
    bool Receive(std::span<const std::uint8_t> bytes);
    // Tells the client that the controller list changed (clients of version 1 and later).
    void DeviceListUpdated();

    const std::string& ClientName() const { return clientName_; }
    std::uint32_t Version() const { return version_; }
    // True once the client has sent a lighting request.
    bool Driving() const { return driving_; }

  private:
    bool Handle(const Packet& packet);
    void Reply(const Packet& request, std::vector<std::uint8_t> body);

    Controllers& controllers_;
    Sender send_;
    PacketStream stream_;
    std::string clientName_;
    std::uint32_t version_ = 0;
    bool driving_ = false;
};

}  // namespace vt::sdk
