// The cards: texts, decks, and every card's effect.
#include "cards.h"
#include "rulesfixture.h"

namespace estatica::test {
namespace {

using Cards = RulesTest;

// The sent lines with an offered position shown by its number only.
QStringList shortLines(const RecordingLink &link)
{
    // The value of an offer is a record with "\r\n" between its fields, and field 5 holds the
    // position, so an offer of position 39 to player 1 reads "NedvijBuy|1=39". A record with fewer
    // fields would give an empty number.
    QStringList out;
    for (const auto &m : link.sent) {
        if (m.title.startsWith("NedvijBuy|"))
            out << m.title + "=" + m.value.split("\r\n").value(5);
        else
            out << m.title + "=" + m.value;
    }
    return out;
}

TEST_F(Cards, EveryCardsEffect)
{
    // One row for each card, with three players seated and player 1 drawing. The messages are
    // compared in order, so a row fixes the sequence as well as the amounts.
    struct Case {
        int card;
        int from;
        int delta;  // change of the drawer's balance
        int endPos; // where the drawer stands afterwards
        QStringList sent;
    };
    const QString ok = "NextTurnOk=1";
    // Moves forward pay 200 when they reach or pass the start: card 12 goes from 2 round to 1 and
    // card 18 from 36 to 0, while card 17 from 36 to 39 pays nothing. Card 14 collects 10 from
    // each of the two others, hence 20.
    const QList<Case> cases{
        {1, 2, 200, 2, {"Money|1=200", ok}},
        {2, 2, 25, 2, {"Money|1=25", ok}},
        {3, 2, 0, 2, {"AddPrison|1=PrisonCard", ok}},
        {4, 2, 25, 2, {"Money|1=25", ok}},
        {5, 2, 100, 2, {"Money|1=100", ok}},
        {6, 2, 25, 2, {"Money|1=25", ok}},
        {7, 2, 0, 2, {"InPrison=1", ok, ok}},
        {8, 2, -50, 2, {"Money|1=-50", ok}},
        {9, 2, 10, 2, {"Money|1=10", ok}},
        {10, 2, 50, 2, {"Money|1=50", ok}},
        {11, 2, -100, 2, {"Money|1=-100", ok}},
        {12, 2, 200, 1, {"Money|1=200", "NedvijBuy|1=1", "OutWaitPlayer=111"}},
        {13, 2, 100, 2, {"Money|1=100", ok}},
        {14, 2, 20, 2, {"Money|2=-10", "Money|1=10", "Money|3=-10", "Money|1=10", ok}},
        {15, 2, 0, 2, {"YouChose|1=10", ok}},
        {16, 2, -50, 2, {"Money|1=-50", ok}},
        {17, 36, 0, 39, {"NedvijBuy|1=39", "OutWaitPlayer=111"}},
        {18, 36, 200, 0, {"Money|1=200", ok, "OutWaitPlayer=111"}},
        {19, 36, 0, 36, {"AddPrison|1=PrisonCard", ok}},
        {20, 36, 0, 36, {"Money|1=0", ok}},
        {21, 7, 0, 21, {"NedvijBuy|1=21", "OutWaitPlayer=111"}},
        {22, 7, -15, 7, {"Money|1=-15", ok}},
        {23, 7, 150, 7, {"Money|1=150", ok}},
        {24, 7, 0, 7, {"InPrison=1", ok, ok}},
        {25, 7, 0, 7, {"Money|1=0", ok}},
        {26, 7, 0, 15, {"NedvijBuy|1=15", "OutWaitPlayer=111"}},
        {27, 7, 50, 7, {"Money|1=50", ok}},
        {28, 7, -20, 7, {"Money|1=-20", ok}},
        {29, 7, -150, 7, {"Money|1=-150", ok}},
        {30, 7, 100, 7, {"Money|1=100", ok}},
        {31, 7, 200, 6, {"Money|1=200", "NedvijBuy|1=6", "OutWaitPlayer=111"}},
        {32, 7, 0, 1, {"NedvijBuy|1=1", ok}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "card " << c.card);
        // Reseats the players for every row, so balance, position and recorded messages do not
        // carry over from the card before.
        startGame(3);
        setPosition(1, c.from);
        run(eng.Soob(TStatus::Card, c.card));
        EXPECT_EQ(money(1), 1500 + c.delta);
        EXPECT_EQ(st.CurrentPlayer.Position, c.endPos);
        EXPECT_EQ(shortLines(link), c.sent);
        ASSERT_FALSE(pres.announcements.isEmpty());
        EXPECT_EQ(pres.announcements[0].cardNumber, c.card);
        EXPECT_EQ(pres.announcements[0].text, cardText(c.card, s("Аня")));
        // The announced text is also stored in the state under the card's own number, not under a
        // running index.
        EXPECT_EQ(st.CardText[size_t(c.card)], cardText(c.card, s("Аня")));
    }
}

TEST_F(Cards, TextsCarryTheDrawersNameAndTheDeckTitle)
{
    EXPECT_EQ(cardText(1, s("Аня")), s("Банковская ошибка в вашу пользу, Аня получите 200$"));
    EXPECT_EQ(cardText(3, s("Аня")), s("Аня, получите карту освобождение из тюрьмы (Карта может "
                                       "быть использована позже или продана)"));
    EXPECT_EQ(cardText(14, s("Аня")), s("С Днём Рождения Аня, получите 10$ у каждого игрока"));
    EXPECT_EQ(cardText(15, s("Аня")), s("Аня заплатите штраф 10$ или возьмите карточку \"Шанс\""));
    EXPECT_EQ(cardText(32, s("Аня")), s("Аня вернитесь на ТРИ квартала назад"));
    EXPECT_TRUE(cardText(0, "x").isEmpty());
    EXPECT_TRUE(cardText(33, "x").isEmpty());
    startGame(2);
    // Cards 16 and 17 lie on either side of the border between the two decks, so a limit that is
    // off by one shows up in the titles or pictures.
    run(eng.Soob(TStatus::Card, 16));
    run(eng.Soob(TStatus::Card, 17));
    ASSERT_EQ(pres.announcements.size(), 2);
    EXPECT_EQ(pres.announcements[0].title, s("Казна"));
    EXPECT_EQ(pres.announcements[1].title, s("Шанс"));
    EXPECT_EQ(pres.announcements[0].picture, 4);
    EXPECT_EQ(pres.announcements[1].picture, 2);
    EXPECT_TRUE(pres.ops.contains("sound Mess.mp3"));
    EXPECT_TRUE(pres.ops.contains("sound cardgo.wav"));
    // A card number outside 1..32 announces nothing and does nothing.
    pres.clear();
    link.clear();
    run(eng.Soob(TStatus::Card, 0));
    run(eng.Soob(TStatus::Card, 33));
    // Calls the effect directly, past the announcement, so ExeCard has to check the range for
    // itself.
    run(eng.ExeCard(40));
    EXPECT_TRUE(pres.ops.isEmpty());
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(Cards, BirthdayWithAPoorPlayerRecordsHisDebtToTheDrawer)
{
    startGame(3);
    setMoney(3, 5);
    // Player 3 has 5 and owes 10, so nothing is taken from him: "Oplata|3=1|10" names the debtor,
    // then the creditor and the amount. The drawer gets 10 from player 2 alone and stands at 1510.
    // He owes nothing himself, so his NextTurnOk still comes.
    run(eng.ExeCard(14));
    EXPECT_EQ(sent(), (QStringList{"Money|2=-10", "Money|1=10", "Oplata|3=1|10", "NextTurnOk=1"}));
    EXPECT_EQ(money(1), 1510);
    EXPECT_EQ(money(2), 1490);
    EXPECT_EQ(money(3), 5);
}

TEST_F(Cards, BirthdaySkipsBankruptPlayers)
{
    startGame(3);
    run(eng.Bankrot(2));
    // Drops the messages of the bankruptcy, so that the card's own are compared alone.
    link.clear();
    run(eng.ExeCard(14));
    EXPECT_EQ(sent(), (QStringList{"Money|3=-10", "Money|1=10", "NextTurnOk=1"}));
}

TEST_F(Cards, StreetRepairsCountHousesAndHotelsOfTheDrawersStreetsOnly)
{
    struct Case {
        int card;
        int due;
    };
    for (const Case &c : {Case{20, 355}, Case{25, 250}}) {
        SCOPED_TRACE(c.card);
        startGame(2);
        // Level 5 is a hotel and lower levels count houses, so the drawer has a hotel on 6 and two
        // houses on 8. Player 2's four houses on 11 must not raise the sum.
        own(6, 1, 5);
        own(8, 1, 2);
        own(11, 2, 4); // another player's houses
        own(5, 1);     // a station
        // Written field by field because own() has no way to set InZalog.
        st.pos(13).SobstvennikId = 1;
        st.pos(13).TekLevel = 0;
        st.pos(13).InZalog = true;
        run(eng.ExeCard(c.card));
        EXPECT_EQ(sent(), (QStringList{QStringLiteral("Money|1=-%1").arg(c.due), "NextTurnOk=1"}));
        EXPECT_EQ(money(1), 1500 - c.due);
    }
}

TEST_F(Cards, PaymentsBeyondTheBalanceBecomeADebtToTheBank)
{
    startGame(2);
    setMoney(1, 40);
    // 40 does not cover the 50 due, so no part of it is taken and a debt is recorded, with 0 as
    // the creditor for the bank. NextTurnOk is held back here, unlike on the birthday card,
    // because the debtor is the drawer himself.
    run(eng.ExeCard(8));
    EXPECT_EQ(sent(), QStringList{"Oplata|1=0|50"});
    EXPECT_EQ(money(1), 40);
}

TEST_F(Cards, NoNextTurnOkWhileADoubleIsPending)
{
    startGame(2);
    // A double leaves the player another throw, so the effects are carried out but the message
    // that would let the turn end is left out.
    st.PlayerDouble = true;
    run(eng.ExeCard(1));
    run(eng.ExeCard(20));
    EXPECT_EQ(sent(), (QStringList{"Money|1=200", "Money|1=0"}));
}

TEST_F(Cards, GoBackTakesTheTokenStraightToItsDestination)
{
    // The pairs include a wrap backwards over the start, from 0 to 29, which must not pay the
    // bonus. The distance differs from row to row: 7 to 1 is six positions and 21 to 1 is twenty.
    const QList<std::pair<int, int>> cases{{7, 1}, {22, 16}, {36, 29}, {21, 1}, {35, 16}, {0, 29}};
    for (auto [from, to] : cases) {
        SCOPED_TRACE(from);
        startGame(2);
        setPosition(1, from);
        run(eng.ExeCard(32));
        EXPECT_EQ(st.CurrentPlayer.Position, to);
        EXPECT_EQ(st.player(1).Position, to);
        EXPECT_EQ(money(1), 1500); // no start bonus on the way back
        // A single hop names the destination; a walk would record the positions in between.
        EXPECT_EQ(pres.opsStartingWith("hop "), QStringList{QStringLiteral("hop 1 %1").arg(to)});
        EXPECT_EQ(shortLines(link),
                  (QStringList{QStringLiteral("NedvijBuy|1=%1").arg(to), "NextTurnOk=1"}));
        EXPECT_FALSE(st.TokenMoving);
    }
}

TEST_F(Cards, GoBackOntoAnotherPlayersStreetChargesItsRent)
{
    startGame(2);
    own(16, 2);
    setPosition(1, 22);
    auto card = eng.ExeCard(32);
    // The token counts as moving while the landing at the destination is resolved.
    clock.advance(StepsPort::kTokenHopMs + 1000);
    // Lets the coroutine resume after the hop. The rent announcement lasts longer than the extra
    // 1000 ms, so the check falls in the middle of it.
    QCoreApplication::processEvents();
    ASSERT_EQ(pres.announcements.size(), 1);
    EXPECT_TRUE(st.TokenMoving);
    run(std::move(card));
    EXPECT_FALSE(st.TokenMoving);
    // The fixture's rent for an empty street at 16 is 10 + 16 = 26.
    EXPECT_EQ(money(1), 1500 - 26);
    // NextTurnOk comes twice: the rent announcement ends with one and the card adds its own.
    EXPECT_EQ(sent(), (QStringList{"Money|1=-26", "Money|2=26", "NextTurnOk=1", "NextTurnOk=1"}));
}

TEST_F(Cards, TwoPrisonCardsAndOneUsed)
{
    startGame(2);
    run(eng.ExeCard(3));
    run(eng.ExeCard(19));
    EXPECT_EQ(st.CurrentPlayer.CardOutPrison, 2);
    EXPECT_EQ(st.player(1).CardOutPrison, 2);
    EXPECT_EQ(link.withTitle("AddPrison|1").size(), 2);
    // The way out by card needs a player who is in prison, so he is sent there first. Using one
    // card must leave the other.
    run(eng.InPrison());
    run(eng.GoOutOfPrison(1, "card"));
    EXPECT_EQ(st.CurrentPlayer.CardOutPrison, 1);
    EXPECT_FALSE(st.CurrentPlayer.Prison);
}

TEST_F(Cards, TheFineOrChanceChoiceOfCard15)
{
    startGame(2);
    run(eng.ExeCard(15));
    EXPECT_TRUE(eng.choicePending());
    link.clear();
    run(eng.Shtraf());
    EXPECT_EQ(sent(), (QStringList{"Money|1=-10", "NextTurnOk=1"}));
    link.clear();
    // The first answer settles the choice, so a repeated or opposite answer must neither charge
    // again nor draw a card.
    run(eng.Shtraf()); // answered already
    run(eng.Shance());
    EXPECT_TRUE(sent().isEmpty());

    startGame(2);
    // The fine is taken directly, so 5 - 10 leaves -5; card 8 in the same position records a debt
    // instead.
    setMoney(1, 5);
    run(eng.ExeCard(15));
    run(eng.Shtraf()); // no test of the balance
    EXPECT_EQ(money(1), -5);

    startGame(2);
    setMoney(1, 5000);
    run(eng.ExeCard(15));
    pres.clear();
    // The test does not fix which card is drawn, so it checks the deck's range and not a number.
    run(eng.Shance());
    ASSERT_FALSE(pres.announcements.isEmpty());
    EXPECT_EQ(pres.announcements[0].title, s("Шанс"));
    EXPECT_GE(pres.announcements[0].cardNumber, 17);
    EXPECT_LE(pres.announcements[0].cardNumber, 32);
}

} // namespace
} // namespace estatica::test
