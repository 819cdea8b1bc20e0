#pragma once
// One running instance per user. A lock file held for the process's lifetime says that an
// instance runs (a lock left by a crashed process is recognised as stale and taken over); a local
// socket beside it carries the requests between instances, the way window messages do elsewhere:
// a message number, a 16-bit short parameter and a 32-bit long parameter. Both live in the user's
// private runtime folder (or, where that cannot be used, a private folder in the user's cache),
// and a connection from a process of another user is refused.
//
// The same socket also carries control requests (platform/control_message.h): a connection whose
// first bytes are a request frame gets one reply frame from the request handler, then is closed.

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/control_message.h"

namespace vt {

struct InstanceMessage {
    std::uint32_t message = 0;
    std::uint16_t shortParam = 0;
    std::int32_t longParam = 0;
};

class InstanceGuard : public QObject {
    Q_OBJECT
  public:
    enum class State { Owner, OtherRunning, Failed };
    // Runs on the listening instance's thread; it may process events while it works. Requests
    // are served one at a time: one arriving meanwhile waits for its turn. nullopt: the instance
    // cannot take the request now; it is offered again shortly.
    using RequestHandler = std::function<std::optional<control::Reply>(const control::Request&)>;

    // `name` names the guard (lock and socket), like a named semaphore's name does.
    explicit InstanceGuard(const QString& name, QObject* parent = nullptr);
    ~InstanceGuard() override;

    // Takes the lock. Owner: this process is the instance; OtherRunning: another process holds it;
    // Failed: no private folder could be used, so there is no guard.
    State Acquire();
    // Starts accepting requests; until then other instances cannot reach this one.
    bool Listen();
    // Process id of the instance holding the lock, 0 when unknown.
    qint64 OwnerPid() const;
    // Delivers `msg` to the listening instance without waiting for it to be handled.
    // False when no instance listens.
    bool Send(const InstanceMessage& msg) const;
    // Sends a control request to the listening instance and waits for its reply (each read
    // waits at most `waitMs`). nullopt when no instance listens or it ends without replying.
    std::optional<control::Reply> SendRequest(const control::Request& request, int waitMs) const;
    void SetRequestHandler(RequestHandler handler) { requestHandler_ = std::move(handler); }
    void Release();

    // A private folder for the lock and the socket was found.
    bool HasFolder() const { return !folder_.isEmpty(); }
    QString LockPath() const;
    QString SocketPath() const;

  signals:
    void MessageReceived(vt::InstanceMessage msg);

  private:
    void OnNewConnection();
    // A request frame is arriving on `socket`: replies once it is whole
    // (instance_guard_control.cpp).
    void ServeRequest(QLocalSocket* socket);

    QString folder_;
    QString base_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
    RequestHandler requestHandler_;
    bool serving_ = false;
};

}  // namespace vt
