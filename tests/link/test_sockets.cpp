// The link over real sockets on 127.0.0.1: the table's side (server, sender,
// lobby, dispatcher) and test controllers, each pairing both channels.
#include "coro.h"
#include "headlesspresentation.h"
#include "linkfakes.h"
#include "tablelink.h"
#include "testcontroller.h"

#include <QCoroSignal>
#include <QCoroWebSocket>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QWebSocket>

#include <gtest/gtest.h>

using namespace estatica;
using namespace estatica::test;
using Msg = TestController::Message;

namespace {

// The two passwords differ so that a test can offer one channel's password on the other channel
// and see it refused.
const QString kGamePass = QStringLiteral("1357");
const QString kPeerPass = QStringLiteral("2468");

// The order of the members matters: the table is given references to the state, the clock, the
// presentation and the handlers, so it is declared after them and goes before them. Tests call
// startTable() first, since nothing listens before that, and then run a coroutine that plays the
// controllers against the table in real time.
class SocketTest : public ::testing::Test {
protected:
    std::unique_ptr<RealClock> clock;
    GameState state;
    std::unique_ptr<HeadlessPresentation> presentation;
    RecordingHandlers handlers;
    std::unique_ptr<TableLink> table;
    std::vector<std::unique_ptr<TestController>> controllers;

    // Game timers (the countdown) run at `timeScale`; the heartbeat keeps 350 ms.
    void startTable(double timeScale)
    {
        // Everything the table refers to is made new before the table itself.
        state.reset();
        clock = std::make_unique<RealClock>(timeScale);
        presentation = std::make_unique<HeadlessPresentation>(*clock);
        TableLink::Options options;
        options.server.bind = QHostAddress::LocalHost;
        // Port 0 lets the system choose a free port, so tests running side by side do not collide.
        // The real number is known only after start().
        options.server.port = 0;
        options.server.gamePassword = kGamePass;
        options.server.connectPassword = kPeerPass;
        table = std::make_unique<TableLink>(options, state, *clock, *presentation);
        // The handlers are set before the table starts to listen, so no message can arrive without
        // them.
        table->setHandlers(handlers);
        // start() returns an error if there is one, so an empty result means success.
        ASSERT_FALSE(table->start().has_value());
        ASSERT_NE(table->port(), 0);
    }
    void TearDown() override
    {
        // The controllers go while the table still stands, and the table goes before the clock and
        // the presentation that it uses. Leaving this to the destructors would be too late for a
        // controller closed against a table already gone only if the members were reordered; doing
        // it here keeps the order in sight.
        controllers.clear();
        table.reset();
    }

