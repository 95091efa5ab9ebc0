/*
 * Talks to the table over one WebSocket per channel and lets coroutines wait for what comes back.
 * Each frame enters through `onFrame`, which updates the pairing state, the player id, the board
 * mirror and the message record, and then emits `changed`. That signal wakes the suspended
 * coroutines, and each one checks its own condition again and waits on if it does not hold yet.
 * Pairing has to come before joining or claiming, because a send on a socket that is not connected
 * is dropped.
 */
#include "testcontroller.h"

#include "dispatcher.h"

#include <QCoroWebSocket>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUuid>

namespace estatica {

namespace {

QString newIdentifier()
{
    return QUuid::createUuid().toString(QUuid::WithBraces);
}

} // namespace

// The waiter is shared by the controller's list and the timer, so it outlives whichever lets go
// first. Whoever finds `done` still false sets it and resumes; resuming the same handle twice
// would be undefined behaviour.
void TestController::ChangeAwaiter::await_suspend(std::coroutine_handle<> handle)
{
    waiter = std::make_shared<Waiter>();
    waiter->handle = handle;
    // Finished waiters are removed here, at the next suspension, which keeps the list from growing
    // with each wait.
    std::erase_if(controller->m_waiters, [](const auto &w) { return w->done; });
    controller->m_waiters.push_back(waiter);
    // Bound to the controller: the timer goes with it, and its destructor ends the wait.
    QTimer::singleShot(std::chrono::milliseconds(ms), controller, [w = waiter] {
        if (!w->done) {
            w->done = true;
            w->handle.resume();
        }
    });
}

// Runs first on resumption. The throw unwinds the coroutine before its body can touch the
// destroyed controller.
void TestController::ChangeAwaiter::await_resume() const
{
    if (waiter && waiter->gone)
        throw ControllerGone();
}

// Resumption is posted instead of done in the loop: a resumed coroutine may suspend again and so
// change `m_waiters` while it is being walked. Two changes in quick succession post two timers for
// a waiter, and `done` makes the second do nothing.
void TestController::wakeWaiters()
{
    // The waiters stay listed until they have run: the controller's end finds them all.
    for (auto &waiter : m_waiters)
        if (!waiter->done)
            QTimer::singleShot(0, this, [waiter] {
                if (!waiter->done) {
                    waiter->done = true;
                    waiter->handle.resume();
                }
            });
}

TestController::TestController(QUrl base, QObject *parent)
    : QObject(parent), m_base(std::move(base))
{
    qRegisterMetaType<estatica::Channel>();
    connect(this, &TestController::changed, this, &TestController::wakeWaiters);
    m_ids[0] = newIdentifier();
    m_ids[1] = newIdentifier();
}

TestController::~TestController()
{
    for (auto &socket : m_sockets)
        if (socket) {
            // Disconnected first, so that aborting does not run the `disconnected` handler and
            // emit signals from a controller being destroyed.
            socket->disconnect(this);
            socket->abort();
        }
    // What still waits on this controller ends now, or its frames would never be freed.
    const auto waiters = std::move(m_waiters);
    for (const auto &waiter : waiters)
        if (!waiter->done) {
            waiter->done = true;
            // Must be set before `resume()`, since `await_resume` reads it at once.
            waiter->gone = true;
            waiter->handle.resume();
        }
}

bool TestController::paired(Channel channel) const
{
    return m_paired[index(channel)];
}

bool TestController::connected(Channel channel) const
{
    const auto &socket = m_sockets[index(channel)];
    return socket && socket->state() == QAbstractSocket::ConnectedState;
}

QCoro::Task<std::optional<QString>> TestController::pair(Channel channel, QString password,
                                                         int timeoutMs)
{
    const int i = index(channel);
    if (m_sockets[i]) {
        // Without this the old socket's closing would record "closed" as the refusal of the new
        // attempt.
        m_sockets[i]->disconnect(this);
        m_sockets[i]->abort();
    }
    m_sockets[i] = std::make_unique<QWebSocket>();
    m_paired[i] = false;
    // An empty refusal means still undecided, which the wait loop below relies on.
    m_refusal[i].clear();
    QWebSocket *socket = m_sockets[i].get();
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, channel](const QString &frame) { onFrame(channel, frame); });
    connect(socket, &QWebSocket::disconnected, this, [this, channel, i] {
        m_paired[i] = false;
        // A reason the table has already given is kept when the socket closes after it.
        if (m_refusal[i].isEmpty())
            m_refusal[i] = QStringLiteral("closed");
        Q_EMIT channelClosed(channel);
        Q_EMIT changed();
    });

    QUrl url = m_base;
    url.setPath(channelPath(channel));
    // Started before the opening, so the time spent connecting is taken off the wait for the
    // table's answer.
    QDeadlineTimer deadline(timeoutMs);
    const bool open = co_await qCoro(socket).open(url, std::chrono::milliseconds(timeoutMs));
    if (!open || m_sockets[i].get() != socket) {
        m_refusal[i] = QStringLiteral("closed");
        co_return m_refusal[i];
    }
    socket->sendTextMessage(
        frames::pair(m_ids[i], password, QStringLiteral("EstaticaController"), m_watching));
    while (!m_paired[i] && m_refusal[i].isEmpty()) {
        if (deadline.hasExpired()) {
            m_refusal[i] = QStringLiteral("timeout");
            break;
        }
        co_await nextChange(deadline.remainingTime());
    }
    if (m_paired[i])
        co_return std::nullopt;
    co_return m_refusal[i];
}

