// Other controllers' messages arriving while a step of the current player waits.
#include "rulesfixture.h"

#include <QRegularExpression>

namespace estatica::test {
namespace {

using Interleaving = RulesTest;

// Runs the clock until `ms` of virtual time have passed, letting due steps resume.
void advanceTo(VirtualClock &clock, qint64 ms)
{
    clock.advance(ms - clock.nowMs());
    QCoreApplication::processEvents();
}

TEST_F(Interleaving, ABalanceChangeOfAnotherPlayerDuringTheWalk)
{
    startGame(2);
    own(6, 2);
    throws({{2, 4}});
    auto walk = eng.Brosok(1, "Peredv");
    advanceTo(clock, clock.nowMs() + 2200 + 400 * 3); // rolled, three hops made
    EXPECT_TRUE(st.TokenMoving);
    run(eng.MoneyChange(2, "-100"));
    EXPECT_TRUE(checkConsistency(st).isEmpty());
    run(std::move(walk));
    EXPECT_EQ(money(2), 1500 - 100 + 16);
    EXPECT_EQ(money(1), 1500 - 16);
    EXPECT_FALSE(st.TokenMoving);
}

TEST_F(Interleaving, TheGameEndingDuringTheWalkStopsIt)
{
    startGame(2);
    throws({{2, 4}});
    auto walk = eng.Brosok(1, "Peredv");
    advanceTo(clock, clock.nowMs() + 2200 + 400);
    run(eng.Bankrot(2));
    EXPECT_TRUE(st.GameOver);
    run(std::move(walk));
    EXPECT_FALSE(st.TokenMoving);
    EXPECT_FALSE(wasSent("OutWaitPlayer=111"));
    EXPECT_FALSE(link.lines().join(' ').contains("NedvijBuy"));
}

TEST_F(Interleaving, AnAuctionWinDuringARentAnnouncementWaitsForIt)
{
    startGame(3);
    own(6, 2);
    own(21, 3);
    st.Pobeditel = 3;
    st.LotAuktion = 21;
    throws({{2, 4}});
    auto walk = eng.Brosok(1, "Peredv");
    advanceTo(clock, clock.nowMs() + 2200 + 6 * 400 + 150 + 1000); // the rent shows
    auto win = eng.Soob(TStatus::Winer, 21);
    run(std::move(walk));
    run(std::move(win));
    ASSERT_EQ(pres.announcements.size(), 2);
    EXPECT_EQ(pres.announcements[0].kind, TStatus::Renta);
    EXPECT_EQ(pres.announcements[1].kind, TStatus::Winer);
    const qsizetype rentDone = pres.ops.indexOf(QRegularExpression("^done soob 4 .*"));
    const qsizetype winShown = pres.ops.indexOf(QRegularExpression("^soob 5 .*"));
    EXPECT_LT(rentDone, winShown);
}

// After a double the player throws again; an "EndTurn" while that throw's token walks (even
// after a stray "NextTurnOk", which another player's debt payment sends) is refused, and the
// landing's purchase offer stands.
TEST_F(Interleaving, EndTurnDuringTheExtraThrowsWalkIsRefusedAndTheLandingStands)
{
    startGame(2);
    throws({{3, 3}, {1, 2}});
    run(eng.Brosok(1, "Peredv"));
    ASSERT_TRUE(wasSent("Double=1"));
    link.clear();
    auto walk = eng.Brosok(1, "Peredv");
    advanceTo(clock, clock.nowMs() + 2200 + 400 + 100); // the dice have rolled, one hop done
    ASSERT_TRUE(st.TokenMoving);
    run(eng.OplataDolga(2, "0|10"));
    EXPECT_TRUE(wasSent("NextTurnOk=1"));
    run(eng.EndTurn(1));
    EXPECT_EQ(st.CurrentPlayer.id, 1);
    EXPECT_FALSE(wasSent("Active=2"));
    run(std::move(walk));
    EXPECT_EQ(st.CurrentPlayer.Position, 9);
    EXPECT_TRUE(wasSent("NedvijBuy|1=" + EncodeNedv(st.pos(9))));
    EXPECT_TRUE(st.player(1).inTurn);
    // Once the landing is done the turn may end.
    run(eng.EndTurn(1));
    EXPECT_EQ(st.CurrentPlayer.id, 2);
}

TEST_F(Interleaving, EndTurnDuringTheTurnAnnouncementIsIgnored)
{
    startGame(3);
    stepsDone();
    auto turn = eng.EndTurn(1);
    advanceTo(clock, clock.nowMs() + 500);
    // Player 1 is still current while player 2's turn is announced; a second order does nothing.
    run(eng.EndTurn(1));
    run(std::move(turn));
    EXPECT_EQ(st.CurrentPlayer.id, 2);
    EXPECT_EQ(sent(), QStringList{"Active=2"});
}

TEST_F(Interleaving, AWaitingTurnAnnouncementOfAPlayerWhoWentBankruptIsNotShown)
{
    startGame(4);
    stepsDone();
    auto out4 = eng.Bankrot(4); // its announcement shows at once
    auto turn = eng.EndTurn(1); // player 2's turn waits for the overlay
    advanceTo(clock, clock.nowMs() + 1000);
    auto out2 = eng.Bankrot(2); // player 2 leaves while his turn is waiting
    run(std::move(out4));
    run(std::move(turn));
    run(std::move(out2));
    EXPECT_EQ(st.CurrentPlayer.id, 3);
    QStringList shown;
    for (const auto &a : pres.announcements)
        shown << QString::number(int(a.kind)) + " " + a.title;
    EXPECT_EQ(shown,
              (QStringList{s("6 Глеб Вы банкрот!!!"), s("6 Борис Вы банкрот!!!"), s("7 Вера")}));
    EXPECT_EQ(sent(), QStringList{"Active=3"});
}

TEST_F(Interleaving, ARentAnnouncementThatWaitedPastTheGamesEndIsNotShown)
{
    startGame(2);
    own(6, 2);
    setPosition(1, 6);
    auto out2 = eng.Bankrot(2);              // shows at once and ends the game
    auto rent = eng.Soob(TStatus::Renta, 6); // waits for the overlay
    run(std::move(out2));
    run(std::move(rent));
    ASSERT_EQ(pres.announcements.size(), 1);
    EXPECT_EQ(pres.announcements[0].kind, TStatus::Bankrot);
    EXPECT_EQ(money(1), 1500);
}

} // namespace
} // namespace estatica::test
