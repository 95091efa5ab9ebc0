// In-process doubles for the link's unit tests: a tethering layer whose
// profiles, send results and unpairings the test controls and sees, and
// handlers that record each call as one line.
#pragma once

#include "clock.h"
#include "handlers.h"
#include "tethering.h"

#include <QStringList>
#include <functional>

namespace estatica::test {

class FakeTethering : public Tethering {
public:
    struct Sent {
        Channel channel;
        QString to;
        QString hint;
        QString text;
        QByteArray bytes;
        bool isStream;
        qint64 at; // virtual time of the send, when a clock is given
    };

    explicit FakeTethering(Clock *clock = nullptr) : m_clock(clock) {}

    void addPeer(Channel channel, const QString &manager)
    {
        peers[channel == Channel::Game ? 0 : 1].append({manager, manager + QStringLiteral("-p")});
    }
    QList<RemoteProfile> remoteProfiles(Channel channel) const override
    {
        return peers[channel == Channel::Game ? 0 : 1];
    }
    QStringList remoteManagers(Channel channel) const override
    {
        QStringList out;
        for (const auto &p : remoteProfiles(channel))
            out << p.manager;
        return out;
    }
    bool SendString(Channel channel, const RemoteProfile &to, const QString &description,
                    const QString &text) override
    {
        sent.append({channel, to.manager, description, text, {}, false, now()});
        if (dropOnSend.contains(to.manager))
            UnPairManager(channel, to.manager); // as a socket that fails while written to
        return true;
    }
    bool SendStream(Channel channel, const RemoteProfile &to, const QString &description,
                    const QByteArray &stream) override
    {
        sent.append({channel, to.manager, description, {}, stream, true, now()});
        return !failStreamsTo.contains(to.manager);
    }
    // Every peer is on 127.0.0.1 unless `hosts` names another address for its manager.
    std::optional<QHostAddress> peerAddress(Channel channel, const QString &manager) const override
    {
        if (!remoteManagers(channel).contains(manager))
            return std::nullopt;
        return QHostAddress(hosts.value(manager, QStringLiteral("127.0.0.1")));
    }
    QHash<QString, QString> hosts;
    // Game managers paired to watch.
    bool watching(const QString &manager) const override { return watchers.contains(manager); }
    QStringList watchers;

    bool UnPairManager(Channel channel, const QString &manager) override
    {
        auto &list = peers[channel == Channel::Game ? 0 : 1];
        for (qsizetype i = 0; i < list.size(); ++i)
            if (list[i].manager == manager) {
                list.removeAt(i);
                unpaired << (channel == Channel::Game ? QStringLiteral("game ")
                                                      : QStringLiteral("connect ")) +
                                manager;
                if (onUnpaired)
                    onUnpaired(channel, manager);
                return true;
            }
        return false;
    }
    // Called as a pairing ends, inside the call that ended it (as a socket's shutdown event
    // may come while the table is still writing to the others).
    std::function<void(Channel, const QString &)> onUnpaired;

    // "hint=value" of what one manager received on a channel.
    QStringList receivedBy(const QString &manager, Channel channel = Channel::Game) const
    {
        QStringList out;
        for (const auto &s : sent)
            if (s.to == manager && s.channel == channel)
                out << s.hint + QLatin1Char('=') +
                           (s.isStream ? QString::fromUtf8(s.bytes) : s.text);
        return out;
    }

    QList<RemoteProfile> peers[2];
    QList<Sent> sent;
    QStringList failStreamsTo;
    QStringList dropOnSend; // managers whose pairing ends as a string is sent to them
    QStringList unpaired;

private:
    qint64 now() const { return m_clock ? m_clock->nowMs() : 0; }
    Clock *m_clock;
};

// Records "Title(id,value)" per call; a handler may be made to wait or to throw.
class RecordingHandlers : public AllHandlers {
public:
    QStringList calls;
    Clock *clock = nullptr;
    int waitMs = 0;  // every handler waits this long (virtual) before it ends
    QString throwOn; // a call whose name is this throws
    std::function<void(const QString &)> onCall;

