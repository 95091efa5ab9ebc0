// Prison: arrest, the cells, tries, the fine and the card.
#include "rulesfixture.h"

namespace estatica::test {
namespace {

using Prison = RulesTest;

// Cells are numbered from 0 without gaps. Players 1 and 2 get cells 0 and 1; when player 1 leaves,
// player 2 slides down to 0, and player 3, arrested later, takes 1 again. The next free cell is
// thus equal to inPrisonCount.
TEST_F(Prison, ArrestTakesTheNextCellAndTheCellsCloseUpWhenOneLeaves)
{
    startGame(3);
    for (int id : {1, 2}) {
        makeCurrent(id);
        run(eng.InPrison());
        // The second round expects player 2's messages alone, so makeCurrent has to leave the
        // message record empty.
        EXPECT_EQ(sent(), (QStringList{QStringLiteral("InPrison=%1").arg(id),
                                       QStringLiteral("NextTurnOk=%1").arg(id)}));
    }
    EXPECT_EQ(st.player(1).PrisonNumber, 0);
    EXPECT_EQ(st.player(2).PrisonNumber, 1);
    EXPECT_EQ(st.inPrisonCount, 2);
    EXPECT_TRUE(pres.ops.contains("toPrison 2 1"));
    run(eng.EndTurn(2)); // write player 2 back
    makeCurrent(1);
    run(eng.GoOutOfPrison(1, "50"));
    EXPECT_EQ(sent(), (QStringList{"Money|1=-50", "OutPrison=1"}));
    EXPECT_FALSE(st.player(1).Prison);
    EXPECT_EQ(st.player(1).Position, 10);
    EXPECT_EQ(st.player(2).PrisonNumber, 0);
    EXPECT_EQ(st.inPrisonCount, 1);
    EXPECT_TRUE(pres.ops.contains("outOfPrison 1 0"));
    // The token comes to the front of the board before it moves onto field 10.
    EXPECT_GE(pres.ops.indexOf("front 1"), 0);
    EXPECT_LT(pres.ops.indexOf("front 1"), pres.ops.indexOf("outOfPrison 1 0"));
    EXPECT_TRUE(pres.ops.contains("prisonSlide 2 0"));
    makeCurrent(3);
    run(eng.InPrison());
    EXPECT_EQ(st.player(3).PrisonNumber, 1);
    EXPECT_TRUE(pres.ops.contains("toPrison 3 1"));
}

// PrisonCount is already 1 after the arrest, so the failed tries bring it to 2, 3 and 4. The next
// throw, 5 + 6, is no double but frees him all the same. He walks from the prison field 10, not
// from the kept position 30, and 10 + 11 gives 21.
TEST_F(Prison, ThreeFailedTriesThenTheFourthFreesWhateverTheDiceShow)
{
    startGame(2);
    setPosition(1, 30);
    run(eng.InPrison());
    EXPECT_EQ(st.CurrentPlayer.Position, 30);
    throws({{1, 2}, {2, 3}, {3, 4}, {5, 6}});
    for (int tries = 2; tries <= 4; ++tries) {
        link.clear();
        run(eng.Brosok(1, "Prison"));
        EXPECT_EQ(sent(), QStringList{"NextTurnOk=1"});
        EXPECT_EQ(st.CurrentPlayer.PrisonCount, tries);
        EXPECT_TRUE(st.CurrentPlayer.Prison);
    }
    link.clear();
    run(eng.Brosok(1, "Prison"));
    EXPECT_FALSE(st.CurrentPlayer.Prison);
    EXPECT_EQ(st.CurrentPlayer.PrisonCount, 0);
    EXPECT_EQ(st.CurrentPlayer.Position, 21);
    EXPECT_EQ(sent().mid(0, 3), (QStringList{"WaitPlayer=2", "OutPrison=1", "OutPrison=1"}));
    EXPECT_TRUE(wasSent("NedvijBuy|1=" + EncodeNedv(st.pos(21))));
    EXPECT_EQ(st.inPrisonCount, 0);
}

// The double opens the cell and moves him 4 fields from 10 to 14, but it is used up by that:
// PlayerDouble stays false, no Double is sent, and a further throw is refused.
TEST_F(Prison, ADoubleOnTheFirstTryFreesAndMovesWithoutAnotherThrow)
{
    startGame(2);
    run(eng.InPrison());
    throws({{2, 2}});
    link.clear();
    run(eng.Brosok(1, "Prison"));
    EXPECT_EQ(st.CurrentPlayer.Position, 14);
    EXPECT_EQ(sent(), (QStringList{"WaitPlayer=2", "OutPrison=1", "OutPrison=1",
                                   "NedvijBuy|1=" + EncodeNedv(st.pos(14)), "OutWaitPlayer=111"}));
    EXPECT_FALSE(st.PlayerDouble);
    link.clear();
    run(eng.Brosok(1, "Peredv"));
    EXPECT_TRUE(sent().isEmpty());
}

// The fine is taken without looking at the balance: 30 - 50 leaves -20, in the player's entry and
// in the working copy alike.
TEST_F(Prison, TheFineMayLeaveTheBalanceNegativeAndACardMayBeUsedWithNoneHeld)
{
    startGame(2);
    setMoney(1, 30);
    run(eng.InPrison());
    link.clear();
    run(eng.GoOutOfPrison(1, "50"));
    EXPECT_EQ(money(1), -20);
    EXPECT_EQ(st.CurrentPlayer.Money, -20);
    EXPECT_EQ(sent(), (QStringList{"Money|1=-50", "OutPrison=1"}));
    // Freed by paying, the player throws normally from field 10.
    throws({{1, 2}});
    run(eng.Brosok(1, "Peredv"));
    EXPECT_EQ(st.CurrentPlayer.Position, 13);

    startGame(2);
    run(eng.InPrison());
    // The arrest already allowed the turn to end. Player 2 has not thrown, so stepsDone is needed
    // before his EndTurn is accepted and the turn comes back to the prisoner.
    run(eng.EndTurn(1));
    stepsDone();
    run(eng.EndTurn(2)); // the prisoner's next turn
    link.clear();
    run(eng.GoOutOfPrison(1, "card"));
    EXPECT_EQ(st.CurrentPlayer.CardOutPrison, 0); // never below zero
    EXPECT_EQ(st.player(1).CardOutPrison, 0);
    EXPECT_EQ(sent(), QStringList{"OutPrison=1"});
    // Freed by paying or a card the player then throws normally from field 10.
    throws({{1, 2}});
    run(eng.Brosok(1, "Peredv"));
    EXPECT_EQ(st.CurrentPlayer.Position, 13);
}

// Player 2 is neither current nor in prison, so both ways out are refused for him, and player 1
// must not be freed in his place.
TEST_F(Prison, OnlyTheCurrentPrisonerMayLeave)
{
    startGame(2);
    run(eng.InPrison());
    link.clear();
    run(eng.GoOutOfPrison(2, "50"));
    run(eng.Brosok(2, "Prison"));
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(st.CurrentPlayer.Prison);
}

} // namespace
} // namespace estatica::test
