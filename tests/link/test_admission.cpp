// The table on a hostile local network: every limit of the admission front and
// the tethering server met by an attacking peer on loopback, while an honest
// controller (from 127.0.0.1; the attackers mostly from 127.0.0.2 and up)
// still pairs and plays. Limits are set short here so that the tests are quick.
#include "coro.h"
#include "headlesspresentation.h"
#include "linkfakes.h"
#include "loopbacklink.h"
#include "rawpeer.h"
#include "tablelink.h"
#include "testcontroller.h"

#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace estatica;
using namespace estatica::test;

namespace {

const QString kGamePass = QStringLiteral("1357");
const QString kPeerPass = QStringLiteral("2468");
const QString kAttacker = QStringLiteral("127.0.0.2");

class AdmissionTest : public ::testing::Test {
protected:
    std::unique_ptr<RealClock> clock;
    GameState state;
    std::unique_ptr<HeadlessPresentation> presentation;
    RecordingHandlers handlers;
    std::unique_ptr<TableLink> table;
    std::vector<std::unique_ptr<TestController>> controllers;
    AdmissionLimits limits;
    int heartbeatMs = 350;

    void SetUp() override
    {
        limits.headDeadlineMs = 400;
        limits.idleMs = 400;
        limits.pairingDeadlineMs = 400;
        limits.firstPauseMs = 300;
        limits.maxPauseMs = 1200;
    }
    void startTable()
    {
        state.reset();
        clock = std::make_unique<RealClock>(1);
        presentation = std::make_unique<HeadlessPresentation>(*clock);
        TableLink::Options options = loopbackLinkOptions(kGamePass, kPeerPass);
        options.server.limits = limits;
        options.heartbeatMs = heartbeatMs;
        table = std::make_unique<TableLink>(options, state, *clock, *presentation);
        table->setHandlers(handlers);
        ASSERT_FALSE(table->start().has_value());
    }
    void TearDown() override
    {
        controllers.clear();
        table.reset();
    }
    TestController &newController()
    {
        QUrl url;
        url.setScheme(QStringLiteral("ws"));
        url.setHost(QStringLiteral("127.0.0.1"));
        url.setPort(table->port());
        controllers.push_back(std::make_unique<TestController>(url));
        return *controllers.back();
    }
    // An honest controller pairs both channels, registers, names its player and throws.
    // Returns its player id, 0 when any step failed.
    int honestPlays(const QString &name)
    {
        int id = 0;
        const bool ran = runTask(
            [&]() -> QCoro::Task<> {
                TestController &c = newController();
                CO_ASSERT_TRUE(co_await c.pairBoth(kGamePass, kPeerPass));
                id = co_await c.registerPlayer(name, static_cast<int>(controllers.size()), false);
                CO_ASSERT_TRUE(id > 0);
                CO_ASSERT_TRUE(waitUntil([&] { return state.player(id).name == name; }));
                c.send(QStringLiteral("Brosok|%1").arg(id), QStringLiteral("Peredv"));
                CO_ASSERT_TRUE(waitUntil([&] {
                    return handlers.calls.contains(QStringLiteral("Brosok(%1,Peredv)").arg(id));
                }));
            }(),
            10000);
        return ran ? id : 0;
    }
    // A plain HTTP exchange: what the table answered before it closed, or all it answered
    // within `ms` when it keeps the connection.
    QByteArray exchange(const QByteArray &request, int ms = 1000)
    {
        RawPeer peer(table->port());
        EXPECT_TRUE(peer.connected());
        peer.write(request);
        peer.closedWithin(ms);
        return peer.received();
    }
};

// ---- request heads

TEST(RequestHeadScanner, AcceptsBodilessRequestsOnly)
{
    using V = RequestHeadScanner::Verdict;
    const QByteArray ws =
        "GET /tether/EstaticaManager HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\n"
        "Connection: Upgrade\r\n\r\n";
    const std::vector<std::tuple<const char *, QByteArray, V, int>> cases = {
        {"a GET", "GET / HTTP/1.1\r\nHost: x\r\n\r\n", V::More, 1},
        {"two GETs, keep-alive", "GET / HTTP/1.1\r\n\r\nHEAD /a HTTP/1.1\r\n\r\n", V::More, 2},
        {"a head under way", "GET / HTTP/1.1\r\nHost:", V::More, 0},
        {"an explicit empty body", "GET / HTTP/1.1\r\nContent-Length: 0\r\n\r\n", V::More, 1},
        {"an upgrade", ws + "\x81\x85garbage", V::Upgrade, 1},
        {"a POST", "POST /tether/EstaticaManager HTTP/1.1\r\n\r\n", V::BadMethod, 0},
        {"a body", "GET / HTTP/1.1\r\nContent-Length: 1073741824\r\n\r\n", V::HasBody, 0},
        {"a body after a GET", "GET / HTTP/1.1\r\n\r\nGET / HTTP/1.1\r\ncontent-length: 5\r\n\r\n",
         V::HasBody, 1},
        {"a chunked body", "GET / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", V::HasBody, 0},
        {"a negative length", "GET / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", V::HasBody, 0},
        {"a long head", "GET / HTTP/1.1\r\nX: " + QByteArray(9000, 'a'), V::TooLarge, 0},
        {"a long complete head", "GET / HTTP/1.1\r\nX: " + QByteArray(9000, 'a') + "\r\n\r\n",
         V::TooLarge, 0},
        {"no version", "GET /\r\n\r\n", V::Malformed, 0},
        {"a header without colon", "GET / HTTP/1.1\r\nHost x\r\n\r\n", V::Malformed, 0},
        {"a NUL", QByteArray("GET / HTTP/1.1\r\nA: \0\r\n\r\n", 24), V::Malformed, 0},
    };
    for (const auto &[what, bytes, verdict, requests] : cases) {
        SCOPED_TRACE(what);
        RequestHeadScanner whole(8 * 1024);
        EXPECT_EQ(whole.feed(bytes), verdict);
        EXPECT_EQ(whole.requests(), requests);
        // Byte by byte the verdict is the same.
        RequestHeadScanner bytewise(8 * 1024);
        V last = V::More;
        for (const char c : bytes)
            last = bytewise.feed(QByteArrayView(&c, 1));
        EXPECT_EQ(last, verdict);
    }
}

TEST_F(AdmissionTest, RequestBodiesAreRefusedBeforeAnyIsRead)
{
    startTable();
    QStringList turnedAway;
    QObject::connect(table->server().admission(), &AdmissionServer::turnedAway,
                     [&](const QString &why) { turnedAway << why; });
    // Four peers each start a 1 GiB body at once and keep writing.
    std::vector<std::unique_ptr<RawPeer>> posts;
    for (int i = 0; i < 4; ++i) {
        posts.push_back(std::make_unique<RawPeer>(table->port(), kAttacker));
        ASSERT_TRUE(posts.back()->connected());
        posts.back()->write("POST /tether/EstaticaManager HTTP/1.1\r\nHost: x\r\n"
                            "Content-Length: 1073741824\r\n\r\n");
        posts.back()->write(QByteArray(256 * 1024, 'x'));
    }
    for (auto &p : posts)
        EXPECT_TRUE(p->closedWithin(3000));
    EXPECT_EQ(turnedAway.count(QStringLiteral("method")), 4);

    EXPECT_TRUE(
        exchange("GET / HTTP/1.1\r\nContent-Length: 100\r\n\r\n").startsWith("HTTP/1.1 413"));
    EXPECT_TRUE(exchange("GET / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n")
                    .startsWith("HTTP/1.1 413"));
    EXPECT_TRUE(
        exchange("GET / HTTP/1.1\r\nX: " + QByteArray(20000, 'a')).startsWith("HTTP/1.1 431"));
    EXPECT_EQ(table->server().admission()->openConnections(), 0);
    EXPECT_GT(honestPlays(QStringLiteral("Аня")), 0);
}

TEST_F(AdmissionTest, KeepAliveRequestsAreServedAndEachIsChecked)
{
    startTable();
    RawPeer peer(table->port());
    ASSERT_TRUE(peer.connected());
    // Two requests for the phone page in one write, then a third on the same connection.
    const auto served = [&] { return peer.received().count("HTTP/1.1 200"); };
    peer.write("GET / HTTP/1.1\r\nHost: x\r\n\r\nGET / HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(waitUntil([&] { return served() == 2; }));
    peer.write("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(waitUntil([&] { return served() == 3; }));
    EXPECT_TRUE(peer.open());
    // A body on a later request ends the connection too.
    peer.write("GET / HTTP/1.1\r\nContent-Length: 1000000\r\n\r\n");
    EXPECT_TRUE(peer.closedWithin(2000));
    EXPECT_EQ(served(), 3);
}

TEST_F(AdmissionTest, SlowHeadsAndIdleConnectionsAreClosed)
{
    startTable();
    RawPeer silent(table->port(), kAttacker);
    RawPeer slow(table->port(), kAttacker);
    RawPeer idle(table->port(), kAttacker);
    ASSERT_TRUE(silent.connected() && slow.connected() && idle.connected());
    idle.write("GET /tether/EstaticaManager HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(waitUntil([&] { return idle.received().startsWith("HTTP/1.1 426"); }));
    // A byte every 100 ms never completes the head within the deadline.
    const QByteArray head = "GET / HTTP/1.1\r\nHost: x\r\n\r\n";
    QElapsedTimer t;
    t.start();
    for (qsizetype i = 0; i < head.size() && slow.open(); ++i) {
        slow.write(head.mid(i, 1));
        settle(100);
    }
    EXPECT_FALSE(slow.open());
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_TRUE(silent.closedWithin(1000));
    EXPECT_TRUE(idle.closedWithin(1000));
    EXPECT_EQ(table->server().admission()->openConnections(), 0);

    // A WebSocket that upgrades but never pairs goes at the pairing deadline.
    RawPeer unpaired(table->port(), kAttacker);
    ASSERT_TRUE(unpaired.upgrade(channelPath(Channel::Game)));
    EXPECT_TRUE(unpaired.closedWithin(2000));
    EXPECT_GT(honestPlays(QStringLiteral("Аня")), 0);
    // The honest controller's sockets are not idle connections: they stay.
    settle(2 * limits.idleMs);
    EXPECT_EQ(table->server().remoteManagers(Channel::Game).size(), 1);
    EXPECT_EQ(table->server().admission()->openConnections(), 2);
}

TEST_F(AdmissionTest, APairedPeerThatAnswersNothingIsLetGo)
{
    limits.pingIntervalMs = 100;
    limits.silentPeerMs = 500;
    startTable();
    // Paired, then silent: it takes the pings in but never answers them (a peer gone
    // off the network looks the same).
    RawPeer dead(table->port(), kAttacker);
    ASSERT_TRUE(dead.upgrade(channelPath(Channel::Game)));
    ASSERT_EQ(dead.pair(QStringLiteral("{dead-1}"), kGamePass), QStringLiteral("paired"));
    ASSERT_GT(honestPlays(QStringLiteral("Аня")), 0);
    EXPECT_TRUE(dead.closedWithin(3000));
    // The honest controller answers the pings by itself and stays.
    settle(3 * limits.silentPeerMs);
    EXPECT_EQ(table->server().remoteManagers(Channel::Game),
              QStringList{controllers.back()->managerId(Channel::Game)});
    EXPECT_EQ(state.PlayersCount, 1);
}

// ---- per address

TEST_F(AdmissionTest, OneAddressCannotTakeEveryConnection)
{
    limits.headDeadlineMs = 5000;
    startTable();
    std::vector<std::unique_ptr<RawPeer>> held;
    for (int i = 0; i < limits.maxOpenPerAddress; ++i) {
        held.push_back(std::make_unique<RawPeer>(table->port(), kAttacker));
        ASSERT_TRUE(held.back()->connected());
    }
    ASSERT_TRUE(waitUntil([&] {
        return table->server().admission()->openConnections(QHostAddress(kAttacker)) ==
               limits.maxOpenPerAddress;
    }));
    RawPeer extra(table->port(), kAttacker);
    extra.write("GET / HTTP/1.1\r\n\r\n");
    settle(200);
    EXPECT_FALSE(extra.open());
    EXPECT_FALSE(extra.received().contains("200"));
    EXPECT_GT(honestPlays(QStringLiteral("Аня")), 0);
    held.clear();
    ASSERT_TRUE(waitUntil([&] {
        return table->server().admission()->openConnections(QHostAddress(kAttacker)) == 0;
    }));
}

// The cap in all keeps the process's file descriptors: beyond it nobody gets in until the
// held connections go (they go at the head deadline).
TEST_F(AdmissionTest, OpenConnectionsAreCappedInAllAndGoAtTheirDeadline)
{
    limits.maxOpenPerAddress = 2;
    limits.maxOpenTotal = 6;
    limits.headDeadlineMs = 600;
    startTable();
    std::vector<std::unique_ptr<RawPeer>> held;
    for (int host = 2; host <= 4; ++host)
        for (int i = 0; i < 2; ++i) {
            held.push_back(
                std::make_unique<RawPeer>(table->port(), QStringLiteral("127.0.0.%1").arg(host)));
            ASSERT_TRUE(held.back()->connected());
        }
    ASSERT_TRUE(waitUntil([&] { return table->server().admission()->openConnections() == 6; }));
    RawPeer late(table->port(), QStringLiteral("127.0.0.5"));
    late.write("GET / HTTP/1.1\r\n\r\n");
    settle(200);
    EXPECT_FALSE(late.open());
    for (auto &p : held)
        EXPECT_TRUE(p->closedWithin(2000));
    EXPECT_GT(honestPlays(QStringLiteral("Аня")), 0);
}

TEST_F(AdmissionTest, UnpairedSocketsAreCappedPerAddressAndInAll)
{
    limits.pairingDeadlineMs = 5000;
    limits.maxUnpairedPerAddress = 2;
    limits.maxUnpairedTotal = 6;
    startTable();
    std::vector<std::unique_ptr<RawPeer>> held;
    for (int i = 0; i < 2; ++i) {
        held.push_back(std::make_unique<RawPeer>(table->port(), kAttacker));
        ASSERT_TRUE(held.back()->upgrade(channelPath(Channel::Game)));
    }
    ASSERT_TRUE(waitUntil([&] { return table->server().pendingSockets() == 2; }));
    RawPeer third(table->port(), kAttacker);
    ASSERT_TRUE(third.upgrade(channelPath(Channel::Game)));
    EXPECT_TRUE(third.closedWithin(2000));
    EXPECT_TRUE(third.texts().value(0).contains("protocol"));
    // Reopening before the deadline holds no more than the cap either.
    held.pop_back();
    held.push_back(std::make_unique<RawPeer>(table->port(), kAttacker));
    ASSERT_TRUE(held.back()->upgrade(channelPath(Channel::Game)));
    settle(100);
    EXPECT_EQ(table->server().pendingSockets(QHostAddress(kAttacker)), 2);
    // Others fill the rest of the slots in all; then nobody new gets in until they pair.
    for (int host = 3; host <= 4; ++host)
        for (int i = 0; i < 2; ++i) {
            held.push_back(
                std::make_unique<RawPeer>(table->port(), QStringLiteral("127.0.0.%1").arg(host)));
            ASSERT_TRUE(held.back()->upgrade(channelPath(Channel::Connect)));
        }
    ASSERT_TRUE(waitUntil([&] { return table->server().pendingSockets() == 6; }));
    RawPeer late(table->port(), QStringLiteral("127.0.0.9"));
    ASSERT_TRUE(late.upgrade(channelPath(Channel::Game)));
    EXPECT_TRUE(late.closedWithin(2000));
    held.clear();
    ASSERT_TRUE(waitUntil([&] { return table->server().pendingSockets() == 0; }));
    EXPECT_GT(honestPlays(QStringLiteral("Аня")), 0);
}

// ---- output

TEST_F(AdmissionTest, AControllerThatDoesNotReadIsLetGoAndMayComeBack)
{
    limits.maxPendingOutputBytes = 256 * 1024;
    startTable();
    ASSERT_GT(honestPlays(QStringLiteral("Аня")), 0);
    TestController &honest = *controllers.back();

    RawPeer reader(table->port(), kAttacker);
    ASSERT_TRUE(reader.upgrade(channelPath(Channel::Game)));
    ASSERT_EQ(reader.pair(QStringLiteral("{deaf-1}"), kGamePass), QStringLiteral("paired"));
    reader.stopReading();
    ASSERT_EQ(table->server().remoteManagers(Channel::Game).size(), 2);

    // Up to 36 MB for every controller, far beyond what the network buffers hold, in
    // batches the reading controller takes in as they come.
    const QString value(8 * 1024, QLatin1Char('v'));
    const qsizetype from = honest.count();
    int batches = 0;
    ASSERT_TRUE(runTask(
        [&]() -> QCoro::Task<> {
            for (int batch = 0;
                 batch < 188 && table->server().remoteManagers(Channel::Game).size() > 1;
                 ++batch, ++batches) {
                for (int i = 0; i < 24; ++i)
                    table->link().SendMess(QStringLiteral("Money|1"), value);
                const QString end = QString::number(batch);
                table->link().SendMess(QStringLiteral("End"), end);
                CO_ASSERT_TRUE(
                    (co_await honest.waitFor(QStringLiteral("End"), from, 5000, end)).has_value());
            }
        }(),
        30000));
    int money = 0;
    for (qsizetype k = from; k < honest.count(); ++k)
        money += honest.messages()[k].title == QLatin1String("Money|1") ? 1 : 0;
    EXPECT_EQ(money, batches * 24) << "every message reached the reading controller";
    EXPECT_LT(batches, 188);
    EXPECT_EQ(table->server().remoteManagers(Channel::Game),
              QStringList{honest.managerId(Channel::Game)});
    EXPECT_TRUE(waitUntil([&] {
        return table->server().admission()->openConnections(QHostAddress(kAttacker)) == 0;
    }));

    // Its controller comes back with the same identifier and pairs again.
    RawPeer back(table->port(), kAttacker);
    ASSERT_TRUE(back.upgrade(channelPath(Channel::Game)));
    EXPECT_EQ(back.pair(QStringLiteral("{deaf-1}"), kGamePass), QStringLiteral("paired"));
}

// Frames are written straight to the system while nothing waits in the socket's buffer.
// Once the system takes no more (a controller that reads slowly), the rest waits in the
// buffer and every later frame behind it: the controller gets every frame whole, in order,
// whatever its size (the three forms of the length, and a message the socket would split
// written by the socket itself).
TEST_F(AdmissionTest, FramesHeldBackBehindAPileUpArriveWholeAndInOrder)
{
    startTable();
    RawPeer reader(table->port(), kAttacker);
    ASSERT_TRUE(reader.upgrade(channelPath(Channel::Game)));
    ASSERT_EQ(reader.pair(QStringLiteral("{slow-1}"), kGamePass), QStringLiteral("paired"));
    reader.resumeReading();
    ASSERT_TRUE(waitUntil([&] { return !reader.texts().isEmpty(); }));
    const qsizetype before = reader.texts().size();
    reader.stopReading();

    QTcpSocket *tcp =
        table->server().admission()->socketOf(QHostAddress(kAttacker), reader.socket().localPort());
    ASSERT_NE(tcp, nullptr);
    // A small send buffer: the system holds little, whatever the machine's defaults.
    tcp->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 16 * 1024);
    QStringList values;
    for (const int n : {0, 1, 100, 125, 126, 127, 1000, 65535, 65536, 70000})
        values << QString(n, QLatin1Char('v'));
    values << QString(40, QChar(0x044F)) << QString(200'000, QChar(0x044F)); // two bytes each
    for (int i = 0; i < 300; ++i)
        values << QString(8 * 1024, QLatin1Char('a' + i % 26)) << QString::number(i);
    for (const QString &v : values)
        table->link().SendMess(QStringLiteral("Money|1"), v);
    EXPECT_GT(tcp->bytesToWrite(), 0) << "the system's buffers are full and the rest waits";
    // The controller empties the system's buffers while the table's still holds frames: a
    // frame written now finds room in the system, and must still wait behind those.
    reader.takeNow(50);
    ASSERT_GT(tcp->bytesToWrite(), 0);
    table->link().SendMess(QStringLiteral("End"), QStringLiteral("1"));

    ASSERT_TRUE(
        waitUntil([&] { return reader.texts().size() >= before + values.size() + 1; }, 10000));
    const QList<QByteArray> texts = reader.texts();
    ASSERT_EQ(texts.size(), before + values.size() + 1);
    for (qsizetype i = 0; i < values.size(); ++i)
        ASSERT_EQ(texts[before + i], frames::str(QStringLiteral("Money|1"), values[i]).toUtf8())
            << "frame " << i;
    EXPECT_EQ(texts.back(), frames::str(QStringLiteral("End"), QStringLiteral("1")).toUtf8());
    EXPECT_EQ(table->server().remoteManagers(Channel::Game),
              QStringList{QStringLiteral("{slow-1}")});
}

} // namespace

// ---- incoming rate

TEST(RateLimiter, ABurstThenTheAverageRate)
{
    RateLimiter rate(3, 10); // 3 at once, then one every 100 ms
    EXPECT_TRUE(rate.take(0) && rate.take(0) && rate.take(0));
    EXPECT_FALSE(rate.take(0));
    EXPECT_FALSE(rate.take(50));
    EXPECT_TRUE(rate.take(100));
    EXPECT_FALSE(rate.take(100));
    // A long quiet time refills no more than the burst.
    EXPECT_TRUE(rate.take(10000) && rate.take(10000) && rate.take(10000));
    EXPECT_FALSE(rate.take(10000));
}

TEST_F(AdmissionTest, AFloodingControllerIsLetGoAndABurstIsNot)
{
    limits.messageBurst = 100;
    limits.messagesPerSecond = 20;
    startTable();
    ASSERT_EQ(honestPlays(QStringLiteral("Аня")), 1);
    ASSERT_EQ(honestPlays(QStringLiteral("Боря")), 2);
    TestController &honest = *controllers[0];
    TestController &flood = *controllers[1];
    // A burst well over what a controller sends at once (a registration is five
    // messages), but within the burst: all handled.
    for (int i = 0; i < 60; ++i)
        honest.send(QStringLiteral("Name|1"), QStringLiteral("Аня %1").arg(i));
    for (int i = 0; i < 1000; ++i)
        flood.send(QStringLiteral("Name|2"), QStringLiteral("x"));
    ASSERT_TRUE(runTask(
        [&]() -> QCoro::Task<> { CO_ASSERT_TRUE(co_await flood.waitClosed(Channel::Game)); }(),
        5000));
    EXPECT_EQ(flood.lastRefusal(Channel::Game), QStringLiteral("protocol"));
    EXPECT_TRUE(waitUntil([&] { return state.PlayersCount == 1; })) << "the flooder departed";
    EXPECT_TRUE(waitUntil([&] { return state.player(1).name == QStringLiteral("Аня 59"); }));
    EXPECT_TRUE(honest.paired(Channel::Game));
}

// Every heartbeat ping is answered: the shortest heartbeat still fits the frame rate.
TEST_F(AdmissionTest, AnswersToAShortHeartbeatFitTheRate)
{
    limits.messageBurst = 20;
    limits.messagesPerSecond = 10;
    heartbeatMs = 20;
    startTable();
    ASSERT_EQ(honestPlays(QStringLiteral("Аня")), 1);
    TestController &c = *controllers.back();
    const qsizetype from = c.count();
    settle(1000);
    EXPECT_GT(c.withTitle(QStringLiteral("tuk")).size(), 20) << "the pings came";
    EXPECT_TRUE(c.paired(Channel::Game) && c.paired(Channel::Connect))
        << c.lastRefusal(Channel::Connect).toStdString();
    EXPECT_EQ(state.PlayersCount, 1);
    EXPECT_EQ(state.player(1).Error, 0);
    EXPECT_GT(c.count(), from);
}

// ---- passwords

TEST(PasswordBackoff, FreeTriesThenDoublingPausesPerAddress)
{
    AdmissionLimits limits;
    limits.freeWrongPasswords = 5;
    limits.firstPauseMs = 1000;
    limits.maxPauseMs = 8000;
    limits.forgetWrongPasswordsMs = 60000;
    PasswordBackoff backoff(limits);
    const QHostAddress a(QStringLiteral("10.0.0.2"));
    const QHostAddress mapped(QStringLiteral("::ffff:10.0.0.2"));
    const QHostAddress b(QStringLiteral("10.0.0.3"));
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(backoff.blocked(a, i));
        backoff.failed(a, i);
    }
    EXPECT_FALSE(backoff.blocked(a, 5)) << "five wrong tries are free";
    qint64 now = 5;
    // Each further wrong try: 1, 2, 4, 8, then 8 s (the cap).
    for (const qint64 pause : {1000, 2000, 4000, 8000, 8000}) {
        backoff.failed(a, now);
        EXPECT_TRUE(backoff.blocked(a, now + pause - 1)) << pause;
        EXPECT_TRUE(backoff.blocked(mapped, now + pause - 1)) << "the same host over IPv6";
        EXPECT_FALSE(backoff.blocked(b, now)) << "another address is not affected";
        now += pause;
        EXPECT_FALSE(backoff.blocked(a, now)) << pause;
    }
    EXPECT_EQ(backoff.failures(a), 10);
    // A quiet address starts afresh.
    now += 60000;
    EXPECT_FALSE(backoff.blocked(a, now));
    EXPECT_EQ(backoff.failures(a), 0);
}

TEST_F(AdmissionTest, WrongPasswordsFromOneAddressBuyPausesAndOthersPairMeanwhile)
{
    startTable();
    const auto tryPair = [&](const QString &password, Channel channel = Channel::Game) {
        RawPeer peer(table->port(), kAttacker);
        if (!peer.upgrade(channelPath(channel)))
            return QStringLiteral("no upgrade");
        return peer.pair(QStringLiteral("{guess}"), password);
    };
    // Five wrong tries over both channels, each refused with the same answer.
    for (const QString &guess : {QStringLiteral("0000"), QStringLiteral("0001"), kPeerPass})
        EXPECT_EQ(tryPair(guess), QStringLiteral("password"));
    for (const QString &guess : {QStringLiteral("0003"), kGamePass})
        EXPECT_EQ(tryPair(guess, Channel::Connect), QStringLiteral("password"));
    EXPECT_EQ(tryPair(QStringLiteral("0004")), QStringLiteral("password"));
    // Now even the right password is refused, the same way, until the pause is over.
    EXPECT_EQ(tryPair(kGamePass), QStringLiteral("password"));
    EXPECT_GT(honestPlays(QStringLiteral("Аня")), 0);
    settle(limits.firstPauseMs);
    EXPECT_EQ(tryPair(kGamePass), QStringLiteral("paired"));
    // The next wrong try buys a pause twice as long.
    EXPECT_EQ(tryPair(QStringLiteral("0005")), QStringLiteral("password"));
    settle(limits.firstPauseMs + 50);
    EXPECT_EQ(tryPair(kGamePass), QStringLiteral("password"));
    settle(limits.firstPauseMs);
    EXPECT_EQ(tryPair(kGamePass), QStringLiteral("paired"));
}

// ---- values

TEST_F(AdmissionTest, ValuesAreCheckedBeforeTheTableEchoesThem)
{
    startTable();
    ASSERT_EQ(honestPlays(QStringLiteral("Аня")), 1);
    ASSERT_EQ(honestPlays(QStringLiteral("Боря")), 2);
    TestController &a = *controllers[0];
    TestController &b = *controllers[1];
    const qsizetype from = a.count();
    for (int i = 0; i < 20; ++i)
        b.send(QStringLiteral("IconNumber|2"), QString(60 * 1024, QLatin1Char('9')));
    b.send(QStringLiteral("IconNumber|2"), QStringLiteral("-2147483648"));
    b.send(QStringLiteral("Name|2"), QString(1000, QLatin1Char('n')));
    b.send(QStringLiteral("Name|2"), QStringLiteral("Боря\nБорисович Длинноимённый"));
    for (int i = 0; i < 5; ++i)
        b.send(QStringLiteral("AddPlayer"), b.managerId(Channel::Game));
    b.send(QStringLiteral("IconNumber|2"), QStringLiteral("7"));
    ASSERT_TRUE(runTask(
        [&]() -> QCoro::Task<> {
            CO_ASSERT_TRUE((co_await a.waitFor(QStringLiteral("IconNumberReserved|2"), from, 5000,
                                               QStringLiteral("2|7")))
                               .has_value());
        }(),
        5000));
    EXPECT_EQ(state.PlayersCount, 2) << "one seat per controller";
    EXPECT_EQ(state.player(2).name, QStringLiteral("БоряБорисович Длинноимён"));
    EXPECT_EQ(state.player(2).imageId, 6);
    qsizetype echoed = 0;
    for (qsizetype k = from; k < a.count(); ++k) {
        const TestController::Message &m = a.messages()[k];
        echoed += m.value.size();
        if (m.title == QLatin1String("IconNumberReserved|2")) {
            EXPECT_TRUE(m.value == QLatin1String("0|2") || m.value == QLatin1String("2|7"))
                << m.value.toStdString();
        }
    }
    EXPECT_LT(echoed, 1024) << "nothing the sender chose was echoed at length";
    EXPECT_TRUE(b.paired(Channel::Game));
}
