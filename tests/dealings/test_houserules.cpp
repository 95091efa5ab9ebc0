// The house rules on the engines: each rule's effect on the money and on the
// end of the game, the lobby's titles that show and change them, and the
// refusals. Scripted dice and the virtual clock; the plain game is checked
// message for message in the rules tests (test_plaingame.cpp).
#include "dealingsfixture.h"

namespace estatica::test {
namespace {

class HouseRulesTest : public DealingsTest {
protected:
    void startWith(const HouseRules &rules, int players = 3)
    {
        seatFixturePlayers(st, players);
        st.houseRules = rules;
        link.clear();
        pres.clear();
        run(eng.StartGame());
    }
    // Ends the turn of `id` as its controller would once told the turn may end.
    void endTurn(int id)
    {
        eng.nextTurnOkRule();
        link.clear();
        run(eng.EndTurn(id));
    }
    static HouseRules rules(std::initializer_list<std::pair<const char *, const char *>> set)
    {
        HouseRules r;
        for (auto [key, value] : set)
            EXPECT_FALSE(r.set(QString::fromLatin1(key), QString::fromLatin1(value)));
        return r;
    }
};

TEST_F(HouseRulesTest, AStartingBalanceReachesEveryControllerAsAChangeBeforeTheFirstThrow)
{
    for (auto [start, change] : {std::pair{2000, "500"}, std::pair{900, "-600"}}) {
        SCOPED_TRACE(start);
        startWith(rules({{"StartMoney", QByteArray::number(start).constData()}}));
        const QStringList lines = sent();
        const qsizetype begun = lines.indexOf("StartGame=1");
        ASSERT_GE(begun, 0);
        EXPECT_EQ(
            lines.mid(begun + 1),
            (QStringList{QStringLiteral("Money|1=") + change, QStringLiteral("Money|2=") + change,
                         QStringLiteral("Money|3=") + change, "Active=1"}));
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(money(i), start);
        EXPECT_EQ(st.CurrentPlayer.Money, start);
    }
    // The plain start sends no change at all.
    startWith(HouseRules{});
    EXPECT_EQ(link.withTitle("Money|1").size(), 0);
}

TEST_F(HouseRulesTest, TheSalaryIsTheValueOfThePaymentForPassingStart)
{
    for (int salary : {200, 350, 0}) {
        SCOPED_TRACE(salary);
        startWith(rules({{"Salary", QByteArray::number(salary).constData()}}));
        setPosition(1, 38);
        throws({{1, 3}}); // 38 -> 2 (treasury): through the start field
        link.clear();
        const int before = money(1);
        run(eng.AnimGo(2));
        ASSERT_FALSE(link.withTitle("Money|1").isEmpty());
        EXPECT_EQ(link.withTitle("Money|1").first().value, QString::number(salary));
        EXPECT_GE(money(1), before + salary - 200); // the card may move money too
    }
}

TEST_F(HouseRulesTest, TaxesAndFinesFillTheJackpotThatTheParkingFieldPaysOut)
{
    startWith(rules({{"FreeParkingJackpot", "-1"}}));
    EXPECT_TRUE(wasSent("Jackpot=0"));
    EXPECT_TRUE(pres.ops.contains("jackpot 1 0"));
    // A tax field, the prison fine, the card-15 fine and a debt to the bank paid later.
    setPosition(1, 0);
    run(eng.NaPole(4));
    EXPECT_EQ(st.houseGame.jackpot, 200);
    EXPECT_TRUE(wasSent("Jackpot=200"));
    run(eng.OplataDolga(2, "0|100"));
    EXPECT_EQ(st.houseGame.jackpot, 300);
    run(eng.OplataDolga(2, "3|40")); // a debt to a player is no fine
    EXPECT_EQ(st.houseGame.jackpot, 300);
    const int before = money(1);
    link.clear();
    run(eng.NaPole(20));
    EXPECT_EQ(money(1), before + 300);
    EXPECT_EQ(st.houseGame.jackpot, 0);
    EXPECT_EQ(sent(), (QStringList{"Money|1=300", "Jackpot=0", "NextTurnOk=1"}));
    // An empty pot pays nothing and tells nothing.
    link.clear();
    run(eng.NaPole(20));
    EXPECT_EQ(sent(), QStringList{"NextTurnOk=1"});

    // Without the rule the tax goes to the bank and nobody hears of a pot.
    startWith(HouseRules{});
    link.clear();
    run(eng.NaPole(4));
    run(eng.NaPole(20));
    EXPECT_EQ(st.houseGame.jackpot, 0);
    EXPECT_EQ(sent(), (QStringList{"Money|1=-200", "NextTurnOk=1", "NextTurnOk=1"}));
}

TEST_F(HouseRulesTest, ADeclinedPurchaseGoesToAuctionBeforeTheTurnPasses)
{
    startWith(rules({{"AuctionDeclined", "-1"}}));
    eng.setAuctionLot([this](int pos) { return deal.auctionFromBank(pos); });
    setPosition(1, 21);
    run(eng.NaPole(21)); // offered, and the controller buys nothing
    link.clear();
    auto ending = eng.EndTurn(1);
    ASSERT_TRUE(waitUntil([this] { return deal.auctionOpen(); }, 5000, &clock));
    EXPECT_EQ(st.PlayerAuktion, 3); // the bank's lot: everybody may bid, the decliner too
    EXPECT_EQ(st.CurrentPlayer.id, 1);
    run(deal.Stavka(1, "100"));
    run(deal.Stavka(2, "180"));
    run(deal.Stavka(3, "150"));
    ASSERT_TRUE(runTask(std::move(ending), clock, 20000));
    EXPECT_EQ(st.pos(21).SobstvennikId, 2);
    EXPECT_EQ(st.CurrentPlayer.id, 2);
    const QStringList lines = sent();
    EXPECT_LT(lines.indexOf("DeleteLotAuk|0=21"), lines.indexOf("Active=2"));

    // A bought lot, or the plain rules: the turn passes at once, with no auction.
    for (bool rule : {true, false}) {
        startWith(rule ? rules({{"AuctionDeclined", "-1"}}) : HouseRules{});
        eng.setAuctionLot([this](int pos) { return deal.auctionFromBank(pos); });
        setPosition(1, 21);
        run(eng.NaPole(21));
        if (rule)
            own(21, 1);
        endTurn(1);
        EXPECT_FALSE(link.lines().join(",").contains("StartAuktion"));
        EXPECT_EQ(st.CurrentPlayer.id, 2);
    }
}

TEST_F(HouseRulesTest, ABankruptcyHandsMoneyAndPositionsToTheCreditor)
{
    startWith(rules({{"BankruptcyToCreditor", "-1"}}));
    own(21, 2, 2); // two houses
    own(5, 2);
    st.pos(5).InZalog = true;
    own(15, 3); // the creditor's own station: both now count for him
    setMoney(2, 60);
    eng.Dolg(400, 2, 3);
    const int creditorBefore = money(3);
    link.clear();
    run(eng.Bankrot(2));
    EXPECT_EQ(money(2), 0);
    EXPECT_EQ(money(3), creditorBefore + 60);
    EXPECT_EQ(st.pos(21).SobstvennikId, 3);
    EXPECT_EQ(st.pos(21).TekLevel, 2); // as it stood: buildings and mortgage
    EXPECT_EQ(st.pos(5).SobstvennikId, 3);
    EXPECT_TRUE(st.pos(5).InZalog);
    EXPECT_EQ(st.pos(15).TekLevel, 2);
    EXPECT_TRUE(wasSent("Money|2=-60"));
    EXPECT_TRUE(wasSent("Money|3=60"));
    EXPECT_EQ(link.withTitle("NedvijObmen|3").size(), 2);

    // Owing the bank: the positions go back to it, free, and the cash is gone.
    startWith(rules({{"BankruptcyToCreditor", "-1"}}));
    own(21, 2, 3);
    setMoney(2, 70);
    eng.Dolg(200, 2, 0);
    run(eng.Bankrot(2));
    EXPECT_EQ(st.pos(21).SobstvennikId, 0);
    EXPECT_EQ(st.pos(21).TekLevel, 0);
    EXPECT_EQ(money(3), 1500);

    // Without the rule the positions keep their owner.
    startWith(HouseRules{});
    own(21, 2, 1);
    eng.Dolg(400, 2, 3);
    run(eng.Bankrot(2));
    EXPECT_EQ(st.pos(21).SobstvennikId, 2);
    EXPECT_EQ(money(3), 1500);
}

TEST_F(HouseRulesTest, WorthCountsCashPositionsHalvedWhenMortgagedAndBuildings)
{
    startWith(HouseRules{}, 2);
    setMoney(1, 100);
    EXPECT_EQ(eng.worth(1), 100);
    own(21, 1); // Cost 310
    EXPECT_EQ(eng.worth(1), 100 + 310);
    st.pos(21).InZalog = true;
    EXPECT_EQ(eng.worth(1), 100 + 155);
    st.pos(21).InZalog = false;
    st.pos(21).TekLevel = 3; // CostHome 50
    EXPECT_EQ(eng.worth(1), 100 + 310 + 150);
    st.pos(21).TekLevel = 5; // a hotel on four houses, CostHotel 50
    EXPECT_EQ(eng.worth(1), 100 + 310 + 4 * 50 + 50);
    EXPECT_EQ(eng.richestPlayer(), 2); // 1500 in cash against 760
}

TEST_F(HouseRulesTest, AGameOfRoundsEndsWhenItsLastRoundIsOverWithTheRichestPlayer)
{
    startWith(rules({{"GameRounds", "2"}}));
    EXPECT_TRUE(wasSent("GameLimit=rounds|2"));
    EXPECT_TRUE(pres.ops.contains("limit rounds 2"));
    own(39, 2, 5); // Борис is the richest
    endTurn(1);
    endTurn(2);
    endTurn(3); // round 1 over
    EXPECT_TRUE(wasSent("GameLimit=rounds|1"));
    EXPECT_EQ(st.CurrentPlayer.id, 1);
    endTurn(1);
    endTurn(2);
    EXPECT_FALSE(st.GameOver);
    endTurn(3); // round 2 over: no further turn
    EXPECT_TRUE(st.GameOver);
    EXPECT_EQ(sent(), (QStringList{"GameLimit=rounds|0", "HouseGameOver=2"}));
    EXPECT_TRUE(pres.ops.contains("winner 2"));
    clock.advance(10000); // as after a bankruptcy: the menu, then the splash screen
    EXPECT_EQ(link.sent.last().title, "MenuVisible");
    EXPECT_EQ(link.sent.last().value, "true");
}

TEST_F(HouseRulesTest, AGameOfMinutesFinishesTheRoundUnderWayWhenTheTimeIsUp)
{
    startWith(rules({{"GameMinutes", "2"}}));
    EXPECT_TRUE(wasSent("GameLimit=minutes|2"));
    EXPECT_TRUE(eng.houseClockActive());
    own(3, 3); // Вера is the richest
    endTurn(1);
    link.clear();
    clock.advance(61000);
    EXPECT_EQ(sent(), QStringList{"GameLimit=minutes|1"});
    EXPECT_TRUE(pres.ops.contains("limit minutes 59"));
    clock.advance(60000);
    EXPECT_TRUE(st.houseGame.limitReached);
    EXPECT_FALSE(st.GameOver); // the round goes on to its end
    EXPECT_EQ(st.CurrentPlayer.id, 2);
    endTurn(2);
    EXPECT_FALSE(st.GameOver);
    endTurn(3);
    EXPECT_TRUE(st.GameOver);
    EXPECT_TRUE(wasSent("HouseGameOver=3"));
    EXPECT_TRUE(pres.ops.contains("winner 3"));
}

TEST_F(HouseRulesTest, AGameThatEndsAtAClockTimeRunsDownToItAndThenFinishesTheRound)
{
    struct Case {
        const char *until;
        int nowMinutes;
        qint64 msLeft;
    };
    for (const Case &c : std::initializer_list<Case>{
             {"22:30", 22 * 60, 30 * 60000},        // the same evening
             {"1:00", 23 * 60, 2 * 3600000},        // past midnight
             {"22:30", 22 * 60 + 30, 24 * 3600000}, // the time now: the next day's
         }) {
        SCOPED_TRACE(c.until);
        eng.setTimeOfDay([&c] { return c.nowMinutes * 60000; });
        startWith(rules({{"GameUntil", c.until}}));
        EXPECT_EQ(st.houseGame.msLeft, c.msLeft);
        EXPECT_TRUE(wasSent(QStringLiteral("GameLimit=minutes|%1").arg(c.msLeft / 60000)));
        EXPECT_TRUE(eng.houseClockActive());
    }
    eng.setTimeOfDay([] { return (22 * 60 + 29) * 60000; });
    startWith(rules({{"GameUntil", "22:30"}}));
    clock.advance(60000);
    EXPECT_TRUE(st.houseGame.limitReached);
    endTurn(1);
    endTurn(2);
    EXPECT_FALSE(st.GameOver);
    endTurn(3);
    EXPECT_TRUE(st.GameOver);
    // The clock time shares the length with rounds and minutes, and is checked.
    HouseRules r;
    EXPECT_FALSE(r.set("GameUntil", "7:05"));
    EXPECT_EQ(r.value("GameUntil"), "07:05");
    EXPECT_FALSE(r.set("GameRounds", "3"));
    EXPECT_EQ(r.value("GameUntil"), "0");
    for (const char *bad : {"24:00", "22:60", "2230", "22:3", "вечер"})
        EXPECT_TRUE(r.set("GameUntil", bad).has_value()) << bad;
}

TEST_F(HouseRulesTest, ALoadedGameOfMinutesGoesOnWithTheTimeItHadLeft)
{
    // As a load leaves the state: the rules and their state from the file, then the player
    // on turn made current.
    seatFixturePlayers(st, 2);
    st.houseRules = rules({{"GameMinutes", "10"}});
    st.houseGame.msLeft = 30000;
    st.houseGame.roundsPlayed = 4;
    st.player(2).inTurn = true;
    st.houseRules.freeParkingJackpot = true;
    st.houseGame.jackpot = 120;
    eng.ActivePlayer(st.player(2));
    EXPECT_TRUE(eng.houseClockActive());
    EXPECT_TRUE(pres.ops.contains("limit minutes 30"));
    EXPECT_TRUE(pres.ops.contains("jackpot 1 120")); // the screen shows the loaded pot
    clock.advance(30000);
    EXPECT_TRUE(st.houseGame.limitReached);
    EXPECT_FALSE(eng.houseClockActive());
    endTurn(2); // the round ends with player 2
    EXPECT_TRUE(st.GameOver);
    EXPECT_EQ(st.houseGame.roundsPlayed, 5);
}

TEST_F(HouseRulesTest, TheFirstPlayerChangesTheRulesInTheLobbyAndABadValueChangesNothing)
{
    st.reset();
    st.PlayersCount = 2;
    for (int i = 1; i <= 2; ++i)
        st.player(i).id = i;
    run(eng.HouseRulesAsk(2));
    EXPECT_EQ(sent(), QStringList{"HouseRules=" + HouseRules{}.text()});
    link.clear();
    run(eng.HouseRule(1, "GameMinutes=30"));
    EXPECT_EQ(st.houseRules.limit, HouseRules::Limit::Minutes);
    EXPECT_EQ(sent(), QStringList{"HouseRules=" + st.houseRules.text()});
    EXPECT_TRUE(st.houseRules.text().contains("GameMinutes=30"));

    struct Refusal {
        int id;
        const char *value;
        const char *mentions;
    };
    for (const Refusal &r : std::initializer_list<Refusal>{
             {2, "Salary=100", "первый игрок"},
             {1, "Salary=-5", "от 0 до 10000"},
             {1, "StartMoney=много", "Стартовые деньги"},
             {1, "FreeParkingJackpot=yes", "FreeParkingJackpot"},
             {1, "Colour=red", "Нет такого правила"},
             {1, "Salary", "правило=значение"},
         }) {
        SCOPED_TRACE(r.value);
        const HouseRules before = st.houseRules;
        link.clear();
        run(eng.HouseRule(r.id, QString::fromUtf8(r.value)));
        EXPECT_EQ(st.houseRules, before);
        ASSERT_EQ(link.sent.size(), 1);
        EXPECT_EQ(link.sent[0].title, QStringLiteral("HouseRuleRefused|%1").arg(r.id));
        EXPECT_TRUE(link.sent[0].value.contains(QString::fromUtf8(r.mentions)))
            << link.sent[0].value.toStdString();
    }
    // Once the game runs the rules stand.
    st.StatusGameStart = true;
    link.clear();
    run(eng.HouseRule(1, "Salary=100"));
    EXPECT_EQ(st.houseRules.salary, 200);
    EXPECT_TRUE(link.sent[0].value.contains(QStringLiteral("лобби")));
}

TEST(HouseRulesRecord, TextRoundTripAndTheLengthOfTheGame)
{
    HouseRules r;
    EXPECT_TRUE(r.plain());
    EXPECT_EQ(r.text(), "StartMoney=1500|Salary=200|FreeParkingJackpot=0|AuctionDeclined=0|"
                        "BankruptcyToCreditor=0|GameRounds=0|GameMinutes=0|GameUntil=0");
    EXPECT_FALSE(r.set("GameRounds", "10"));
    EXPECT_FALSE(r.set("GameMinutes", "45")); // one length at a time: minutes replace rounds
    EXPECT_EQ(r.limit, HouseRules::Limit::Minutes);
    EXPECT_EQ(r.value("GameRounds"), "0");
    EXPECT_FALSE(r.set("GameRounds", "0")); // removing the other length leaves this one
    EXPECT_EQ(r.limit, HouseRules::Limit::Minutes);
    EXPECT_FALSE(r.set("GameMinutes", "0"));
    EXPECT_EQ(r.limit, HouseRules::Limit::None);
    EXPECT_FALSE(r.set("AuctionDeclined", "True"));
    const auto back = HouseRules::fromText(r.text());
    ASSERT_TRUE(std::holds_alternative<HouseRules>(back));
    EXPECT_EQ(std::get<HouseRules>(back), r);
    EXPECT_TRUE(std::holds_alternative<QString>(HouseRules::fromText("Salary=1|GameRounds=2000")));
    for (const QString &key : HouseRules::keys())
        EXPECT_FALSE(HouseRules::explanation(key).isEmpty()) << key.toStdString();
}

} // namespace
} // namespace estatica::test
