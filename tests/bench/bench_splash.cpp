// The idle table: the CPU the windowed table uses while its splash screen waits
// for players (spinner and pulsing text running, the board loaded under it),
// beside a bare Qt Quick window of the same size turning one rectangle, each
// for the same wall time in the same run. Reports both in cores (CPU seconds of
// the whole process, render threads included, per wall second) and the
// splash's share of the quarter core it may use.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" bench_splash [--seconds S] [--render MODE]
#include "windowbench.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <ctime>

using namespace estatica;

namespace {

double seconds = 3.0;

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

std::atomic<int> frames{0};
double framesPerSecond = 0;

// Cores the process uses while `w` is shown, after it has settled; counts its frames.
double coresWhileShown(QQuickWindow *w)
{
    const QMetaObject::Connection counting = QObject::connect(
        w, &QQuickWindow::frameSwapped, w, [] { ++frames; }, Qt::DirectConnection);
    w->resize(1920, 1080);
    w->show();
    runFor(1000);
    frames = 0;
    const double cpu = processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    runFor(int(seconds * 1000));
    const double wallSeconds = double(wall.nsecsElapsed()) / 1e9;
    const double cores = (processCpuSeconds() - cpu) / wallSeconds;
    framesPerSecond = double(frames.load()) / wallSeconds;
    w->hide();
    QObject::disconnect(counting);
    runFor(100);
    return cores;
}

void IdleSplash(benchmark::State &state)
{
    bench::TableWindow table;
    QQuickWindow *w = table.load();
    if (!w) {
        state.SkipWithError("the board did not load");
        return;
    }
    double splash = 0;
    double reference = 0;
    double splashFps = 0;
    double bareFps = 0;
    for (auto _ : state) {
        splash = coresWhileShown(w);
        splashFps = framesPerSecond;
        // The bare window exists only while it is measured: its endless animation
        // would otherwise keep the render loop busy for the table's window too.
        QQmlApplicationEngine bareEngine;
        QQuickWindow *bare = bench::loadBareWindow(bareEngine);
        if (!bare) {
            state.SkipWithError("the bare window did not load");
            return;
        }
        reference = coresWhileShown(bare);
        bareFps = framesPerSecond;
    }
    const auto *board = w->findChild<QQuickItem *>(QStringLiteral("board"));
    state.counters["board_loaded"] = board ? 1 : 0;
    state.counters["software_scene_graph"] = bench::softwareSceneGraph();
    state.counters["splash_cores"] = splash;
    state.counters["bare_cores"] = reference;
    state.counters["splash_fps"] = splashFps;
    state.counters["bare_fps"] = bareFps;
    state.counters["splash_vs_bare"] = reference > 0 ? splash / reference : 0;
    // The target: at most a quarter of one core, so at most 1.
    state.counters["splash_vs_quarter_core"] = splash / 0.25;
}
BENCHMARK(IdleSplash)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // --seconds S: how long each window is measured (after a second to settle).
    if (const auto value = bench::takeOption(argc, argv, "--seconds"))
        seconds = std::max(0.1, std::atof(value->c_str()));
    return bench::runWindowBenchmarks(argc, argv);
}
