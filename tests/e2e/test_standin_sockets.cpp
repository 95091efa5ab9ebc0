// Stand-ins over real sockets at time scale 0.01 (the stand-in comes 0.6 s after
// a phone goes, a seat's grace is 0.1 s): the game that waits for an absent
// player goes on under an automated player; his own phone takes the seat back
// at once and plays on; nobody else may take it; a debt and an auction bid
// that wait for him are settled; a game saved meanwhile names his own phone.
#include "lobby.h"
#include "ownership.h"
#include "savefile.h"
#include "session.h"
#include "sockettable.h"
#include "standins.h"

#include <QElapsedTimer>
#include <QFile>

using namespace estatica;
using namespace estatica::test;

namespace {

class StandInOverSockets : public SocketTable {
protected:
    static constexpr int kStandInMs = 600; // 60 s at time scale 0.01

    void start(const QString &dice)
    {
        tableArgs = {"--stand-in-seconds", "60"};
        makeTable(dice, 1, QStringLiteral("0.01"));
        startTable();
    }
    QUrl base() const { return tableUrl(); }
    Lobby &lobby() { return table->tableLink().lobby(); }
    // Player `id`'s phone goes; returns when the table takes him for gone.
    QCoro::Task<bool> goes(int id)
    {
        c(id).drop();
        co_return waitUntil([&] { return st().player(id).Error == Lobby::kGone; }, 5000);
    }
    // A phone with the identifiers of player `id`'s, which claims his seat back.
    QCoro::Task<TestController *> comesBack(int id)
    {
        auto back = std::make_unique<TestController>(base());
        back->setManagerId(Channel::Game, c(id).managerId(Channel::Game));
        back->setManagerId(Channel::Connect, c(id).managerId(Channel::Connect));
        if (!co_await back->pairBoth(gamePass, peerPass))
            co_return nullptr;
        const qsizetype from = back->count();
        back->claim(id);
        if (!co_await back->waitFor(QStringLiteral("idChoise|%1").arg(id), from, 5000))
            co_return nullptr;
        controllers[size_t(id - 1)] = std::move(back);
        co_return &c(id);
    }
};

TEST_F(StandInOverSockets, AnAbsentPlayersTurnIsPlayedAndHisPhoneTakesItBack)
{
    start("1,2 2,4 1,3 2,5");
    auto body = [this]() -> QCoro::Task<> {
        CO_ASSERT_TRUE(co_await seatPlayers(2));
        const QString owner = c(2).managerId(Channel::Game);
        QElapsedTimer since;
        since.start();
        CO_ASSERT_TRUE(co_await goes(2));
        CO_ASSERT_TRUE(co_await order(1, "Brosok|1", "Peredv", "OutWaitPlayer", "111"));
        const qsizetype turn = c(1).count();
        CO_ASSERT_TRUE(co_await order(1, "EndTurn|1", "", "Active", "2"));
        // After the set time the stand-in plays Борис's turn, and it is Аня's again.
        CO_ASSERT_TRUE(co_await c(1).waitFor("StandIn|2", turn, 10000, QStringLiteral("1")));
        CO_ASSERT_TRUE(since.elapsed() >= kStandInMs);
        CO_ASSERT_TRUE(co_await c(1).waitFor("Active", turn, 10000, QStringLiteral("1")));
        CO_ASSERT_TRUE(lobby().standIn(2));
        CO_ASSERT_TRUE(table->standIns()->standIn(2) != nullptr);
        CO_ASSERT_TRUE(st().player(2).IdManager != owner);
        CO_ASSERT_EQ(st().player(2).Position, 6);
        CO_ASSERT_EQ(lobby().seatOwner(2), owner);

        // A game saved now names Борис's own phone for his seat.
        CO_ASSERT_TRUE(!(table->session().SaveGame(QStringLiteral("standin")).has_value()));
        QFile file(QDir(table->savesHome()).filePath(QStringLiteral("Saves/standin.smg")));
        CO_ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const auto saved = parseSavedGame(file.readAll());
        CO_ASSERT_TRUE(std::holds_alternative<SavedGame>(saved));
        CO_ASSERT_EQ(std::get<SavedGame>(saved).players.value(1).IdManager, owner);

        // Another phone's claim is refused: the seat is kept for its owner.
        auto other = std::make_unique<TestController>(base());
        CO_ASSERT_TRUE(co_await other->pairBoth(gamePass, peerPass));
        other->send("RequestId|2", other->managerId(Channel::Game));
        other->send("AddPlayer", other->managerId(Channel::Game));
        // Handled in order: the offer answers the second, so the first is done. The seat
        // is offered (its owner is away), but the claim did not take it.
        CO_ASSERT_TRUE(co_await other->waitFor("PlayerInGame", 0, 5000, QStringLiteral("2|Борис")));
        CO_ASSERT_TRUE(lobby().standIn(2));
        CO_ASSERT_TRUE(st().player(2).IdManager != other->managerId(Channel::Game));

        // His own phone claims the seat: the stand-in stops at once and he is told his state.
        TestController *back = co_await comesBack(2);
        CO_ASSERT_TRUE(back != nullptr);
        CO_ASSERT_TRUE(!(lobby().standIn(2)));
        CO_ASSERT_EQ(st().player(2).IdManager, owner);
        CO_ASSERT_TRUE(co_await c(1).waitFor("StandIn|2", turn, 5000, QStringLiteral("0")));
        CO_ASSERT_TRUE(waitUntil([&] { return table->standIns()->standIn(2) == nullptr; }, 5000));
        // And he plays his next turn himself.
        CO_ASSERT_TRUE(co_await order(1, "Brosok|1", "Peredv", "OutWaitPlayer", "111"));
        CO_ASSERT_TRUE(co_await order(1, "EndTurn|1", "", "Active", "2"));
        CO_ASSERT_TRUE(co_await order(2, "Brosok|2", "Peredv", "OutWaitPlayer", "111"));
        CO_ASSERT_TRUE(co_await order(2, "EndTurn|2", "", "Active", "1"));
        CO_ASSERT_EQ(st().player(2).Position, 13);
        // Told only that the stand-in ended.
        for (const auto &m : back->withTitle("StandIn|2"))
            CO_ASSERT_EQ(m.value, QStringLiteral("0"));
        expectConsistent();
    };
    ASSERT_TRUE(runTask(body(), 60000));
}

// A debt that waits for an absent player: the stand-in mortgages to pay it, or, when he has
// nothing, gives up for him.
TEST_F(StandInOverSockets, AnAbsentPlayersDebtIsPaidOrGivenUpOver)
{
    for (const bool ownsAStreet : {true, false}) {
        SCOPED_TRACE(ownsAStreet);
        start("2,4 1,2");
        auto body = [this, ownsAStreet]() -> QCoro::Task<> {
            CO_ASSERT_TRUE(co_await seatPlayers(2));
            CO_ASSERT_TRUE(co_await order(1, "Brosok|1", "Peredv", "OutWaitPlayer", "111"));
            // Борис lands on Аня's street (3) with 2 in his pocket.
            st().pos(3).SobstvennikId = 1;
            st().pos(3).TekLevel = 0;
            CheckKvartal(st(), 3, 1);
            st().player(2).Money = 2;
            if (ownsAStreet) {
                st().pos(1).SobstvennikId = 2;
                st().pos(1).TekLevel = 0;
                CheckKvartal(st(), 1, 2);
            }
            CO_ASSERT_TRUE(co_await order(1, "EndTurn|1", "", "Active", "2"));
            const qint32 creditor = st().player(1).Money;
            const qsizetype thrown = c(2).count();
            const bool told = co_await order(2, "Brosok|2", "Peredv", "Oplata|2",
                                             QStringLiteral("1|%1").arg(st().pos(3).LevelEmpty));
            if (!told)
                ADD_FAILURE() << gameLines(2, thrown).join(" ").toStdString();
            CO_ASSERT_TRUE(told);
            const qsizetype gone = c(1).count();
            CO_ASSERT_TRUE(co_await goes(2));
            if (ownsAStreet) {
                CO_ASSERT_TRUE(co_await c(1).waitFor("Active", gone, 10000, QStringLiteral("1")));
                CO_ASSERT_TRUE(st().pos(1).InZalog);
                CO_ASSERT_EQ(st().player(1).Money, creditor + st().pos(3).LevelEmpty);
                CO_ASSERT_TRUE(st().player(2).inGame);
                CO_ASSERT_TRUE(!(st().Debts[2].due));
            } else {
                CO_ASSERT_TRUE(waitUntil([&] { return !st().player(2).inGame; }, 10000));
                CO_ASSERT_TRUE(waitUntil([&] { return st().GameOver; }, 10000));
            }
        };
        ASSERT_TRUE(runTask(body(), 60000));
    }
}

TEST_F(StandInOverSockets, AnAuctionWaitsNoLongerForAnAbsentBidder)
{
    start({});
    auto body = [this]() -> QCoro::Task<> {
        CO_ASSERT_TRUE(co_await seatPlayers(2));
        CO_ASSERT_TRUE(
            co_await order(1, "Auktion|1", "39", "StartAuktion|true", st().pos(39).name));
        CO_ASSERT_TRUE(co_await goes(2));
        // The stand-in bids for Борис, and his bid wins the lot.
        CO_ASSERT_TRUE(co_await c(1).waitFor("EndAuktion", 0, 20000));
        CO_ASSERT_TRUE(c(1).withTitle("StandIn|2").size() >= 1);
        CO_ASSERT_EQ(st().pos(39).SobstvennikId, 2);
        expectConsistent();
    };
    ASSERT_TRUE(runTask(body(), 60000));
}

} // namespace
