// Frame pacing of the board's busiest scene under a real X server: a token
// walks round the prison corner while two balances count, the information
// panel slides in and the table's heartbeat runs with six paired controllers.
// Reports the share of frames delivered within one and a half display
// intervals of the previous one, and the worst frame, as counters.
#include "boardwindow.h"
#include "gamestate.h"
#include "loopbacklink.h"
#include "quickpresentation.h"
#include "tablelink.h"
#include "testcontroller.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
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
    RealClock clock(1.0);
    GameState game;
    game.reset();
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
    int present = 0;
    for (int id = 1; id <= kPhones; ++id)
        present += game.player(id).Error == 0 ? 1 : 0;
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
    state.counters["phones_present"] = present; // all six, when the heartbeat kept up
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
