// The state push of one player: the messages in their order and values, for
// the plain case and for each part that only some players have.
#include "positiontext.h"
#include "recordinglink.h"
#include "savedgames.h"
#include "statepush.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace estatica;
using namespace estatica::test;

namespace {

class StatePush : public ::testing::Test {
protected:
    GameState s = gameInTheMiddle();
    RecordingLink link;
    QStringList push(int id)
    {
        link.clear();
        SendDataToId(s, link, id);
        return link.lines();
    }
    static QStringList obmenPlayers(const QString &flags)
    {
        const QStringList names{"Аня", "Борис Ёлкин", "Вера", "Глеб"};
        QStringList out;
        for (int k = 1; k <= 4; ++k)
            out << QStringLiteral("AddObmenPlayer|%1=%2|%3")
                       .arg(k)
                       .arg(names[k - 1])
                       .arg(flags[k - 1] == 'T' ? "True" : "False");
        return out;
    }
};

TEST_F(StatePush, APlayerWithNothingGetsTheShortSequence)
{
    // Вера (3) without her utility, her prison and her trade.
    s.pos(12).SobstvennikId = 0;
    s.pos(12).TekLevel = -1;
    s.player(3).Prison = false;
    s.player(3).PrisonNumber = 0;
    s.player(3).inObmen = false;
    s.player(3).Money = 1500;
    s.player(3).Error = 100;
    EXPECT_EQ(push(3), QStringList({"idChoise|3=Вера", "PlayerName|3=Вера", "PlayerFigure|3=5",
                                    "Money|3=0", "StartGameId=3", "NoTurn=3", "TurnOf|3=1"}) +
                           obmenPlayers("TTTT"));
    // The controller counts as present again.
    EXPECT_TRUE(s.player(3).InNetwork);
    EXPECT_EQ(s.player(3).Error, 0);
}

TEST_F(StatePush, EveryPartInItsPlace)
{
    // Глеб (4): in prison with a card, in an auction of another's lot; bankrupt Борис.
    s.player(2).inGame = false;
    s.player(4).inAuktion = true;
    s.LotAuktion = 3; // player 1's street
    s.pos(39).SobstvennikId = 4;
    s.pos(39).TekLevel = 0;
    const QStringList lines = push(4);
    EXPECT_EQ(lines, QStringList({"idChoise|4=Глеб", "PlayerName|4=Глеб", "PlayerFigure|4=6",
                                  "Money|4=-148", "InPrison=4", "AddPrison|4=PrisonCard",
                                  "AddLot|4=" + EncodeNedv(s.pos(39)), "NoTurn=4", "TurnOf|4=1",
                                  "StartAuktion|true=" + s.pos(3).name}) +
                         obmenPlayers("TFTT"));
    // His own lot: he may not bid.
    s.LotAuktion = 39;
    EXPECT_TRUE(push(4).contains("StartAuktion|false=" + s.pos(39).name));
}

TEST_F(StatePush, TheActivePlayerOnAFreeStreetMayBuyIt)
{
    // Аня (1) on her turn, the dice thrown, standing on free street 6; in a trade.
    s.player(1).Position = 6;
    s.player(1).brosok = false;
    const QStringList lines = push(1);
    const QStringList lots{"AddLot|1=" + EncodeNedv(s.pos(1)), "AddLot|1=" + EncodeNedv(s.pos(3))};
    QStringList expected{"idChoise|1=Аня", "PlayerName|1=Аня", "PlayerFigure|1=3", "Money|1=-37",
                         "StartGameId=1"};
    expected << lots << "NedvijBuy|1=" + EncodeNedv(s.pos(6)) << "Active=1"
             << "TurnOf|1=1" << obmenPlayers("TTTT") << "ObmenOk|1=1";
    EXPECT_EQ(lines, expected);
    // On an owned field: throw still to come, or the turn may end.
    s.player(1).Position = 3;
    s.player(1).brosok = true;
    EXPECT_TRUE(push(1).contains("Active=1"));
    s.player(1).brosok = false;
    const QStringList after = push(1);
    EXPECT_TRUE(after.contains("NextTurnOk=1"));
    EXPECT_FALSE(after.contains("Active=1"));
}

// Only a free property is offered: the player on turn who stands on a field that cannot be
// bought is told what his turn allows, and no purchase.
TEST_F(StatePush, NoPurchaseOfferOnAFieldThatIsNoProperty)
{
    const std::pair<int, const char *> fields[] = {{0, "start"},   {2, "treasury"}, {4, "tax"},
                                                   {7, "chance"},  {10, "prison"},  {20, "parking"},
                                                   {30, "arrest"}, {38, "tax"}};
    for (const auto &[pos, what] : fields) {
        SCOPED_TRACE(what);
        ASSERT_EQ(s.pos(pos).SobstvennikId, 0);
        s.player(1).Position = pos;
        s.player(1).brosok = false;
        QStringList lines = push(1);
        EXPECT_TRUE(lines.filter(QRegularExpression("^NedvijBuy")).isEmpty());
        EXPECT_TRUE(lines.contains("NextTurnOk=1"));
        EXPECT_FALSE(lines.contains("Active=1"));
        s.player(1).brosok = true;
        lines = push(1);
        EXPECT_TRUE(lines.filter(QRegularExpression("^NedvijBuy")).isEmpty());
        EXPECT_TRUE(lines.contains("Active=1"));
    }
}

// A player who landed on another's utility owes its throw before the turn may end: a push
// then tells the throw ("RentaJkh"), not "NextTurnOk", which would offer an end of the turn
// the table refuses.
TEST_F(StatePush, AUtilityThrowDueIsToldInPlaceOfTheEndOfTheTurn)
{
    s.player(1).Position = 12; // Вера's utility
    s.player(1).brosok = false;
    link.clear();
    SendDataToId(s, link, 1, true);
    const QStringList lines = link.lines();
    EXPECT_TRUE(lines.contains("RentaJkh|1=1"));
    EXPECT_FALSE(lines.contains("NextTurnOk=1"));
    EXPECT_FALSE(lines.contains("Active=1"));
    EXPECT_TRUE(push(1).contains("NextTurnOk=1")) << "without the throw due";
    // After a double: the utility's throw, then the double's.
    s.player(1).brosok = true;
    link.clear();
    SendDataToId(s, link, 1, true);
    const QStringList both = link.lines();
    EXPECT_LT(both.indexOf("RentaJkh|1=1"), both.indexOf("Active=1"));
    EXPECT_GE(both.indexOf("RentaJkh|1=1"), 0);
}

// Whose turn it is reaches every claimant, on turn or not; nobody is named while the turn
// passes on.
TEST_F(StatePush, TellsWhoseTurnItIs)
{
    s.player(1).inTurn = false;
    s.player(3).inTurn = true;
    s.CurrentPlayer = s.player(3);
    for (int id : {1, 2, 3, 4}) {
        const QStringList lines = push(id);
        EXPECT_EQ(lines.filter(QRegularExpression("^TurnOf")),
                  QStringList{QStringLiteral("TurnOf|%1=3").arg(id)});
    }
    s.player(3).inTurn = false;
    EXPECT_TRUE(push(2).filter(QRegularExpression("^TurnOf")).isEmpty());
}

TEST_F(StatePush, NothingForAnIdThatIsNoPlayer)
{
    EXPECT_TRUE(push(5).isEmpty());
    EXPECT_TRUE(push(0).isEmpty());
}

TEST(EncodeNedvFlags, CompleteGroupAndMortgage)
{
    TNedv n;
    n.AllZOne = true;
    n.InZalog = false;
    const QStringList lines = EncodeNedv(n).split("\r\n");
    ASSERT_EQ(lines.size(), 21); // 20 lines, each ended by CR LF
    EXPECT_EQ(lines[14], "-1");
    EXPECT_EQ(lines[16], "0");
}

} // namespace
