#include "clock.h"

#include <QCoroTimer>
#include <QDateTime>
#include <cmath>

namespace estatica {

RealClock::RealClock(double timeScale, QObject *parent)
    : QObject(parent), m_scale(timeScale < 0 ? 0 : timeScale),
      m_origin(QDateTime::currentMSecsSinceEpoch())
{
}

RealClock::~RealClock()
{
    *m_alive = false;
}

qint64 RealClock::nowMs() const
{
    return QDateTime::currentMSecsSinceEpoch() - m_origin;
}

int RealClock::scaled(int ms, Scaling scaling) const
{
    if (scaling == Scaling::Fixed)
        return ms;
    return static_cast<int>(std::lround(ms * m_scale));
}

QCoro::Task<> RealClock::sleep(int ms, Scaling scaling)
{
    const std::shared_ptr<bool> alive = m_alive;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    timer.start(m_finishing ? 0 : std::max(0, scaled(ms, scaling)));
    // Known while it waits, so that a stop can end it early.
    struct Pending {
        const std::shared_ptr<bool> &alive;
        std::vector<QTimer *> &sleeps;
        QTimer *timer;
        ~Pending()
        {
            if (*alive)
                std::erase(sleeps, timer);
        }
    } pending{alive, m_sleeps, &timer};
    m_sleeps.push_back(&timer);
    co_await timer;
    // The timer lives in this frame, not in the clock: when the clock (and the table that
    // waits on it) is gone, the step that waited must not go on into what is destroyed.
    if (!*alive)
        co_await std::suspend_always{};
}

void RealClock::finishWaits()
{
    m_finishing = true;
    for (QTimer *timer : m_sleeps)
        timer->start(0);
    for (auto &[id, timer] : m_timers) {
        timer->stop();
        timer.release()->deleteLater();
    }
    m_timers.clear();
}

Clock::TimerId RealClock::startTimer(int intervalMs, bool repeating, std::function<void()> callback,
                                     Scaling scaling)
{
    const TimerId id = m_next++;
    if (m_finishing)
        return id; // never runs
    // A child of the clock as well, so that one released to deleteLater() is never left
    // behind when the clock goes first.
    auto timer = std::make_unique<QTimer>(this);
    timer->setSingleShot(!repeating);
    timer->setTimerType(Qt::PreciseTimer);
    // A zero interval at time scale 0 would spin; keep at least 1 ms for repeating timers.
    int interval = std::max(0, scaled(intervalMs, scaling));
    if (repeating && interval == 0)
        interval = 1;
    timer->setInterval(interval);
    QObject::connect(timer.get(), &QTimer::timeout, this, [this, id, repeating, callback] {
        if (!repeating) {
            // This is the timer's own timeout: it is released to the event loop, not deleted.
            auto it = m_timers.find(id);
            if (it != m_timers.end()) {
                it->second.release()->deleteLater();
                m_timers.erase(it);
            }
        }
        callback();
    });
    timer->start();
    m_timers.emplace(id, std::move(timer));
    return id;
}

void RealClock::stopTimer(TimerId id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    it->second->stop();
    // The timer may be the one whose timeout is running now: delete it later.
    it->second.release()->deleteLater();
    m_timers.erase(it);
}

bool RealClock::timerActive(TimerId id) const
{
    return m_timers.count(id) != 0;
}

// ---- VirtualClock

struct VirtualClock::SleepAwaiter {
    VirtualClock *clock;
    qint64 at;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        clock->schedule(at, Event{[handle] { handle.resume(); }, 0});
    }
    void await_resume() const noexcept {}
};

QCoro::Task<> VirtualClock::sleep(int ms, Scaling)
{
    co_await SleepAwaiter{this, m_now + std::max(0, ms)};
}

void VirtualClock::schedule(qint64 at, Event event)
{
    m_events.emplace(std::make_pair(at, m_seq++), std::move(event));
}

Clock::TimerId VirtualClock::startTimer(int intervalMs, bool repeating,
                                        std::function<void()> callback, Scaling)
{
    const TimerId id = m_nextTimer++;
    const int interval = std::max(repeating ? 1 : 0, intervalMs);
    m_timers.emplace(id, Timer{interval, repeating, std::move(callback)});
    schedule(m_now + interval, Event{{}, id});
    return id;
}

void VirtualClock::stopTimer(TimerId id)
{
    m_timers.erase(id);
    for (auto it = m_events.begin(); it != m_events.end();)
        it = it->second.timer == id ? m_events.erase(it) : std::next(it);
}

bool VirtualClock::timerActive(TimerId id) const
{
    return m_timers.count(id) != 0;
}

bool VirtualClock::runOne(qint64 until)
{
    if (m_events.empty() || m_events.begin()->first.first > until)
        return false;
    auto node = m_events.extract(m_events.begin());
    m_now = std::max(m_now, node.key().first);
    Event &event = node.mapped();
    if (event.timer == 0) {
        event.fire();
        return true;
    }
    auto timer = m_timers.find(event.timer);
    if (timer == m_timers.end())
        return true;
    auto callback = timer->second.callback; // the callback may stop or restart its own timer
    if (timer->second.repeating)
        schedule(m_now + timer->second.interval, Event{{}, event.timer});
    else
        m_timers.erase(timer);
    callback();
    return true;
}

void VirtualClock::advance(qint64 ms)
{
    const qint64 until = m_now + std::max<qint64>(0, ms);
    while (runOne(until)) {
    }
    m_now = until;
}

void VirtualClock::runUntilIdle(qint64 limitMs)
{
    const qint64 until = m_now + limitMs;
    while (runOne(until)) {
    }
}

qint64 VirtualClock::nextDue() const
{
    return m_events.empty() ? -1 : m_events.begin()->first.first;
}

} // namespace estatica
