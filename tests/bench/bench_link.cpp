// Reply latency of one non-animated exchange through the table ("MoneyChange|1"
// answered by "Money|1": server, dispatcher, rules, sender) against a bare
// WebSocket echo on the same loopback, with the same frames. Prints the median
// and p99 of both and their ratio, measured to the end of the event loop turn
// that brought the reply and (recv_*) to the moment the reply arrived.
#include "dice.h"
#include "headlesspresentation.h"
#include "rulesengine.h"
#include "tablelink.h"
#include "testcontroller.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>
#include <QWebSocketServer>

#include <benchmark/benchmark.h>

#include <algorithm>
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

// The table's link with the rules engine behind it, and one registered controller.
struct TablePath {
    RealClock clock{1.0};
    GameState state;
    HeadlessPresentation presentation{clock};
    Dice dice{1};
    std::unique_ptr<TableLink> link;
    std::unique_ptr<RulesEngine> rules;
    std::unique_ptr<TestController> a, b;
    bool ready = false;
    QElapsedTimer stopwatch;
    double receiptUs = -1; // when the reply reached controller a, as it arrived

    TablePath()
    {
        state.reset();
        TableLink::Options options;
        options.server.bind = QHostAddress::LocalHost;
        options.server.port = 0;
        options.server.gamePassword = kGamePass;
        options.server.connectPassword = kPeerPass;
        options.server.discovery = false;
        link = std::make_unique<TableLink>(options, state, clock, presentation);
        rules = std::make_unique<RulesEngine>(state, link->link(), presentation, clock, dice);
        link->setHandlers(*rules);
        if (link->start())
            return;
        QUrl base(QStringLiteral("ws://127.0.0.1"));
        base.setPort(link->port());
        a = std::make_unique<TestController>(base);
        b = std::make_unique<TestController>(base);
        bool pairedA = false, pairedB = false;
        int idA = 0, idB = 0;
        if (!runTo(a->pairBoth(kGamePass, kPeerPass), pairedA) ||
            !runTo(b->pairBoth(kGamePass, kPeerPass), pairedB) || !pairedA || !pairedB)
            return;
        if (!runTo(a->registerPlayer(QStringLiteral("A"), 1, true), idA) ||
            !runTo(b->registerPlayer(QStringLiteral("B"), 2, true), idB) || idA != 1 || idB != 2)
            return;
        // Straight into the game, without the countdown and the lobby's fade.
        link->lobby().clear();
        state.PlayersCount = 2;
        state.StatusGameStart = true;
        for (int i = 1; i <= 2; ++i) {
            state.player(i).Money = kStartMoney;
            state.player(i).inGame = true;
        }
        QObject::connect(a.get(), &TestController::received, a.get(),
                         [this](const TestController::Message &m) {
                             if (receiptUs < 0 && m.title == QLatin1String("Money|1"))
                                 receiptUs = stopwatch.nsecsElapsed() / 1000.0;
                         });
        ready = true;
    }

    // One exchange; its latency in microseconds, or a negative value on failure.
    double exchange()
    {
        const qsizetype from = a->count();
        QElapsedTimer &timer = stopwatch;
        receiptUs = -1;
        timer.start();
        a->send(QStringLiteral("MoneyChange|1"), QStringLiteral("1"));
        const bool got = spinUntil([&] {
            for (qsizetype k = from; k < a->count(); ++k)
                if (a->messages()[k].title == QLatin1String("Money|1"))
                    return true;
            return false;
        });
        const double us = timer.nsecsElapsed() / 1000.0;
        if (a->count() > 4096)
            a->clearMessages();
        return got ? us : -1;
    }
};

// A server that sends every text frame back, and a client on it.
struct EchoPath {
    QWebSocketServer server{QStringLiteral("echo"), QWebSocketServer::NonSecureMode};
    std::vector<std::unique_ptr<QWebSocket>> accepted;
    QWebSocket client;
    int replies = 0;
    bool ready = false;
    QElapsedTimer stopwatch;
    double receiptUs = -1;

    EchoPath()
    {
        if (!server.listen(QHostAddress::LocalHost, 0))
            return;
        QObject::connect(&server, &QWebSocketServer::newConnection, &server, [this] {
            while (server.hasPendingConnections()) {
                QWebSocket *s = server.nextPendingConnection();
                accepted.emplace_back(s);
                QObject::connect(s, &QWebSocket::textMessageReceived, s,
                                 [s](const QString &frame) { s->sendTextMessage(frame); });
            }
        });
        QObject::connect(&client, &QWebSocket::textMessageReceived, &client,
                         [this](const QString &frame) {
                             // Read it as a controller reads a table frame.
                             const QJsonObject o = QJsonDocument::fromJson(frame.toUtf8()).object();
                             if (o.value(QStringLiteral("t")).toString() == QLatin1String("str")) {
                                 ++replies;
                                 if (receiptUs < 0)
                                     receiptUs = stopwatch.nsecsElapsed() / 1000.0;
                             }
                         });
        QUrl url(QStringLiteral("ws://127.0.0.1"));
        url.setPort(server.serverPort());
        client.open(url);
        ready = spinUntil([&] { return client.state() == QAbstractSocket::ConnectedState; });
    }

    double exchange()
    {
        const int before = replies;
        QElapsedTimer &timer = stopwatch;
        receiptUs = -1;
        timer.start();
        client.sendTextMessage(frames::str(QStringLiteral("MoneyChange|1"), QStringLiteral("1")));
        const bool got = spinUntil([&] { return replies > before; });
        const double us = timer.nsecsElapsed() / 1000.0;
        return got ? us : -1;
    }
};

double quantile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())));
    return v[i];
}

TablePath *tablePath()
{
    static TablePath *path = new TablePath; // lives for the process, like the table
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
        tr.push_back(table->receiptUs);
        er.push_back(echo->receiptUs);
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
    // event loop turn that brought it ended (in this one process that turn also runs the
    // other controllers' reading of the same broadcast).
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
