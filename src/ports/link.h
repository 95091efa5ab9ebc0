// The engine's way out to the controllers: broadcast one titled message, or
// send one to a single controller. Every call returns at once; delivery order
// is the order of the calls.
#pragma once

#include <QByteArray>
#include <QString>

namespace estatica {

class Link {
public:
    virtual ~Link() = default;
    // A value of exactly "peer" goes out on the connect channel, anything else on the game channel.
    virtual void SendMess(const QString &tit, const QString &param) = 0;
    // The bytes are copied at the call; the caller may reuse its buffer at once.
    virtual void SendStream(const QString &tit, const QByteArray &param) = 0;
    // To the controller whose game manager is `manager` only (game channel), for what no
    // other controller may learn; nothing when it is not paired.
    virtual void SendMessTo(const QString &manager, const QString &tit, const QString &param) = 0;
};

} // namespace estatica
