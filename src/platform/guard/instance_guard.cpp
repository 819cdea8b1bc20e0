#include "instance_guard.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <array>
#include <cerrno>
#include <vector>

namespace vt {

namespace {

constexpr int kMessageSize = 10;  // u32 message, u16 short parameter, i32 long parameter

std::array<char, kMessageSize> Encode(const InstanceMessage& m) {
    std::array<char, kMessageSize> out{};
    const auto put = [&out](int at, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put(0, m.message, 4);
    put(4, m.shortParam, 2);
    put(6, static_cast<std::uint32_t>(m.longParam), 4);
    return out;
}

InstanceMessage Decode(const QByteArray& b) {
    const auto get = [&b](int at, int bytes) {
        std::uint32_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + i])) << (8 * i);
        return v;
    };
    InstanceMessage m;
    m.message = get(0, 4);
    m.shortParam = static_cast<std::uint16_t>(get(4, 2));
    m.longParam = static_cast<std::int32_t>(get(6, 4));
    return m;
}

bool PeerIsSameUser(qintptr fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
    return cred.uid == ::getuid();
}

// A folder only this user can enter: made with mode 0700 when missing; one that exists must be a
// real folder of this user that nobody else may use.
bool IsPrivateFolder(const QString& path) {
    if (path.isEmpty()) return false;
    const QByteArray native = QFile::encodeName(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return false;
    struct stat info {};
    return ::lstat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// The longest socket path the system takes (the address field less its closing zero).
constexpr qsizetype kMaxSocketPath = sizeof(sockaddr_un::sun_path) - 1;

// The first of these private folders that can be used and holds a socket named `socketName`:
// the user's runtime folder; a folder in the user's cache (no XDG_RUNTIME_DIR, and the shared
// temporary folder's fallback is not ours); a folder of this user in the temporary folder (both
// paths too long for a socket). Empty when none can be used.
QString GuardFolder(const QString& socketName) {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString candidates[] = {
        QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
        cache.isEmpty() ? QString() : cache + "/vt-guard",
        QDir::tempPath() + QStringLiteral("/vt-guard-%1").arg(::geteuid()),
    };
    for (const QString& folder : candidates)
        if (QFile::encodeName(folder + "/" + socketName).size() <= kMaxSocketPath &&
            IsPrivateFolder(folder))
            return folder;
    return {};
}

QString SafeFileName(const QString& name) {
    QString out;
    for (const QChar c : name) out += (c.isLetterOrNumber() || c == '-') ? c : QChar('_');
    return out;
}

// Takes the lock file at `path` into `lock` (reset when it is not taken).
InstanceGuard::State TakeLock(std::unique_ptr<QLockFile>& lock, const QString& path) {
    lock = std::make_unique<QLockFile>(path);
    // A lock whose process is gone is stale at once; a live owner keeps it however old it is.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) return InstanceGuard::State::Owner;
    // A lock that names no process (empty or garbage: a full disk, a hand edit) belongs to no
    // running process and is taken over like a crashed one's. Removing it fails while a live
    // process holds it, such as one that has created it and not yet written it.
    qint64 pid = 0;
    QString host, app;
    if (lock->error() == QLockFile::LockFailedError && !lock->getLockInfo(&pid, &host, &app) &&
        lock->removeStaleLockFile() && lock->tryLock(0))
        return InstanceGuard::State::Owner;
    const auto error = lock->error();
    lock.reset();
    return error == QLockFile::LockFailedError ? InstanceGuard::State::OtherRunning
                                               : InstanceGuard::State::Failed;
}

qint64 LockHolderPid(const QString& path) {
    QLockFile probe(path);
    qint64 pid = 0;
    QString host, app;
    return probe.getLockInfo(&pid, &host, &app) ? pid : 0;
}

// The name of the program process `pid` runs, as a lock file records it; empty when unknown.
QString ProcessName(qint64 pid) {
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    QString name = QFileInfo(exe).fileName();
    name.remove(QStringLiteral(" (deleted)"));
    return name;
}

}  // namespace

InstanceGuard::InstanceGuard(const QString& name, QObject* parent)
    : QObject(parent), base_(SafeFileName(name)) {
    // The folder is private to the user (mode 0700), so only the same user's processes can find
    // the socket; connections are checked besides.
    folder_ = GuardFolder(base_ + ".socket");
}

InstanceGuard::~InstanceGuard() {
    Release();
}

QString InstanceGuard::LockPath() const {
    return folder_ + "/" + base_ + ".lock";
}
QString InstanceGuard::DeviceLockPath() const {
    return folder_ + "/" + base_ + ".devices.lock";
}
QString InstanceGuard::SocketPath() const {
    return folder_ + "/" + base_ + ".socket";
}

InstanceGuard::State InstanceGuard::Acquire() {
    return folder_.isEmpty() ? State::Failed : TakeLock(lock_, LockPath());
}

InstanceGuard::State InstanceGuard::AcquireDevices() {
    return folder_.isEmpty() ? State::Failed : TakeLock(deviceLock_, DeviceLockPath());
}

bool InstanceGuard::Listen() {
    if (!lock_ || !lock_->isLocked()) return false;
    // We own the lock, so a socket file left here belongs to a crashed instance.
    QLocalServer::removeServer(SocketPath());
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_.get(), &QLocalServer::newConnection, this, &InstanceGuard::OnNewConnection);
    if (server_->listen(SocketPath())) return true;
    listenError_ = server_->errorString();
    server_.reset();
    return false;
}

void InstanceGuard::OnNewConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        socket->setParent(this);
        if (!PeerIsSameUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            const QByteArray head = socket->peek(static_cast<qint64>(control::kRequestTag.size()));
            if (!head.isEmpty() &&
                control::StartsWithTag(std::string_view(head.constData(), head.size()),
                                       control::kRequestTag)) {
                ServeRequest(socket);
                return;
            }
            // Read everything first: a receiver may pump events that end this connection.
            std::vector<InstanceMessage> messages;
            while (socket->bytesAvailable() >= kMessageSize)
                messages.push_back(Decode(socket->read(kMessageSize)));
            for (const InstanceMessage& msg : messages) emit MessageReceived(msg);
        });
    }
}

qint64 InstanceGuard::OwnerPid() const {
    return LockHolderPid(LockPath());
}

qint64 InstanceGuard::RunningOwnerPid() const {
    if (folder_.isEmpty() || lock_) return 0;
    QLockFile probe(LockPath());
    qint64 pid = 0;
    QString host, app;
    if (!probe.getLockInfo(&pid, &host, &app) || pid <= 0 || pid == ::getpid()) return 0;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return 0;
    // The id of a process that has ended may have been given to another program since.
    const QString name = ProcessName(pid);
    return name.isEmpty() || app.isEmpty() || name == app ? pid : 0;
}

qint64 InstanceGuard::DeviceHolderPid() const {
    return LockHolderPid(DeviceLockPath());
}

bool InstanceGuard::Send(const InstanceMessage& msg) const {
    QLocalSocket socket;
    socket.connectToServer(SocketPath());
    if (!socket.waitForConnected(1000)) return false;
    const auto bytes = Encode(msg);
    socket.write(bytes.data(), bytes.size());
    const bool ok = socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    return ok;
}

void InstanceGuard::Release() {
    if (server_) {
        server_->close();
        server_.reset();
    }
    for (std::unique_ptr<QLockFile>* lock : {&deviceLock_, &lock_}) {
        if (*lock) (*lock)->unlock();
        lock->reset();
    }
}

}  // namespace vt
