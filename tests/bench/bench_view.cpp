// Frame pacing of the board's busiest scene under a real X server: a token
// walks round the prison corner while two balances count, the information
// panel slides in and the table's heartbeat runs with six paired controllers.
// Beside it, in the same run and for the same wall time, a bare Qt Quick window
// of the same size turns one rectangle. Reports for both the share of frames
// delivered within one and a half display intervals of the previous one and
// the worst frame, and the scene's share over the bare window's.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" bench_view [--render MODE] [--benchmark_repetitions=N]
#include "boardwindow.h"
#include "gamestate.h"
#include "loopbacklink.h"
#include "quickpresentation.h"
#include "tablelink.h"
#include "testcontroller.h"
#include "windowbench.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <memory>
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

const QString kGamePass = QStringLiteral("1357");
const QString kPeerPass = QStringLiteral("2468");
constexpr int kPhones = 6;

// Six phones in a thread of their own (devices of their own in the room): they pair,
// register in the table's lobby and then answer its heartbeat until stopped.
class Phones {
public:
    explicit Phones(QUrl base)
    {
        m_thread.reset(QThread::create([this, base] {
            QEventLoop loop;
            std::vector<std::unique_ptr<TestController>> phones;
            for (int k = 0; k < kPhones; ++k)
                phones.push_back(std::make_unique<TestController>(base));
            const QCoro::Task<> registering = [](auto *all,
                                                 std::atomic<int> *registered) -> QCoro::Task<> {
                for (std::size_t k = 0; k < all->size(); ++k) {
                    TestController &phone = *(*all)[k];
                    if (!co_await phone.pairBoth(kGamePass, kPeerPass))
                        co_return;
                    const int id = co_await phone.registerPlayer(
                        QStringLiteral("Игрок %1").arg(k + 1), int(k) + 1, false);
                    if (id == 0)
                        co_return;
                    ++*registered;
                }
            }(&phones, &m_registered);
            QTimer stop;
            QObject::connect(&stop, &QTimer::timeout, &loop, [&] {
                if (m_stop.load())
                    loop.quit();
            });
            stop.start(10);
            loop.exec();
        }));
        m_thread->start();
    }
    ~Phones()
    {
        m_stop = true;
        m_thread->wait();
    }
    int registered() const { return m_registered.load(); }

private:
    std::unique_ptr<QThread> m_thread;
    std::atomic<int> m_registered{0};
    std::atomic<bool> m_stop{false};
};

// Times the frames a window swaps, stamped on the render thread where they are swapped.
class FrameRecorder {
public:
    explicit FrameRecorder(QQuickWindow *w)
    {
        QObject::connect(
            w, &QQuickWindow::frameSwapped, w,
            [this] {
                const std::lock_guard guard(m_lock);
                if (!m_on)
                    return;
                const qint64 now = m_clock.nsecsElapsed();
                if (m_last >= 0)
                    m_frames.push_back(double(now - m_last) / 1e6);
                m_last = now;
            },
            Qt::DirectConnection);
    }
    void start()
    {
        const std::lock_guard guard(m_lock);
        m_frames.clear();
        m_last = -1;
        m_clock.start();
        m_on = true;
    }
    std::vector<double> stop()
    {
        const std::lock_guard guard(m_lock);
        m_on = false;
        return m_frames;
    }

private:
    std::mutex m_lock;
    QElapsedTimer m_clock;
    qint64 m_last = -1;
    bool m_on = false;
    std::vector<double> m_frames;
};

struct Pacing {
    double frames = 0;
    double onTime = 0; // share of frames within 1.5 display intervals
    double worstMs = 0;
};

Pacing pacingOf(const std::vector<double> &frames, double interval)
{
    if (frames.empty())
        return {};
    const auto onTime =
        std::count_if(frames.begin(), frames.end(), [&](double f) { return f <= 1.5 * interval; });
    return {double(frames.size()), double(onTime) / double(frames.size()),
            *std::max_element(frames.begin(), frames.end())};
}

