#pragma once
// One client's connection while the listening instance serves its request. Events reach the
// client only when it asked for them; the reply ends the connection. A request that lasts (a
// client watching events) keeps its channel beyond the request handler and finishes it later,
// or finds it closed once the client has gone.

#include <QPointer>

#include "platform/control_message.h"

class QLocalSocket;

namespace vt {

class ControlChannel {
  public:
    ControlChannel(QLocalSocket* socket, bool events);

    // The client asked for events.
    bool TakesEvents() const { return events_; }
    // The client is still connected and the reply has not been sent.
    bool Open() const;
    // Sends `event` at once. False when the client takes no events or has gone; a client that
    // lets more than kMaxBacklog bytes pile up unread is dropped.
    bool Send(const control::Event& event);
    // Sends the reply and ends the connection; nothing more goes out after it.
    void Finish(const control::Reply& reply);

    // The handler keeps the channel: the guard neither replies nor closes it.
    void Keep() { kept_ = true; }
    bool Kept() const { return kept_; }

    static constexpr qint64 kMaxBacklog = 1024 * 1024;

  private:
    QPointer<QLocalSocket> socket_;
    bool events_;
    bool kept_ = false;
    bool finished_ = false;
};

}  // namespace vt