QCoro::Task<bool> TestController::pairBoth(QString gamePassword, QString connectPassword)
{
    const auto game = co_await pair(Channel::Game, gamePassword);
    // `pair` returns a reason on failure and nothing on success, so a value here means refused,
    // and the connect channel is not tried.
    if (game)
        co_return false;
    const auto peer = co_await pair(Channel::Connect, connectPassword);
    co_return !peer;
}

QCoro::Task<int> TestController::join(int timeoutMs)
{
    // Taken before sending, so that an answer to an earlier join still in the record is not
    // mistaken for this one.
    const qsizetype from = m_messages.size();
    send(QStringLiteral("AddPlayer"), managerId(Channel::Game));
    const auto answer = co_await waitFor(managerId(Channel::Game), from, timeoutMs);
    if (!answer)
        co_return 0;
    m_id = answer->value.toInt();
    // Goes out on the game channel, although the identifier it carries is the connect channel's.
    send(QStringLiteral("AddManager2"), managerId(Channel::Connect));
    co_return m_id;
}

QCoro::Task<int> TestController::registerPlayer(QString name, int icon, bool ready, int timeoutMs)
{
    const int id = co_await join(timeoutMs);
    if (id == 0)
        co_return 0;
    const QString bar = QStringLiteral("|") + QString::number(id);
    send(QStringLiteral("Name") + bar, name);
    send(QStringLiteral("IconNumber") + bar, QString::number(icon));
    if (ready)
        send(QStringLiteral("Ready") + bar);
    co_return id;
}

void TestController::claim(int id)
{
    // Set without waiting for an answer, because `onFrame` recognises a "NewId" message by the id
    // held at that time.
    m_id = id;
    send(QStringLiteral("RequestId|") + QString::number(id), managerId(Channel::Game));
}

void TestController::send(const QString &title, const QString &value, Channel channel)
{
    sendRaw(channel, frames::str(title, value));
}

void TestController::sendStream(const QString &title, const QByteArray &bytes)
{
    sendRaw(Channel::Game, frames::bin(title, bytes));
}

void TestController::sendRaw(Channel channel, const QString &frame)
{
    const auto &socket = m_sockets[index(channel)];
    if (socket && socket->state() == QAbstractSocket::ConnectedState)
        socket->sendTextMessage(frame);
}

std::pair<QString, QString> TestController::splitLine(const QString &line)
{
    const qsizetype bar = line.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {line, {}};
    const QStringView word = QStringView(line).left(bar);
    bool prefixed = false;
    for (const Dispatcher::Branch &b : Dispatcher::branches())
        prefixed =
            prefixed || (b.match == Dispatcher::Match::Prefix && word == QLatin1String(b.word));
    // "BuyNedv|200" splits at its first bar, index 7. With a prefix word such as
    // "OplataDolga|1|0|200" the second bar counts, index 13, leaving "0|200" as the value. A
    // prefix word without a second bar is all title.
    const qsizetype end = prefixed ? line.indexOf(QLatin1Char('|'), bar + 1) : bar;
    if (end < 0)
        return {line, {}};
    return {line.left(end), line.mid(end + 1)};
}