    // Address of the running table without a channel path. It asks the table for its port, so it
    // may be called only after startTable().
    QUrl base() const
    {
        QUrl url;
        url.setScheme(QStringLiteral("ws"));
        url.setHost(QStringLiteral("127.0.0.1"));
        url.setPort(table->port());
        return url;
    }
    TestController &newController()
    {
        // The list holds pointers, so a reference given out earlier stays valid when the list
        // grows. It ends when the list is cleared.
        controllers.push_back(std::make_unique<TestController>(base()));
        return *controllers.back();
    }
    // A paired controller with a registered player; nullptr on failure.
    QCoro::Task<TestController *> registered(QString name, int icon, bool ready)
    {
        // The name is a parameter by value because this coroutine is suspended while the sockets
        // answer, and a reference to the caller's temporary might be gone by then.
        TestController &c = newController();
        if (!co_await c.pairBoth(kGamePass, kPeerPass))
            co_return nullptr;
        // An id of 0 means that no seat was given, since seats are counted from 1.
        if (co_await c.registerPlayer(name, icon, ready) == 0)
            co_return nullptr;
        co_return &c;
    }
    bool until(const std::function<bool()> &done, int timeoutMs = 10000)
    {
        // No virtual clock is passed here, unlike in the sender tests: real sockets need real
        // time, so this waits up to `timeoutMs` for the condition.
        return waitUntil(done, timeoutMs);
    }
};

// A refused password must leave nothing behind: no manager on the list, and no obstacle to the
// same controller pairing properly afterwards.
TEST_F(SocketTest, WrongPasswordIsRefusedAndTheSocketClosed)
{
    startTable(1);
    // The coroutine is a lambda called on the spot. Its captures live in the lambda object and not
    // in the coroutine, and that object lasts until the end of this full statement, which is after
    // runTask has returned. The checks inside are the CO_ forms, because a plain ASSERT contains a
    // return that a coroutine does not allow.
    ASSERT_TRUE(runTask(
        [this]() -> QCoro::Task<> {
            TestController &c = newController();
            CO_ASSERT_EQ(co_await c.pair(Channel::Game, QStringLiteral("0000")),
                         std::optional<QString>(QStringLiteral("password")));
            // The reason comes first and the closing after it, so the controller can tell its user
            // why it was turned away.
            CO_ASSERT_TRUE(co_await c.waitClosed(Channel::Game));
            // The connect channel has its own password.
            CO_ASSERT_EQ(co_await c.pair(Channel::Connect, kGamePass),
                         std::optional<QString>(QStringLiteral("password")));
            CO_ASSERT_TRUE(table->server().remoteManagers(Channel::Game).isEmpty());

            CO_ASSERT_TRUE(co_await c.pairBoth(kGamePass, kPeerPass));
            // Exactly one manager on each channel: the refused attempts before this have not added
            // entries of their own.
            CO_ASSERT_EQ(table->server().remoteManagers(Channel::Game),
                         QStringList{c.managerId(Channel::Game)});
            CO_ASSERT_EQ(table->server().remoteManagers(Channel::Connect),
                         QStringList{c.managerId(Channel::Connect)});
        }(),
        20000));
}

// This is a phone that comes back before the table has noticed that its old connection is dead.
// The identifier and not the socket stands for the controller, so the newcomer takes over the
// seat.
TEST_F(SocketTest, PairingAgainWithTheSameIdentifierReplacesTheOldSocket)
{
    startTable(1);
    ASSERT_TRUE(runTask(
        [this]() -> QCoro::Task<> {
            TestController *a = co_await registered(QStringLiteral("Аня"), 1, false);
            CO_ASSERT_TRUE(a != nullptr);
            TestController &again = newController();
            // Both identifiers are taken over before pairing, since the pair frames carry them.
            again.setManagerId(Channel::Game, a->managerId(Channel::Game));
            again.setManagerId(Channel::Connect, a->managerId(Channel::Connect));
            CO_ASSERT_TRUE(co_await again.pairBoth(kGamePass, kPeerPass));
            CO_ASSERT_TRUE(co_await a->waitClosed(Channel::Game));
            // One entry and not two: the new socket stands in the place of the old one.
            CO_ASSERT_EQ(table->server().remoteManagers(Channel::Game),
                         QStringList{a->managerId(Channel::Game)});
            // The old socket went without a departure: the player and its seat stay.
            again.send(QStringLiteral("Name|1"), QStringLiteral("Аня снова"));
            CO_ASSERT_TRUE(
                until([&] { return state.player(1).name == QStringLiteral("Аня снова"); }));
            // Had the end of the old socket been taken for a departure, the player would have been
            // removed from the lobby and the count would be 0.
            CO_ASSERT_EQ(state.PlayersCount, 1);
            CO_ASSERT_EQ(state.player(1).Error, 0);
        }(),
        20000));
}

TEST_F(SocketTest, RegistrationAnswerMenuVisibleAndTheFigureReplay)
{
    startTable(1);
    ASSERT_TRUE(runTask(
        [this]() -> QCoro::Task<> {
            TestController *a = co_await registered(QStringLiteral("Аня"), 3, false);
            CO_ASSERT_TRUE(a != nullptr);
            CO_ASSERT_EQ(a->id(), 1);
            const auto answer = co_await a->waitFor(a->managerId(Channel::Game));
            CO_ASSERT_TRUE(answer.has_value());
            CO_ASSERT_EQ(answer->value, QStringLiteral("1"));
            const auto menu = co_await a->waitFor(QStringLiteral("MenuVisible"));
            CO_ASSERT_TRUE(menu.has_value());
            CO_ASSERT_EQ(menu->value, QStringLiteral("true"));
            // The controller counts figures from 1 and the record from 0, so figure 3 is stored as
            // 2. The choice is a message of its own and may be handled after the registration
            // answer, hence the wait.
            CO_ASSERT_TRUE(until([&] { return state.player(1).imageId == 2; }));

            TestController &b = newController();
            CO_ASSERT_TRUE(co_await b.pairBoth(kGamePass, kPeerPass));
            // Messages are searched from this position on, so only what the table sends in answer
            // to the registration of B can be found.
            const qsizetype from = b.count();
            CO_ASSERT_EQ(co_await b.join(), 2);
            // A chose its figure before B was there, so B can know that figure 3 is taken only if
            // the table repeats it to a newcomer.
            const auto replay = co_await b.waitFor(QStringLiteral("IconNumberReserved|1"), from);
            CO_ASSERT_TRUE(replay.has_value());
            CO_ASSERT_EQ(replay->value, QStringLiteral("3|3"));
            // The answer to B, titled with B's identifier, goes to B alone.
            CO_ASSERT_TRUE(a->withTitle(b.managerId(Channel::Game)).isEmpty());
            CO_ASSERT_EQ(state.player(1).name, QStringLiteral("Аня"));

            // Registered by hand (the terminal controller), it still learns its id.
            TestController &c = newController();
            CO_ASSERT_TRUE(co_await c.pairBoth(kGamePass, kPeerPass));
            // Sends the bare registration message in place of join(), and the controller must
            // still pick its id out of the answer.
            c.send(QStringLiteral("AddPlayer"), c.managerId(Channel::Game));
            CO_ASSERT_TRUE((co_await c.waitFor(c.managerId(Channel::Game))).has_value());
            CO_ASSERT_EQ(c.id(), 3);
        }(),
        20000));
}

// The phone in the middle keeps its sockets open but stops answering, so only the heartbeat can
// find it out. The one behind it has to move from seat 3 to seat 2 and be told so.
TEST_F(SocketTest, SilentMiddleControllerIsRemovedAndTheThirdMovesUp)
{
    startTable(1);
    ASSERT_TRUE(runTask(
        [this]() -> QCoro::Task<> {
            TestController *a = co_await registered(QStringLiteral("Аня"), 1, false);
            TestController *b = co_await registered(QStringLiteral("Боря"), 2, false);
            TestController &c = newController();
            CO_ASSERT_TRUE(a && b && co_await c.pairBoth(kGamePass, kPeerPass));
            CO_ASSERT_EQ(co_await c.join(), 3);
            // Names travel after the registration, so the test waits until this one is stored
            // before it lets the controller fall silent.
            CO_ASSERT_TRUE(until([&] { return state.player(2).name == QStringLiteral("Боря"); }));

            // Remembers where the silent time begins, so that the pings from before it are not
            // counted below.
            const qsizetype silentFrom = b->count();
            b->setSilent(true);
            // The title holds the old id and the value the new one: "NewId|3" with "2" tells
            // player 3 that he is player 2 now.
            const auto moved = co_await c.waitFor(QStringLiteral("NewId|3"), 0, 10000);
            CO_ASSERT_TRUE(moved.has_value());
            CO_ASSERT_EQ(moved->value, QStringLiteral("2"));
            CO_ASSERT_EQ(c.id(), 2);
            CO_ASSERT_TRUE(until([&] { return state.PlayersCount == 2; }));
            // C never sent a name. The default name follows the seat, so after the move it reads 2
            // and not 3, while the name of the removed player is gone.
            CO_ASSERT_EQ(state.player(2).name, QStringLiteral("Игрок 2"));
            CO_ASSERT_EQ(state.player(1).name, QStringLiteral("Аня"));
            // The table closes both channels of the controller it lets go, not just the one that
            // missed the pings.
            CO_ASSERT_TRUE(co_await b->waitClosed(Channel::Game));
            CO_ASSERT_TRUE(co_await b->waitClosed(Channel::Connect));
            // Pings the silent controller saw before it was let go: the tick that still
            // found its last answer, then five silent ones (one may have been in flight).
            int pings = 0;
            for (qsizetype k = silentFrom; k < b->count(); ++k)
                pings += b->messages()[k].title == QLatin1String("tuk") ? 1 : 0;
            CO_ASSERT_TRUE(pings >= 5 && pings <= 7);
            // Боря had figure 2. His going gives it back, and the others have to hear of it or
            // they would go on showing it as taken.
            const auto freed = co_await a->waitFor(QStringLiteral("IconNumberReserved|32"));
            CO_ASSERT_TRUE(freed.has_value());
            CO_ASSERT_EQ(freed->value, QStringLiteral("2|0"));

            // The moved controller now acts for id 2.
            c.send(QStringLiteral("Name|2"), QStringLiteral("Вера"));
            // The name is accepted under the new id, so the table has bound seat 2 to the
            // identifier of C.
            CO_ASSERT_TRUE(until([&] { return state.player(2).name == QStringLiteral("Вера"); }));
        }(),
        30000));
}

// Somebody who joins during the countdown is not ready yet, so the game must not start over his
// head.
TEST_F(SocketTest, CountdownStartsWithTwoReadyAndAThirdRegistrationStopsIt)
{
    startTable(1);
    ASSERT_TRUE(runTask(
        [this]() -> QCoro::Task<> {
            TestController *a = co_await registered(QStringLiteral("Аня"), 1, true);
            TestController *b = co_await registered(QStringLiteral("Боря"), 2, true);
            CO_ASSERT_TRUE(a && b);
            // The ready messages may still be on their way when registered() returns, so the
            // countdown is waited for.
            CO_ASSERT_TRUE(until([&] { return table->lobby().countdownActive(); }));
            TestController &c = newController();
            CO_ASSERT_TRUE(co_await c.pairBoth(kGamePass, kPeerPass));
            CO_ASSERT_EQ(co_await c.join(), 3);
            // Checked without waiting: the table stops the countdown as part of the registration,
            // so by the time C knows its id this has already happened.
            CO_ASSERT_TRUE(!table->lobby().countdownActive());
            CO_ASSERT_EQ(table->lobby().model().statusText(),
                         QStringLiteral("Ожидание игроков..."));
            CO_ASSERT_TRUE(!state.StatusGameStart);
        }(),
        20000));
}

// In the lobby a departure frees the place; during a game the player, his name and his seat
// remain, and another controller can take the seat up. The test follows that seat from the
// departure to the first ping of its new controller.
TEST_F(SocketTest, ALeavingControllerKeepsItsPlayerInAGameAndIsOfferedForClaim)
{
    startTable(0.01); // the ten-second countdown takes 0.1 s
    ASSERT_TRUE(runTask(
        [this]() -> QCoro::Task<> {
            TestController *a = co_await registered(QStringLiteral("Аня"), 1, true);
            TestController *b = co_await registered(QStringLiteral("Боря"), 2, true);
            CO_ASSERT_TRUE(a && b);
            // The handlers are told of the start when the countdown has run out. Before that a
            // departure would be treated as one from the lobby.
            CO_ASSERT_TRUE(
                until([&] { return handlers.calls.contains(QStringLiteral("StartGame")); }));
            CO_ASSERT_TRUE(state.StatusGameStart);

            b->leave();
            CO_ASSERT_TRUE(until([&] { return state.player(2).Error == Lobby::kGone; }));
            // The count stays at 2, where in the lobby it would have dropped to 1 and later seats
            // would have moved up.
            CO_ASSERT_EQ(state.PlayersCount, 2);
            CO_ASSERT_EQ(state.player(2).name, QStringLiteral("Боря"));

            TestController &c = newController();
            CO_ASSERT_TRUE(co_await c.pairBoth(kGamePass, kPeerPass));
            // Registration during a game does not make a third player. The table answers with the
            // seats that have lost their controller, here id 2 and its name, and with a notice
            // that a game is running.
            c.send(QStringLiteral("AddPlayer"), c.managerId(Channel::Game));
            const auto offer = co_await c.waitFor(QStringLiteral("PlayerInGame"));
            CO_ASSERT_TRUE(offer.has_value());
            CO_ASSERT_EQ(offer->value, QStringLiteral("2|Боря"));
            const auto progress = co_await c.waitFor(QStringLiteral("GameInProgress"));
            CO_ASSERT_TRUE(progress.has_value());
            CO_ASSERT_EQ(progress->value, QStringLiteral("2"));
            CO_ASSERT_EQ(state.PlayersCount, 2);

            // The seat waits for its own controller a little (0.1 s at this time scale).
            CO_ASSERT_TRUE(until([&] { return !table->lobby().seatReserved(2); }));
            c.claim(2);
            // The call that sends the whole game to id 2 marks the moment when the claim has been
            // accepted.
            CO_ASSERT_TRUE(
                until([&] { return handlers.calls.contains(QStringLiteral("SendDataToId(2,)")); }));
            CO_ASSERT_EQ(state.player(2).IdManager, c.managerId(Channel::Game));
            // A throw in the name of player 2 is now passed on, because the seat is bound to the
            // identifier of C.
            c.send(QStringLiteral("Brosok|2"), QStringLiteral("Peredv"));
            CO_ASSERT_TRUE(
                until([&] { return handlers.calls.contains(QStringLiteral("Brosok(2,Peredv)")); }));
            // The claimed player is watched by the heartbeat through its new controller.
            const qsizetype from = c.count();
            CO_ASSERT_TRUE((co_await c.waitFor(QStringLiteral("tuk"), from)).has_value());
            // The second wait starts behind the messages received so far, so it needs a fresh
            // ping. The first one has been followed by another while the seat is still not marked
            // as gone, which shows that the new controller is the one being watched.
            CO_ASSERT_TRUE((co_await c.waitFor(QStringLiteral("tuk"), c.count())).has_value());
            CO_ASSERT_EQ(state.player(2).Error, 0);
        }(),
        30000));
}

// Removing a player makes the table write to the others, and those sockets may be dead already, so
// one departure sets off the next. Three rounds on the same table show that nothing is left over
// from the round before.
TEST_F(SocketTest, SixPhonesClosingAtOnceLeaveAnEmptyLobbyRoundAfterRound)
{
    startTable(1);
    ASSERT_TRUE(runTask(
        [this]() -> QCoro::Task<> {
            for (int round = 0; round < 3; ++round) {
                std::vector<TestController *> six;
                for (int n = 1; n <= 6; ++n) {
                    // Odd numbers are ready and even ones are not, so both kinds of seat are in
                    // the lobby when it falls apart.
                    TestController *c = co_await registered(QStringLiteral("Игрок"), n, n % 2);
                    CO_ASSERT_TRUE(c != nullptr);
                    // The ids run from 1 to 6 again in each round. A ghost left from an earlier
                    // round would push them up or leave the sixth phone without a seat.
                    CO_ASSERT_EQ(c->id(), n);
                    six.push_back(c);
                }
                // All vanish in the same moment, the last one first: the table writes to
                // sockets already reset while it removes the first ones.
                for (auto it = six.rbegin(); it != six.rend(); ++it)
                    (*it)->drop();
                // All three views have to be empty together: the records, the model the lobby
                // shows, and the list of paired controllers.
                CO_ASSERT_TRUE(until([&] {
                    return state.PlayersCount == 0 && table->lobby().model().count() == 0 &&
                           table->server().remoteManagers(Channel::Game).isEmpty();
                }));
                // Frees the closed controllers only after the table has let go of them. The
                // pointers in `six` are dead from here on, and the list itself ends with the
                // round.
                controllers.clear();
            }
            // An honest phone takes the first seat and the heartbeat keeps it.
            TestController *honest = co_await registered(QStringLiteral("Аня"), 1, false);
            CO_ASSERT_TRUE(honest != nullptr);
            CO_ASSERT_EQ(honest->id(), 1);
            CO_ASSERT_TRUE((co_await honest->waitFor(QStringLiteral("tuk"), 0, 5000)).has_value());
            CO_ASSERT_EQ(state.PlayersCount, 1);
            CO_ASSERT_EQ(state.player(1).Error, 0);
        }(),
        60000));
}

// A controller may act only for the player bound to it. Each forged message names player 1, or
// means him as the current player, and comes from the controller of player 2.
TEST_F(SocketTest, ASpoofedIdIsIgnored)
{
    startTable(1);
    ASSERT_TRUE(runTask(
        [this]() -> QCoro::Task<> {
            TestController *a = co_await registered(QStringLiteral("Аня"), 1, false);
            TestController *b = co_await registered(QStringLiteral("Боря"), 2, false);
            CO_ASSERT_TRUE(a && b);
            // "BuyNedv" carries no id in its title and counts for the player whose turn it is.
            // With player 1 on turn, the same message from B has to be ignored.
            state.CurrentPlayer.id = 1;
            b->send(QStringLiteral("Name|1"), QStringLiteral("Взлом"));
            b->send(QStringLiteral("Brosok|1"), QStringLiteral("Peredv"));
            b->send(QStringLiteral("BuyNedv"), QStringLiteral("200"));
            b->send(QStringLiteral("Name|2"), QStringLiteral("Боря 2")); // handled after the above
            // Messages of one socket are handled in the order they were sent. Once the honest last
            // one has taken effect, the three before it have been dealt with, so the checks below
            // do not pass merely by being early.
            CO_ASSERT_TRUE(until([&] { return state.player(2).name == QStringLiteral("Боря 2"); }));
            CO_ASSERT_EQ(state.player(1).name, QStringLiteral("Аня"));
            CO_ASSERT_TRUE(handlers.calls.isEmpty());
            // The same throw sent by its rightful controller goes through. This shows that the
            // earlier one was stopped because of its sender and not because of its form.
            a->send(QStringLiteral("Brosok|1"), QStringLiteral("Peredv"));
            CO_ASSERT_TRUE(until([&] { return !handlers.calls.isEmpty(); }));
            CO_ASSERT_EQ(handlers.calls.first(), QStringLiteral("Brosok(1,Peredv)"));
        }(),
        20000));
}

// Opens a raw socket on a channel, sends `frame` (or a binary frame), and returns the
// refusal reason the table answered with, or "none" when the socket stayed open.
QCoro::Task<QString> refusalFor(QUrl url, QStringList frames, bool binary = false)
{
    // The address and the frames are parameters by value, since this coroutine is suspended below
    // and the caller's temporaries may end before it goes on.
    QWebSocket socket;
    QString reason = QStringLiteral("none");
    // Only a frame of type "refused" changes the reason. The lambda writes to a local of the
    // coroutine, which stays alive as long as the socket does.
    QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket, [&](const QString &f) {
        const QJsonObject o = QJsonDocument::fromJson(f.toUtf8()).object();
        if (o.value(QStringLiteral("t")).toString() == QLatin1String("refused"))
            reason = o.value(QStringLiteral("reason")).toString();
    });
    // A socket that does not open within five seconds gets an answer of its own, so it cannot be
    // mistaken for one that was accepted.
    if (!co_await qCoro(socket).open(url, std::chrono::seconds(5)))
        co_return QStringLiteral("not opened");
    // The frames are sent one after another without waiting for replies, so the malformed one may
    // arrive right behind a good pair frame.
    for (const QString &f : frames)
        socket.sendTextMessage(f);
    if (binary)
        socket.sendBinaryMessage("\x01\x02");
    // The table may have closed the socket already. Its disconnected signal would then not come
    // again, and waiting for it would use up the full five seconds.
    if (socket.state() == QAbstractSocket::ConnectedState)
        co_await qCoro(&socket, &QWebSocket::disconnected, std::chrono::seconds(5));
    // Still connected after the wait, so the table has accepted everything it was sent.
    if (socket.state() == QAbstractSocket::ConnectedState)
        co_return QStringLiteral("none");
    co_return reason;
}

