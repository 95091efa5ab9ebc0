// The engine's way out to the controllers: broadcast one titled message.
// Both calls return at once; delivery order is the order of the calls.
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
};

} // namespace estatica
