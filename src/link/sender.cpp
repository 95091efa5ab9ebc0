#include "sender.h"

#include <QTimer>

namespace estatica {

LinkSender::LinkSender(Tethering &tethering, Clock &clock, QObject *parent)
    : QObject(parent), m_tethering(tethering), m_clock(clock)
{
}

LinkSender::~LinkSender()
{
    *m_alive = false;
}

void LinkSender::SendMess(const QString &tit, const QString &param)
{
    const Channel channel = param == QLatin1String("peer") ? Channel::Connect : Channel::Game;
    m_queue.push_back({channel, tit, param, {}, false, {}});
    sendNow();
}

void LinkSender::SendMessTo(const QString &manager, const QString &tit, const QString &param)
{
    m_queue.push_back({Channel::Game, tit, param, {}, false, manager});
    sendNow();
}

void LinkSender::SendStream(const QString &tit, const QByteArray &param)
{
    // QByteArray shares its data copy-on-write: a later change by the caller
    // detaches the caller's copy and leaves this one as it was at the call.
    m_queue.push_back({Channel::Game, tit, {}, param, true, {}});
    schedule();
}

// A text message behind nothing goes out at once: writing a frame only fills the
// socket's buffer, so the caller still never waits, and the reply saves a turn of the
// event loop. A message sent meanwhile (a socket that fails while being written may
// end a pairing, whose departure sends) waits in the queue behind it, in order.
void LinkSender::sendNow()
{
    if (m_draining || m_sendingNow || m_scheduled) {
        schedule();
        return;
    }
    m_sendingNow = true;
    while (!m_queue.empty() && !m_queue.front().isStream) {
        const Item item = std::move(m_queue.front());
        m_queue.pop_front();
        sendText(item);
    }
    m_sendingNow = false;
    if (!m_queue.empty())
        schedule(); // a stream, with its retries
}

void LinkSender::schedule()
{
    if (m_scheduled || m_draining)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        if (!m_draining && !m_sendingNow)
            drain();
        else if (m_sendingNow)
            schedule();
    });
}

void LinkSender::sendText(const Item &item)
{
    // The profiles paired at the call, each once. One let go while the message is being
    // written (its socket failed) is no longer paired and is passed over by the tethering
    // layer; the others keep their turn (reading the list again by position would skip the
    // profile that moved up into the place of the one let go).
    const QList<RemoteProfile> profiles = m_tethering.remoteProfiles(item.channel);
    for (const RemoteProfile &to : profiles)
        if (item.to.isEmpty() || to.manager == item.to)
            m_tethering.SendString(item.channel, to, item.hint, item.text);
}

QCoro::Task<> LinkSender::drain()
{
    const std::shared_ptr<bool> alive = m_alive;
    m_draining = true;
    while (!m_queue.empty()) {
        const Item item = std::move(m_queue.front());
        m_queue.pop_front();
        if (!item.isStream) {
            sendText(item);
            continue;
        }
        int attempts = 0;
        for (qsizetype j = 0;;) {
            const QList<RemoteProfile> profiles = m_tethering.remoteProfiles(item.channel);
            if (j >= profiles.size())
                break;
            if (m_tethering.SendStream(item.channel, profiles[j], item.hint, item.bytes)) {
                ++j;
                attempts = 0;
                continue;
            }
            if (++attempts >= kStreamAttempts) {
                ++j;
                attempts = 0;
            }
            co_await m_clock.sleep(kStreamRetryMs, Clock::Scaling::Fixed);
            if (!*alive)
                co_return;
        }
    }
    m_draining = false;
}

} // namespace estatica