    QCoro::Task<> rec(QString call)
    {
        calls << call;
        if (onCall)
            onCall(call);
        if (!throwOn.isEmpty() && call.startsWith(throwOn))
            throw std::runtime_error("handler failure");
        if (waitMs > 0 && clock)
            co_await clock->sleep(waitMs);
        calls << QStringLiteral("end ") + call;
    }
    static QString c(const char *name, int id, const QString &v)
    {
        return QStringLiteral("%1(%2,%3)").arg(QLatin1String(name)).arg(id).arg(v);
    }

    QCoro::Task<> StartGame() override { return rec(QStringLiteral("StartGame")); }
    QCoro::Task<> SendDataToId(int id) override { return rec(c("SendDataToId", id, {})); }
    QCoro::Task<> OpenMenu(QString v) override { return rec(c("OpenMenu", 0, v)); }
    QCoro::Task<> CloseMenu() override { return rec(c("CloseMenu", 0, {})); }
    QCoro::Task<> LoadingGame(QString v) override { return rec(c("LoadingGame", 0, v)); }
    QCoro::Task<> DeleteGame(QString v) override { return rec(c("DeleteGame", 0, v)); }
    QCoro::Task<> SavingGame(QString v) override { return rec(c("SavingGame", 0, v)); }
    QCoro::Task<> GameMenu(QString v) override { return rec(c("GameMenu", 0, v)); }
    QCoro::Task<> BuyNedv(QString v) override { return rec(c("BuyNedv", 0, v)); }
    QCoro::Task<> Shance() override { return rec(c("Shance", 0, {})); }
    QCoro::Task<> Shtraf() override { return rec(c("Shtraf", 0, {})); }
    QCoro::Task<> SellPredpr(int id, QString v) override { return rec(c("SellPredpr", id, v)); }
    QCoro::Task<> SellStreet(int id, QString v) override { return rec(c("SellStreet", id, v)); }
    QCoro::Task<> InZalog(int id, QString v) override { return rec(c("InZalog", id, v)); }
    QCoro::Task<> OutZalog(int id, QString v) override { return rec(c("OutZalog", id, v)); }
    QCoro::Task<> BuyHome(int id, QString v) override { return rec(c("BuyHome", id, v)); }
    QCoro::Task<> SellHome(int id, QString v) override { return rec(c("SellHome", id, v)); }
    QCoro::Task<> EndTurn(int id) override { return rec(c("EndTurn", id, {})); }
    QCoro::Task<> Brosok(int id, QString v) override { return rec(c("Brosok", id, v)); }
    QCoro::Task<> MoneyChange(int id, QString v) override { return rec(c("MoneyChange", id, v)); }
    QCoro::Task<> OplataDolga(int id, QString v) override { return rec(c("OplataDolga", id, v)); }
    QCoro::Task<> GoOutOfPrison(int id, QString v) override
    {
        return rec(c("GoOutOfPrison", id, v));
    }
    QCoro::Task<> Bankrot(int id) override { return rec(c("Bankrot", id, {})); }
    QCoro::Task<> Stavka(int id, QString v) override { return rec(c("Stavka", id, v)); }
    QCoro::Task<> Auktion(int id, QString v) override { return rec(c("Auktion", id, v)); }
    QCoro::Task<> CancelObmenAll() override { return rec(c("CancelObmenAll", 0, {})); }
    QCoro::Task<> ObmenQuestion(int id, QString v) override
    {
        return rec(c("ObmenQuestion", id, v));
    }
    QCoro::Task<> ObmenExit(int id) override { return rec(c("ObmenExit", id, {})); }
    QCoro::Task<> ObmenAnsver(int id, QString v) override { return rec(c("ObmenAnsver", id, v)); }
    QCoro::Task<> ObmenAtHandsYes(int id) override { return rec(c("ObmenAtHandsYes", id, {})); }
    QCoro::Task<> ObmenAtHandsNo(int id) override { return rec(c("ObmenAtHandsNo", id, {})); }
    QCoro::Task<> ObmenPred(int id, QByteArray v) override
    {
        return rec(c("ObmenPred", id, QString::fromUtf8(v)));
    }
};

} // namespace estatica::test
