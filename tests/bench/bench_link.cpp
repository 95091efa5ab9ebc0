// Reply latency of one non-animated exchange through the table ("MoneyChange|1"
// answered by "Money|1": server, dispatcher, rules, sender) against a bare
// WebSocket echo on the same loopback, with the same frames. Both are measured
// alike: the same controller (TestController) sends and reads, both servers'
// sockets have TCP_NODELAY. Prints the median and p99 of both and their ratio,
// measured to the end of the event loop turn that brought the reply and
// (recv_*) to the moment the reply arrived.
#include "dice.h"
#include "headlesspresentation.h"
#include "loopbacklink.h"
#include "rulesengine.h"
#include "tablelink.h"
#include "testcontroller.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QWebSocket>
#include <QWebSocketServer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

using namespace estatica;

namespace {

const QString kGamePass = QStringLiteral("1357");
const QString kPeerPass = QStringLiteral("2468");

template <typename Done> bool spinUntil(Done done, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

template <typename T> bool runTo(QCoro::Task<T> task, T &out)
{
    bool done = false;
    auto wrapper = [](QCoro::Task<T> t, bool *d, T *o) -> QCoro::Task<> {
        *o = co_await std::move(t);
        *d = true;
    }(std::move(task), &done, &out);
    return spinUntil([&] { return done; }, 20000);
}

// The controller that asks and times the answer; the same for the table and the echo.
struct Asker {
    std::unique_ptr<TestController> controller;
    QString answer; // the title of the awaited reply
    QElapsedTimer stopwatch;
    double receiptUs = -1; // when the reply reached the controller, as it arrived

    void watch()
    {
        QObject::connect(controller.get(), &TestController::received, controller.get(),
                         [this](const TestController::Message &m) {
                             if (receiptUs < 0 && m.title == answer)
                                 receiptUs = stopwatch.nsecsElapsed() / 1000.0;
                         });
    }

    // One exchange; its latency in microseconds, or a negative value on failure.
    double exchange()
    {
        TestController &c = *controller;
        const qsizetype from = c.count();
        receiptUs = -1;
        stopwatch.start();
        c.send(QStringLiteral("MoneyChange|1"), QStringLiteral("1"));
        const bool got = spinUntil([&] {
            for (qsizetype k = from; k < c.count(); ++k)
                if (c.messages()[k].title == answer)
                    return true;
            return false;
        });
        const double us = stopwatch.nsecsElapsed() / 1000.0;
        if (c.count() > 4096)
            c.clearMessages();
        return got ? us : -1;
    }
};

// The second player's controller: another phone, so it runs in a thread of its own and
// reads the table's broadcast there, beside the asker, as a device of its own would;
// otherwise its reading would be counted in the asker's event loop turn. It polls without
// sleeping, as the asker does, so the table's write to it costs what a write to the
// network costs, not the waking of a sleeping thread. The table still writes the broadcast
// to it in the same turn as to the asker.
class OtherPhone {
public:
    void start(const QUrl &base)
    {
        m_thread.reset(QThread::create([this, base] {
            TestController b(base);
            bool paired = false;
            int id = 0;
            const bool ok = runTo(b.pairBoth(kGamePass, kPeerPass), paired) && paired &&
                            runTo(b.registerPlayer(QStringLiteral("B"), 2, true), id);
            m_id = ok ? id : 0;
            while (!m_stop.load(std::memory_order_relaxed)) {
                QCoreApplication::processEvents(QEventLoop::AllEvents);
                if (b.count() > 4096)
                    b.clearMessages();
            }
        }));
        m_thread->start();
    }
    // The registered id, 0 on failure, -1 while registering.
    int id() const { return m_id; }
    void stop()
    {
        if (!m_thread)
            return;
        m_stop = true;
        m_thread->wait();
        m_thread.reset();
    }

private:
    std::unique_ptr<QThread> m_thread;
    std::atomic<int> m_id{-1};
    std::atomic<bool> m_stop{false};
};

// The table's link with the rules engine behind it, and two registered controllers.
struct TablePath {
    RealClock clock{1.0};
    GameState state;
    HeadlessPresentation presentation{clock};
    Dice dice{1};
    std::unique_ptr<TableLink> link;
    std::unique_ptr<RulesEngine> rules;
    NoHandlers none; // the titles of the engines the benchmark leaves out
    Asker a;
    OtherPhone b;
    bool ready = false;

    TablePath()
    {
        state.reset();
        TableLink::Options options = loopbackLinkOptions(kGamePass, kPeerPass);
        // The benchmark's one controller sends thousands of requests a second, far above
        // what a player may send: the rate check still runs on every frame, with a bound
        // that this traffic stays within (else the table lets the controller go).
        options.server.limits.messagesPerSecond = 1'000'000;
        link = std::make_unique<TableLink>(options, state, clock, presentation);
        rules = std::make_unique<RulesEngine>(state, link->link(), presentation, clock, dice);
        link->setHandlers(GameHandlers(*rules, none, *rules, none, none, *rules));
        if (link->start())
            return;
        QUrl base(QStringLiteral("ws://127.0.0.1"));
        base.setPort(link->port());
        a.controller = std::make_unique<TestController>(base);
        a.answer = QStringLiteral("Money|1");
        bool pairedA = false;
        int idA = 0;
        if (!runTo(a.controller->pairBoth(kGamePass, kPeerPass), pairedA) || !pairedA)
            return;
        if (!runTo(a.controller->registerPlayer(QStringLiteral("A"), 1, true), idA) || idA != 1)
            return;
        b.start(base);
        if (!spinUntil([&] { return b.id() >= 0; }, 20000) || b.id() != 2)
            return;
        // Straight into the game, without the countdown and the lobby's fade.
        link->lobby().clear();
        state.PlayersCount = 2;
        state.StatusGameStart = true;
        for (int i = 1; i <= 2; ++i) {
            state.player(i).Money = kStartMoney;
            state.player(i).inGame = true;
        }
        a.watch();
        ready = true;
    }

    double exchange() { return a.exchange(); }
    double receiptUs() const { return a.receiptUs; }
};

// A server that answers the first frame of a socket (the pairing) as the table does and
// sends every later text frame back as it stands; the asker on it.
struct EchoPath {
    QTcpServer tcp;
    QWebSocketServer server{QStringLiteral("echo"), QWebSocketServer::NonSecureMode};
    std::vector<std::unique_ptr<QWebSocket>> accepted;
    Asker a;
    bool ready = false;

    EchoPath()
    {
        if (!tcp.listen(QHostAddress::LocalHost, 0))
            return;
        // The table's sockets have TCP_NODELAY; so have these.
        QObject::connect(&tcp, &QTcpServer::newConnection, &tcp, [this] {
            while (QTcpSocket *s = tcp.nextPendingConnection()) {
                s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                server.handleConnection(s);
            }
        });
        QObject::connect(&server, &QWebSocketServer::newConnection, &server, [this] {
            while (server.hasPendingConnections()) {
                QWebSocket *s = server.nextPendingConnection();
                accepted.emplace_back(s);
                auto first = std::make_shared<bool>(true);
                QObject::connect(
                    s, &QWebSocket::textMessageReceived, s, [s, first](const QString &frame) {
                        if (*first) {
                            *first = false;
                            s->sendTextMessage(frames::paired(QStringLiteral("echo"),
                                                              managerText(Channel::Game),
                                                              profileText(Channel::Game)));
                            return;
                        }
                        s->sendTextMessage(frame);
                    });
            }
        });
        QUrl url(QStringLiteral("ws://127.0.0.1"));
        url.setPort(tcp.serverPort());
        a.controller = std::make_unique<TestController>(url);
        a.answer = QStringLiteral("MoneyChange|1");
        std::optional<QString> refusal = QStringLiteral("none");
        if (!runTo(a.controller->pair(Channel::Game, kGamePass), refusal) || refusal)
            return;
        a.watch();
        ready = true;
    }

    double exchange() { return a.exchange(); }
    double receiptUs() const { return a.receiptUs; }
};

double quantile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())));
    return v[i];
}

