/*
 * Connects a BotPlayer to a table: messages of the game channel go from the controller through
 * onMessage() to the player, whose orders come back through the outbox methods. join(),
 * reconnect() and standIn() each start with attach(), which puts a new controller in place, while
 * the player and its picture of the game live on. Two single-shot timers drive the player: one for
 * think time, one for a silent table.
 */
#include "bot.h"

#include <QDeadlineTimer>
#include <algorithm>

namespace estatica {

namespace {

constexpr int kClaimWaitMs = 3000; // for the table to offer the player back

} // namespace

Bot::Bot(QUrl base, Options options, QObject *parent)
    : QObject(parent), m_base(std::move(base)), m_player(std::move(options), *this)
{
    m_decision.setSingleShot(true);
    // The parameter has been moved from and hides the method, hence this->options().
    m_decision.setInterval(this->options().thinkMs);
    connect(&m_decision, &QTimer::timeout, this, [this] { m_player.decide(); });
    m_stall.setSingleShot(true);
    // At least four think times, so that slow thinking is not taken for a stall: thinkMs 1000 with
    // stallMs 3000 gives 4000.
    m_stall.setInterval(std::max(this->options().stallMs, this->options().thinkMs * 4));
    connect(&m_stall, &QTimer::timeout, this, [this] { m_player.stall(); });
}

Bot::~Bot() = default;

bool Bot::connected() const
{
    return m_controller && m_controller->paired(Channel::Game);
}

void Bot::attach()
{
    m_controller = std::make_unique<TestController>(m_base);
    // The setting belongs to the bot, so each new controller is told it again.
    m_controller->setSilent(m_silent);
    connect(m_controller.get(), &TestController::received, this, &Bot::onMessage);
    connect(m_controller.get(), &TestController::channelClosed, this, [this](Channel channel) {
        if (channel == Channel::Game) {
            // A lost connection: nothing is decided or waited for until the bot is back.
            m_decision.stop();
            m_stall.stop();
        }
    });
}

QCoro::Task<bool> Bot::join()
{
    attach();
    if (!co_await m_controller->pairBoth(options().gamePassword, options().connectPassword))
        co_return false;
    const int id = co_await m_controller->registerPlayer(options().name, options().icon,
                                                         options().readyOnJoin);
    // A player registered as ready must not send "Ready" again from markReady().
    m_markedReady = id > 0 && options().readyOnJoin;
    co_return id > 0;
}

void Bot::markReady()
{
    if (m_markedReady || id() == 0 || !connected())
        return;
    m_markedReady = true;
    m_player.send(QStringLiteral("Ready"));
}

QCoro::Task<bool> Bot::reconnect()
{
    // Read before attach() replaces the controller that holds it; so are the identifiers below.
    const int id = this->id();
    if (id == 0)
        co_return false;
    // With the identifiers it had: the seat belongs to them and comes back at once (any
    // other controller waits while the seat waits for its own).
    const QString ids[] = {m_controller ? m_controller->managerId(Channel::Game) : QString(),
                           m_controller ? m_controller->managerId(Channel::Connect) : QString()};
    attach();
    if (!ids[0].isEmpty()) {
        m_controller->setManagerId(Channel::Game, ids[0]);
        m_controller->setManagerId(Channel::Connect, ids[1]);
    }
    m_controller->setId(id);
    TestController &c = *m_controller;
    if (!co_await c.pairBoth(options().gamePassword, options().connectPassword))
        co_return false;
    if (!co_await askForSeat(c, id))
        co_return false;
    ++m_player.stats().reconnects;
    // Counted before the claim, so that an answer is looked for from there on.
    const qsizetype claimed = c.count();
    c.claim(id);
    if (m_player.bankrupt()) {
        // It gave up while its connection was going: the table may not have heard it.
        m_player.send(QStringLiteral("Bankrot"));
        co_return true;
    }
    const auto push =
        co_await c.waitFor(QStringLiteral("idChoise|%1").arg(id), claimed, options().stallMs);
    // No state push came though the channel is up: the player tries a turn rather than wait
    // forever. The seat counts as regained either way.
    if (!push && c.paired(Channel::Game))
        m_player.assumeTurn();
    co_return true;
}

QCoro::Task<bool> Bot::askForSeat(TestController &c, int seat)
{
    const qsizetype from = c.count();
    c.send(QStringLiteral("AddPlayer"), c.managerId(Channel::Game));
    // The bar ends the number: seat 1 must not match "12|".
    const QString wanted = QString::number(seat) + QLatin1Char('|');
    QDeadlineTimer deadline(kClaimWaitMs);
    for (;;) {
        // An offer of another seat also ends the wait below, so the messages are scanned again
        // after each one. The scan precedes the deadline check, so an offer that came in the last
        // wait still counts. All waits share one deadline.
        for (qsizetype k = from; k < c.count(); ++k)
            if (c.messages()[k].title == QLatin1String("PlayerInGame") &&
                c.messages()[k].value.startsWith(wanted))
                co_return true;
        if (deadline.hasExpired() || !c.paired(Channel::Game))
            co_return false;
        co_await c.waitFor(QStringLiteral("PlayerInGame"), c.count(),
                           int(std::max<qint64>(1, deadline.remainingTime())));
    }
}

QCoro::Task<bool> Bot::standIn(int seat, std::function<void(const QString &)> beforeClaim)
{
    attach();
    TestController &c = *m_controller;
    if (!co_await c.pairBoth(options().gamePassword, options().connectPassword))
        co_return false;
    if (!co_await askForSeat(c, seat))
        co_return false;
    if (beforeClaim)
        beforeClaim(c.managerId(Channel::Game));
    const qsizetype claimed = c.count();
    c.claim(seat);
    // Unlike reconnect(), this succeeds only if the state push arrives. A short stallMs is raised:
    // 500 waits 3000 ms.
    co_return bool(co_await c.waitFor(QStringLiteral("idChoise|%1").arg(seat), claimed,
                                      std::max(kClaimWaitMs, options().stallMs)));
}

void Bot::drop()
{
    // The controller object stays, since reconnect() reads the id and identifiers from it.
    if (m_controller)
        m_controller->drop();
}

void Bot::setSilent(bool silent)
{
    m_silent = silent;
    if (m_controller)
        m_controller->setSilent(silent);
}

void Bot::onMessage(const TestController::Message &m)
{
    if (m.channel != Channel::Game)
        return;
    // Emitted first because hear() may decide and send orders before it returns.
    Q_EMIT heard(m);
    m_player.hear({m.title, m.value, m.bytes});
}

void Bot::sendText(const QString &title, const QString &value)
{
    if (m_controller)
        m_controller->send(title, value);
}

void Bot::sendStream(const QString &title, const QByteArray &bytes)
{
    if (m_controller)
        m_controller->sendStream(title, bytes);
}

void Bot::schedule()
{
    if (!m_player.active())
        return;
    if (options().thinkMs > 0) {
        // A running timer is not restarted, or a steady flow of messages would put the decision
        // off again and again.
        if (!m_decision.isActive())
            m_decision.start();
        return;
    }
    // No think time: decide on what has been heard so far, message by message, so that the
    // network's batching changes nothing.
    if (m_deciding) {
        m_decideAgain = true;
        return;
    }
    m_deciding = true;
    do {
        // Cleared before decide(), so that a request made while it runs survives and brings
        // another round.
        m_decideAgain = false;
        m_player.decide();
    } while (m_decideAgain && !m_player.bankrupt() && !m_player.gameOver());
    m_deciding = false;
}

} // namespace estatica
