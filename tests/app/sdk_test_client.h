#pragma once
// A lighting-control client for the tests, on this thread's event loop: it sends packets and
// waits (processing events, so that a server in this process answers) for the next packet of
// an id.

#include <QHostAddress>
#include <QTcpSocket>
#include <optional>

#include "control/sdk/sdk_packets.h"
#include "support/qt_app.h"

namespace vt::test {

class SdkTestClient {
  public:
    explicit SdkTestClient(quint16 port) { socket_.connectToHost(QHostAddress::LocalHost, port); }

    bool Connected() {
        return WaitFor([this] { return socket_.state() == QAbstractSocket::ConnectedState; });
    }
    void Send(const sdk::Packet& packet) { Write(sdk::EncodePacket(packet)); }
    void Write(const std::vector<std::uint8_t>& bytes) {
        socket_.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qint64>(bytes.size()));
    }
    // The next packet with `id` (others before it are passed over); nullopt when none came.
    std::optional<sdk::Packet> Next(std::uint32_t id) {
        std::optional<sdk::Packet> found;
        WaitFor([&] {
            const QByteArray bytes = socket_.readAll();
            stream_.Append(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                     static_cast<std::size_t>(bytes.size())));
            sdk::Packet packet;
            while (stream_.Next(packet) == sdk::PacketStream::State::Ready)
                if (packet.id == id) found = packet;
            return found.has_value() || socket_.state() == QAbstractSocket::UnconnectedState;
        });
        return found;
    }
    // The server closed the connection.
    bool Closed() {
        return WaitFor([this] {
            socket_.readAll();
            return socket_.state() == QAbstractSocket::UnconnectedState;
        });
    }

  private:
    QTcpSocket socket_;
    sdk::PacketStream stream_;
};

}  // namespace vt::test