TablePath *&tableSingleton()
{
    static TablePath *path = nullptr;
    return path;
}

TablePath *tablePath()
{
    TablePath *&path = tableSingleton();
    if (!path) {
        path = new TablePath; // lives for the process, like the table
        // The other phone's thread ends before the application does.
        qAddPostRoutine([] { tableSingleton()->b.stop(); });
    }
    return path;
}

EchoPath *echoPath()
{
    static EchoPath *path = new EchoPath;
    return path;
}

template <typename Path> void measure(benchmark::State &state, Path *path)
{
    if (!path->ready) {
        state.SkipWithError("setup failed");
        return;
    }
    std::vector<double> samples;
    for (auto _ : state) {
        const double us = path->exchange();
        if (us < 0) {
            state.SkipWithError("no reply");
            return;
        }
        samples.push_back(us);
        state.SetIterationTime(us / 1e6);
    }
    state.counters["median_us"] = quantile(samples, 0.5);
    state.counters["p99_us"] = quantile(samples, 0.99);
}

void BM_TableReply(benchmark::State &state)
{
    measure(state, tablePath());
}
void BM_BareEcho(benchmark::State &state)
{
    measure(state, echoPath());
}

// Both exchanges alternate, so that both see the same machine load; the ratio is of medians.
void BM_TableVsEcho(benchmark::State &state)
{
    TablePath *table = tablePath();
    EchoPath *echo = echoPath();
    if (!table->ready || !echo->ready) {
        state.SkipWithError("setup failed");
        return;
    }
    std::vector<double> t, e, tr, er;
    for (auto _ : state) {
        const double a = table->exchange();
        const double b = echo->exchange();
        if (a < 0 || b < 0) {
            state.SkipWithError("no reply");
            return;
        }
        t.push_back(a);
        e.push_back(b);
        tr.push_back(table->receiptUs());
        er.push_back(echo->receiptUs());
        state.SetIterationTime((a + b) / 1e6);
    }
    const double echoMedian = quantile(e, 0.5);
    state.counters["table_median_us"] = quantile(t, 0.5);
    state.counters["table_p99_us"] = quantile(t, 0.99);
    state.counters["echo_median_us"] = echoMedian;
    state.counters["echo_p99_us"] = quantile(e, 0.99);
    state.counters["ratio_median"] = echoMedian > 0 ? quantile(t, 0.5) / echoMedian : 0;
    state.counters["ratio_p99"] = quantile(e, 0.99) > 0 ? quantile(t, 0.99) / quantile(e, 0.99) : 0;
    // The same, stopped when the reply frame reached the controller rather than when the
    // event loop turn that brought it ended.
    state.counters["recv_table_p99_us"] = quantile(tr, 0.99);
    state.counters["recv_echo_p99_us"] = quantile(er, 0.99);
    state.counters["recv_ratio_median"] =
        quantile(er, 0.5) > 0 ? quantile(tr, 0.5) / quantile(er, 0.5) : 0;
    state.counters["recv_ratio_p99"] =
        quantile(er, 0.99) > 0 ? quantile(tr, 0.99) / quantile(er, 0.99) : 0;
}

BENCHMARK(BM_TableReply)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareEcho)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableVsEcho)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