// The reference: a bare window of the scene's size turning one rectangle, for `ms`.
Pacing bareWindow(int width, int height, qint64 ms, double interval)
{
    QQmlApplicationEngine engine;
    QQuickWindow *w = bench::loadBareWindow(engine);
    if (!w)
        return {};
    w->resize(width, height);
    w->show();
    FrameRecorder recorder(w);
    QEventLoop settle;
    QTimer::singleShot(300, &settle, &QEventLoop::quit);
    settle.exec();
    recorder.start();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    const Pacing pacing = pacingOf(recorder.stop(), interval);
    w->hide();
    return pacing;
}

template <typename Done> bool spinUntil(Done done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void BusiestScene(benchmark::State &state)
{
    bench::TableWindow table;
    GameState &game = table.game;
    QuickPresentation &view = table.view;
    RealClock &clock = table.clock;
    game.pos(14).name = QStringLiteral("Улица Семафорная");
    game.pos(14).typeNedv = kStreet;
    game.pos(14).Kvartal = 3;
    QQuickWindow *w = table.load();
    if (!w) {
        state.SkipWithError("the board did not load");
        return;
    }
    w->resize(1920, 1080);
    w->show();

    // The table's link with its heartbeat at the table's default interval; the six
    // phones register in its lobby, which shows their panels, and the game begins.
    TableLink link(loopbackLinkOptions(kGamePass, kPeerPass), game, clock, view);
    if (const auto error = link.start()) {
        state.SkipWithError(error->toStdString().c_str());
        return;
    }
    QUrl base(QStringLiteral("ws://127.0.0.1"));
    base.setPort(link.port());
    Phones phones(base);
    if (!spinUntil([&] { return phones.registered() == kPhones; }, 30000)) {
        state.SkipWithError("the six phones did not register");
        return;
    }
    game.StatusGameStart = true;
    for (int id = 1; id <= kPhones; ++id) {
        game.player(id).inGame = true;
        view.showPlayerPanel(id, true);
        view.setTokenVisible(id, true);
    }
    view.placeToken(1, 7);
    const double refresh =
        w->screen() && w->screen()->refreshRate() > 1 ? w->screen()->refreshRate() : 60.0;
    const double interval = 1000.0 / refresh;

    // The game has begun: the splash screen has faded out, as at a real table.
    bool splashGone = false;
    auto fading = [](QuickPresentation &v, bool *gone) -> QCoro::Task<> {
        co_await v.fadeOutSplash();
        *gone = true;
    }(view, &splashGone);
    spinUntil([&] { return splashGone; }, 10000);

    FrameRecorder recorder(w);
    Pacing scene;
    Pacing bare;
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        recorder.start();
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
        scene = pacingOf(recorder.stop(), interval);
        // The bare window beside it, as long, under the same load (the phones still beat).
        w->hide();
        state.PauseTiming();
        bare = bareWindow(w->width(), w->height(), wall.elapsed(), interval);
        state.ResumeTiming();
        w->show();
    }
    w->hide();
    int present = 0;
    for (int id = 1; id <= kPhones; ++id)
        present += game.player(id).Error == 0 ? 1 : 0;
    if (scene.frames == 0) {
        state.SkipWithError("no frames were delivered");
        return;
    }
    state.counters["frames"] = scene.frames;
    state.counters["on_time_share"] = scene.onTime;
    state.counters["worst_frame_ms"] = scene.worstMs;
    state.counters["bare_frames"] = bare.frames;
    state.counters["bare_on_time_share"] = bare.onTime;
    state.counters["bare_worst_frame_ms"] = bare.worstMs;
    // The target: 0.99 or more wherever the bare window makes 0.99.
    state.counters["on_time_vs_bare"] = bare.onTime > 0 ? scene.onTime / bare.onTime : 0;
    state.counters["display_hz"] = refresh;
    state.counters["software_scene_graph"] = bench::softwareSceneGraph();
    state.counters["phones_present"] = present; // all six, when the heartbeat kept up
}
BENCHMARK(BusiestScene)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return bench::runWindowBenchmarks(argc, argv);
}
