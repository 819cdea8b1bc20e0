// The control requests on the instance guard's socket: serving them on the listening instance
// and sending them from a client.

#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include "platform/guard/instance_guard.h"

namespace vt {

namespace {

constexpr int kBusyRetryMs = 50;
constexpr int kConnectWaitMs = 1000;

std::string_view View(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

control::Reply Refusal(const std::string& why) {
    return {1, {}, "request refused: " + why + "\n"};
}

}  // namespace

void InstanceGuard::ServeRequest(QLocalSocket* socket) {
    const QByteArray buffered =
        socket->peek(static_cast<qint64>(control::kHeaderSize + control::kMaxPayload));
    control::FrameResult frame = control::ReadFrame(View(buffered), control::kRequestTag);
    if (frame.state == control::FrameResult::State::NeedMore) return;
    // One request per connection: nothing more is read from it.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    QPointer<QLocalSocket> alive(socket);
    const auto offerAgain = [this, alive] {
        QTimer::singleShot(kBusyRetryMs, this, [this, alive] {
            if (alive) ServeRequest(alive);
        });
    };
    if (serving_) {
        offerAgain();
        return;
    }
    control::Reply reply;
    if (frame.state == control::FrameResult::State::Invalid) {
        reply = Refusal(frame.error);
    } else {
        std::string error;
        const std::optional<control::Request> request =
            control::DecodeRequest(frame.payload, error);
        if (!request) {
            reply = Refusal(error);
        } else if (!requestHandler_) {
            reply = Refusal("this instance takes no requests");
        } else {
            serving_ = true;
            std::optional<control::Reply> answer = requestHandler_(*request);
            serving_ = false;
            if (!alive) return;
            if (!answer) {
                offerAgain();
                return;
            }
            reply = std::move(*answer);
        }
    }
    socket->write(QByteArray::fromStdString(
        control::WriteFrame(control::kReplyTag, control::EncodeReply(reply))));
    socket->disconnectFromServer();
}

std::optional<control::Reply> InstanceGuard::SendRequest(const control::Request& request,
                                                         int waitMs) const {
    QLocalSocket socket;
    socket.connectToServer(SocketPath());
    if (!socket.waitForConnected(kConnectWaitMs)) return std::nullopt;
    socket.write(QByteArray::fromStdString(
        control::WriteFrame(control::kRequestTag, control::EncodeRequest(request))));
    if (!socket.waitForBytesWritten(kConnectWaitMs)) return std::nullopt;
    QByteArray received;
    for (;;) {
        const bool more = socket.waitForReadyRead(waitMs);
        received += socket.readAll();
        const control::FrameResult frame = control::ReadFrame(View(received), control::kReplyTag);
        if (frame.state == control::FrameResult::State::Complete) {
            std::string error;
            std::optional<control::Reply> reply = control::DecodeReply(frame.payload, error);
            if (!reply) return control::Reply{1, {}, "malformed reply: " + error + "\n"};
            return reply;
        }
        if (frame.state == control::FrameResult::State::Invalid || !more) return std::nullopt;
    }
}

}  // namespace vt
