// The house rules over real sockets: the first player's controller sets them
// in the lobby, the others hear every change, another controller is refused;
// the starting money reaches every controller as a change, the jackpot fills,
// and a game of one round ends with the richest player's winner screen.
#include "rulesengine.h"
#include "sockettable.h"

namespace estatica::test {
namespace {

class HouseRulesOverSockets : public SocketTable {};

TEST_F(HouseRulesOverSockets, TheFirstPhoneSetsAShortGameWithTheJackpotAndItEndsOnItsLimit)
{
    makeTable("1,3 3,4 5,6");
    startTable();
    auto body = [this]() -> QCoro::Task<> {
        QUrl base;
        base.setScheme("ws");
        base.setHost("127.0.0.1");
        base.setPort(table->tableLink().port());
        const QStringList names{"Аня", "Борис", "Вера"};
        for (int i = 0; i < 3; ++i) {
            controllers.push_back(std::make_unique<TestController>(base));
            CO_ASSERT_TRUE(co_await controllers.back()->pairBoth(gamePass, peerPass));
            CO_ASSERT_EQ(co_await controllers.back()->registerPlayer(names[i], i + 1, false),
                         i + 1);
        }
        // Asked for, the rules are the plain ones.
        CO_ASSERT_TRUE(co_await order(3, "HouseRulesAsk|3", "", "HouseRules", HouseRules{}.text()));
        // The first phone sets them; every phone hears each change.
        HouseRules wanted;
        for (const char *change : {"GameRounds=1", "FreeParkingJackpot=-1", "StartMoney=2000"}) {
            const QString text = QString::fromLatin1(change);
            CO_ASSERT_TRUE(!wanted.set(text.section(QLatin1Char('='), 0, 0),
                                       text.section(QLatin1Char('='), 1)));
            CO_ASSERT_TRUE(co_await order(1, "HouseRule|1", text, "HouseRules", wanted.text()));
        }
        CO_ASSERT_TRUE(co_await c(2).waitFor("HouseRules", 0, 10000, wanted.text()));
        // Another phone is refused, and a bad value too: nothing changes.
        const qsizetype before2 = c(2).count();
        c(2).send("HouseRule|2", "GameRounds=50");
        CO_ASSERT_TRUE(co_await c(2).waitFor("HouseRuleRefused|2", before2, 10000));
        const qsizetype before1 = c(1).count();
        c(1).send("HouseRule|1", "Salary=-1");
        CO_ASSERT_TRUE(co_await c(1).waitFor("HouseRuleRefused|1", before1, 10000));
        CO_ASSERT_EQ(st().houseRules, wanted);

        const qsizetype start = c(3).count();
        for (auto &tc : controllers)
            tc->send(QStringLiteral("Ready|%1").arg(tc->id()));
        CO_ASSERT_TRUE(co_await c(1).waitFor("Active", 0, 20000, QStringLiteral("1")));
        // A controller counting from 1500 learns its 2000 before the first throw.
        QStringList seen = gameLines(3, start);
        const qsizetype begun = seen.indexOf("StartGame=1");
        CO_ASSERT_TRUE(begun >= 0);
        CO_ASSERT_EQ(seen.mid(begun + 1, 3),
                     (QStringList{"Money|1=500", "Money|2=500", "Money|3=500"}));
        CO_ASSERT_TRUE(seen.contains("GameLimit=rounds|1"));
        CO_ASSERT_EQ(st().player(1).Money, 2000);

        CO_ASSERT_TRUE(co_await order(1, "Brosok|1", "Peredv", "OutWaitPlayer", "111"));
        CO_ASSERT_EQ(st().houseGame.jackpot, 200); // the tax of field 4
        CO_ASSERT_TRUE(co_await c(2).waitFor("Jackpot", 0, 10000, QStringLiteral("200")));
        CO_ASSERT_TRUE(co_await order(1, "EndTurn|1", "", "Active", "2"));
        CO_ASSERT_TRUE(co_await order(2, "Brosok|2", "Peredv", "OutWaitPlayer", "111"));
        if (co_await c(2).waitFor("YouChose|2", 0, 10))
            c(2).send("Shtraf");
        CO_ASSERT_TRUE(co_await order(2, "EndTurn|2", "", "Active", "3"));
        CO_ASSERT_TRUE(co_await order(3, "Brosok|3", "Peredv", "OutWaitPlayer", "111"));
        // The round ends with player 3: the richest wins, the winner screen, then the menu.
        const int richest = table->rules().richestPlayer();
        const qsizetype end = c(1).count();
        CO_ASSERT_TRUE(
            co_await order(3, "EndTurn|3", "", "HouseGameOver", QString::number(richest)));
        CO_ASSERT_TRUE(st().GameOver);
        CO_ASSERT_TRUE(co_await c(1).waitFor("MenuVisible", end, 20000, QStringLiteral("true")));
        CO_ASSERT_TRUE(!gameLines(1, end).join(',').contains("Active="));
        expectConsistent();
    };
    ASSERT_TRUE(runTask(body(), 60000));
}

} // namespace
} // namespace estatica::test
