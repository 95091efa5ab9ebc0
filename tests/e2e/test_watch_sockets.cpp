// Onlookers over real sockets: a connection that pairs the game channel to
// watch takes no seat, is refused every title of the game whatever identifier
// it uses, gets the whole game when it asks mid-game and every broadcast after
// it, and counts in the connection limits like any controller.
#include "lobby.h"
#include "sockettable.h"

#include <QCoroTimer>

using namespace estatica;
using namespace estatica::test;

namespace {

class WatchOverSockets : public SocketTable {
protected:
    std::vector<std::unique_ptr<TestController>> watchers;

    void TearDown() override
    {
        watchers.clear();
        SocketTable::TearDown();
    }
    Lobby &lobby() { return table->tableLink().lobby(); }
    // A new onlooker paired on the game channel; null when the table would not have it.
    QCoro::Task<TestController *> watcher(QString gameId = {})
    {
        auto w = std::make_unique<TestController>(tableUrl());
        w->setWatching(true);
        if (!gameId.isEmpty())
            w->setManagerId(Channel::Game, gameId);
        if (co_await w->pair(Channel::Game, gamePass))
            co_return nullptr;
        watchers.push_back(std::move(w));
        co_return watchers.back().get();
    }
    // Asks for the watch push and waits for its first message; the index of it.
    QCoro::Task<qsizetype> watch(TestController &w, QString running)
    {
        const qsizetype from = w.count();
        w.send(QStringLiteral("Smotret"));
        const auto first = co_await w.waitFor(QStringLiteral("Smotret"), from, 10000, running);
        if (!first)
            co_return -1;
        for (qsizetype k = from; k < w.count(); ++k)
            if (w.messages()[k].title == QStringLiteral("Smotret"))
                co_return k;
        co_return -1;
    }
    // Lines without the relays of the syncs' own cancels.
    static QStringList besidesSyncs(QStringList lines)
    {
        lines.removeAll(QStringLiteral("AllCancelObmen=111"));
        return lines;
    }
    QStringList linesOf(TestController &w, qsizetype from)
    {
        QStringList out;
        for (qsizetype k = from; k < w.count(); ++k)
            if (w.messages()[k].title != QStringLiteral("Sobytie"))
                out << w.messages()[k].title + "=" + w.messages()[k].value;
        return out;
    }
};

TEST_F(WatchOverSockets, AnOnlookerTakesNoSeatSendsNoGameTitleAndFollowsTheGame)
{
    makeTable("1,2 3,4 2,4");
    startTable();
    auto body = [this]() -> QCoro::Task<> {
        TestController *w = co_await watcher();
        CO_ASSERT_TRUE(w != nullptr);
        CO_ASSERT_TRUE(!table->tableLink()
                            .server()
                            .remoteManagers(Channel::Game)
                            .contains(w->managerId(Channel::Game)));
        // An onlooker has no heartbeat channel.
        TestController eye(tableUrl());
        eye.setWatching(true);
        CO_ASSERT_EQ(co_await eye.pair(Channel::Connect, peerPass), QStringLiteral("protocol"));

        // In the lobby it registers nobody: no answer, no lobby row.
        w->send(QStringLiteral("AddPlayer"), w->managerId(Channel::Game));
        const qsizetype lobbyPush = co_await watch(*w, QStringLiteral("0"));
        CO_ASSERT_TRUE(lobbyPush >= 0);
        CO_ASSERT_EQ(linesOf(*w, lobbyPush), QStringList{"Smotret=0"});
        CO_ASSERT_TRUE(w->withTitle(w->managerId(Channel::Game)).isEmpty());
        CO_ASSERT_EQ(lobby().model().count(), 0);

        CO_ASSERT_TRUE(co_await seatPlayers(2));
        CO_ASSERT_EQ(lobby().model().count(), 2);
        CO_ASSERT_TRUE(co_await order(1, "Brosok|1", "Peredv", "OutWaitPlayer", "111"));
        // Аня stands on field 3 and buys it.
        CO_ASSERT_TRUE(co_await order(1, "BuyNedv", "60", "NextTurnOk", "1"));
        CO_ASSERT_TRUE(co_await sync(1));

        // Mid-game it asks and gets the whole game, to itself alone.
        const qsizetype c1 = c(1).count();
        const qsizetype push = co_await watch(*w, QStringLiteral("1"));
        CO_ASSERT_TRUE(push >= 0);
        CO_ASSERT_TRUE(co_await w->waitFor(QStringLiteral("Active"), push, 10000));
        const QStringList got = linesOf(*w, push);
        CO_ASSERT_EQ(got.value(1), QStringLiteral("AddObmenPlayer|1=Аня|True"));
        CO_ASSERT_TRUE(got.contains(QStringLiteral("Money|1=-60")));
        CO_ASSERT_TRUE(got.contains(QStringLiteral("AddObmenPlayer|2=Борис|True")));
        CO_ASSERT_TRUE(got.contains(QStringLiteral("Money|2=0")));
        CO_ASSERT_EQ(w->withTitle(QStringLiteral("AddLot|1")).size(), 1);
        CO_ASSERT_EQ(got.last(), QStringLiteral("Active=1"));
        CO_ASSERT_TRUE(co_await sync(1));
        CO_ASSERT_TRUE(c(1).withTitle(QStringLiteral("Smotret")).isEmpty());
        CO_ASSERT_TRUE(besidesSyncs(gameLines(1, c1)).isEmpty());

        // It follows the broadcasts from then on.
        const qsizetype next = w->count();
        CO_ASSERT_TRUE(co_await order(1, "EndTurn|1", "", "Active", "2"));
        CO_ASSERT_TRUE(co_await w->waitFor(QStringLiteral("Active"), next, 10000, "2"));

        // Борис's phone goes. The onlooker may claim his seat no more than act for a player,
        // even with the gone phone's own identifier.
        const QString owner = c(2).managerId(Channel::Game);
        c(2).drop();
        CO_ASSERT_TRUE(waitUntil([&] { return st().player(2).Error == Lobby::kGone; }, 5000));
        TestController *thief = co_await watcher(owner);
        CO_ASSERT_TRUE(thief != nullptr);
        const qsizetype before = c(1).count();
        for (TestController *o : {w, thief}) {
            const QString id = o->managerId(Channel::Game);
            o->send(QStringLiteral("RequestId|2"), id);
            o->send(QStringLiteral("Brosok|2"), QStringLiteral("Peredv"));
            o->send(QStringLiteral("Bankrot|2"));
            o->send(QStringLiteral("CancelObmenAll"));
            o->send(QStringLiteral("OpenMenu"), QStringLiteral("2"));
            CO_ASSERT_TRUE(co_await watch(*o, QStringLiteral("1")) >= 0);
            CO_ASSERT_TRUE(o->withTitle(QStringLiteral("idChoise|2")).isEmpty());
        }
        CO_ASSERT_TRUE(co_await sync(1));
        // Nothing reached the players.
        CO_ASSERT_EQ(besidesSyncs(gameLines(1, before)), QStringList{});
        CO_ASSERT_EQ(st().player(2).Error, Lobby::kGone);
        CO_ASSERT_EQ(st().player(2).IdManager, owner);
        CO_ASSERT_TRUE(st().player(2).inGame);
        CO_ASSERT_TRUE(!st().SplashShown);
        // The seat is still absent: a new controller is offered it.
        TestController stranger(tableUrl());
        CO_ASSERT_TRUE(co_await stranger.pairBoth(gamePass, peerPass));
        stranger.send(QStringLiteral("AddPlayer"), stranger.managerId(Channel::Game));
        CO_ASSERT_TRUE(co_await stranger.waitFor(QStringLiteral("PlayerInGame"), 0, 10000,
                                                 QStringLiteral("2|Борис")));

        // Борис's own phone comes back: it takes its identifier from the onlooker, and its seat.
        auto back = std::make_unique<TestController>(tableUrl());
        back->setManagerId(Channel::Game, owner);
        back->setManagerId(Channel::Connect, c(2).managerId(Channel::Connect));
        CO_ASSERT_TRUE(co_await back->pairBoth(gamePass, peerPass));
        CO_ASSERT_TRUE(co_await thief->waitClosed(Channel::Game, 5000));
        back->claim(2);
        CO_ASSERT_TRUE(co_await back->waitFor(QStringLiteral("idChoise|2"), 0, 10000));
        controllers[1] = std::move(back);
        CO_ASSERT_EQ(st().player(2).Error, 0);
    };
    ASSERT_TRUE(runTask(body(), 60000));
    expectConsistent();
}

TEST_F(WatchOverSockets, ATableWithoutOnlookersRefusesThem)
{
    makeTable({}, 1, QStringLiteral("0"), {"--no-onlookers"});
    startTable();
    auto body = [this]() -> QCoro::Task<> {
        TestController w(tableUrl());
        w.setWatching(true);
        CO_ASSERT_EQ(co_await w.pair(Channel::Game, gamePass), QStringLiteral("protocol"));
        TestController player(tableUrl());
        CO_ASSERT_TRUE(co_await player.pairBoth(gamePass, peerPass));
    };
    ASSERT_TRUE(runTask(body(), 60000));
}

TEST_F(WatchOverSockets, OnlookersCountInTheConnectionLimits)
{
    makeTable("1,2 3,4");
    startTable();
    auto body = [this]() -> QCoro::Task<> {
        CO_ASSERT_TRUE(co_await seatPlayers(2));
        // Two controllers hold four connections of 127.0.0.1; the address may open 24.
        const int room = AdmissionLimits{}.maxOpenPerAddress - 4;
        for (int k = 0; k < room; ++k)
            CO_ASSERT_TRUE(co_await watcher() != nullptr);
        TestController oneTooMany(tableUrl());
        oneTooMany.setWatching(true);
        CO_ASSERT_TRUE(co_await oneTooMany.pair(Channel::Game, gamePass));
        // The players play on, and an onlooker that leaves makes room for another.
        CO_ASSERT_TRUE(co_await order(1, "Brosok|1", "Peredv", "OutWaitPlayer", "111"));
        watchers.front()->leave();
        watchers.erase(watchers.begin());
        // Its connection is gone once the table has closed it.
        bool paired = false;
        for (int attempt = 0; attempt < 100 && !paired; ++attempt) {
            paired = co_await watcher() != nullptr;
            if (!paired)
                co_await QCoro::sleepFor(std::chrono::milliseconds(50));
        }
        CO_ASSERT_TRUE(paired);

        // The frame rate holds for them too: a flood ends the connection.
        TestController &flood = *watchers.back();
        for (int k = 0; k < AdmissionLimits{}.messageBurst + 100; ++k)
            flood.send(QStringLiteral("x"));
        CO_ASSERT_TRUE(co_await flood.waitClosed(Channel::Game, 10000));
        CO_ASSERT_EQ(flood.lastRefusal(Channel::Game), QStringLiteral("protocol"));
        CO_ASSERT_EQ(st().player(1).Error, 0);
    };
    ASSERT_TRUE(runTask(body(), 60000));
}

} // namespace
