// The rules engine's own cost: handled messages with every wait on a virtual
// clock (so only the engine's work is timed), and whole four-player games to
// the winner screen on the real clock at time scale 0 with the headless
// presentation, as a headless table runs them.
#include "boardfile.h"
#include "coro.h"
#include "gamedriver.h"
#include "headlesspresentation.h"
#include "recordinglink.h"
#include "rulesengine.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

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

template <typename ClockT> bool playOne(ClockT &clock, quint64 seed, int &messages, int &turns)
{
    GameState st;
    st.reset();
    if (NedvijLoading(st, dataDir()))
        return false;
    seatPlayers(st, 4);
    test::RecordingLink link;
    HeadlessPresentation pres(clock);
    Dice dice(seed);
    RulesEngine engine(st, link, pres, clock, dice);
    test::GameDriver driver(st, engine, link);
    bool ok = true;
    if constexpr (std::is_same_v<ClockT, VirtualClock>) {
        ok = test::runTask(engine.StartGame(), clock, 60000) &&
             test::runTask(driver.playGame(5000), clock, 600000);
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
