#pragma once
// One running instance per user. A lock file held for the process's lifetime says that an
// instance runs (a lock left by a crashed process is recognised as stale and taken over); a local
// socket beside it carries the requests between instances, the way window messages do elsewhere:
// a message number, a 16-bit short parameter and a 32-bit long parameter. Both live in the user's
// private runtime folder (or, where that cannot be used, a private folder in the user's cache),
// and a connection from a process of another user is refused.
//
// A second lock beside them says who has the devices open: the running instance, or a tool
// working on them while no instance runs. Only the instance takes the instance lock.
//
// The same socket also carries control requests (platform/control_message.h): a connection whose
// first bytes are a request frame gets one reply frame from the request handler, then is closed;
// a client that takes events may get event frames before it (platform/guard/control_channel.h).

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
#include "platform/guard/control_channel.h"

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
    // cannot take the request now; it is offered again shortly. Events go out through the
    // channel; a handler that keeps the channel (ControlChannel::Keep) replies later itself, and
    // its reply here is not sent.
    using RequestHandler = std::function<std::optional<control::Reply>(
        const control::Request&, const std::shared_ptr<ControlChannel>&)>;
    // A client's handling of the events before the reply.
    using EventHandler = std::function<void(const control::Event&)>;

    // `name` names the guard (lock and socket), like a named semaphore's name does.
    explicit InstanceGuard(const QString& name, QObject* parent = nullptr);
    ~InstanceGuard() override;

    // Takes the lock. Owner: this process is the instance; OtherRunning: another process holds it;
    // Failed: no private folder could be used, so there is no guard.
    State Acquire();
    // Takes the device lock, as Acquire does the instance lock.
    State AcquireDevices();
    // Starts accepting requests; until then other instances cannot reach this one. False (the
    // reason in ListenError) when the socket cannot be made, such as with a folder in its place.
    bool Listen();
    QString ListenError() const { return listenError_; }
    // Process id of the instance holding the lock, 0 when unknown.
    qint64 OwnerPid() const;
    // Process id of another process that holds the instance lock and runs, without taking the
    // lock; 0 when no instance runs (no lock, or one left by a process that has ended).
    qint64 RunningOwnerPid() const;
    // Process id of the process holding the device lock, 0 when unknown.
    qint64 DeviceHolderPid() const;
    // Delivers `msg` to the listening instance without waiting for it to be handled.
    // False when no instance listens.
    bool Send(const InstanceMessage& msg) const;
    // Sends a control request to the listening instance and waits for its reply (each read
    // waits at most `waitMs`; 0: no limit), handing the events before it to `onEvent`. `stop`
    // is asked while waiting: true ends the wait. An instance that runs but does not listen yet
    // (it is starting) is tried again for a while. nullopt when no instance listens, it ends
    // without replying, or the wait was stopped.
    std::optional<control::Reply> SendRequest(const control::Request& request, int waitMs,
                                              const EventHandler& onEvent = {},
                                              const std::function<bool()>& stop = {}) const;
    void SetRequestHandler(RequestHandler handler) { requestHandler_ = std::move(handler); }
    // Answers `reply` to every request that has arrived and waits for its turn, those not yet
    // taken from the socket included; none is carried out from now on. For the program's end.
    void EndRequests(const control::Reply& reply);
    void Release();

    // A private folder for the lock and the socket was found.
    bool HasFolder() const { return !folder_.isEmpty(); }
    QString LockPath() const;
    QString DeviceLockPath() const;
    QString SocketPath() const;

  signals:
    void MessageReceived(vt::InstanceMessage msg);
    // The handler could not take a request now (it answered nullopt); it is offered again.
    void RequestDeferred();

  private:
    void OnNewConnection();
    // A request frame is arriving on `socket`: replies once it is whole
    // (instance_guard_control.cpp).
    void ServeRequest(QLocalSocket* socket);

    QString folder_;
    QString base_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLockFile> deviceLock_;
    std::unique_ptr<QLocalServer> server_;
    QString listenError_;
    RequestHandler requestHandler_;
    bool serving_ = false;
};

}  // namespace vt
