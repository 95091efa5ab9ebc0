/*
 * Turns table operations into model changes and numbered signals, and lets coroutines wait until a
 * number is reported back. An operation takes a ticket from issue(), which marks it pending, and
 * emits a signal carrying it. done(), called by the board or by a fallback timer, clears the
 * ticket and queues the resumption of the coroutine parked on it. wait() ties these together
 * through two maps keyed by ticket, one of waiters and one of timers. The frame timer, created by
 * the first walk, is started by a new ticket and stopped when none is pending.
 */
#include "stage.h"

#include "boardlayout.h"

#include <QMetaObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <cmath>

namespace estatica {

// Parks a coroutine on one ticket. A ticket already done does not suspend it; otherwise the handle
// is stored for resumeWaiter(), with room for one waiter per ticket.
struct Stage::Awaiter {
    Stage *stage;
    int ticket;
    bool await_ready() const noexcept { return stage->isDone(ticket); }
    void await_suspend(std::coroutine_handle<> h) { stage->m_waiters[ticket] = h; }
    void await_resume() const noexcept {}
};

Stage::Stage(QObject *parent) : QObject(parent) {}

// The timer callbacks capture this stage, so those still running are stopped here. The clock is
// held by plain pointer and has to outlive the stage.
Stage::~Stage()
{
    // Waiters left now belong to an engine that is going away with the view: they are
    // not resumed into it.
    if (m_clock)
        for (const auto &[ticket, timer] : m_fallbacks)
            m_clock->stopTimer(timer);
}

void Stage::setPlayers(PlayersModel *players)
{
    if (m_players == players)
        return;
    m_players = players;
    Q_EMIT modelsChanged();
}

void Stage::setBoard(BoardModel *board)
{
    if (m_board == board)
        return;
    m_board = board;
    Q_EMIT modelsChanged();
}

void Stage::setTimeScale(double scale)
{
    // The negated comparison refuses NaN along with negative values. 0 is accepted and brings ms()
    // down to 0.
    if (!(scale >= 0) || scale == m_timeScale)
        return;
    m_timeScale = scale;
    Q_EMIT timeScaleChanged();
}

int Stage::ms(int designMs) const
{
    // A negative duration counts as 0 and the product is rounded to the nearest whole: 25 at scale
    // 0.5 is 12.5 and gives 13.
    return static_cast<int>(std::lround(std::max(0, designMs) * m_timeScale));
}

int Stage::issue()
{
    const int ticket = ++m_last;
    m_pending.insert(ticket);
    // The timer exists only after the first beginWalk(), which does not start it; the next ticket
    // does.
    if (m_frameTimer && !m_frameTimer->isActive())
        m_frameTimer->start();
    return ticket;
}

int Stage::figureOf(int id) const
{
    const PlayerView *p = m_players ? m_players->player(id) : nullptr;
    return p ? p->imageId() : 0;
}

bool Stage::isDone(int ticket) const
{
    // A number not yet issued is not done: with m_last at 3 and only 2 pending, 1 and 3 are done,
    // 0 and 4 are not.
    return ticket > 0 && ticket <= m_last && !m_pending.contains(ticket);
}

void Stage::done(int ticket)
{
    // The board and a fallback timer may both report a ticket. Only the first report gets past
    // here, so finished() is emitted once for it.
    if (!m_pending.erase(ticket))
        return;
    if (const auto f = m_fallbacks.find(ticket); f != m_fallbacks.end()) {
        if (m_clock)
            m_clock->stopTimer(f->second);
        m_fallbacks.erase(f);
    }
    if (m_pending.empty() && m_frameTimer)
        m_frameTimer->stop();
    Q_EMIT finished(ticket);
    // Resumed from the event loop, not from inside the board's handler that reported it.
    if (m_waiters.contains(ticket))
        QMetaObject::invokeMethod(
            this, [this, ticket] { resumeWaiter(ticket); }, Qt::QueuedConnection);
}

void Stage::resumeWaiter(int ticket)
{
    const auto w = m_waiters.find(ticket);
    if (w == m_waiters.end())
        return;
    // The entry is removed before resuming, because the coroutine may run on into further waits
    // that change the map.
    const std::coroutine_handle<> h = w->second;
    m_waiters.erase(w);
    h.resume();
}

QCoro::Task<> Stage::wait(int ticket, int designMs)
{
    if (isDone(ticket))
        co_return;
    if (m_clock) {
        // Shown: the animation's own end, or its duration and a grace if it never reports.
        // Not shown: the duration, as the headless table waits.
        const bool view = shown();
        // Decided once, when the wait begins: a board attached or lost later does not change this
        // wait's grace.
        const int grace = view ? kGraceMs : 0;
        m_fallbacks[ticket] = m_clock->startTimer(
            designMs, false,
            [this, ticket, grace] {
                if (grace == 0) {
                    done(ticket);
                    return;
                }
                // The second timer takes the first one's place in the map, so done() and the
                // destructor can still stop it. With a board shown, a 500 ms wait ends at the
                // latest after 500 scaled and then 2000 unscaled ms.
                m_fallbacks[ticket] = m_clock->startTimer(
                    grace, false, [this, ticket] { done(ticket); }, Clock::Scaling::Fixed);
            },
            Clock::Scaling::Scaled);
    }
    co_await Awaiter{this, ticket};
}

void Stage::attach(QObject *board)
{
    // Held weakly: once the board is destroyed shown() is false and new waits get no grace.
    m_view = board;
}

// ---------------------------------------------------------------- operations

int Stage::rollDice(int one, int two)
{
    const int ticket = issue();
    Q_EMIT diceRolling(ticket, one, two);
    if (m_board)
        m_board->setDice(one, two);
    return ticket;
}

void Stage::beginWalk(int id)
{
    // The animation clock runs faster from the first walk on.
    if (m_frameRate != kWalkFrameRate) {
        m_frameRate = kWalkFrameRate;
        Q_EMIT frameRateChanged();
    }
    if (!m_frameTimer) {
        m_frameTimer = new QTimer(this);
        m_frameTimer->setTimerType(Qt::PreciseTimer);
        // Integer division: 1000 / 95 gives a 10 ms interval.
        m_frameTimer->setInterval(1000 / kWalkFrameRate);
        connect(m_frameTimer, &QTimer::timeout, this, [this] {
            if (auto *item = qobject_cast<QQuickItem *>(m_view.data()); item && item->window())
                item->window()->update();
        });
    }
    if (m_players)
        m_players->beginWalk(id);
}

// The departure signal must precede the model change, or the board could no longer read the old
// place. Without a players model the move is skipped but a ticket is still issued, so callers can
// wait as usual. apply runs before this returns, which lets callers capture by reference.
int Stage::moveToken(int id, const std::function<void(PlayersModel &)> &apply)
{
    Q_EMIT tokenLeaving(id);
    if (m_players)
        apply(*m_players);
    return issue();
}

int Stage::hop(int id, int pos)
{
    const int ticket = moveToken(id, [&](PlayersModel &p) { p.walkToken(id, pos); });
    Q_EMIT tokenHopping(ticket, id, pos);
    return ticket;
}

void Stage::endWalk(int id)
{
    if (m_players)
        m_players->endWalk(id);
}

int Stage::toPrison(int id, int cell)
{
    const int ticket = moveToken(id, [&](PlayersModel &p) { p.placeInPrison(id, cell); });
    Q_EMIT tokenToPrison(ticket, id, cell);
    return ticket;
}

int Stage::outOfPrison(int id)
{
    const int ticket =
        moveToken(id, [&](PlayersModel &p) { p.leavePrison(id, firstField(FieldKind::Prison)); });
    Q_EMIT tokenOutOfPrison(ticket, id);
    return ticket;
}

int Stage::prisonSlide(int id, int toCell)
{
    const int ticket = moveToken(id, [&](PlayersModel &p) { p.placeInPrison(id, toCell); });
    Q_EMIT tokenPrisonSlide(ticket, id, toCell);
    return ticket;
}

int Stage::cardFlight(int cardNumber, int fromPos)
{
    const int ticket = issue();
    Q_EMIT cardFlying(ticket, cardNumber, fromPos);
    return ticket;
}

// figureId is looked up as a player's id; the signal carries that player's image id, or 0 when
// there is no such player.
int Stage::announce(int kind, const QString &title, const QString &text, int figureId, int picture,
                    int cardNumber)
{
    const int ticket = issue();
    Q_EMIT announcing(ticket, kind, title, text, figureOf(figureId), picture, cardNumber);
    return ticket;
}

int Stage::showWinner(int winnerId)
{
    const int ticket = issue();
    Q_EMIT winnerShowing(ticket, figureOf(winnerId));
    return ticket;
}

void Stage::closeWinner()
{
    Q_EMIT winnerClosing();
}

int Stage::showPosInfo(int pos, bool slide)
{
    const int ticket = issue();
    Q_EMIT posInfoShowing(ticket, pos, slide);
    // A refresh has no slide to wait for: its ticket is finished before it is returned, so wait()
    // on it completes at once.
    if (!slide)
        done(ticket);
    return ticket;
}

void Stage::fadeOutPosInfo(int designMs)
{
    Q_EMIT posInfoFadingOut(designMs);
}

void Stage::fadeInPosInfo(int designMs)
{
    Q_EMIT posInfoFadingIn(designMs);
}

void Stage::hidePosInfo()
{
    Q_EMIT posInfoHiding();
}

void Stage::placePosInfo(int pos)
{
    Q_EMIT posInfoPlacing(pos);
}

void Stage::restoreStatistics()
{
    Q_EMIT statisticsRestoring();
}

} // namespace estatica