void TestController::leave()
{
    for (const Channel channel : {Channel::Game, Channel::Connect}) {
        auto &socket = m_sockets[index(channel)];
        if (socket && socket->state() == QAbstractSocket::ConnectedState) {
            // The goodbye has to precede `close()`, which starts the closing handshake.
            socket->sendTextMessage(frames::bye());
            socket->close();
        }
    }
}

void TestController::drop()
{
    // The handlers stay connected here, unlike in the destructor, so the loss of an open
    // connection is still noted and signalled.
    for (auto &socket : m_sockets)
        if (socket)
            socket->abort();
}

void TestController::onFrame(Channel channel, const QString &frame)
{
    const int i = index(channel);
    // Text that is not a JSON object yields an empty object, hence an empty type, and is ignored
    // below.
    const QJsonObject o = QJsonDocument::fromJson(frame.toUtf8()).object();
    const QString t = o.value(QStringLiteral("t")).toString();
    if (t == QLatin1String("paired")) {
        m_paired[i] = true;
        Q_EMIT changed();
        return;
    }
    if (t == QLatin1String("refused")) {
        m_refusal[i] = o.value(QStringLiteral("reason")).toString();
        Q_EMIT changed();
        return;
    }
    if (t != QLatin1String("str") && t != QLatin1String("bin"))
        return;
    Message m;
    m.channel = channel;
    m.title = o.value(QStringLiteral("hint")).toString();
    if (t == QLatin1String("bin")) {
        m.isStream = true;
        m.bytes = QByteArray::fromBase64(o.value(QStringLiteral("value")).toString().toLatin1());
        m.value = QString::fromUtf8(m.bytes);
    } else {
        m.value = o.value(QStringLiteral("value")).toString();
    }
    if (channel == Channel::Connect && m.title == QLatin1String("tuk") && !m_silent)
        send(QStringLiteral("Tuktuk"), managerId(Channel::Game), Channel::Connect);
    // The answer to "AddPlayer", also when a person sends it by hand.
    if (m.title == managerId(Channel::Game))
        m_id = m.value.toInt();
    // With id 2, the title "NewId|2" and value "5" make this player 5. This happens before the
    // mirror hears the message, so the mirror is given the new id.
    if (m_id != 0 && m.title == QStringLiteral("NewId|") + QString::number(m_id))
        m_id = m.value.toInt();
    if (channel == Channel::Game)
        m_mirror.hear(m_id, m.title, m.value);
    // Recorded before the signals, so that a listener or a woken `waitFor` finds it in the list.
    m_messages.append(m);
    Q_EMIT received(m);
    Q_EMIT changed();
}

QList<TestController::Message> TestController::withTitle(const QString &title) const
{
    QList<Message> out;
    for (const auto &m : m_messages)
        if (m.title == title)
            out.append(m);
    return out;
}

QCoro::Task<std::optional<TestController::Message>>
TestController::waitFor(QString title, qsizetype from, int timeoutMs, std::optional<QString> value)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Each wake scans again from `from`, by index because the list may have grown meanwhile.
        // Clearing the messages during a wait shifts what `from` points at.
        for (qsizetype k = std::max<qsizetype>(0, from); k < m_messages.size(); ++k) {
            const Message &m = m_messages[k];
            if (m.title == title && (!value || m.value == *value))
                co_return m;
        }
        // Checked after the scan, so a timeout of 0 still finds a message that is already there.
        if (deadline.hasExpired())
            co_return std::nullopt;
        co_await nextChange(deadline.remainingTime());
    }
}

QCoro::Task<bool> TestController::waitClosed(Channel channel, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // A channel that was not connected to begin with counts as closed, and so does one still in
    // its closing handshake.
    while (connected(channel)) {
        if (deadline.hasExpired())
            co_return false;
        co_await nextChange(deadline.remainingTime());
    }
    co_return true;
}

} // namespace estatica