TEST_F(SocketTest, MalformedFramesAreRefusedAndTheTableServesTheOthers)
{
    startTable(1);
    ASSERT_TRUE(runTask(
        [this]() -> QCoro::Task<> {
            TestController *a = co_await registered(QStringLiteral("Аня"), 1, false);
            CO_ASSERT_TRUE(a != nullptr);
            QUrl game = base();
            game.setPath(channelPath(Channel::Game));
            // A proper pair frame. Cases that begin with it get past the pairing, so the frame
            // behind it is judged as one from a paired controller.
            const QString pair = frames::pair(QStringLiteral("{x-1}"), kGamePass, {});
            // The first seven cases fail before anything is paired: no JSON object, a wrong type,
            // a message ahead of the pairing, a bad or overlong identifier, and a missing
            // password. The other five fail afterwards: an unknown type, a title that is a number,
            // content that is not base64, a text of 70 * 1024 = 71680 letters, and a binary frame,
            // which the flag adds.
            const std::vector<std::pair<QStringList, bool>> cases = {
                {{QStringLiteral("not json")}, false},
                {{QStringLiteral("[1,2]")}, false},
                {{QStringLiteral("{\"t\":5}")}, false},
                {{frames::str(QStringLiteral("AddPlayer"), QStringLiteral("{x-1}"))}, false},
                {{frames::pair(QStringLiteral("bad id!"), kGamePass, {})}, false},
                {{frames::pair(QString(65, QLatin1Char('a')), kGamePass, {})}, false},
                {{QStringLiteral("{\"t\":\"pair\",\"manager\":\"{x}\"}")}, false},
                {{pair, QStringLiteral("{\"t\":\"what\"}")}, false},
                {{pair, QStringLiteral("{\"t\":\"str\",\"hint\":1,\"value\":\"v\"}")}, false},
                {{pair, QStringLiteral("{\"t\":\"bin\",\"hint\":\"h\",\"value\":\"@@@\"}")}, false},
                {{pair,
                  frames::str(QStringLiteral("Name|1"), QString(70 * 1024, QLatin1Char('x')))},
                 false},
                {{pair}, true},
            };
            // One at a time, so each case meets a table that has just refused the one before it.
            for (const auto &[frames, binary] : cases)
                CO_ASSERT_EQ(co_await refusalFor(game, frames, binary), QStringLiteral("protocol"));

            // A burst of them at once, on both channels.
            QUrl peer = base();
            peer.setPath(channelPath(Channel::Connect));
            // A QCoro task starts running when it is called, so filling this list already opens
            // all twelve sockets. The loop that awaits them only collects the answers.
            std::vector<QCoro::Task<QString>> burst;
            for (int i = 0; i < 12; ++i)
                burst.push_back(refusalFor(i % 2 ? game : peer, {QStringLiteral("{{{{")}));
            for (auto &t : burst)
                CO_ASSERT_EQ(co_await std::move(t), QStringLiteral("protocol"));

            // A registered controller whose frame is malformed is let go like any other.
            TestController *d = co_await registered(QStringLiteral("Дима"), 2, false);
            CO_ASSERT_TRUE(d != nullptr);
            // Sent as it stands, past the code that would write a proper frame around it.
            d->sendRaw(Channel::Game, QStringLiteral("}"));
            CO_ASSERT_TRUE(co_await d->waitClosed(Channel::Game));
            CO_ASSERT_EQ(d->lastRefusal(Channel::Game), QStringLiteral("protocol"));
            // His seat is removed from the lobby as after any other departure, so only Аня is
            // left.
            CO_ASSERT_TRUE(until([&] { return state.PlayersCount == 1; }));

            // The first controller is still served.
            a->send(QStringLiteral("Name|1"), QStringLiteral("Аня 2"));
            CO_ASSERT_TRUE(until([&] { return state.player(1).name == QStringLiteral("Аня 2"); }));
            CO_ASSERT_TRUE(a->paired(Channel::Game) && a->paired(Channel::Connect));
            // Neither the refused sockets nor the paired ones count as pending; a refused socket
            // that was forgotten would keep this above 0.
            CO_ASSERT_EQ(table->server().pendingSockets(), 0);
            TestController *e = co_await registered(QStringLiteral("Ева"), 3, false);
            CO_ASSERT_TRUE(e != nullptr);
            // The new player gets id 2, the place that Дима has left.
            CO_ASSERT_EQ(e->id(), 2);
        }(),
        30000));
}

