// The control requests on the instance guard's socket: serving them on the listening instance
// and sending them from a client.

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include "platform/guard/instance_guard.h"

namespace vt {

namespace {

// Wait before a request that could not be taken is looked at again, whether another one was being
// served or the handler answered nullopt.
constexpr int kBusyRetryMs = 50;
constexpr int kConnectWaitMs = 1000;
// How long an instance that has taken the lock gets to listen (it is starting).
constexpr int kStartWaitMs = 20000;
constexpr int kConnectRetryMs = 50;
// Reads wait in slices, so that a stop request is seen soon.
constexpr int kReadSliceMs = 100;

// The view borrows the bytes: it holds only while the array lives and is not changed.
std::string_view View(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

control::Reply Refusal(const std::string& why) {
    return {1, {}, "request refused: " + why + "\n"};
}

}  // namespace

// Works on a peek, so the request's bytes stay in the socket and each later call decodes them
// afresh. The peek is as long as the largest frame allowed, header plus full payload.
void InstanceGuard::ServeRequest(QLocalSocket* socket) {
    const QByteArray buffered = socket->peek(static_cast<qint64>(control::kHeaderSize) +
                                             static_cast<qint64>(control::kMaxPayload));
    control::FrameResult frame = control::ReadFrame(View(buffered), control::kRequestTag);
    // Returning before the disconnect below keeps readyRead connected, so the rest of the frame
    // can bring control back here.
    if (frame.state == control::FrameResult::State::NeedMore) return;
    // One request per connection: nothing more is read from it.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    // The socket may be deleted while the retry timer runs or while the handler processes events;
    // the guarded pointer then turns null, where a plain one would dangle.
    QPointer<QLocalSocket> alive(socket);
    const auto offerAgain = [this, alive] {
        QTimer::singleShot(kBusyRetryMs, this, [this, alive] {
            if (alive) ServeRequest(alive);
        });
    };
    // A handler that processes events can let a second request in here before the first is done.
    // The flag sends that one to the timer instead of nesting the handler. EndRequests sets the
    // flag for good, which holds off every later request the same way.
    if (serving_) {
        offerAgain();
        return;
    }
    control::Reply reply;
    std::optional<control::Request> request;
    if (frame.state == control::FrameResult::State::Invalid) {
        reply = Refusal(frame.error);
    } else {
        std::string error;
        request = control::DecodeRequest(frame.payload, frame.version, error);
        if (!request) reply = Refusal(error);
    }
    auto channel = std::make_shared<ControlChannel>(socket, request && request->events);
    if (request && !requestHandler_) reply = Refusal("this instance takes no requests");
    if (request && requestHandler_) {
        serving_ = true;
        std::optional<control::Reply> answer = requestHandler_(*request, channel);
        serving_ = false;
        // Must come before the look at the answer: a handler that kept the channel and returned
        // nullopt would otherwise be offered the same request again and could carry it out twice.
        if (!alive || channel->Kept()) return;
        if (!answer) {
            emit RequestDeferred();
            offerAgain();
            return;
        }
        reply = std::move(*answer);
    }
    channel->Finish(reply);
}

void InstanceGuard::EndRequests(const control::Reply& reply) {
    // Without a server the call changes nothing, and serving_ keeps its value.
    if (!server_) return;
    // Nothing is carried out any more: a request offered again waits for good.
    serving_ = true;
    // The connections made meanwhile are taken now, the loop that would take them has ended.
    while (server_->waitForNewConnection(0)) {
    }
    // Finds the connections through Qt ownership, so it reaches only sockets that are direct
    // children of the guard.
    for (QLocalSocket* socket : findChildren<QLocalSocket*>(Qt::FindDirectChildrenOnly)) {
        if (socket->state() != QLocalSocket::ConnectedState) continue;
        disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
        // Fetches what has already arrived without blocking; the peek below sees only bytes that
        // Qt has read into its buffer.
        socket->waitForReadyRead(0);
        const QByteArray buffered = socket->peek(static_cast<qint64>(control::kHeaderSize) +
                                                 static_cast<qint64>(control::kMaxPayload));
        // The frame is checked for completeness but its payload is not decoded. A connection with
        // a partial or invalid frame gets no reply here.
        if (control::ReadFrame(View(buffered), control::kRequestTag).state ==
            control::FrameResult::State::Complete)
            ControlChannel(socket, false).Finish(reply);
    }
}

// Blocks the calling thread on its own socket, so it needs no running event loop; `onEvent` and
// `stop` are called on that thread.
std::optional<control::Reply> InstanceGuard::SendRequest(const control::Request& request,
                                                         int waitMs, const EventHandler& onEvent,
                                                         const std::function<bool()>& stop) const {
    QLocalSocket socket;
    QElapsedTimer starting;
    starting.start();
    for (;;) {
        socket.connectToServer(SocketPath());
        if (socket.waitForConnected(kConnectWaitMs)) break;
        // Checked only after a failed attempt, so a reachable instance costs no lock lookup. With
        // no running owner the first failure ends the call; otherwise attempts go on until 20000
        // ms have passed, and the last one may overrun that by its own wait.
        if (starting.elapsed() >= kStartWaitMs || RunningOwnerPid() == 0 || (stop && stop()))
            return std::nullopt;
        // Puts the socket back into the unconnected state, which the next connectToServer needs.
        socket.abort();
        QThread::msleep(kConnectRetryMs);
    }
    socket.write(QByteArray::fromStdString(
        control::WriteFrame(control::kRequestTag, control::EncodeRequest(request))));
    if (!socket.waitForBytesWritten(kConnectWaitMs)) return std::nullopt;
    QByteArray received;
    QElapsedTimer idle;
    idle.start();
    for (;;) {
        if (stop && stop()) return std::nullopt;
        // Arriving bytes restart the clock, so `waitMs` limits silence and not the whole exchange.
        // With 500, about five empty slices of 100 ms end the wait, while bytes arriving at 400 ms
        // give it another 500.
        if (socket.waitForReadyRead(kReadSliceMs)) idle.restart();
        received += socket.readAll();
        // The events first, each handed on as it is whole, then the reply.
        while (control::StartsWithTag(View(received), control::kEventTag)) {
            const control::FrameResult event =
                control::ReadFrame(View(received), control::kEventTag);
            if (event.state == control::FrameResult::State::NeedMore) break;
            if (event.state == control::FrameResult::State::Invalid) return std::nullopt;
            std::string error;
            const std::optional<control::Event> decoded =
                control::DecodeEvent(event.payload, error);
            // Bad content becomes a locally made reply with code 1 and the reason, so the caller
            // can tell it from the nullopt of a lost connection.
            if (!decoded) return control::Reply{1, {}, "malformed event: " + error + "\n"};
            if (onEvent) onEvent(*decoded);
            // Drops just the handled frame; bytes behind it may already hold the next event or the
            // reply.
            received.remove(0, static_cast<qsizetype>(event.used));
        }
        const control::FrameResult frame = control::ReadFrame(View(received), control::kReplyTag);
        if (frame.state == control::FrameResult::State::Complete) {
            std::string error;
            std::optional<control::Reply> reply = control::DecodeReply(frame.payload, error);
            if (!reply) return control::Reply{1, {}, "malformed reply: " + error + "\n"};
            return reply;
        }
        // Tested after the parsing, so a reply that came together with the close is still
        // returned. Unread bytes also keep the loop going for another round.
        const bool gone =
            socket.state() != QLocalSocket::ConnectedState && !socket.bytesAvailable();
        const bool waitedLong = waitMs > 0 && idle.elapsed() >= waitMs;
        if (frame.state == control::FrameResult::State::Invalid || gone || waitedLong)
            return std::nullopt;
    }
}

}  // namespace vt
