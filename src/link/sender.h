// The table's Link: one ordered queue in front of the tethering layer. Each
// message is broadcast to every remote profile of its channel (or goes to the
// one profile it is addressed to), in the order of the calls. A text message with nothing ahead of
// it is written at the call (a write never blocks: the socket buffers it); anything else waits its
// turn in the queue and the call returns at once. A stream send that fails is tried again, up to
// ten times per profile, 50 ms apart.
#pragma once

#include "clock.h"
#include "link.h"
#include "tethering.h"

#include <QObject>
#include <deque>
#include <memory>

namespace estatica {

class LinkSender final : public QObject, public Link {
    Q_OBJECT
public:
    static constexpr int kStreamAttempts = 10;
    static constexpr int kStreamRetryMs = 50;

    LinkSender(Tethering &tethering, Clock &clock, QObject *parent = nullptr);
    ~LinkSender() override;

    void SendMess(const QString &tit, const QString &param) override;
    void SendStream(const QString &tit, const QByteArray &param) override;
    void SendMessTo(const QString &manager, const QString &tit, const QString &param) override;

    // Nothing queued and nothing being sent.
    bool idle() const { return m_queue.empty() && !m_draining && !m_sendingNow; }

private:
    struct Item {
        Channel channel;
        QString hint;
        QString text;
        QByteArray bytes;
        bool isStream;
        QString to; // the one remote manager it is for; empty for every one
    };
    void schedule();
    void sendNow();
    QCoro::Task<> drain();
    void sendText(const Item &item);

    Tethering &m_tethering;
    Clock &m_clock;
    std::deque<Item> m_queue;
    bool m_draining = false;
    bool m_scheduled = false;
    bool m_sendingNow = false; // sendNow() is writing
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace estatica
