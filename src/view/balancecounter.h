// Counts a player's displayed balance from its old to its new value, one
// dollar per 3 ms of game time (so the clock's time scale applies), one count
// at a time in the order they were asked for, as a till would.
#pragma once

#include "clock.h"

#include <deque>
#include <functional>

namespace estatica {

class BalanceCounter {
public:
    static constexpr int kMsPerDollar = 3;
    static constexpr int kTickMs = 15; // five dollars a tick

    using Show = std::function<void(int id, int balance)>;
    // Called as each count starts running (the coin sound).
    using Started = std::function<void(int id)>;
    BalanceCounter(Clock &clock, Show show, Started started = {});

    void count(int id, int from, int to);
    // Drops the counts of one player, running or waiting: its balance was set outright.
    void cancel(int id);
    bool counting() const { return !m_queue.empty(); }

private:
    struct Count {
        int id;
        int from;
        int to;
    };
    void tick();

    void startRunning();

    Show m_show;
    Started m_started;
    ClockTimer m_timer;
    std::deque<Count> m_queue;
    qint64 m_shown = 0; // the value on screen of the running count
};

} // namespace estatica