// The same order as in the sender tests, but through real frames and sockets, where the stream
// also has to come through its encoding unchanged.
TEST_F(SocketTest, MessagesReachEveryControllerInOrderStreamsIntact)
{
    startTable(1);
    ASSERT_TRUE(runTask(
        [this]() -> QCoro::Task<> {
            TestController *a = co_await registered(QStringLiteral("Аня"), 1, false);
            TestController *b = co_await registered(QStringLiteral("Боря"), 2, false);
            CO_ASSERT_TRUE(a && b);
            // Registration has already brought each controller some messages, in different
            // numbers, so each gets its own starting point.
            const qsizetype fromA = a->count();
            const qsizetype fromB = b->count();
            QByteArray offer = QStringLiteral("Арбат\r\n12\r\n").toUtf8();
            Link &link = table->link();
            for (int i = 0; i < 10; ++i)
                link.SendMess(QStringLiteral("Money|1"), QString::number(i));
            link.SendStream(QStringLiteral("ObmenLike|1"), offer);
            // Overwrites the buffer right after the call. The controllers must still receive the
            // old bytes, which means that the table keeps its own content until it is written.
            offer.fill('z');
            link.SendMess(QStringLiteral("End"), QStringLiteral("1"));
            for (TestController *c : {a, b}) {
                const qsizetype from = c == a ? fromA : fromB;
                // "End" was sent last, so when it has arrived everything ahead of it on that
                // channel has arrived too.
                const auto end = co_await c->waitFor(QStringLiteral("End"), from);
                CO_ASSERT_TRUE(end.has_value());
                QStringList got;
                for (qsizetype k = from; k < c->count(); ++k) {
                    const Msg &m = c->messages()[k];
                    // Other traffic, such as pings and late news of the lobby, can fall in
                    // between, so only the titles sent by this test are compared.
                    if (m.channel == Channel::Game &&
                        (m.title.startsWith(QLatin1String("Money|")) ||
                         m.title.startsWith(QLatin1String("ObmenLike|")) ||
                         m.title == QLatin1String("End")))
                        got << m.title + QLatin1Char('=') + m.value;
                    // The list above compares the stream as text; here its bytes are compared as
                    // well, line ends included.
                    if (m.isStream)
                        CO_ASSERT_EQ(m.bytes, QStringLiteral("Арбат\r\n12\r\n").toUtf8());
                }
                // Twelve entries: the numbers 0 to 9, then the stream, then the end mark.
                QStringList expected;
                for (int i = 0; i < 10; ++i)
                    expected << QStringLiteral("Money|1=%1").arg(i);
                expected << QStringLiteral("ObmenLike|1=Арбат\r\n12\r\n")
                         << QStringLiteral("End=1");
                CO_ASSERT_EQ(got, expected);
            }
            // Pings come on the connect channel only.
            for (const Msg &m : a->messages())
                if (m.title == QLatin1String("tuk"))
                    CO_ASSERT_TRUE(m.channel == Channel::Connect &&
                                   m.value == QLatin1String("peer"));
        }(),
        20000));
}

