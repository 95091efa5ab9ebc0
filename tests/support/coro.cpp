/*
 * Drives coroutines from plain test code by processing the application's events until a condition
 * holds. Both forms of runTask wrap the task in finishing, and the flag it sets is the condition
 * that waitUntil polls. Given a clock, waitUntil moves it to the next due wait once a further pass
 * over the ready events has left the condition unmet.
 */
#include "coro.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

namespace estatica::test {

namespace {

QCoro::Task<> finishing(QCoro::Task<> task, bool *done)
{
    co_await std::move(task);
    *done = true;
}

} // namespace

bool waitUntil(const std::function<bool()> &done, int timeoutMs, VirtualClock *clock)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) {
            ADD_FAILURE() << "timed out after " << timeoutMs << " ms";
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (done())
            break;
        if (clock && clock->pending() > 0) {
            QCoreApplication::processEvents(QEventLoop::AllEvents); // let sockets speak first
            // A wait already due gives a negative distance; the max keeps the clock from being
            // turned back.
            if (!done())
                clock->advance(std::max<qint64>(0, clock->nextDue() - clock->nowMs()));
        } else {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
    }
    return true;
}

bool runTask(QCoro::Task<> task, int timeoutMs)
{
    bool done = false;
    auto wrapper = finishing(std::move(task), &done);
    return waitUntil([&] { return done; }, timeoutMs);
}

bool runTask(QCoro::Task<> task, VirtualClock &clock, int timeoutMs)
{
    bool done = false;
    auto wrapper = finishing(std::move(task), &done);
    return waitUntil([&] { return done; }, timeoutMs, &clock);
}

} // namespace estatica::test
