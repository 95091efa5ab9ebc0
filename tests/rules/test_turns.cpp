// Turn cycle, dice and movement, money and debts.
#include "rulesfixture.h"

namespace estatica::test {
namespace {

using Turns = RulesTest;

// The entry is reset first, so nothing of an earlier game stays in it. Money and colour are left
// at the defaults of TPlayer; the tests expect StartGame to settle them.
void seatIn(GameState &st, int id, const QString &name)
{
    TPlayer &p = st.player(id);
    p = TPlayer{};
    p.id = id;
    p.name = name;
    p.inGame = true;
}

// Seats the players by hand and runs the real StartGame, so that its own messages can be checked.
// Both players are listed before StartGame, and Active comes last.
TEST_F(Turns, StartGameAnnouncesPlayersAndGivesPlayerOneTheTurnWithoutAnnouncement)
{
    st.reset();
    fillFixtureBoard(st);
    st.PlayersCount = 2;
    seatIn(st, 1, s("Аня"));
    seatIn(st, 2, s("Борис"));
    st.StatusGameStart = true;
    run(eng.StartGame());
    EXPECT_EQ(sent(), (QStringList{s("AddObmenPlayer|1=Аня|-1"), s("AddObmenPlayer|2=Борис|-1"),
                                   "StartGame=1", "Active=1"}));
    EXPECT_TRUE(pres.announcements.isEmpty());
    EXPECT_EQ(st.CurrentPlayer.id, 1);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(money(i), 1500);
        EXPECT_EQ(st.player(i).Color, kPlayerColors[i - 1]);
        EXPECT_TRUE(st.player(i).inGame);
    }
    EXPECT_TRUE(st.player(1).inTurn && st.player(1).brosok);
    EXPECT_FALSE(st.player(2).inTurn);
    EXPECT_EQ(pres.ops.first(), "fadeOutLobby");
    // The lobby's fade is the one step that takes virtual time; a turn announcement would have
    // moved the clock further.
    EXPECT_EQ(clock.nowMs(), ScreensPort::kLobbyFadeMs);
}

// A single player is not enough for a game: the lobby still fades, but no message goes out and the
// current id stays 0.
TEST_F(Turns, StartGameWithOnePlayerHidesTheLobbyAndStartsNothing)
{
    st.reset();
    st.PlayersCount = 1;
    seatIn(st, 1, s("Аня"));
    st.StatusGameStart = true;
    run(eng.StartGame());
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(pres.ops.contains("fadeOutLobby"));
    EXPECT_FALSE(st.player(1).inTurn);
    EXPECT_EQ(st.CurrentPlayer.id, 0);
}

// The turn goes to the next higher id, wraps round after the last one and skips players who are
// out. With four players and 2 and 3 out, 1 is followed by 4, and 4 of a full table by 1.
TEST_F(Turns, EndTurnPassesToTheNextPlayerInGameWithTurnAnnouncement)
{
    struct Case {
        int players;
        QList<int> bankrupt;
        int current;
        int next;
    };
    const QList<Case> cases{
        {3, {2}, 3, 1}, {3, {2}, 1, 3}, {3, {1}, 3, 2}, {4, {}, 4, 1}, {4, {2, 3}, 1, 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "current " << c.current << " of " << c.players);
        startGame(c.players);
        for (int b : c.bankrupt)
            st.player(b).inGame = false;
        makeCurrent(c.current);
        // Nobody has thrown in this test, and without this EndTurn would be refused.
        stepsDone();
        run(eng.EndTurn(c.current));
        EXPECT_EQ(st.CurrentPlayer.id, c.next);
        ASSERT_EQ(pres.announcements.size(), 1);
        EXPECT_EQ(pres.announcements[0].kind, TStatus::Turn);
        EXPECT_EQ(pres.announcements[0].title, st.player(c.next).name);
        EXPECT_EQ(pres.announcements[0].text, s("Ваш ход!!!"));
        EXPECT_EQ(pres.announcements[0].figureId, c.next);
        EXPECT_EQ(sent(), QStringList{QStringLiteral("Active=%1").arg(c.next)});
        EXPECT_TRUE(st.player(c.next).inTurn && st.player(c.next).brosok);
        EXPECT_FALSE(st.player(c.current).inTurn);
    }
}

// The switch of the current player comes after the announcement, not before it. At 1000 of its
// 1850 ms player 1 still holds the turn; when the task is run to its end, player 2 does.
TEST_F(Turns, TheTurnAnnouncementRunsWhileThePreviousPlayerIsStillCurrent)
{
    startGame(2);
    stepsDone();
    auto task = eng.EndTurn(1);
    // The turn announcement holds 0.75 s: 1.85 s in all.
    clock.advance(1000);
    QCoreApplication::processEvents();
    EXPECT_EQ(st.CurrentPlayer.id, 1);
    run(std::move(task));
    EXPECT_EQ(st.CurrentPlayer.id, 2);
    // The lobby fade and one announcement account for all the time passed, so the change of player
    // adds no wait of its own.
    EXPECT_EQ(clock.nowMs(),
              ScreensPort::kLobbyFadeMs + Presentation::announcementMs(TStatus::Turn));
}

// Player 1 is seated but not current, and ids 0 and 9 belong to nobody in a game of three.
TEST_F(Turns, EndTurnFromAnotherPlayerIsIgnored)
{
    startGame(3);
    makeCurrent(3);
    run(eng.EndTurn(1));
    run(eng.EndTurn(0));
    run(eng.EndTurn(9));
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(st.CurrentPlayer.id, 3);
}

// During a turn the player exists twice, as the working copy CurrentPlayer and as his entry in the
// table. EndTurn writes the copy back, yet Error and InNetwork are changed in the entry alone
// here, so copying every field over it would lose them.
TEST_F(Turns, EndTurnWritesTheWorkingCopyBackAndKeepsTheEntrysConnectionFields)
{
    startGame(2);
    run(eng.MoneyChange(1, "-300"));
    st.player(1).Error = 100; // the heartbeat dropped the controller during the turn
    st.player(1).InNetwork = false;
    stepsDone();
    run(eng.EndTurn(1));
    EXPECT_EQ(st.CurrentPlayer.id, 2);
    // The working copy's balance does come back: 1500 - 300.
    EXPECT_EQ(money(1), 1200);
    EXPECT_EQ(st.player(1).Error, 100);
    EXPECT_FALSE(st.player(1).InNetwork);
}

// With one player left the game ends at once: the winner is shown and a timer of 10 s of virtual
// time starts. No message goes out until it fires, closes the winner screen and sends MenuVisible.
TEST_F(Turns, BankruptcyOfTheCurrentPlayerWithTwoPlayersEndsTheGame)
{
    startGame(2);
    makeCurrent(2);
    run(eng.Bankrot(2));
    EXPECT_TRUE(st.GameOver);
    ASSERT_EQ(pres.announcements.size(), 1); // no turn announcement: EndTurn is not called
    EXPECT_EQ(pres.announcements[0].kind, TStatus::Bankrot);
    EXPECT_EQ(pres.announcements[0].title, s("Борис Вы банкрот!!!"));
    EXPECT_EQ(pres.announcements[0].text, s("Прощай друг!!!"));
    EXPECT_TRUE(pres.ops.contains("tokenVisible 2 0"));
    EXPECT_TRUE(pres.ops.contains("playerPanel 2 0"));
    EXPECT_TRUE(pres.ops.contains("winner 1"));
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(eng.endGameTimerActive());
    clock.advance(10000);
    EXPECT_EQ(sent(), QStringList{"MenuVisible=true"});
    EXPECT_TRUE(pres.ops.contains("closeWinner"));
    EXPECT_FALSE(eng.endGameTimerActive());
    // Nothing of a turn is carried out any more.
    run(eng.Brosok(2, "Peredv"));
    run(eng.EndTurn(2));
    EXPECT_EQ(sent(), QStringList{"MenuVisible=true"});
}

// Player 1 keeps his turn, and the game goes on because two players remain. The effect shows at
// the next EndTurn, which passes over player 2 to player 3.
TEST_F(Turns, BankruptcyOfAnotherPlayerLeavesTheTurnAlone)
{
    startGame(3);
    run(eng.Bankrot(2));
    EXPECT_FALSE(st.GameOver);
    EXPECT_FALSE(st.player(2).inGame);
    EXPECT_EQ(st.CurrentPlayer.id, 1);
    EXPECT_FALSE(pres.ops.join('\n').contains("winner"));
    EXPECT_TRUE(sent().isEmpty());
    run(eng.Bankrot(2)); // twice: already out, nothing happens
    EXPECT_EQ(pres.announcements.size(), 1);
    stepsDone();
    run(eng.EndTurn(1));
    EXPECT_EQ(st.CurrentPlayer.id, 3);
}

// Player 1 has not thrown, so an ordinary EndTurn would be refused; his bankruptcy passes the turn
// all the same. The bankruptcy is announced first, the new turn second.
TEST_F(Turns, BankruptcyOfTheCurrentPlayerWithOthersLeftPassesTheTurn)
{
    startGame(3);
    run(eng.Bankrot(1));
    EXPECT_EQ(st.CurrentPlayer.id, 2);
    ASSERT_EQ(pres.announcements.size(), 2);
    EXPECT_EQ(pres.announcements[1].kind, TStatus::Turn);
}

TEST_F(Turns, ABankruptPrisonerGivesUpHisCell)
{
    startGame(3);
    // InPrison takes no id and arrests whoever is current, so each of them is made current first.
    // Player 1 gets cell 0 and player 2 cell 1.
    for (int id : {1, 2}) {
        makeCurrent(id);
        run(eng.InPrison());
    }
    makeCurrent(3);
    run(eng.Bankrot(1));
    EXPECT_EQ(st.inPrisonCount, 1);
    EXPECT_EQ(st.player(2).PrisonNumber, 0);
    EXPECT_TRUE(pres.ops.contains("prisonSlide 2 0"));
}

// The turn passes only once its steps are done: a throw, its walk and its landing over, and the
// landing's answer one that lets the turn end.
TEST_F(Turns, EndTurnIsTakenOnlyOnceTheTurnsStepsAreDone)
{
    // Each case sets a start field and the dice, plays its steps in `then` and sends EndTurn for
    // player 1. `current` is 2 where the turn may pass and 1 where it is refused.
    struct Case {
        const char *what;
        int from;
        QList<TCube> cubes;
        std::function<void()> then;
        int current; // after "EndTurn|1"
    };
    const std::function<void()> throwOnce = [this] { run(eng.Brosok(1, "Peredv")); };
    // A trade before the throw left him below zero, with no debt told.
    const std::function<void()> throwBelowZero = [&] {
        setMoney(1, -50);
        throwOnce();
    };
    // The lambdas refer to the two helpers by reference, which holds because they are declared
    // earlier and outlive the list.
    const QList<Case> cases{
        {"nothing thrown yet", 0, {}, [] {}, 1},
        {"onto his own street: NextTurnOk", 0, {{1, 2}}, throwOnce, 2},
        {"a double onto his own street: Double", 0, {{3, 3}}, throwOnce, 1},
        {"onto a free street: the purchase offer", 10, {{1, 2}}, throwOnce, 2},
        {"a tax he cannot pay: a debt", 0, {{1, 3}}, throwOnce, 1},
        {"the debt paid: NextTurnOk",
         0,
         {{1, 3}},
         [&] {
             throwOnce();
             // Brings 150 to 250, enough for the tax of 200; the 50 left is not negative, so the
             // payment sends NextTurnOk.
             run(eng.MoneyChange(1, "100"));
             run(eng.OplataDolga(1, "0|200"));
         },
         2},
        {"below zero onto his own street: nothing told", 0, {{1, 2}}, throwBelowZero, 1},
        {"that balance covered after the throw: NextTurnOk",
         0,
         {{1, 2}},
         [&] {
             throwBelowZero();
             // From -50 to 50: the throw is over and no debt was told, so reaching a balance above
             // zero is what releases the turn.
             run(eng.MoneyChange(1, "100"));
         },
         2},
        {"covered before the throw: the throw is still to come",
         0,
         {},
         [&] {
             setMoney(1, -50);
             // The same change as in the case before, but with no throw made. Covering the balance
             // must not stand in for the throw.
             run(eng.MoneyChange(1, "100"));
         },
         1},
        {"covered while a debt is told: the debt is still to pay",
         0,
         {{1, 3}},
         [&] {
             throwBelowZero();
             // The balance of 250 would cover the tax, but having the money is not paying it:
             // OplataDolga has to follow before the turn may end.
             run(eng.MoneyChange(1, "300"));
         },
         1},
        {"onto another's utility: its throw asked for", 7, {{2, 3}}, throwOnce, 1},
        {"the utility's rent paid: NextTurnOk",
         7,
         {{2, 3}, {1, 1}},
         [&] {
             throwOnce();
             // The throw for the rent is 1 + 1, so 8 is paid. That pair gives no extra throw, and
             // the turn may end.
             run(eng.Brosok(1, "Renta"));
         },
         2},
        {"a try out of prison that failed: NextTurnOk",
         0,
         {{1, 2}},
         [this] {
             // The arrest and the first try fall in different turns here: the turn goes to player
             // 2 and comes back before the throw of 1 + 2 fails.
             run(eng.InPrison());
             run(eng.EndTurn(1));
             stepsDone();
             run(eng.EndTurn(2)); // the prisoner's turn again
             run(eng.Brosok(1, "Prison"));
         },
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        startGame(2);
        own(3, 1);
        own(6, 1);
        own(12, 2);
        setPosition(1, c.from);
        // The tax of 200 is beyond 150, while the utility rent of 8 is not. Cases that need
        // another balance set it in `then`.
        setMoney(1, 150);
        dice.script(c.cubes);
        c.then();
        // The steps themselves must leave player 1 current; otherwise the check below would say
        // nothing about EndTurn.
        ASSERT_EQ(st.CurrentPlayer.id, 1);
        run(eng.EndTurn(1));
        EXPECT_EQ(st.CurrentPlayer.id, c.current);
        EXPECT_EQ(wasSent("Active=2"), c.current == 2);
    }
}

// ---------------------------------------------------------------- movement

TEST_F(Turns, AThrowWalksFieldByFieldAndPaysTheStartBonusOnPassing)
{
    // From 37 a throw of 4 wraps round after field 39 to field 1. The 200 is paid for passing
    // field 0, and its message comes before the purchase offer. An offer takes the place of
    // NextTurnOk here.
    startGame(2);
    setPosition(1, 37);
    throws({{1, 3}});
    run(eng.Brosok(1, "Peredv"));
    EXPECT_EQ(pres.opsStartingWith("hop "),
              (QStringList{"hop 1 38", "hop 1 39", "hop 1 0", "hop 1 1"}));
    EXPECT_EQ(money(1), 1700);
    EXPECT_EQ(st.CurrentPlayer.Position, 1);
    EXPECT_EQ(st.player(1).Position, 1);
    EXPECT_EQ(sent(), (QStringList{"WaitPlayer=2", "BrosokOk=1", "Money|1=200",
                                   "NedvijBuy|1=" + EncodeNedv(st.pos(1)), "OutWaitPlayer=111"}));
    EXPECT_TRUE(pres.ops.contains("count 1 1500 1700"));
    EXPECT_FALSE(st.TokenMoving);
    EXPECT_FALSE(st.player(1).brosok);
    // Roll, four hops, the 150 ms pause, the panel, the 500 ms pause.
    EXPECT_EQ(clock.nowMs(), ScreensPort::kLobbyFadeMs + 2200 + 4 * 400 + 150 + 500 + 500);
}

// 35 + 5 ends exactly on field 0. Passing and landing must not each pay the bonus, so a single
// Money message is allowed.
TEST_F(Turns, AThrowEndingOnStartPaysOnce)
{
    startGame(2);
    setPosition(1, 35);
    throws({{2, 3}});
    run(eng.Brosok(1, "Peredv"));
    EXPECT_EQ(money(1), 1700);
    EXPECT_EQ(link.withTitle("Money|1").size(), 1);
    EXPECT_TRUE(wasSent("NextTurnOk=1"));
}

// The kind of throw is matched exactly, so "peredv" in lower case is refused. A refused order must
// not use up a scripted throw either: the first accepted one still gets 1 + 2 and ends on 3.
TEST_F(Turns, ThrowsOnlyFromTheCurrentPlayerWithPermissionAndKnownValues)
{
    startGame(2);
    throws({{1, 2}, {2, 3}});
    run(eng.Brosok(2, "Peredv"));
    run(eng.Brosok(1, "peredv"));
    run(eng.Brosok(1, ""));
    run(eng.Brosok(1, "Renta"));  // no utility rent asked for
    run(eng.Brosok(1, "Prison")); // not in prison
    EXPECT_TRUE(sent().isEmpty());
    run(eng.Brosok(1, "Peredv"));
    EXPECT_EQ(st.CurrentPlayer.Position, 3);
    link.clear();
    run(eng.Brosok(1, "Peredv")); // not a double: no second throw
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(st.CurrentPlayer.Position, 3);
}

// The first two doubles move him from 10 to 16 and on to 24. The third is counted before any step
// is made: no hop is recorded, he stays on 24 and the permission to throw is taken away.
TEST_F(Turns, ThreeDoublesSendThePlayerToPrisonWithoutMoving)
{
    startGame(2);
    setPosition(1, 10);
    throws({{3, 3}, {4, 4}, {1, 1}});
    run(eng.Brosok(1, "Peredv"));
    EXPECT_EQ(st.CurrentPlayer.Position, 16);
    EXPECT_EQ(sent().mid(1), (QStringList{"NedvijBuy|1=" + EncodeNedv(st.pos(16)), "Double=1",
                                          "OutWaitPlayer=111"}));
    EXPECT_TRUE(st.player(1).brosok);
    run(eng.Brosok(1, "Peredv"));
    EXPECT_EQ(st.CurrentPlayer.Position, 24);
    EXPECT_EQ(st.CurrentPlayer.DoubleCount, 2);
    // Clears both records, so that the checks below see the third throw alone.
    link.clear();
    pres.clear();
    run(eng.Brosok(1, "Peredv"));
    EXPECT_EQ(st.CurrentPlayer.Position, 24);
    EXPECT_TRUE(pres.opsStartingWith("hop").isEmpty());
    EXPECT_EQ(sent(),
              (QStringList{"WaitPlayer=2", "OutWaitPlayer=111", "InPrison=1", "NextTurnOk=1"}));
    ASSERT_EQ(pres.announcements.size(), 1);
    EXPECT_EQ(pres.announcements[0].kind, TStatus::Zakon);
    EXPECT_EQ(pres.announcements[0].title, s("Не может быть!!!"));
    EXPECT_EQ(pres.announcements[0].text,
              s("Аня Вы смухлевали в кости, как не хорошо, ОТПРАВЛЯЙТЕСЬ В ТЮРЬМУ!!!"));
    EXPECT_TRUE(st.CurrentPlayer.Prison);
    EXPECT_FALSE(st.player(1).brosok);
    EXPECT_FALSE(st.PlayerDouble);
}

// The fields are 16, 24 and 27. A plain throw ends the extra throws but leaves DoubleCount at 2;
// it is back at 0 when the player's next turn begins, so old doubles do not lead to prison.
TEST_F(Turns, TwoDoublesThenAPlainThrowKeepTheCountUntilTheNextTurn)
{
    startGame(2);
    setPosition(1, 10);
    throws({{3, 3}, {4, 4}, {1, 2}});
    for (int i = 0; i < 3; ++i)
        run(eng.Brosok(1, "Peredv"));
    EXPECT_EQ(st.CurrentPlayer.DoubleCount, 2);
    EXPECT_EQ(st.CurrentPlayer.Position, 27);
    EXPECT_FALSE(st.PlayerDouble);
    run(eng.EndTurn(1));
    makeCurrent(1);
    EXPECT_EQ(st.CurrentPlayer.DoubleCount, 0);
}

// ---------------------------------------------------------------- money

TEST_F(Turns, MoneyCashKeepsBothRecordsEqualAndSendsEveryChange)
{
    // A change of 0 is still sent but starts no counting on the screen, hence three messages and
    // two counts.
    startGame(2);
    EXPECT_TRUE(eng.MoneyCash(0, 1));
    EXPECT_TRUE(eng.MoneyCash(-40, 1));
    EXPECT_TRUE(eng.MoneyCash(15, 2));
    EXPECT_EQ(sent(), (QStringList{"Money|1=0", "Money|1=-40", "Money|2=15"}));
    EXPECT_EQ(pres.opsStartingWith("count"),
              (QStringList{"count 1 1500 1460", "count 2 1500 1515"}));
    EXPECT_EQ(st.CurrentPlayer.Money, 1460);
    EXPECT_EQ(money(1), 1460);
    // Refused changes return false and leave no trace: id 3 is not seated, id 0 is the bank, and
    // 1515 plus the largest 32-bit number would overflow.
    EXPECT_FALSE(eng.MoneyCash(5, 3));
    EXPECT_FALSE(eng.MoneyCash(5, 0));
    EXPECT_FALSE(eng.MoneyCash(std::numeric_limits<qint32>::max(), 2));
    EXPECT_EQ(money(2), 1515);
    EXPECT_EQ(sent().size(), 3);
}

// The value is the creditor's id and the sum, with 0 for the bank. NextTurnOk names the current
// player 1 even when player 2 pays, because it is about the turn and not the payer. Player 1 ends
// up with 1500 - 200 + 50 = 1350.
TEST_F(Turns, PayingADebtToTheBankOrAPlayer)
{
    startGame(3);
    run(eng.OplataDolga(1, "0|200"));
    EXPECT_EQ(sent(), (QStringList{"Money|1=-200", "NextTurnOk=1"}));
    link.clear();
    run(eng.OplataDolga(2, "1|50"));
    EXPECT_EQ(sent(), (QStringList{"Money|2=-50", "Money|1=50", "NextTurnOk=1"}));
    EXPECT_EQ(money(1), 1350);
    EXPECT_EQ(money(2), 1450);
    link.clear();
    run(eng.OplataDolga(1, "0|2000")); // more than held: allowed, no NextTurnOk while negative
    EXPECT_EQ(sent(), QStringList{"Money|1=-2000"});
    EXPECT_EQ(money(1), -650);
}

// A value is taken whole or not at all. For a debt this rules out unknown creditors such as 4 in a
// game of three, missing parts, negative sums, blanks and decimals; for a balance also exponents
// and numbers beyond 32 bits.
TEST_F(Turns, BadValuesChangeNothingAndSendNothing)
{
    startGame(3);
    for (const char *v : {"x|5", "0|abc", "9|5", "4|5", "5", "", "0|-5", "0| 5", "0|5.0", "|5"})
        run(eng.OplataDolga(1, v));
    for (const char *v : {"abc", "", "1e3", " 5", "5 ", "99999999999"})
        run(eng.MoneyChange(1, v));
    run(eng.MoneyChange(7, "10"));
    run(eng.GoOutOfPrison(1, "50")); // not in prison
    run(eng.Shance());               // no card asked for a choice
    run(eng.Shtraf());
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(money(1), 1500);
    // A well-formed order still works afterwards, so the silence above was refusal and not an
    // engine that had stopped.
    run(eng.MoneyChange(1, "-25"));
    EXPECT_EQ(sent(), QStringList{"Money|1=-25"});
}

} // namespace
} // namespace estatica::test
