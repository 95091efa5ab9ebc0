// The rules engine's own cost: handled messages with every wait on a virtual
// clock (so only the engine's work is timed), and whole four-player games to
// the winner screen on the real clock at time scale 0 with the headless
// presentation, as a headless table runs them. The board file is read once:
// each game starts from a copy of the state it gave.
#include "boardfile.h"
#include "coro.h"
#include "gamedriver.h"
#include "headlesspresentation.h"
#include "recordinglink.h"
#include "rulesengine.h"

#include <QCoreApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <optional>

using namespace estatica;

namespace {

QString dataDir()
{
    const QByteArray env = qgetenv("ESTATICA_DATA_DIR");
    return env.isEmpty() ? QStringLiteral(ESTATICA_DATA_DIR_DEFAULT) : QString::fromLocal8Bit(env);
}

void seatPlayers(GameState &st, int players)
{
    st.PlayersCount = players;
    for (int i = 1; i <= players; ++i) {
        st.player(i).id = i;
        st.player(i).name = QStringLiteral("P%1").arg(i);
        st.player(i).inGame = true;
    }
    st.StatusGameStart = true;
}

// The state after the board file has been read; nullopt when it cannot be.
const std::optional<GameState> &loadedBoard()
{
    static const std::optional<GameState> board = []() -> std::optional<GameState> {
        GameState st;
        st.reset();
        if (NedvijLoading(st, dataDir()))
            return std::nullopt;
        return st;
    }();
    return board;
}

// Runs `task` with the virtual clock in charge: the clock moves to its next due event
// at once, and the event loop runs only when nothing is due. The engine posts no
// events of its own (its coroutines resume each other directly), so the order is the
// table's; the test helper's two event-loop turns per step of the clock, the larger
// part of a game's instructions, are not the engine's cost.
bool runOnClock(QCoro::Task<> task, VirtualClock &clock)
{
    bool done = false;
    auto wrapper = [](QCoro::Task<> t, bool *d) -> QCoro::Task<> {
        co_await std::move(t);
        *d = true;
    }(std::move(task), &done);
    for (int idle = 0; !done;) {
        if (clock.pending() > 0) {
            clock.advance(std::max<qint64>(0, clock.nextDue() - clock.nowMs()));
            idle = 0;
        } else if (++idle > 1000) {
            return false; // nothing due and nothing happening: the game is stuck
        } else {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
    }
    return true;
}

template <typename ClockT> bool playOne(ClockT &clock, quint64 seed, int &messages, int &turns)
{
    if (!loadedBoard())
        return false;
    GameState st = *loadedBoard();
    seatPlayers(st, 4);
    test::RecordingLink link;
    HeadlessPresentation pres(clock);
    Dice dice(seed);
    RulesEngine engine(st, link, pres, clock, dice);
    test::GameDriver driver(st, engine, link);
    bool ok = true;
    if constexpr (std::is_same_v<ClockT, VirtualClock>) {
        ok = runOnClock(engine.StartGame(), clock) && runOnClock(driver.playGame(5000), clock);
    } else {
        ok = test::runTask(engine.StartGame(), 60000) &&
             test::runTask(driver.playGame(5000), 600000);
    }
    messages = driver.messagesHandled;
    turns = driver.turns;
    return ok && st.GameOver;
}

// Engine cost per handled message: the waits take no time on the virtual clock.
void BM_EngineCostPerMessage(benchmark::State &state)
{
    quint64 seed = 1;
    int64_t total = 0;
    const auto cpu = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
    };
    const double cpuBefore = cpu();
    for (auto _ : state) {
        VirtualClock clock;
        int messages = 0, turns = 0;
        if (!playOne(clock, seed++, messages, turns)) {
            state.SkipWithError("the game did not end");
            return;
        }
        total += messages;
    }
    state.counters["messages"] =
        benchmark::Counter(double(total), benchmark::Counter::kAvgIterations);
    state.counters["per_message"] = benchmark::Counter(
        double(total), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // CPU per handled message against the engine's budget of 5 µs: at most 1.
    if (total > 0)
        state.counters["cpu_vs_5us"] = (cpu() - cpuBefore) / double(total) / 5.0;
}
BENCHMARK(BM_EngineCostPerMessage)->Unit(benchmark::kMillisecond);

// One whole headless game at time scale 0: four players to bankruptcy, seeded dice.
void BM_WholeHeadlessGame(benchmark::State &state)
{
    quint64 seed = 1;
    int64_t turnsTotal = 0;
    for (auto _ : state) {
        RealClock clock(0.0);
        int messages = 0, turns = 0;
        if (!playOne(clock, seed++, messages, turns)) {
            state.SkipWithError("the game did not end");
            return;
        }
        turnsTotal += turns;
    }
    state.counters["turns"] =
        benchmark::Counter(double(turnsTotal), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WholeHeadlessGame)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
