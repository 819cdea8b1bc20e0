/*
 * Accepts TCP connections on the loopback address and pairs each socket with a protocol session;
 * the sessions share one SdkDevices object. Bytes travel from the socket through Read into the
 * session, and its answers come back through a callback that writes them to the same socket. Drop
 * marks a client at once but frees it from the event loop, because it can be called from deep
 * inside that client's own session. Stop instead clears the whole list immediately.
 */
#include "app/sdk_server.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

#include "control/sdk/sdk_devices.h"
#include "control/sdk/sdk_session.h"

namespace vt {
namespace {

// Upper bound of one read: 150000 waiting bytes reach the session as 65536, 65536 and 18928.
constexpr qint64 kReadChunk = 64 * 1024;

}  // namespace

// Held by unique_ptr in clients_, so its address stays the same when the vector grows; the
// callbacks made in Accept capture that address.
struct SdkServer::Client {
    QTcpSocket* socket = nullptr;
    std::unique_ptr<sdk::Session> session;
    // Set once by Drop and never cleared; the entry stays in clients_ until the deferred removal,
    // so loops over the list must test it.
    bool dropped = false;
    // Last known answer of the session's Driving(), kept so that the change is signalled once. It
    // is not reset while the client lives.
    bool driving = false;
};

SdkServer::SdkServer(DeviceRegistry& registry, std::function<void()> applied, QObject* parent)
    : QObject(parent),
      devices_(std::make_unique<SdkDevices>(registry, std::move(applied))),
      server_(new QTcpServer(this)) {
    server_->setMaxPendingConnections(kMaxClients);
    connect(server_, &QTcpServer::newConnection, this, &SdkServer::Accept);
    connect(devices_.get(), &SdkDevices::listChanged, this, &SdkServer::TellListChanged);
}

SdkServer::~SdkServer() {
    Stop();
}

bool SdkServer::Start(quint16 port, QString& error) {
    // A listening QTcpServer refuses a second listen(), so the old one is closed first; this also
    // disconnects its clients, even if the new port then fails.
    Stop();
    if (server_->listen(QHostAddress::LocalHost, port)) return true;
    error = server_->serverError() == QAbstractSocket::AddressInUseError
                ? QStringLiteral(
                      "port %1 on 127.0.0.1 is in use by another program: the "
                      "lighting-control server is off (choose another port)")
                      .arg(port)
                : QStringLiteral("the lighting-control server cannot listen on port %1: %2")
                      .arg(port)
                      .arg(server_->errorString());
    return false;
}

void SdkServer::Stop() {
    server_->close();
    for (const std::unique_ptr<Client>& client : clients_) {
        // Must come before abort(), which emits disconnected and would otherwise call Drop in the
        // middle of this loop.
        client->socket->disconnect(this);
        client->socket->abort();
        client->socket->deleteLater();
    }
    const bool had = !clients_.empty();
    // Emptied before the signal, so a receiver asking DrivingClients() sees no one.
    clients_.clear();
    if (had) emit clientsChanged();
}

bool SdkServer::Listening() const {
    return server_->isListening();
}

quint16 SdkServer::Port() const {
    return server_->serverPort();
}

QStringList SdkServer::DrivingClients() const {
    QStringList names;
    for (const std::unique_ptr<Client>& client : clients_)
        if (client->driving && !client->dropped)
            names << (client->session->ClientName().empty()
                          ? QStringLiteral("a client")
                          : QString::fromStdString(client->session->ClientName()));
    return names;
}

void SdkServer::Accept() {
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        // Clients already dropped but not yet removed still count here.
        if (static_cast<int>(clients_.size()) >= kMaxClients) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto client = std::make_unique<Client>();
        Client* raw = client.get();
        raw->socket = socket;
        socket->setParent(this);
        raw->session =
            std::make_unique<sdk::Session>(*devices_, [this, raw](std::vector<std::uint8_t> bytes) {
                if (raw->dropped) return;
                // A client that does not read its answers is not kept waiting on.
                if (raw->socket->bytesToWrite() + static_cast<qint64>(bytes.size()) >
                    kMaxPendingOutput) {
                    // Reaching the limit exactly is allowed: with 4194000 bytes unsent, an answer
                    // of 304 still goes out and one of 305 drops the client.
                    Drop(raw);
                    return;
                }
                raw->socket->write(reinterpret_cast<const char*>(bytes.data()),
                                   static_cast<qint64>(bytes.size()));
            });
        connect(socket, &QTcpSocket::readyRead, this, [this, raw] { Read(raw); });
        connect(socket, &QTcpSocket::disconnected, this, [this, raw] { Drop(raw); });
        clients_.push_back(std::move(client));
        emit clientsChanged();
        // Data that arrived before readyRead was connected raises no signal here, so it is fetched
        // now.
        Read(raw);
    }
}

void SdkServer::Read(Client* client) {
    std::vector<std::uint8_t> chunk;
    // The flag is tested on each pass because Receive may send an answer, and that send may drop
    // the client.
    while (!client->dropped && client->socket->bytesAvailable() > 0) {
        chunk.resize(
            static_cast<std::size_t>(std::min(client->socket->bytesAvailable(), kReadChunk)));
        const qint64 got = client->socket->read(reinterpret_cast<char*>(chunk.data()),
                                                static_cast<qint64>(chunk.size()));
        if (got <= 0) break;
        chunk.resize(static_cast<std::size_t>(got));
        if (!client->session->Receive(chunk)) {
            Drop(client);
            return;
        }
        if (!client->driving && client->session->Driving()) {
            client->driving = true;
            emit clientsChanged();
        }
    }
}

void SdkServer::Drop(Client* client) {
    // A client can be dropped by its send callback and again when Receive returns false; the
    // second call must not queue another removal.
    if (client->dropped) return;
    client->dropped = true;
    client->socket->disconnect(this);
    client->socket->abort();
    // Not from inside the client's own call (a read or a send of its session).
    QTimer::singleShot(0, this, [this, client] {
        // Stop may have cleared the list before this runs, so the pointer is only compared until
        // it is found.
        const auto found = std::find_if(clients_.begin(), clients_.end(),
                                        [client](const auto& c) { return c.get() == client; });
        if (found == clients_.end()) return;
        (*found)->socket->deleteLater();
        clients_.erase(found);
        emit clientsChanged();
    });
}

void SdkServer::TellListChanged() {
    // A send that fails in here only marks its client; the deferred erase keeps this iteration
    // valid.
    for (const std::unique_ptr<Client>& client : clients_)
        if (!client->dropped) client->session->DeviceListUpdated();
}

}  // namespace vt
