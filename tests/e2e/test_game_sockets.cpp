// A headless table in-process (time scale 0, loopback, a free port, the
// shipped board) and test controllers over real sockets: the road of one
// throw message by message, and a scripted game to the winner screen.
#include "ownership.h"
#include "sockettable.h"

using namespace estatica;
using namespace estatica::test;
using Msg = TestController::Message;

namespace {

// The shared socket table, started at once with a script of throws.
class TableOverSockets : public SocketTable {
protected:
    void startTable(const QString &dice)
    {
        makeTable(dice);
        SocketTable::startTable();
    }
};

TEST_F(TableOverSockets, RoadOfOneThrow)
{
    // Players 1 and 2 throw 1+2 and 2+4 onto free streets; player 3 then throws 2+4 from 37.
    startTable("1,2 2,4 2,4");
    auto body = [this]() -> QCoro::Task<> {
        CO_ASSERT_TRUE(co_await seatPlayers(4));
        // Every controller has the game-start sequence.
        for (int id = 1; id <= 4; ++id) {
            const QStringList lines = gameLines(id, 0);
            const qsizetype first = lines.indexOf("AddObmenPlayer|1=Аня|-1");
            CO_ASSERT_TRUE(first >= 0);
            CO_ASSERT_EQ(lines.mid(first, 6),
                         (QStringList{"AddObmenPlayer|1=Аня|-1", "AddObmenPlayer|2=Борис|-1",
                                      "AddObmenPlayer|3=Вера|-1", "AddObmenPlayer|4=Глеб|-1",
                                      "StartGame=1", "Active=1"}));
        }
        expectConsistent();
        CO_ASSERT_TRUE(co_await order(1, "Brosok|1", "Peredv", "OutWaitPlayer", "111"));
        CO_ASSERT_TRUE(co_await order(1, "EndTurn|1", "", "Active", "2"));
        CO_ASSERT_TRUE(co_await order(2, "Brosok|2", "Peredv", "OutWaitPlayer", "111"));
        CO_ASSERT_TRUE(co_await order(2, "EndTurn|2", "", "Active", "3"));
        expectConsistent();
        // The stage of the road: player 3 on 37, "Улица Тургенева" (3) owned by player 1.
        CO_ASSERT_EQ(st().CurrentPlayer.id, 3);
        st().CurrentPlayer.Position = 37;
        st().player(3).Position = 37;
        st().pos(3).SobstvennikId = 1;
        st().pos(3).TekLevel = 0;
        CheckKvartal(st(), 3, 1);
        const int rent = st().pos(3).LevelEmpty;
        const QList<qsizetype> from{0, c(1).count(), c(2).count(), c(3).count(), c(4).count()};
        CO_ASSERT_TRUE(co_await order(3, "Brosok|3", "Peredv", "OutWaitPlayer", "111"));
        const QStringList road{"WaitPlayer=1",
                               "WaitPlayer=2",
                               "WaitPlayer=4",
                               "BrosokOk=3",
                               "Money|3=200",
                               QStringLiteral("Money|3=-%1").arg(rent),
                               QStringLiteral("Money|1=%1").arg(rent),
                               "NextTurnOk=3",
                               "OutWaitPlayer=111"};
        CO_ASSERT_EQ(gameLines(3, from[3]), road);
        // Every controller receives every message, in order.
        for (int id : {1, 2, 4}) {
            CO_ASSERT_TRUE(
                co_await c(id).waitFor("OutWaitPlayer", from[id], 10000, QStringLiteral("111")));
            CO_ASSERT_EQ(gameLines(id, from[id]), road);
        }
        CO_ASSERT_EQ(st().CurrentPlayer.Position, 3);
        CO_ASSERT_EQ(st().CurrentPlayer.Money, 1500 + 200 - rent);
        CO_ASSERT_EQ(st().player(1).Money, 1500 + rent);
        expectConsistent();
    };
    ASSERT_TRUE(runTask(body(), 60000));
}

TEST_F(TableOverSockets, ScriptedGameToTheWinnerScreen)
{
    // Player 1 throws onto the tax (4), player 2 onto a chance field (7: the card comes from
    // the seeded dice), player 3 onto a free street (11).
    startTable("1,3 3,4 5,6");
    auto body = [this]() -> QCoro::Task<> {
        CO_ASSERT_TRUE(co_await seatPlayers(3));
        CO_ASSERT_TRUE(co_await order(1, "Brosok|1", "Peredv", "OutWaitPlayer", "111"));
        CO_ASSERT_EQ(st().player(1).Money, 1300); // the tax of field 4
        CO_ASSERT_TRUE(co_await order(1, "EndTurn|1", "", "Active", "2"));
        CO_ASSERT_TRUE(co_await order(2, "Brosok|2", "Peredv", "OutWaitPlayer", "111"));
        // Whatever the card asked, the player settles it as a controller would.
        const auto choice = co_await c(2).waitFor("YouChose|2", 0, 10);
        if (choice)
            c(2).send("Shtraf");
        CO_ASSERT_TRUE(co_await order(2, "EndTurn|2", "", "Active", "3"));
        CO_ASSERT_TRUE(co_await order(3, "Brosok|3", "Peredv", "OutWaitPlayer", "111"));
        CO_ASSERT_EQ(st().CurrentPlayer.Position, 11);
        // Player 3 gives up during his own turn: the turn passes to player 1.
        CO_ASSERT_TRUE(co_await order(3, "Bankrot|3", "", "Active", "1"));
        CO_ASSERT_TRUE(!st().player(3).inGame);
        CO_ASSERT_TRUE(!st().GameOver);
        expectConsistent();
        // Player 2 gives up while player 1 is current: one player left, the winner screen.
        const qsizetype from = c(1).count();
        CO_ASSERT_TRUE(co_await order(2, "Bankrot|2", "", "MenuVisible", "true"));
        CO_ASSERT_TRUE(st().GameOver);
        CO_ASSERT_TRUE(st().player(1).inGame);
        CO_ASSERT_TRUE(co_await c(1).waitFor("MenuVisible", from, 10000, QStringLiteral("true")));
        expectConsistent();
        // The game is over: turn orders do nothing.
        const qsizetype after = c(1).count();
        c(1).send("Brosok|1", "Peredv");
        c(1).send("EndTurn|1");
        const auto extra = co_await c(1).waitFor("Active", after, 500);
        CO_ASSERT_TRUE(!extra);
    };
    ASSERT_TRUE(runTask(body(), 60000));
}

} // namespace
