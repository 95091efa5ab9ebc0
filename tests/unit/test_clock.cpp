#include "clock.h"
#include "coro.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QStringList>
#include <QTimer>

using namespace estatica;

namespace {

QCoro::Task<> sleeper(Clock &clock, int ms, QStringList &log, QString name)
{
    co_await clock.sleep(ms);
    log << name + QLatin1Char('@') + QString::number(clock.nowMs());
}

} // namespace

TEST(VirtualClock, RunsSleepsAndTimersInTimeOrder)
{
    VirtualClock clock;
    QStringList log;
    auto a = sleeper(clock, 300, log, QStringLiteral("a"));
    auto b = sleeper(clock, 100, log, QStringLiteral("b"));
    int ticks = 0;
    ClockTimer timer(clock);
    timer.start(100, true, [&] {
        ++ticks;
        log << QStringLiteral("tick@") + QString::number(clock.nowMs());
        if (ticks == 3)
            timer.stop();
    });
    clock.advance(1000);
    // Equal due times keep the order in which they were scheduled.
    EXPECT_EQ(log, (QStringList{"b@100", "tick@100", "tick@200", "a@300", "tick@300"}));
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(clock.nowMs(), 1000);
    EXPECT_EQ(clock.pending(), 0u);
}

TEST(VirtualClock, OneShotTimerFiresOnceAndRestartReplacesIt)
{
    VirtualClock clock;
    int fired = 0;
    ClockTimer timer(clock);
    timer.start(50, false, [&] { ++fired; });
    timer.start(80, false, [&] { fired += 10; });
    clock.advance(60);
    EXPECT_EQ(fired, 0);
    clock.advance(100);
    EXPECT_EQ(fired, 10);
    EXPECT_FALSE(timer.isActive());
}

TEST(VirtualClock, RunTaskJumpsOverLongWaits)
{
    VirtualClock clock;
    QStringList log;
    // Ten seconds of virtual waiting completes well inside a one-second wall timeout.
    EXPECT_TRUE(test::runTask(sleeper(clock, 10000, log, QStringLiteral("done")), clock, 1000));
    EXPECT_EQ(log, QStringList{"done@10000"});
}

TEST(RealClock, ScalesGameTimeButNotFixedTimers)
{
    RealClock clock(0.5);
    EXPECT_EQ(clock.scaled(1000, Clock::Scaling::Scaled), 500);
    EXPECT_EQ(clock.scaled(350, Clock::Scaling::Fixed), 350);
    RealClock instant(0.0);
    QStringList log;
    EXPECT_TRUE(test::runTask(sleeper(instant, 60000, log, QStringLiteral("x")), 2000));
    EXPECT_EQ(log.size(), 1);
}

// A step that waits on a clock which is then destroyed (a table that goes while an
// announcement is under way) does not go on: it would reach what is destroyed with it.
// Found by the soak run, where a game's last sleep ran into the next game.
TEST(RealClock, ASleepOutlivingItsClockDoesNotResume)
{
    bool resumed = false;
    auto step = [](Clock &clock, bool &resumed) -> QCoro::Task<> {
        co_await clock.sleep(0);
        resumed = true;
    };
    // The step stays suspended for good; it is held here so that it stays reachable.
    static auto *waiting = new QCoro::Task<>();
    {
        RealClock clock(1.0);
        *waiting = step(clock, resumed);
    }
    QDeadlineTimer deadline(50);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(resumed);

    RealClock clock(1.0);
    auto live = step(clock, resumed);
    EXPECT_TRUE(test::waitUntil([&] { return resumed; }, 2000)) << "a live clock's sleep ends";
}

// A stopping table: the sleeps under way end at once, later ones too, and timers no
// longer run.
TEST(RealClock, FinishWaitsEndsEverySleepAndStopsTheTimers)
{
    RealClock clock(1.0);
    QStringList log;
    sleeper(clock, 60000, log, QStringLiteral("a"));
    sleeper(clock, 30000, log, QStringLiteral("b"));
    int ticks = 0;
    clock.startTimer(1, true, [&] { ++ticks; });
    ASSERT_TRUE(estatica::test::waitUntil([&] { return ticks > 0; }));
    EXPECT_EQ(clock.pendingSleeps(), 2);
    clock.finishWaits();
    ticks = 0;
    ASSERT_TRUE(estatica::test::waitUntil([&] { return log.size() == 2; }, 1000));
    EXPECT_EQ(clock.pendingSleeps(), 0);
    sleeper(clock, 60000, log, QStringLiteral("c"));
    ASSERT_TRUE(estatica::test::waitUntil([&] { return log.size() == 3; }, 1000));
    bool fired = false;
    const auto id = clock.startTimer(1, false, [&] { fired = true; });
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(fired);
    EXPECT_FALSE(clock.timerActive(id));
    EXPECT_EQ(ticks, 0);
}

// A one-shot timer that has fired is released to the event loop: it is still there while its
// own timeout runs, and gone once the event loop has run its deferred deletions.
TEST(RealClock, AOneShotTimerIsDeletedLaterNotInsideItsOwnTimeout)
{
    RealClock clock(1.0);
    bool fired = false;
    bool aliveInTimeout = false;
    QPointer<QTimer> timer;
    const auto id = clock.startTimer(1, false, [&] {
        fired = true;
        aliveInTimeout = !timer.isNull();
    });
    timer = clock.findChild<QTimer *>();
    ASSERT_FALSE(timer.isNull());
    ASSERT_TRUE(estatica::test::waitUntil([&] { return fired; }));
    EXPECT_TRUE(aliveInTimeout);
    EXPECT_FALSE(clock.timerActive(id));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(timer.isNull());
}
