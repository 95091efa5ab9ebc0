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

#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QUdpSocket>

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
    bool discovery = false;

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
        options.server.discovery = discovery;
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
    // `each` connected peers from every address 127.0.0.`first` .. 127.0.0.`last`, in order.
    std::vector<std::unique_ptr<RawPeer>> peersFrom(int first, int last, int each)
    {
        std::vector<std::unique_ptr<RawPeer>> peers;
        for (int host = first; host <= last; ++host)
            for (int i = 0; i < each; ++i) {
                peers.push_back(std::make_unique<RawPeer>(table->port(),
                                                          QStringLiteral("127.0.0.%1").arg(host)));
                EXPECT_TRUE(peers.back()->connected());
            }
        return peers;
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
    const QByteArray key = "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                           "Sec-WebSocket-Version: 13\r\n";
    const QByteArray ws =
        "GET /tether/EstaticaManager HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\n"
        "Connection: Upgrade\r\n" +
        key + "\r\n";
    // An upgrade head on `path` with `upgrade` and `connection` as those headers' values.
    const auto upgradeHead = [&](const char *method, const char *path, const char *upgrade,
                                 const char *connection, const QByteArray &rest) {
        return QByteArray(method) + " " + path + " HTTP/1.1\r\nHost: x\r\nUpgrade: " + upgrade +
               "\r\nConnection: " + connection + "\r\n" + rest + "\r\n";
    };
    const std::vector<std::tuple<const char *, QByteArray, V, int>> cases = {
        {"a GET", "GET / HTTP/1.1\r\nHost: x\r\n\r\n", V::More, 1},
        {"two GETs, keep-alive", "GET / HTTP/1.1\r\n\r\nHEAD /a HTTP/1.1\r\n\r\n", V::More, 2},
        {"a head under way", "GET / HTTP/1.1\r\nHost:", V::More, 0},
        {"an explicit empty body", "GET / HTTP/1.1\r\nContent-Length: 0\r\n\r\n", V::More, 1},
        {"an upgrade", ws + "\x81\x85garbage", V::Upgrade, 1},
        {"an upgrade after a GET", "GET / HTTP/1.1\r\n\r\n" + ws, V::Upgrade, 2},
        {"an upgrade with keep-alive too",
         upgradeHead("GET", "/tether/EstaticaConnect", "WebSocket", "keep-alive, Upgrade", key),
         V::Upgrade, 1},
        // An Upgrade header alone asks for nothing: the request is a plain one, and what
        // follows it is read as requests again.
        {"an Upgrade header alone",
         "GET / HTTP/1.1\r\nUpgrade: websocket\r\n\r\nGET / HTTP/1.1\r\n\r\n", V::More, 2},
        {"a HEAD with an Upgrade header", "HEAD / HTTP/1.1\r\nUpgrade: xwebsocketx\r\n\r\n",
         V::More, 1},
        {"a body after an Upgrade header",
         "GET /tether/EstaticaManager HTTP/1.1\r\nUpgrade: websocket\r\n" + key +
             "\r\nGET / HTTP/1.1\r\nContent-Length: 9\r\n\r\n",
         V::HasBody, 1},
        {"a long head after an Upgrade header",
         "GET / HTTP/1.1\r\nUpgrade: websocket\r\n\r\nGET / HTTP/1.1\r\nX: " +
             QByteArray(9000, 'a'),
         V::TooLarge, 1},
        // Asked to switch protocols, the table switches only to a well-formed WebSocket.
        {"an upgrade by HEAD",
         upgradeHead("HEAD", "/tether/EstaticaManager", "websocket", "Upgrade", key), V::BadUpgrade,
         0},
        {"an upgrade to another protocol",
         upgradeHead("GET", "/tether/EstaticaManager", "xwebsocketx", "Upgrade", key),
         V::BadUpgrade, 0},
        {"an upgrade to two protocols",
         upgradeHead("GET", "/tether/EstaticaManager", "websocket, h2c", "Upgrade", key),
         V::BadUpgrade, 0},
        {"an upgrade without a key",
         upgradeHead("GET", "/tether/EstaticaManager", "websocket", "Upgrade",
                     "Sec-WebSocket-Version: 13\r\n"),
         V::BadUpgrade, 0},
        {"an upgrade with a short key",
         upgradeHead("GET", "/tether/EstaticaManager", "websocket", "Upgrade",
                     "Sec-WebSocket-Key: c2hvcnQ=\r\nSec-WebSocket-Version: 13\r\n"),
         V::BadUpgrade, 0},
        {"an upgrade of another version",
         upgradeHead("GET", "/tether/EstaticaManager", "websocket", "Upgrade",
                     "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 8\r\n"),
         V::BadUpgrade, 0},
        {"an upgrade with two Upgrade headers",
         upgradeHead("GET", "/tether/EstaticaManager", "websocket", "Upgrade",
                     key + "Upgrade: websocket\r\n"),
         V::BadUpgrade, 0},
        {"an upgrade off the channels", upgradeHead("GET", "/", "websocket", "Upgrade", key),
         V::BadUpgrade, 0},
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

// An Upgrade header that does not make a well-formed upgrade leaves every limit of the front
// in force: the request is answered (or refused) as it stands, and whatever follows on the
// connection is read as requests again.
TEST_F(AdmissionTest, AnUpgradeHeaderDoesNotSwitchTheFrontOff)
{
    limits.headDeadlineMs = 600;
    startTable();
    QStringList turnedAway;
    QObject::connect(table->server().admission(), &AdmissionServer::turnedAway,
                     [&](const QString &why) { turnedAway << why; });
    struct Case {
        const char *what;
        QByteArray head;
        const char *answer; // the status line the table answers with
        QByteArray then;    // written after the answer
        const char *why;    // why the connection is then closed
    };
    const QByteArray key = "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                           "Sec-WebSocket-Version: 13\r\n";
    const std::vector<Case> cases = {
        {"a channel path, no Connection token, then a body",
         "GET /tether/EstaticaManager HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\n" + key + "\r\n",
         "HTTP/1.1 426", QByteArray(1024 * 1024, 'x'), "head"},
        {"xwebsocketx by HEAD, then a slow head", "HEAD / HTTP/1.1\r\nUpgrade: xwebsocketx\r\n\r\n",
         "HTTP/1.1 200", "GET / HT", "deadline"},
        {"the page, then a request with a body", "GET / HTTP/1.1\r\nUpgrade: websocket\r\n\r\n",
         "HTTP/1.1 200",
         "GET / HTTP/1.1\r\nContent-Length: 1073741824\r\n\r\n" + QByteArray(64 * 1024, 'x'),
         "body"},
        {"an upgrade by HEAD",
         "HEAD /tether/EstaticaManager HTTP/1.1\r\nUpgrade: websocket\r\n"
         "Connection: Upgrade\r\n" +
             key + "\r\n",
         "HTTP/1.1 400",
         {},
         "upgrade"},
        {"an upgrade to xwebsocketx",
         "GET /tether/EstaticaManager HTTP/1.1\r\nUpgrade: xwebsocketx\r\n"
         "Connection: Upgrade\r\n" +
             key + "\r\n",
         "HTTP/1.1 400",
         {},
         "upgrade"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        turnedAway.clear();
        RawPeer peer(table->port(), kAttacker);
        ASSERT_TRUE(peer.connected());
        peer.write(c.head);
        ASSERT_TRUE(
            waitUntil([&] { return peer.received().startsWith(c.answer) || !peer.open(); }));
        EXPECT_TRUE(peer.received().startsWith(c.answer)) << peer.received().left(40).toStdString();
        if (!c.then.isEmpty())
            peer.write(c.then);
        EXPECT_TRUE(peer.closedWithin(3000));
        EXPECT_TRUE(waitUntil([&] { return turnedAway.contains(QString::fromLatin1(c.why)); }))
            << turnedAway.join(' ').toStdString();
    }
    EXPECT_TRUE(waitUntil([&] { return table->server().admission()->openConnections() == 0; }));
    EXPECT_EQ(table->server().pendingSockets(), 0);
    EXPECT_GT(honestPlays(QStringLiteral("Аня")), 0);
}

// ---- pings

namespace {
// One masked ping frame with a payload of 125 bytes (the most a control frame carries).
QByteArray pingFrame()
{
    QByteArray frame;
    frame.append(char(0x89)).append(char(0x80 | 125)).append(4, '\0');
    return frame + QByteArray(125, 'p');
}
} // namespace

// An unpaired socket that sends pings and never reads their pongs is dropped once its
// output passes the cap, before it is due to pair.
TEST_F(AdmissionTest, APeerThatPingsAndNeverReadsIsDropped)
{
    limits.pairingDeadlineMs = 20000;
    limits.maxPendingOutputBytes = 256 * 1024;
    limits.pingBurst = 1000000;
    limits.pingsPerSecond = 1000000;
    startTable();
    QStringList turnedAway;
    QObject::connect(table->server().admission(), &AdmissionServer::turnedAway,
                     [&](const QString &why) { turnedAway << why; });
    RawPeer pinger(table->port(), kAttacker);
    ASSERT_TRUE(pinger.upgrade(channelPath(Channel::Game)));
    pinger.stopReading();
    pinger.socket().setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
    QTcpSocket *tcp =
        table->server().admission()->socketOf(QHostAddress(kAttacker), pinger.socket().localPort());
    ASSERT_NE(tcp, nullptr);
    tcp->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 16 * 1024);
    // Up to 64 MiB of pongs, far beyond the cap and what the network buffers hold.
    const QByteArray batch = pingFrame().repeated(1000);
    qint64 most = 0;
    for (int i = 0; i < 512 && pinger.open(); ++i) {
        pinger.write(batch);
        settle(5);
        if (QTcpSocket *t = table->server().admission()->socketOf(QHostAddress(kAttacker),
                                                                  pinger.socket().localPort()))
            most = std::max(most, t->bytesToWrite());
    }
    EXPECT_TRUE(pinger.closedWithin(3000));
    EXPECT_TRUE(turnedAway.contains(QStringLiteral("output")));
    EXPECT_LE(most, limits.maxPendingOutputBytes + 64 * 1024);
    EXPECT_GT(honestPlays(QStringLiteral("Аня")), 0);
}

// Pipelined requests whose answers are never read: the answers wait for the network, up to
// the cap, and then the connection is dropped.
TEST_F(AdmissionTest, APeerThatAsksForPagesAndNeverReadsIsDropped)
{
    limits.maxPendingOutputBytes = 256 * 1024;
    limits.idleMs = 20000;
    startTable();
    QStringList turnedAway;
    QObject::connect(table->server().admission(), &AdmissionServer::turnedAway,
                     [&](const QString &why) { turnedAway << why; });
    RawPeer reader(table->port(), kAttacker);
    ASSERT_TRUE(reader.connected());
    reader.stopReading();
    reader.socket().setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
    const QByteArray batch = QByteArray("GET / HTTP/1.1\r\nHost: x\r\n\r\n").repeated(50);
    for (int i = 0; i < 100 && reader.open(); ++i) {
        reader.write(batch);
        settle(20);
    }
    EXPECT_TRUE(reader.closedWithin(3000));
    EXPECT_TRUE(turnedAway.contains(QStringLiteral("output")))
        << turnedAway.join(' ').toStdString();
    EXPECT_EQ(table->server().admission()->openConnections(), 0);
    EXPECT_GT(honestPlays(QStringLiteral("Аня")), 0);
}

// Pings are counted: a socket that pings faster than the bound is let go, paired or not; an
// honest controller that pings now and then stays.
TEST_F(AdmissionTest, AFastPingerIsLetGoAndASlowOneStays)
{
    limits.pingBurst = 10;
    limits.pingsPerSecond = 5;
    limits.pairingDeadlineMs = 5000;
    startTable();
    ASSERT_GT(honestPlays(QStringLiteral("Аня")), 0);
    RawPeer fast(table->port(), kAttacker);
    ASSERT_TRUE(fast.upgrade(channelPath(Channel::Game)));
    RawPeer slow(table->port(), kAttacker);
    ASSERT_TRUE(slow.upgrade(channelPath(Channel::Game)));
    ASSERT_EQ(slow.pair(QStringLiteral("{slow-pinger}"), kGamePass), QStringLiteral("paired"));
    fast.write(pingFrame().repeated(50));
    for (int i = 0; i < 8; ++i) {
        slow.write(pingFrame());
        settle(50);
    }
    EXPECT_TRUE(fast.closedWithin(2000));
    EXPECT_TRUE(fast.texts().contains(frames::refused(QStringLiteral("protocol")).toUtf8()));
    EXPECT_TRUE(slow.open());
    EXPECT_EQ(table->server().remoteManagers(Channel::Game).size(), 2);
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

// A newcomer beyond its address's cap takes the place of that address's oldest connection;
// when every one of them is a WebSocket there is none to take, and it is turned away.
TEST_F(AdmissionTest, OneAddressCannotTakeEveryConnection)
{
    limits.headDeadlineMs = 5000;
    limits.maxOpenPerAddress = 4;
    startTable();
    QStringList turnedAway;
    QObject::connect(table->server().admission(), &AdmissionServer::turnedAway,
                     [&](const QString &why) { turnedAway << why; });
    std::vector<std::unique_ptr<RawPeer>> held;
    for (int i = 0; i < limits.maxOpenPerAddress; ++i) {
        held.push_back(std::make_unique<RawPeer>(table->port(), kAttacker));
        ASSERT_TRUE(held.back()->connected());
    }
    const auto open = [&] {
        return table->server().admission()->openConnections(QHostAddress(kAttacker));
    };
    ASSERT_TRUE(waitUntil([&] { return open() == limits.maxOpenPerAddress; }));
    RawPeer extra(table->port(), kAttacker);
    extra.write("GET / HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(waitUntil([&] { return extra.received().startsWith("HTTP/1.1 200"); }));
    EXPECT_TRUE(held.front()->closedWithin(2000)) << "the oldest gave way";
    for (size_t i = 1; i < held.size(); ++i)
        EXPECT_TRUE(held[i]->open());
    EXPECT_EQ(open(), limits.maxOpenPerAddress);
    EXPECT_EQ(turnedAway, QStringList{QStringLiteral("evicted")});
    EXPECT_GT(honestPlays(QStringLiteral("Аня")), 0);
    held.clear();
    ASSERT_TRUE(waitUntil([&] { return open() == 1; }));

    // WebSockets do not give way: with the address's places all theirs, a newcomer is
    // turned away.
    std::vector<std::unique_ptr<RawPeer>> sockets;
    for (int i = 0; i < limits.maxOpenPerAddress - 1; ++i) {
        sockets.push_back(std::make_unique<RawPeer>(table->port(), kAttacker));
        ASSERT_TRUE(sockets.back()->upgrade(channelPath(Channel::Game)));
    }
    extra.write("GET /tether/EstaticaManager HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\n"
                "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                "Sec-WebSocket-Version: 13\r\n\r\n");
    ASSERT_TRUE(waitUntil([&] { return extra.received().contains("HTTP/1.1 101"); }));
    ASSERT_TRUE(waitUntil([&] { return open() == limits.maxOpenPerAddress; }));
    RawPeer late(table->port(), kAttacker);
    late.write("GET / HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(
        waitUntil([&] { return late.socket().state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_FALSE(late.received().contains("200"));
    EXPECT_TRUE(turnedAway.contains(QStringLiteral("busy")));
}

// Keep-alive connections from many addresses fill every place; a new phone still gets the
// page and pairs: each newcomer takes the place of the oldest connection of the address that
// holds the most.
TEST_F(AdmissionTest, HeldConnectionsDoNotLockOutANewcomer)
{
    limits.maxOpenPerAddress = 3;
    limits.maxOpenTotal = 9;
    limits.idleMs = 10000;
    startTable();
    const std::vector<std::unique_ptr<RawPeer>> held = peersFrom(2, 4, 3);
    for (const auto &peer : held) {
        peer->write("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
        ASSERT_TRUE(waitUntil([&] { return peer->received().contains("</html>"); }));
    }
    ASSERT_EQ(table->server().admission()->openConnections(), 9);
    // The page, then the game: the honest phone needs three places of its own.
    const QByteArray page = exchange("GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_TRUE(page.startsWith("HTTP/1.1 200")) << page.left(40).toStdString();
    EXPECT_GT(honestPlays(QStringLiteral("Аня")), 0);
    int closed = 0;
    for (auto &p : held)
        closed += p->open() ? 0 : 1;
    EXPECT_GE(closed, 2);
    EXPECT_LE(table->server().admission()->openConnections(), 9);
    // The first to give way was the oldest of all (every address held as many).
    EXPECT_FALSE(held.front()->open());
}

// The cap in all keeps the process's file descriptors: connections that hold their places
// without a request go at their deadline.
TEST_F(AdmissionTest, OpenConnectionsAreCappedInAllAndGoAtTheirDeadline)
{
    limits.maxOpenPerAddress = 2;
    limits.maxOpenTotal = 6;
    limits.headDeadlineMs = 600;
    startTable();
    const std::vector<std::unique_ptr<RawPeer>> held = peersFrom(2, 5, 2);
    ASSERT_TRUE(waitUntil([&] { return table->server().admission()->openConnections() == 6; }));
    settle(100);
    EXPECT_EQ(table->server().admission()->openConnections(), 6);
    for (auto &p : held)
        EXPECT_TRUE(p->closedWithin(2000));
    EXPECT_EQ(table->server().admission()->openConnections(), 0);
    EXPECT_GT(honestPlays(QStringLiteral("Аня")), 0);
}

TEST_F(AdmissionTest, UnpairedSocketsGiveWayToNewcomers)
{
    limits.pairingDeadlineMs = 5000;
    limits.maxUnpairedPerAddress = 2;
    limits.maxUnpairedTotal = 6;
    startTable();
    const auto opened = [&](const QString &from, Channel channel = Channel::Game) {
        auto peer = std::make_unique<RawPeer>(table->port(), from);
        EXPECT_TRUE(peer->upgrade(channelPath(channel)));
        return peer;
    };
    std::vector<std::unique_ptr<RawPeer>> held;
    for (int i = 0; i < 2; ++i)
        held.push_back(opened(kAttacker));
    ASSERT_TRUE(waitUntil([&] { return table->server().pendingSockets() == 2; }));
    // A third from the same address: its oldest goes.
    held.push_back(opened(kAttacker));
    EXPECT_TRUE(held.front()->closedWithin(2000));
    EXPECT_TRUE(held.front()->texts().value(0).contains("protocol"));
    EXPECT_TRUE(held[1]->open() && held[2]->open());
    EXPECT_EQ(table->server().pendingSockets(QHostAddress(kAttacker)), 2);
    // Others fill the rest of the places in all.
    for (int host = 3; host <= 4; ++host)
        for (int i = 0; i < 2; ++i)
            held.push_back(opened(QStringLiteral("127.0.0.%1").arg(host), Channel::Connect));
    ASSERT_TRUE(waitUntil([&] { return table->server().pendingSockets() == 6; }));
    // A newcomer from yet another address takes the place of the oldest of an address that
    // holds the most (all hold two: the one that has waited longest).
    auto late = opened(QStringLiteral("127.0.0.9"));
    EXPECT_TRUE(held[1]->closedWithin(2000));
    EXPECT_TRUE(late->open());
    EXPECT_EQ(table->server().pendingSockets(), 6);
    // With every place held, an honest controller pairs both channels, again and again.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_GT(honestPlays(QStringLiteral("Аня%1").arg(round)), 0);
        EXPECT_LE(table->server().pendingSockets(), 6);
        controllers.back()->leave();
    }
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

// The table's own controllers play as fast as the table answers; a stranger is held to the
// frame rate, whether it comes from the table's machine under another identifier or from
// another address under one of theirs.
TEST_F(AdmissionTest, TheTablesOwnControllersAreNotHeldToTheFrameRate)
{
    limits.messageBurst = 20;
    limits.messagesPerSecond = 10;
    startTable();
    table->server().setOwnControllers(
        [](Channel, const QString &manager) { return manager.startsWith(QLatin1String("{own-")); });
    TestController &own = newController();
    own.setManagerId(Channel::Game, QStringLiteral("{own-game}"));
    own.setManagerId(Channel::Connect, QStringLiteral("{own-connect}"));
    TestController &stranger = newController();
    RawPeer far(table->port(), kAttacker);
    ASSERT_TRUE(far.upgrade(channelPath(Channel::Game)));
    ASSERT_EQ(far.pair(QStringLiteral("{own-far}"), kGamePass), QStringLiteral("paired"));
    bool ok = false;
    ASSERT_TRUE(runTask(
        [&]() -> QCoro::Task<> {
            CO_ASSERT_TRUE(co_await own.pairBoth(kGamePass, kPeerPass));
            CO_ASSERT_TRUE(co_await stranger.pairBoth(kGamePass, kPeerPass));
            CO_ASSERT_EQ(co_await own.registerPlayer(QStringLiteral("Бот"), 1, false), 1);
            ok = true;
        }(),
        10000));
    ASSERT_TRUE(ok);
    for (int i = 0; i < 300; ++i) {
        own.send(QStringLiteral("Name|1"), QStringLiteral("Бот %1").arg(i));
        stranger.send(QStringLiteral("Name|2"), QStringLiteral("x"));
        far.sendText(frames::str(QStringLiteral("Name|3"), QStringLiteral("x")).toUtf8());
    }
    EXPECT_TRUE(waitUntil([&] { return state.player(1).name == QStringLiteral("Бот 299"); }));
    EXPECT_TRUE(waitUntil([&] { return !stranger.paired(Channel::Game); }));
    EXPECT_TRUE(far.closedWithin(3000));
    EXPECT_TRUE(own.paired(Channel::Game) && own.paired(Channel::Connect));
    EXPECT_EQ(table->server().remoteManagers(Channel::Game),
              QStringList{QStringLiteral("{own-game}")});
}

// ---- discovery

TEST(DiscoveryLimiter, AFewAnswersPerAddressABoundInAllAndABoundedMemory)
{
    AdmissionLimits limits;
    limits.discoveryBurst = 3;
    limits.discoveryPerSecond = 1;
    limits.discoveryBurstTotal = 10;
    limits.discoveryPerSecondTotal = 5;
    limits.discoveryAddresses = 64;
    DiscoveryLimiter discovery(limits);
    const QHostAddress a(QStringLiteral("10.0.0.2"));
    const QHostAddress b(QStringLiteral("10.0.0.3"));
    int answered = 0;
    for (int i = 0; i < 20; ++i)
        answered += discovery.allow(a, 0) ? 1 : 0;
    EXPECT_EQ(answered, 3);
    EXPECT_TRUE(discovery.allow(b, 0)) << "another address is answered";
    EXPECT_FALSE(discovery.allow(a, 500));
    EXPECT_TRUE(discovery.allow(a, 1000)) << "one more a second";
    // Forged sources: no more than the bound in all is answered, and no more than the
    // bound of addresses is remembered.
    answered = 0;
    for (int i = 0; i < 1000; ++i)
        answered += discovery.allow(QHostAddress(quint32(0x0b000000 + i)), 2000) ? 1 : 0;
    EXPECT_LE(answered, 10);
    EXPECT_LE(discovery.addresses(), 64);
    // Once their buckets have filled again, they are forgotten and newcomers are answered.
    EXPECT_TRUE(discovery.allow(QHostAddress(QStringLiteral("10.0.0.9")), 60000));
}

TEST_F(AdmissionTest, DiscoveryIsRateLimitedAndMalformedDatagramsGetNoAnswer)
{
    discovery = true;
    startTable();
    const auto answers = [&](const QString &from, const QList<QByteArray> &datagrams) {
        QUdpSocket udp;
        EXPECT_TRUE(udp.bind(QHostAddress(from), 0));
        for (const QByteArray &d : datagrams)
            udp.writeDatagram(d, QHostAddress::LocalHost, table->port());
        int n = 0;
        // Each answer comes at once: what has not come within 300 ms does not come.
        settle(300);
        while (udp.hasPendingDatagrams()) {
            const QJsonObject o = QJsonDocument::fromJson(udp.receiveDatagram().data()).object();
            n += o.value(QStringLiteral("t")).toString() == QLatin1String("table") ? 1 : 0;
        }
        return n;
    };
    const QByteArray discover = "{\"t\":\"discover\"}";
    const int flood = answers(kAttacker, QList<QByteArray>(30, discover));
    EXPECT_GE(flood, limits.discoveryBurst);
    EXPECT_LT(flood, 10) << "a few answers, not one per datagram";
    EXPECT_EQ(answers(QStringLiteral("127.0.0.3"),
                      {"{\"t\":\"discover\",\"x\":1}", "{\"t\":\"discover\"", "[\"discover\"]",
                       discover + QByteArray(300, ' '), QByteArray(16, '\0')}),
              0);
    EXPECT_EQ(answers(QStringLiteral("127.0.0.3"), {discover}), 1)
        << "the malformed ones cost that address nothing";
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