// A socket that connects and never pairs takes up a place. At the limit the oldest idle one is
// closed for the newcomer, so idle sockets cannot shut out a controller that wants to pair.
TEST_F(SocketTest, SocketsThatNeverPairAreLimited)
{
    startTable(1);
    QUrl game = base();
    game.setPath(channelPath(Channel::Game));
    // From one address (tests/link/test_admission.cpp has the cap in all).
    const int cap = AdmissionLimits{}.maxUnpairedPerAddress;
    std::vector<std::unique_ptr<QWebSocket>> idle;
    for (int i = 0; i < cap; ++i) {
        idle.push_back(std::make_unique<QWebSocket>());
        // open() only begins to connect, so the test has to wait until the server has counted all
        // of them.
        idle.back()->open(game);
    }
    ASSERT_TRUE(until([&] { return table->server().pendingSockets() == cap; }));
    // One more: the oldest gives way to it, and no more than the cap stay open.
    bool oldestClosed = false;
    QObject::connect(idle.front().get(), &QWebSocket::disconnected, [&] { oldestClosed = true; });
    idle.push_back(std::make_unique<QWebSocket>());
    idle.back()->open(game);
    ASSERT_TRUE(until([&] { return oldestClosed; }));
    // With a cap of 4, for example, the fifth socket would close the first and leave 4. Both ends
    // of the exchange are checked: the count stays the same and the newcomer is still connected.
    EXPECT_EQ(table->server().pendingSockets(), cap);
    EXPECT_EQ(idle.back()->state(), QAbstractSocket::ConnectedState);
    // A controller from the same address still pairs: its sockets take the oldest places.
    ASSERT_TRUE(runTask(
        [this]() -> QCoro::Task<> {
            TestController &c = newController();
            CO_ASSERT_TRUE(co_await c.pairBoth(kGamePass, kPeerPass));
        }(),
        20000));
    // Less than or equal, because a paired socket no longer counts as pending. The two sockets of
    // the controller push out idle ones and then leave the count themselves.
    EXPECT_LE(table->server().pendingSockets(), cap);
}

