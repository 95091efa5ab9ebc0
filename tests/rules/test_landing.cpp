// Landing on each kind of field, rents and taxes.
#include "rulesfixture.h"

namespace estatica::test {
namespace {

using Landing = RulesTest;

// Owning the whole group doubles the rent at level 0, from 16 to 32, but adds nothing once a house
// stands: level 1 costs 106 and the hotel 506 with the group complete. Each case walks 2 + 4 from
// the start field onto field 6.
TEST_F(Landing, StreetRentByLevelWithTheGroupBonusOnlyWithoutHouses)
{
    struct Case {
        int level;
        bool wholeGroup;
        int rent;
    };
    // Position 6 of group 2 (6, 8, 9): LevelEmpty 16, Level1..4 106..406, hotel 506.
    const QList<Case> cases{{0, false, 16}, {0, true, 32},   {1, true, 106}, {2, false, 206},
                            {3, true, 306}, {4, false, 406}, {5, true, 506}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " whole " << c.wholeGroup);
        startGame(2);
        // The rest of the group goes to player 2 before field 6 does, and AllZOne on field 6 then
        // has to show the group as complete.
        if (c.wholeGroup) {
            own(8, 2);
            own(9, 2);
        }
        own(6, 2, c.level);
        EXPECT_EQ(st.pos(6).AllZOne, c.wholeGroup);
        throws({{2, 4}});
        run(eng.Brosok(1, "Peredv"));
        EXPECT_EQ(money(1), 1500 - c.rent);
        EXPECT_EQ(money(2), 1500 + c.rent);
        ASSERT_EQ(pres.announcements.size(), 1);
        EXPECT_EQ(pres.announcements[0].kind, TStatus::Renta);
        EXPECT_EQ(pres.announcements[0].title, s("Рента"));
        EXPECT_EQ(pres.announcements[0].text,
                  s("Аня Вы остановились на улице пренадлежащей Борис, оплатите ренту в сумме ") +
                      QString::number(c.rent) + "$");
        EXPECT_EQ(pres.announcements[0].picture, 4);
        const QString pay = QStringLiteral("Money|1=-%1").arg(c.rent);
        const QString get = QStringLiteral("Money|2=%1").arg(c.rent);
        // The order counts too: the payer is debited before the owner is credited, and NextTurnOk
        // follows once both sides are settled.
        EXPECT_EQ(sent(), (QStringList{"WaitPlayer=2", "BrosokOk=1", pay, get, "NextTurnOk=1",
                                       "OutWaitPlayer=111"}));
    }
}

// The rent doubles with each station the owner holds, and TekLevel of a station carries that
// number instead of a building level. With three stations field 5 shows 3 and costs 100, even
// though it was the first one bought.
TEST_F(Landing, StationRentByTheNumberTheOwnerHolds)
{
    const QList<std::pair<int, int>> cases{{1, 25}, {2, 50}, {3, 100}, {4, 200}};
    for (auto [count, rent] : cases) {
        SCOPED_TRACE(count);
        startGame(2);
        const int stations[] = {5, 15, 25, 35};
        for (int k = 0; k < count; ++k)
            own(stations[k], 2);
        EXPECT_EQ(st.pos(5).TekLevel, count);
        throws({{2, 3}});
        run(eng.Brosok(1, "Peredv"));
        EXPECT_EQ(money(1), 1500 - rent);
        EXPECT_EQ(money(2), 1500 + rent);
    }
}

// A rent equal to the balance is paid and leaves 0; with one dollar less it becomes a debt.
// Holding 15 against 16, the player keeps the whole 15 and the owner gets nothing yet.
TEST_F(Landing, RentWithExactlyTheSumIsPaidWithOneLessItIsADebt)
{
    startGame(2);
    own(6, 2);
    setMoney(1, 16);
    throws({{2, 4}});
    run(eng.Brosok(1, "Peredv"));
    EXPECT_EQ(money(1), 0);
    EXPECT_TRUE(wasSent("NextTurnOk=1"));

    startGame(2);
    own(6, 2);
    setMoney(1, 15);
    throws({{2, 4}});
    run(eng.Brosok(1, "Peredv"));
    EXPECT_EQ(money(1), 15);
    EXPECT_EQ(money(2), 1500);
    // Oplata names the payer, then the creditor and the sum: player 1 owes player 2 the 16.
    // NextTurnOk is absent because the turn may not end before the debt is paid.
    EXPECT_EQ(sent(),
              (QStringList{"WaitPlayer=2", "BrosokOk=1", "Oplata|1=2|16", "OutWaitPlayer=111"}));
}

// The rent stays 16, but 3 + 3 changes the messages around it: BrosokOk is missing and Double
// stands where NextTurnOk would, as another throw is due.
TEST_F(Landing, RentAfterADoubleSendsDoubleNotNextTurnOk)
{
    startGame(2);
    own(6, 2);
    throws({{3, 3}});
    run(eng.Brosok(1, "Peredv"));
    EXPECT_EQ(money(1), 1484);
    EXPECT_EQ(sent(), (QStringList{"WaitPlayer=2", "Money|1=-16", "Money|2=16", "Double=1",
                                   "OutWaitPlayer=111"}));
}

TEST_F(Landing, OwnOrMortgagedOrFreeProperty)
{
    startGame(2);
    own(6, 1);
    throws({{3, 3}});
    run(eng.Brosok(1, "Peredv"));
    EXPECT_EQ(sent(), (QStringList{"WaitPlayer=2", "Double=1", "OutWaitPlayer=111"}));
    EXPECT_TRUE(pres.ops.contains("showPosInfo 6"));

    startGame(2);
    own(6, 2);
    // The mortgage is written straight into the state. Player 2 still owns the field, yet the
    // landing brings neither an announcement nor a rent.
    st.pos(6).InZalog = true;
    CheckKvartal(st, 6, 2);
    throws({{2, 4}});
    run(eng.Brosok(1, "Peredv"));
    EXPECT_EQ(money(1), 1500);
    EXPECT_TRUE(pres.announcements.isEmpty());
    EXPECT_EQ(sent(),
              (QStringList{"WaitPlayer=2", "BrosokOk=1", "NextTurnOk=1", "OutWaitPlayer=111"}));

    startGame(2);
    throws({{3, 3}});
    run(eng.Brosok(1, "Peredv"));
    EXPECT_EQ(sent(), (QStringList{"WaitPlayer=2", "NedvijBuy|1=" + EncodeNedv(st.pos(6)),
                                   "Double=1", "OutWaitPlayer=111"}));
    const int panel = pres.ops.indexOf("showPosInfo 6");
    EXPECT_GE(panel, 0);
}

// The rent takes two calls. The move from 10 with 1 + 1 lands on 12 and sends RentaJkh; a second
// Brosok with "Renta" then throws 3 + 4 and charges 7 x 4 = 28, or 7 x 10 = 70 when the owner also
// holds field 28. With 69 in hand the 70 becomes a debt.
TEST_F(Landing, UtilityRentIsTheNewThrowTimesFourOrTen)
{
    struct Case {
        bool both;
        int money;
        QStringList after;
    };
    const QList<Case> cases{
        {false, 1500, {"Money|1=-28", "Money|2=28", "NextTurnOk=1"}},
        {true, 1500, {"Money|1=-70", "Money|2=70", "NextTurnOk=1"}},
        {true, 69, {"Oplata|1=2|70"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.money);
        startGame(2);
        own(12, 2);
        if (c.both)
            own(28, 2);
        setMoney(1, c.money);
        setPosition(1, 10);
        throws({{1, 1}, {3, 4}});
        run(eng.Brosok(1, "Peredv"));
        // The announcement names the factor and asks for a throw; no money moves yet.
        ASSERT_EQ(pres.announcements.size(), 1);
        EXPECT_TRUE(pres.announcements[0].text.endsWith(c.both ? " 10" : " 4"));
        EXPECT_EQ(sent(),
                  (QStringList{"WaitPlayer=2", "RentaJkh|1=1", "Double=1", "OutWaitPlayer=111"}));
        EXPECT_EQ(money(1), c.money);
        // What a state push tells him meanwhile.
        EXPECT_TRUE(eng.utilityThrowDue(1));
        EXPECT_FALSE(eng.utilityThrowDue(2));
        link.clear();
        // The double of the move is pending: the rent ends with DoubleBezPole.
        st.PlayerDouble = false;
        run(eng.Brosok(1, "Renta"));
        EXPECT_EQ(sent(), c.after);
        // The request is used up by the throw even when the rent ended as a debt, so a repeated
        // "Renta" cannot charge twice.
        EXPECT_FALSE(eng.utilityThrowDue(1));
        link.clear();
        run(eng.Brosok(1, "Renta")); // only once per request
        EXPECT_TRUE(sent().isEmpty());
    }
}

// The 3 + 4 thrown for the rent is no double, but it does not cancel the double of the move: the
// rent ends with DoubleBezPole instead of NextTurnOk.
TEST_F(Landing, UtilityRentAfterADoubleEndsWithDoubleBezPole)
{
    startGame(2);
    own(12, 2);
    setPosition(1, 10);
    throws({{1, 1}, {3, 4}});
    run(eng.Brosok(1, "Peredv"));
    link.clear();
    run(eng.Brosok(1, "Renta"));
    EXPECT_EQ(sent(), (QStringList{"Money|1=-28", "Money|2=28", "DoubleBezPole=1"}));
}

// The tax on field 4 is 200 and follows the same boundary as a rent. In the debt message the
// creditor 0 stands for the bank.
TEST_F(Landing, TaxWith200IsPaidWith199ItIsADebtToTheBank)
{
    startGame(2);
    setMoney(1, 200);
    throws({{1, 3}});
    run(eng.Brosok(1, "Peredv"));
    EXPECT_EQ(money(1), 0);
    EXPECT_EQ(sent(), (QStringList{"WaitPlayer=2", "BrosokOk=1", "Money|1=-200", "NextTurnOk=1",
                                   "OutWaitPlayer=111"}));
    startGame(2);
    setMoney(1, 199);
    throws({{1, 3}});
    run(eng.Brosok(1, "Peredv"));
    EXPECT_EQ(money(1), 199);
    EXPECT_EQ(sent(),
              (QStringList{"WaitPlayer=2", "BrosokOk=1", "Oplata|1=0|200", "OutWaitPlayer=111"}));
}

// The board has 40 fields, so 34 + 6 ends on 0, the start, and earns 200. The other cases reach 10
// and 20. A double is answered with a DoubleBezPole message before Double, a plain throw with
// BrosokOk and NextTurnOk.
TEST_F(Landing, StartPrisonAndParkingWithAndWithoutADouble)
{
    struct Case {
        int from;
        std::pair<int, int> cube;
        QStringList field;
    };
    const QList<Case> cases{
        {34, {3, 3}, {"Money|1=200", "DoubleBezPole=1", "Double=1"}},
        {4, {3, 3}, {"DoubleBezPole=1", "Double=1"}},
        {14, {3, 3}, {"DoubleBezPole|1=1", "Double=1"}},
        {6, {1, 3}, {"BrosokOk=1", "NextTurnOk=1"}},
        {15, {2, 3}, {"BrosokOk=1", "NextTurnOk=1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        startGame(2);
        setPosition(1, c.from);
        throws({c.cube});
        run(eng.Brosok(1, "Peredv"));
        EXPECT_EQ(sent(), QStringList{"WaitPlayer=2"} + c.field + QStringList{"OutWaitPlayer=111"});
    }
}

// From 24 a 3 + 3 reaches field 30. The arrest overrides the double: no Double is sent, the
// permission to throw is withdrawn, and NextTurnOk lets the turn end at once.
TEST_F(Landing, ADoubleOntoGoToPrisonArrestsAndEndsTheThrowing)
{
    startGame(2);
    setPosition(1, 24);
    throws({{3, 3}});
    run(eng.Brosok(1, "Peredv"));
    ASSERT_EQ(pres.announcements.size(), 1);
    EXPECT_EQ(pres.announcements[0].kind, TStatus::YouInPrison);
    EXPECT_EQ(pres.announcements[0].title, s("Упс!!!!!"));
    EXPECT_EQ(pres.announcements[0].text,
              s("Аня Вас арестовали за вождение в нетрезвом виде, отправляйтесь в тюрьму!!!"));
    EXPECT_TRUE(st.CurrentPlayer.Prison);
    EXPECT_EQ(st.CurrentPlayer.Position, 30); // kept until leaving
    // A prisoner is not invited to throw again.
    EXPECT_EQ(sent(),
              (QStringList{"WaitPlayer=2", "InPrison=1", "NextTurnOk=1", "OutWaitPlayer=111"}));
    EXPECT_FALSE(st.player(1).brosok);
    link.clear();
    run(eng.Brosok(1, "Peredv"));
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(Landing, CardFieldsDrawFromTheirDeck)
{
    startGame(2);
    QSet<int> treasury, chance;
    // Cards 1 to 16 are the treasury and 17 to 32 the chance deck. With 400 even draws the odds of
    // missing a given card are about 6 in a million million, so a set smaller than 16 points to a
    // wrong range.
    for (int i = 0; i < 400; ++i) {
        const int t = dice.uniform(1, 16);
        const int c = dice.uniform(17, 32);
        treasury.insert(t);
        chance.insert(c);
    }
    EXPECT_EQ(treasury.size(), 16);
    EXPECT_EQ(chance.size(), 16);
    for (int field : {2, 17, 33, 7, 22, 36}) {
        SCOPED_TRACE(field);
        startGame(2);
        // Starts two fields short of the target, so that 1 + 1 lands on it: field 17 is reached
        // from 15, field 2 from 0.
        setPosition(1, field - 2 < 0 ? 38 + field : field - 2);
        throws({{1, 1}});
        setMoney(1, 5000);
        run(eng.Brosok(1, "Peredv"));
        // The card is not scripted, so the checks have to hold for whichever is drawn. Its effect
        // may show further announcements, hence at least one.
        ASSERT_GE(pres.announcements.size(), 1);
        const auto &a = pres.announcements[0];
        EXPECT_EQ(a.kind, TStatus::Card);
        const bool isTreasury = field == 2 || field == 17 || field == 33;
        EXPECT_EQ(a.title, isTreasury ? s("Казна") : s("Шанс"));
        EXPECT_EQ(a.cardNumber >= 1 && a.cardNumber <= 16, isTreasury);
        EXPECT_TRUE(
            pres.ops.contains(QStringLiteral("cardFlight %1 %2").arg(a.cardNumber).arg(field)));
    }
}

TEST_F(Landing, EncodedPositionText)
{
    TNedv n;
    n.name = s("Улица Затонская");
    n.typeNedv = kStreet;
    n.Cost = 60;
    n.TekLevel = -1;
    n.AllZOne = true;
    n.InZalog = false;
    n.Pole = 1;
    n.LevelEmpty = 2;
    n.Kvartal = 1;
    n.StreetCount = 2;
    n.SobstvennikId = 3;
    // Each of the 20 values ends with a line break, so the split gives a 21st, empty piece. The
    // values carry no names and are told apart by position alone; the owner id 3, for instance, is
    // the eighteenth. Fields not set above still take their place, as 0 or -1, so adding or moving
    // one shifts whatever follows.
    const QStringList lines = EncodeNedv(n).split("\r\n");
    ASSERT_EQ(lines.size(), 21);
    EXPECT_EQ(lines.last(), "");
    EXPECT_EQ(lines.mid(0, 20), (QStringList{s("Улица Затонская"),
                                             "street",
                                             "60",
                                             "0",
                                             "0",
                                             "1",
                                             "0",
                                             "-1",
                                             "2",
                                             "0",
                                             "0",
                                             "0",
                                             "0",
                                             "0",
                                             "-1",
                                             "0",
                                             "0",
                                             "3",
                                             "1",
                                             "2"}));
}

} // namespace
} // namespace estatica::test
