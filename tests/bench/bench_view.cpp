// Frame pacing of the board's busiest scene under a real X server: a token
// walks round the prison corner while two balances count and the information
// panel slides in. Reports the share of frames delivered within one and a half
// display intervals of the previous one, and the worst frame, as counters.
#include "boardwindow.h"
#include "gamestate.h"
#include "quickpresentation.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <mutex>
#include <vector>

using namespace estatica;

namespace {

QCoro::Task<> walk(QuickPresentation &view, int from, int to, bool *done)
{
    view.beginTokenWalk(1);
    for (int p = from + 1; p <= to; ++p) {
        view.slideInfoPanel(p);
        co_await view.tokenHop(1, p);
    }
    view.endTokenWalk(1);
    co_await view.showPosInfo(to);
    *done = true;
}

void BusiestScene(benchmark::State &state)
{
    RealClock clock(1.0);
    GameState game;
    game.reset();
    game.StatusGameStart = true;
    game.PlayersCount = 2;
    game.pos(14).name = QStringLiteral("Улица Семафорная");
    game.pos(14).typeNedv = kStreet;
    game.pos(14).Kvartal = 3;
    QuickPresentation view(clock);
    view.setGameState(&game);
    BoardWindow window(view, nullptr, nullptr);
    if (!window.window()) {
        state.SkipWithError("the board did not load");
        return;
    }
    QQuickWindow *w = window.window();
    w->resize(1920, 1080);
    w->show();
    for (int id = 1; id <= 2; ++id) {
        view.setPlayerPanel(id, QStringLiteral("Игрок %1").arg(id), 1500, 0, id);
        view.showPlayerPanel(id, true);
        view.setTokenVisible(id, true);
    }
    view.placeToken(1, 7);
    const double refresh =
        w->screen() && w->screen()->refreshRate() > 1 ? w->screen()->refreshRate() : 60.0;
    const double interval = 1000.0 / refresh;

    std::vector<double> frames;
    QElapsedTimer clockOfFrames;
    qint64 last = -1;
    std::mutex lock;
    // Stamped where the frame is swapped (the render thread), not when the news arrives.
    QObject::connect(
        w, &QQuickWindow::frameSwapped, w,
        [&] {
            const std::lock_guard guard(lock);
            const qint64 now = clockOfFrames.nsecsElapsed();
            if (last >= 0)
                frames.push_back((now - last) / 1e6);
            last = now;
        },
        Qt::DirectConnection);
    for (auto _ : state) {
        {
            const std::lock_guard guard(lock);
            frames.clear();
            last = -1;
        }
        clockOfFrames.start();
        bool done = false;
        view.placeToken(1, 7);
        view.countBalance(1, 1500, 1300); // 200 dollars: 0.6 s, then the other one
        view.countBalance(2, 1500, 1700);
        auto task = walk(view, 7, 14, &done);
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done)
                loop.quit();
        });
        poll.start(5);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
        if (!done)
            state.SkipWithError("the scene did not finish");
    }
    w->hide();
    const std::lock_guard guard(lock);
    if (frames.empty()) {
        state.SkipWithError("no frames were delivered");
        return;
    }
    const auto onTime =
        std::count_if(frames.begin(), frames.end(), [&](double f) { return f <= 1.5 * interval; });
    state.counters["frames"] = double(frames.size());
    state.counters["on_time_share"] = double(onTime) / double(frames.size());
    state.counters["worst_frame_ms"] = *std::max_element(frames.begin(), frames.end());
    state.counters["display_hz"] = refresh;
}
BENCHMARK(BusiestScene)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