TEST_F(SocketTest, APlainHttpRequestOnAChannelPathIsAnsweredNotLeftHanging)
{
    startTable(1);
    QTcpSocket http;
    http.connectToHost(QHostAddress::LocalHost, table->port());
    ASSERT_TRUE(until([&] { return http.state() == QAbstractSocket::ConnectedState; }));
    // A request for the right path but without the headers that ask for a WebSocket. Status 426
    // tells such a client that it has to upgrade.
    http.write("GET /tether/EstaticaManager HTTP/1.1\r\nHost: x\r\n\r\n");
    QByteArray reply;
    ASSERT_TRUE(until([&] {
        // The answer can come in several pieces, so they are gathered until the empty line that
        // ends the headers.
        reply += http.readAll();
        return reply.contains("\r\n\r\n");
    }));
    EXPECT_TRUE(reply.startsWith("HTTP/1.1 426")) << reply.toStdString();
    EXPECT_EQ(table->server().pendingSockets(), 0);
}

TEST_F(SocketTest, DiscoveryIsAnsweredOnTheSamePortNumber)
{
    startTable(1);
    QUdpSocket udp;
    // Port 0 gives the asking side a free port of its own; the table sends its answer back to the
    // sender of the datagram.
    ASSERT_TRUE(udp.bind(QHostAddress::LocalHost, 0));
    // The nonsense goes first. If the table answered that too, there would be a second datagram,
    // which the last check would find.
    udp.writeDatagram(QByteArrayLiteral("{\"t\":\"nonsense\"}"), QHostAddress::LocalHost,
                      table->port());
    udp.writeDatagram(QByteArrayLiteral("{\"t\":\"discover\"}"), QHostAddress::LocalHost,
                      table->port());
    ASSERT_TRUE(until([&] { return udp.hasPendingDatagrams(); }));
    const QJsonObject answer = QJsonDocument::fromJson(udp.receiveDatagram().data()).object();
    EXPECT_EQ(answer.value(QStringLiteral("t")).toString(), QStringLiteral("table"));
    // The UDP answer names the port on which the WebSocket server listens, and both use the same
    // number. A controller that finds the table this way needs nothing more than the two paths
    // below.
    EXPECT_EQ(answer.value(QStringLiteral("port")).toInt(), table->port());
    EXPECT_EQ(answer.value(QStringLiteral("game")).toString(),
              QStringLiteral("/tether/EstaticaManager"));
    EXPECT_EQ(answer.value(QStringLiteral("connect")).toString(),
              QStringLiteral("/tether/EstaticaConnect"));
    // Gives a second answer a chance to arrive, for at most 100 ms, before its absence is checked.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_FALSE(udp.hasPendingDatagrams()) << "one answer, none to the nonsense";
}

