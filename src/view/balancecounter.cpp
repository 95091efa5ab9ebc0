/*
 * Plays balance changes one after another on a single timer. count() queues them, tick() moves the
 * front one, and m_shown belongs to that front count, so startRunning() must reset it whenever
 * another count comes to the front.
 */
#include "balancecounter.h"

namespace estatica {

BalanceCounter::BalanceCounter(Clock &clock, Show show, Started started)
    : m_show(std::move(show)), m_started(std::move(started)), m_timer(clock)
{
}

void BalanceCounter::startRunning()
{
    m_shown = m_queue.front().from;
    if (m_started)
        m_started(m_queue.front().id);
}

void BalanceCounter::count(int id, int from, int to)
{
    if (from == to)
        return;
    m_queue.push_back({id, from, to});
    // The timer runs exactly while something is queued, so only the first entry starts it.
    if (m_queue.size() == 1) {
        startRunning();
        m_timer.start(kTickMs, true, [this] { tick(); });
    }
}

void BalanceCounter::cancel(int id)
{
    const bool runningDropped = !m_queue.empty() && m_queue.front().id == id;
    std::erase_if(m_queue, [id](const Count &c) { return c.id == id; });
    if (m_queue.empty())
        m_timer.stop();
    else if (runningDropped)
        startRunning();
}

void BalanceCounter::tick()
{
    if (m_queue.empty()) {
        m_timer.stop();
        return;
    }
    // Copied because the entry may be popped before its last value is shown.
    const Count running = m_queue.front();
    constexpr int step = kTickMs / kMsPerDollar;
    // With a step of 5, 100 to 112 shows 105, 110 and 112.
    if (running.to > m_shown)
        m_shown = std::min<qint64>(running.to, m_shown + step);
    else
        m_shown = std::max<qint64>(running.to, m_shown - step);
    const int shown = static_cast<int>(m_shown);
    if (m_shown == running.to) {
        m_queue.pop_front();
        if (m_queue.empty())
            m_timer.stop();
    }
    m_show(running.id, shown);
    if (m_shown == running.to && !m_queue.empty())
        startRunning();
}

} // namespace estatica
