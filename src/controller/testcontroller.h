// A controller as the table sees one: two tethering managers (game and
// connect channel) over WebSockets, registration, the heartbeat answer, a
// record of every message received and the board as those messages tell it.
// Tests drive it; the command-line controller is built on it.
#pragma once

#include "boardmirror.h"
#include "tethering.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWebSocket>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace estatica {

// Thrown into a coroutine that waited on a controller which has gone meanwhile.
struct ControllerGone : std::exception {
    const char *what() const noexcept override { return "the controller has gone"; }
};

class TestController final : public QObject {
    Q_OBJECT
public:
    struct Message {
        Channel channel = Channel::Game;
        QString title;
        QString value;    // text (a stream decoded as UTF-8)
        QByteArray bytes; // stream messages
        bool isStream = false;
    };

    // `base` is ws://host:port; the manager identifiers are new for every controller.
    explicit TestController(QUrl base, QObject *parent = nullptr);
    ~TestController() override;

    // Opens and pairs one channel; the refusal reason ("password", "protocol", "closed",
    // "timeout") when it fails.
    QCoro::Task<std::optional<QString>> pair(Channel channel, QString password,
                                             int timeoutMs = 5000);
    // Pairs both channels; true on success.
    QCoro::Task<bool> pairBoth(QString gamePassword, QString connectPassword);
    // "AddPlayer", waits for the answer titled with its own identifier, then
    // "AddManager2"; the new id, or 0 when no answer came.
    QCoro::Task<int> join(int timeoutMs = 5000);
    // join(), then "Name", "IconNumber" and, when `ready`, "Ready".
    QCoro::Task<int> registerPlayer(QString name, int icon, bool ready, int timeoutMs = 5000);
    // Claims player `id` of a running game ("RequestId").
    void claim(int id);

    // Sends a string or stream resource on a channel.
    void send(const QString &title, const QString &value = {}, Channel channel = Channel::Game);
    void sendStream(const QString &title, const QByteArray &bytes);
    // Sends a raw text frame as it stands (for malformed-frame tests).
    void sendRaw(Channel channel, const QString &frame);
    // A typed line as the title and value it stands for: "Word|id|value" for the words
    // that carry an id ("OplataDolga|1|0|200": title "OplataDolga|1", value "0|200"),
    // "Word|value" for the others ("BuyNedv|200"), "Word" or "Word|id" with no value.
    static std::pair<QString, QString> splitLine(const QString &line);

    // Pairs from now on as an onlooker, which watches and plays no seat.
    void setWatching(bool watching) { m_watching = watching; }
    // Stops (or resumes) answering the heartbeat; the sockets stay open.
    void setSilent(bool silent) { m_silent = silent; }
    bool silent() const { return m_silent; }
    // Says goodbye on both channels and closes them.
    void leave();
    // Closes both sockets without a word.
    void drop();

    bool paired(Channel channel) const;
    bool connected(Channel channel) const;
    QString managerId(Channel channel) const { return m_ids[index(channel)]; }
    // Takes over another controller's identifiers (a controller that comes back after a
    // lost connection); before pairing.
    void setManagerId(Channel channel, const QString &id) { m_ids[index(channel)] = id; }
    QString lastRefusal(Channel channel) const { return m_refusal[index(channel)]; }
    int id() const { return m_id; }
    void setId(int id) { m_id = id; }

    // Everything received, in order of arrival.
    const QList<Message> &messages() const { return m_messages; }
    QList<Message> withTitle(const QString &title) const;
    int count() const { return static_cast<int>(m_messages.size()); }
    void clearMessages() { m_messages.clear(); }
    // Who holds what as the game channel's messages have told it, this controller's own
    // player's holdings among them.
    const BoardMirror &mirror() const { return m_mirror; }
    // The first message at or after index `from` with that title (and value, when given);
    // waits for it up to `timeoutMs`.
    QCoro::Task<std::optional<Message>> waitFor(QString title, qsizetype from = 0,
                                                int timeoutMs = 5000,
                                                std::optional<QString> value = std::nullopt);
    // Waits until the channel's socket is closed by the table.
    QCoro::Task<bool> waitClosed(Channel channel, int timeoutMs = 5000);

Q_SIGNALS:
    void received(const estatica::TestController::Message &message);
    void channelClosed(estatica::Channel channel);
    // Anything happened: a frame arrived, a channel paired or closed.
    void changed();

private:
    // Resumes its coroutine once: at the next change, or after `ms`. Resumption always comes
    // from the event loop, never from inside a signal of the socket. A controller that goes
    // while a coroutine waits on it resumes the coroutine at once with `ControllerGone`
    // thrown, so that the coroutines waiting on each other end and free their frames
    // without touching the controller again.
    struct Waiter {
        std::coroutine_handle<> handle;
        bool done = false;
        bool gone = false;
    };
    struct ChangeAwaiter {
        TestController *controller;
        qint64 ms;
        std::shared_ptr<Waiter> waiter = {};
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle);
        void await_resume() const;
    };
    ChangeAwaiter nextChange(qint64 ms) { return {this, std::max<qint64>(1, ms)}; }
    void wakeWaiters();

    std::vector<std::shared_ptr<Waiter>> m_waiters;
    static int index(Channel channel) { return channel == Channel::Game ? 0 : 1; }
    void onFrame(Channel channel, const QString &frame);

    QUrl m_base;
    QString m_ids[2];
    std::unique_ptr<QWebSocket> m_sockets[2];
    bool m_paired[2] = {false, false};
    QString m_refusal[2];
    QList<Message> m_messages;
    BoardMirror m_mirror;
    bool m_silent = false;
    bool m_watching = false;
    int m_id = 0;
};

} // namespace estatica