TEST(TerminalLine, AnIdTitleKeepsItsBarsInTheValue)
{
    // The name of the message decides where the line is cut. "Brosok|1|Peredv" keeps its number in
    // the title, while "Hello|1|2" is cut at the first bar, and so is "BuyNedv|200", whose number
    // is a value and not an id. Further bars stay in the value, as in "0|200", and a missing or
    // empty value gives an empty string.
    const std::vector<std::tuple<const char *, const char *, const char *>> cases = {
        {"OplataDolga|1|0|200", "OplataDolga|1", "0|200"},
        {"BuyHome|2|13|3", "BuyHome|2", "13|3"},
        {"Brosok|1|Peredv", "Brosok|1", "Peredv"},
        {"Ready|1", "Ready|1", ""},
        {"EndTurn|1|", "EndTurn|1", ""},
        {"Name|12|Аня", "Name|12", "Аня"},
        {"BuyNedv|200", "BuyNedv", "200"},
        {"AddPlayer|{a-1}", "AddPlayer", "{a-1}"},
        {"GameMenu|4", "GameMenu", "4"},
        {"CloseMenu", "CloseMenu", ""},
        {"Hello|1|2", "Hello", "1|2"},
    };
    // The texts are turned from UTF-8 into QString first, as one of the lines holds a Cyrillic
    // name.
    for (const auto &[line, title, value] : cases)
        EXPECT_EQ(TestController::splitLine(QString::fromUtf8(line)),
                  std::make_pair(QString::fromUtf8(title), QString::fromUtf8(value)))
            << line;
}

} // namespace
