#include "platform/guard/control_channel.h"

#include <QLocalSocket>

namespace vt {

ControlChannel::ControlChannel(QLocalSocket* socket, bool events)
    : socket_(socket), events_(events) {}

bool ControlChannel::Open() const {
    return !finished_ && socket_ && socket_->state() == QLocalSocket::ConnectedState;
}

bool ControlChannel::Send(const control::Event& event) {
    if (!events_ || !Open()) return false;
    if (socket_->bytesToWrite() > kMaxBacklog) {
        finished_ = true;
        socket_->abort();
        return false;
    }
    socket_->write(QByteArray::fromStdString(
        control::WriteFrame(control::kEventTag, control::EncodeEvent(event))));
    socket_->flush();
    return true;
}

void ControlChannel::Finish(const control::Reply& reply) {
    if (finished_ || !socket_) return;
    finished_ = true;
    socket_->write(QByteArray::fromStdString(
        control::WriteFrame(control::kReplyTag, control::EncodeReply(reply))));
    // The program may be ending: the reply goes out now, not at a later turn of its loop.
    socket_->flush();
    socket_->disconnectFromServer();
}

}  // namespace vt
