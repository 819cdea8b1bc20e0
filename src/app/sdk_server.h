#pragma once
// SdkServer: the lighting-control network server in the program. Off until switched on; it
// listens on 127.0.0.1 only, so nothing outside this machine reaches it. Each client gets its
// own protocol session (control/sdk/sdk_session.h) over the program's devices (SdkDevices).
//
// A client is dropped when it breaks the protocol, when it has more than kMaxPendingOutput
// bytes of answers it has not read, and beyond kMaxClients clients at once; the program and
// the other clients go on.

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace vt {

class DeviceRegistry;
class SdkDevices;
namespace sdk {
class Session;
}

class SdkServer : public QObject {
    Q_OBJECT
  public:
    static constexpr int kMaxClients = 64;
    static constexpr qint64 kMaxPendingOutput = 4 * 1024 * 1024;

    // `applied` runs after a client's saved mode was applied.
    SdkServer(DeviceRegistry& registry, std::function<void()> applied, QObject* parent = nullptr);
    ~SdkServer() override;

    // Listens on `port` of 127.0.0.1; false with a sentence in `error` when it cannot (the port
    // taken by another program, among others). A server already listening is restarted.
    bool Start(quint16 port, QString& error);
    void Stop();
    bool Listening() const;
    quint16 Port() const;
    // The names of the clients that have set lights since they connected.
    QStringList DrivingClients() const;

  signals:
    // A client connected, left, or started to set lights.
    void clientsChanged();

  private:
    struct Client;

    void Accept();
    void Read(Client* client);
    void Drop(Client* client);
    void TellListChanged();

    std::unique_ptr<SdkDevices> devices_;
    QTcpServer* server_ = nullptr;
    std::vector<std::unique_ptr<Client>> clients_;
};

}  // namespace vt
