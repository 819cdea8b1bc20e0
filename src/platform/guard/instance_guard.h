#pragma once
// One running instance per user. A lock file held for the process's lifetime says that an
// instance runs (a lock left by a crashed process is recognised as stale and taken over); a local
// socket beside it carries the requests between instances, the way window messages do elsewhere:
// a message number, a 16-bit short parameter and a 32-bit long parameter. Both live in the user's
// private runtime folder (or, where that cannot be used, a private folder in the user's cache),
// and a connection from a process of another user is refused.

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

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
    void Release();

    QString LockPath() const;
    QString SocketPath() const;

  signals:
    void MessageReceived(vt::InstanceMessage msg);

  private:
    void OnNewConnection();

    QString folder_;
    QString base_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
};

}  // namespace vt
