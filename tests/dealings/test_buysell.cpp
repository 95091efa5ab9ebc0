// Buying from the bank and selling back: ownership, the group marks and the
// station levels after every change, the refunds, the pause before payment.
#include "dealingsfixture.h"

namespace estatica::test {
namespace {

using BuySell = DealingsTest;

// The price arrives as the text of the order, not from the position, so 1500 - 120 leaves 1380.
// The position bought is the one the player on turn stands on, which is why the test sets it
// first. Street 1 alone has level 0.
TEST_F(BuySell, PurchasePaysAfterThePauseAndTellsTheBuyerToGoOn)
{
    startGame(3);
    setPosition(1, 1);
    const qint64 t0 = clock.nowMs();
    run(deal.BuyNedv("120"));
    // The clock is virtual and the comparison exact, so any further wait added to a purchase would
    // fail here.
    EXPECT_EQ(clock.nowMs() - t0, DealingsEngine::kPurchasePauseMs);
    EXPECT_EQ(st.pos(1).SobstvennikId, 1);
    EXPECT_EQ(st.pos(1).TekLevel, 0);
    EXPECT_EQ(money(1), 1380);
    EXPECT_EQ(sent(), (QStringList{"Money|1=-120", "NextTurnOk=1"}));
    // The whole list is compared, so the order counts: the new owner is drawn before the sound,
    // and the money count from the old to the new balance comes last.
    EXPECT_EQ(pres.ops, (QStringList{"posInfoOwner 1", "ownerColor 1 ffb73636", "sound buy.wav",
                                     "loadPosInfo 1", "stopSound", "count 1 1500 1380"}));
}

// Each row prepares ownership in stage, lets player 1 buy pos through a real order, and then
// checks the marks or levels of the neighbouring positions, not just of the one bought.
TEST_F(BuySell, PurchaseMarksGroupsAndCountsStations)
{
    struct Case {
        const char *what;
        std::function<void(DealingsTest &)> stage;
        int pos;
        std::function<void(const GameState &)> check;
    };
    const QList<Case> cases{
        {"last street of a group held unmortgaged",
         [](DealingsTest &t) {
             t.own(6, 1);
             t.own(8, 1);
         },
         9,
         [](const GameState &s) {
             for (int p : {6, 8, 9})
                 EXPECT_TRUE(s.pos(p).AllZOne) << p;
         }},
        {"last street, one of the group mortgaged",
         [](DealingsTest &t) {
             t.own(6, 1);
             t.own(8, 1);
             // Setting the flag directly, not through an InZalog order, moves no money. One
             // mortgaged street keeps the mark off the whole group, including street 9, which is
             // bought unmortgaged.
             t.st.pos(8).InZalog = true;
         },
         9,
         [](const GameState &s) {
             for (int p : {6, 8, 9})
                 EXPECT_FALSE(s.pos(p).AllZOne) << p;
         }},
        {"second street of a group, the third another player's",
         [](DealingsTest &t) {
             t.own(6, 1);
             t.own(8, 2);
         },
         9,
         [](const GameState &s) {
             for (int p : {6, 8, 9})
                 EXPECT_FALSE(s.pos(p).AllZOne) << p;
         }},
        {"second station", [](DealingsTest &t) { t.own(5, 1); }, 15,
         [](const GameState &s) {
             // The level of a station is the number its owner holds, so buying 15 must also raise
             // 5 from 1 to 2.
             EXPECT_EQ(s.pos(5).TekLevel, 2);
             EXPECT_EQ(s.pos(15).TekLevel, 2);
         }},
        {"second utility, other player's station untouched",
         [](DealingsTest &t) {
             t.own(12, 1);
             t.own(5, 2);
         },
         28,
         [](const GameState &s) {
             EXPECT_EQ(s.pos(12).TekLevel, 2);
             EXPECT_EQ(s.pos(28).TekLevel, 2);
             // Player 2's single station keeps level 1: the recount after player 1's purchase must
             // not add up positions across owners.
             EXPECT_EQ(s.pos(5).TekLevel, 1);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh game for each row matters because the first three rows all buy street 9, and an
        // owned position cannot be bought again.
        startGame(2);
        c.stage(*this);
        setPosition(1, c.pos);
        run(deal.BuyNedv("100"));
        EXPECT_EQ(st.pos(c.pos).SobstvennikId, 1);
        c.check(st);
    }
}

TEST_F(BuySell, NextTurnOkOnlyWithoutADoubleAndWithMoneyLeft)
{
    struct Case {
        const char *price;
        bool dbl;
        int money;
        QStringList sent;
        bool counted;
    };
    // NextTurnOk needs both no double and a balance of at least zero after payment. With 100 in
    // cash, a price of 200 still transfers the street but leaves -100, so the message is withheld;
    // with 200 the balance is exactly 0 and it is sent. A price of 0 still sends a Money message
    // but starts no count.
    const QList<Case> cases{
        {"0", false, 1500, {"Money|1=0", "NextTurnOk=1"}, false},
        {"200", true, 1500, {"Money|1=-200"}, true},
        {"200", false, 100, {"Money|1=-200"}, true},
        {"200", false, 200, {"Money|1=-200", "NextTurnOk=1"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.price);
        startGame(2);
        setPosition(1, 11);
        setMoney(1, c.money);
        st.PlayerDouble = c.dbl;
        run(deal.BuyNedv(c.price));
        EXPECT_EQ(st.pos(11).SobstvennikId, 1);
        EXPECT_EQ(sent(), c.sent);
        EXPECT_EQ(pres.opsStartingWith("count").size(), c.counted ? 1 : 0);
    }
}

TEST_F(BuySell, PurchasesThatCannotBeCarriedOutChangeAndSendNothing)
{
    // The first six rows stand on street 1, which can be bought, so only the text is at fault; the
    // last three have a good price on fields that are not for sale. Qt's QString::toInt would
    // accept " 100" and "+100", so a plain conversion is not enough, and a negative price would
    // pay the buyer.
    const QList<std::pair<const char *, int>> cases{{"abc", 1},  {"", 1},    {" 100", 1},
                                                    {"+100", 1}, {"1e3", 1}, {"-50", 1},
                                                    {"100", 0},  {"100", 4}, {"100", 30}};
    for (auto [price, pos] : cases) {
        SCOPED_TRACE(testing::Message() << price << " at " << pos);
        startGame(2);
        setPosition(1, pos);
        expectIgnored([&] { return deal.BuyNedv(price); });
    }
    // Owned by a player: no purchase takes it away.
    startGame(2);
    own(1, 2);
    setPosition(1, 1);
    expectIgnored([&] { return deal.BuyNedv("100"); });
    // Before the game starts.
    startGame(2);
    setPosition(1, 1);
    // Field and price are acceptable here, so the cleared flag is the only reason for the refusal.
    st.StatusGameStart = false;
    expectIgnored([&] { return deal.BuyNedv("100"); });
}

TEST_F(BuySell, SellingAStationPaysHalfAndRecountsTheSellersOnly)
{
    startGame(3);
    own(5, 1);
    own(15, 1);
    own(25, 2);
    own(35, 2);
    run(deal.SellPredpr(1, "5"));
    EXPECT_EQ(st.pos(5).SobstvennikId, 0);
    EXPECT_EQ(st.pos(5).TekLevel, 0);
    // Station 15 drops from 2 to 1 because its owner now holds one, while player 2's pair stays at
    // 2.
    EXPECT_EQ(st.pos(15).TekLevel, 1);
    EXPECT_EQ(st.pos(25).TekLevel, 2);
    EXPECT_EQ(st.pos(35).TekLevel, 2);
    EXPECT_EQ(sent(), QStringList{"Money|1=100"});
    EXPECT_TRUE(pres.ops.contains("ownerColor 5 00000000"));
    // An odd price loses its half dollar.
    st.pos(12).Cost = 151;
    own(12, 1);
    // sent() is compared as a whole list, so the message of the first sale has to be removed. Half
    // of 151 is then rounded down to 75.
    link.clear();
    run(deal.SellPredpr(1, "12"));
    EXPECT_EQ(sent(), QStringList{"Money|1=75"});
}

TEST_F(BuySell, SellingAStreetRefundsHalfOfEveryBuilding)
{
    struct Case {
        int level;
        int pay;
        int picturesLeft;
    };
    // Cost 220, CostHome 100, CostHotel 300.
    const QList<Case> cases{{0, 110, 0}, {1, 160, 0}, {3, 260, 0}, {4, 310, 0}, {5, 460, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        startGame(2);
        for (int p : {11, 13, 14}) {
            st.pos(p).Cost = 220;
            st.pos(p).CostHome = 100;
            st.pos(p).CostHotel = 300;
        }
        own(11, 1);
        own(14, 1);
        own(13, 1, c.level);
        // Without the mark set beforehand, the checks at the end of the loop would pass even if
        // the sale never cleared it.
        ASSERT_TRUE(st.pos(11).AllZOne);
        run(deal.SellStreet(1, "13"));
        EXPECT_EQ(sent(), QStringList{QStringLiteral("Money|1=%1").arg(c.pay)});
        EXPECT_EQ(st.pos(13).SobstvennikId, 0);
        EXPECT_EQ(st.pos(13).TekLevel, 0);
        // Expected at level 0 too, so the picture is redrawn even when no building stood there.
        EXPECT_TRUE(pres.ops.contains("buildings 13 0"));
        EXPECT_TRUE(pres.ops.contains("ownerColor 13 00000000"));
        // The streets the seller keeps lose the mark too.
        for (int p : {11, 13, 14})
            EXPECT_FALSE(st.pos(p).AllZOne) << p;
    }
}

// The seller is player 2 while player 1 is on turn. The refreshed field is 14, where player 1
// stands, not the street sold.
TEST_F(BuySell, ASaleRefreshesTheInformationOnTheCurrentPlayersGroup)
{
    startGame(2);
    own(11, 2);
    own(13, 2);
    setPosition(1, 14); // same group as 13
    run(deal.SellStreet(2, "13"));
    EXPECT_TRUE(pres.ops.contains("loadPosInfo 14"));
    // Otherwise the refresh from the first sale would satisfy the next check.
    pres.clear();
    run(deal.SellStreet(2, "11"));
    EXPECT_TRUE(pres.ops.contains("loadPosInfo 14"));
    own(5, 2);
    pres.clear();
    run(deal.SellPredpr(2, "5")); // another group: no refresh
    EXPECT_TRUE(pres.opsStartingWith("loadPosInfo").isEmpty());
}

TEST_F(BuySell, SalesOfWhatTheSenderDoesNotOwnOrCannotNameAreIgnored)
{
    startGame(3);
    own(5, 2);
    own(11, 2, 2);
    struct Case {
        int id;
        const char *pos;
        bool street;
    };
    // The rows cover another player's position, a street sent as a station and the reverse,
    // positions off the board or not numeric, senders without a seat, and a field nobody owns.
    // Positions 5 and 11 do belong to player 2, so rows naming them fail only on the sender or the
    // kind of order.
    const QList<Case> cases{{1, "5", false},  {1, "11", true}, {2, "11", false}, {2, "5", true},
                            {2, "40", false}, {2, "-1", true}, {2, "x", false},  {2, "", true},
                            {0, "5", false},  {7, "11", true}, {2, "0", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.pos << " " << c.street);
        // The street flag picks the order, so the same position can be tried with the wrong one.
        expectIgnored(
            [&] { return c.street ? deal.SellStreet(c.id, c.pos) : deal.SellPredpr(c.id, c.pos); });
    }
}

} // namespace
} // namespace estatica::test
