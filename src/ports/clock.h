// Time for the engine: now, awaitable sleeps and timers. RealClock runs on Qt
// timers with a time scale; VirtualClock runs due events in time order when a
// test advances it, so a ten-second countdown is exact and instant.
#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <coroutine>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace estatica {

class Clock {
public:
    using TimerId = quint64;
    // Game timers and pauses follow the time scale; Fixed ones (the heartbeat) do not.
    enum class Scaling { Scaled, Fixed };

    virtual ~Clock() = default;
    virtual qint64 nowMs() const = 0;
    // Completes after `ms` (scaled). Never blocks the thread.
    virtual QCoro::Task<> sleep(int ms, Scaling scaling = Scaling::Scaled) = 0;
    virtual TimerId startTimer(int intervalMs, bool repeating, std::function<void()> callback,
                               Scaling scaling = Scaling::Scaled) = 0;
    virtual void stopTimer(TimerId id) = 0;
    virtual bool timerActive(TimerId id) const = 0;
};

// A timer handle that stops its timer when destroyed or restarted.
class ClockTimer {
public:
    explicit ClockTimer(Clock &clock) : m_clock(&clock) {}
    ~ClockTimer() { stop(); }
    ClockTimer(const ClockTimer &) = delete;
    ClockTimer &operator=(const ClockTimer &) = delete;

    void start(int intervalMs, bool repeating, std::function<void()> callback,
               Clock::Scaling scaling = Clock::Scaling::Scaled)
    {
        stop();
        m_id = m_clock->startTimer(intervalMs, repeating, std::move(callback), scaling);
    }
    void stop()
    {
        if (m_id != 0)
            m_clock->stopTimer(m_id);
        m_id = 0;
    }
    bool isActive() const { return m_id != 0 && m_clock->timerActive(m_id); }

private:
    Clock *m_clock;
    Clock::TimerId m_id = 0;
};

class RealClock final : public QObject, public Clock {
    Q_OBJECT
public:
    explicit RealClock(double timeScale = 1.0, QObject *parent = nullptr);
    ~RealClock() override;

    double timeScale() const { return m_scale; }
    qint64 nowMs() const override;
    QCoro::Task<> sleep(int ms, Scaling scaling = Scaling::Scaled) override;
    TimerId startTimer(int intervalMs, bool repeating, std::function<void()> callback,
                       Scaling scaling = Scaling::Scaled) override;
    void stopTimer(TimerId id) override;
    bool timerActive(TimerId id) const override;

    int scaled(int ms, Scaling scaling) const;

    // ---- stopping
    // The table is stopping: every pending sleep ends now and every later one at once, so
    // that the steps waiting on them run to their end; timers stop and start no more.
    void finishWaits();
    bool finishing() const { return m_finishing; }
    // Sleeps under way.
    int pendingSleeps() const { return static_cast<int>(m_sleeps.size()); }

private:
    double m_scale;
    TimerId m_next = 1;
    std::map<TimerId, std::unique_ptr<QTimer>> m_timers;
    qint64 m_origin;
    bool m_finishing = false;
    std::vector<QTimer *> m_sleeps; // the timers of the sleeps under way
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true); // for the sleeps under way
};

class VirtualClock final : public Clock {
public:
    qint64 nowMs() const override { return m_now; }
    QCoro::Task<> sleep(int ms, Scaling scaling = Scaling::Scaled) override;
    TimerId startTimer(int intervalMs, bool repeating, std::function<void()> callback,
                       Scaling scaling = Scaling::Scaled) override;
    void stopTimer(TimerId id) override;
    bool timerActive(TimerId id) const override;

    // Runs every event due up to now + ms in time order, then sets now to that time.
    void advance(qint64 ms);
    // Runs events until none is left, or until `limitMs` of virtual time has passed.
    void runUntilIdle(qint64 limitMs = 24 * 3600 * 1000);
    qint64 nextDue() const; // -1 when nothing is scheduled
    size_t pending() const { return m_events.size(); }

    struct SleepAwaiter; // resumes a coroutine at a virtual time

private:
    struct Event {
        std::function<void()> fire;
        TimerId timer = 0; // 0 for a sleep
    };
    struct Timer {
        int interval;
        bool repeating;
        std::function<void()> callback;
    };
    void schedule(qint64 at, Event event);
    bool runOne(qint64 until);

    qint64 m_now = 0;
    quint64 m_seq = 0;
    TimerId m_nextTimer = 1;
    std::multimap<std::pair<qint64, quint64>, Event> m_events;
    std::map<TimerId, Timer> m_timers;
};

} // namespace estatica
