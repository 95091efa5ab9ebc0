// The auction: who is expected to bid, when the countdown starts and restarts,
// the countdown on the virtual clock, the highest bid and the draw between
// equal ones, the settlement and its announcement, and the bids and openings
// that must change nothing.
#include "dealingsfixture.h"

#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace estatica::test {
namespace {

class Auction : public DealingsTest {
protected:
    void open(int opener, int pos)
    {
        run(deal.Auktion(opener, QString::number(pos)));
        ASSERT_TRUE(deal.auctionOpen());
    }
    void bid(int id, int sum) { run(deal.Stavka(id, QString::number(sum))); }
    QList<AuctionBid> bids() { return deal.bids(); }
};

TEST_F(Auction, OpeningTellsEveryPlayerInTheGameAndShowsThePanel)
{
    startGame(4);
    st.player(4).inGame = false; // out of the game: not told, not expected to bid
    open(1, 21);
    EXPECT_EQ(st.PlayerAuktion, 2);
    EXPECT_EQ(st.LotAuktion, 21);
    EXPECT_EQ(st.LotVladel, 1);
    // The controllers learn whom the auction waits for, and for how long.
    EXPECT_EQ(sent(), QStringList(3, "StartAuktion|true=" + st.pos(21).name) +
                          QStringList{"AuktionWait=20|2,3"});
    for (int p = 1; p <= 4; ++p)
        EXPECT_TRUE(st.player(p).inAuktion);
    EXPECT_EQ(pres.ops, (QStringList{"ring -360 0", "fadeOutPosInfo", "awaited Борис,Вера 20",
                                     "showAuction 21 " + st.pos(21).name + " 5",
                                     "done showAuction 21 " + st.pos(21).name + " 5"}));
    // Opened for nobody: every player in the game is expected.
    startGame(3);
    open(0, 21);
    EXPECT_EQ(st.PlayerAuktion, 3);
}

TEST_F(Auction, TheCountdownStartsWhenEveryExpectedBidderHasBidAndRestartsOnEachBid)
{
    startGame(3);
    open(1, 21);
    link.clear();
    bid(2, 150);
    EXPECT_FALSE(deal.countdownRunning());
    EXPECT_EQ(sent(), (QStringList{"ChatStavka=Борис|150", "AuktionWait=20|3"}));
    pres.clear();
    link.clear();
    bid(3, 200);
    EXPECT_TRUE(deal.countdownRunning());
    EXPECT_EQ(st.StavkaCount, 2);
    // The countdown ends the wait for first bids.
    EXPECT_EQ(pres.ops,
              (QStringList{"ring -365 100", "awaited  0", "sound Auktion.mp3", "timer 10"}));
    EXPECT_EQ(sent(), (QStringList{"ChatStavka=Вера|200", "AuktionWait=0|"}));
    EXPECT_FALSE(deal.waitingForBids());
    clock.advance(1000);
    EXPECT_EQ(st.AuktionTimeLeft, 9);
    EXPECT_TRUE(pres.ops.contains("timer 9"));
    EXPECT_TRUE(pres.ops.contains("ring -289 1000"));
    clock.advance(3000);
    EXPECT_EQ(st.AuktionTimeLeft, 6);
    bid(2, 250); // restarts at 10
    EXPECT_EQ(st.AuktionTimeLeft, 10);
    clock.advance(1000);
    EXPECT_EQ(st.AuktionTimeLeft, 9);
    // The opener bids too: three have bid, two were expected, so bids no longer restart.
    bid(1, 300);
    EXPECT_EQ(st.StavkaCount, 3);
    EXPECT_EQ(st.AuktionTimeLeft, 9);
    bid(3, 350);
    EXPECT_EQ(st.AuktionTimeLeft, 9);
    // One entry per bidder, in the order of first bids, with the latest bid.
    EXPECT_EQ(bids(), (QList<AuctionBid>{
                          {2, s("Борис"), 1, 250}, {3, s("Вера"), 2, 350}, {1, s("Аня"), 0, 300}}));
    expectPanelsShowTheEngine();
    settle();
    EXPECT_EQ(st.Pobeditel, 3);
    EXPECT_EQ(st.pos(21).SobstvennikId, 3);
}

// A bidder who goes bankrupt during the auction: the countdown no longer waits for his bid,
// and his bid cannot win (he could neither pay nor hold the lot).
TEST_F(Auction, ABidderWhoGoesBankruptIsAwaitedNoLongerAndHisBidIsOut)
{
    eng.setOnPlayerOut([this](int id) { deal.playerLeft(id); });
    struct Case {
        const char *name;
        std::vector<std::pair<int, int>> bidsBefore; // bidder, sum
        bool runningBefore;
        int winner;
    };
    const std::vector<Case> cases{
        {"he had not bid yet: the others' bids start the countdown",
         {{2, 150}, {3, 200}},
         false,
         3},
        {"he had bid highest: the countdown goes on, the next highest wins",
         {{2, 150}, {3, 200}, {4, 400}},
         true,
         3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startGame(4);
        open(1, 21);
        for (const auto &[bidder, sum] : c.bidsBefore)
            bid(bidder, sum);
        EXPECT_EQ(deal.countdownRunning(), c.runningBefore);
        run(eng.Bankrot(4));
        EXPECT_FALSE(st.player(4).inGame);
        EXPECT_EQ(st.PlayerAuktion, 2);
        EXPECT_TRUE(deal.countdownRunning());
        for (const auto &b : bids())
            EXPECT_NE(b.playerId, 4);
        expectPanelsShowTheEngine();
        settle();
        EXPECT_FALSE(deal.auctionOpen());
        EXPECT_EQ(st.Pobeditel, c.winner);
        EXPECT_EQ(st.pos(21).SobstvennikId, c.winner);
    }
}

TEST_F(Auction, SettlementFollowsTenSecondsAfterTheLastRestart)
{
    startGame(2);
    own(5, 2);
    open(0, 15);
    bid(1, 120);
    bid(2, 100);
    link.clear();
    pres.clear();
    clock.advance(9999);
    EXPECT_TRUE(deal.auctionOpen());
    EXPECT_TRUE(link.sent.isEmpty());
    clock.advance(1);
    EXPECT_EQ(st.AuktionTimeLeft, 0);
    EXPECT_FALSE(deal.countdownRunning());
    settle();
    EXPECT_FALSE(deal.auctionOpen());
    EXPECT_EQ(st.Pobeditel, 1);
    EXPECT_EQ(st.LotMaxStavka, 120);
    EXPECT_EQ(money(1), 1380);
    EXPECT_EQ(money(2), 1500); // nobody else receives money
    EXPECT_EQ(st.pos(15).SobstvennikId, 1);
    EXPECT_EQ(st.pos(15).TekLevel, 1);
    EXPECT_EQ(st.pos(5).TekLevel, 1);
    const QStringList expected{"Money|1=-120", "DeleteLotAuk|0=15", "EndAuktion=111",
                               "AddLot|1=" + EncodeNedv(st.pos(15))};
    EXPECT_EQ(sent(), expected);
    ASSERT_EQ(pres.announcements.size(), 1);
    EXPECT_EQ(pres.announcements[0].kind, TStatus::Winer);
    EXPECT_EQ(pres.announcements[0].figureId, 1);
    EXPECT_EQ(deal.bids().size(), 0);
    EXPECT_TRUE(pres.ops.contains("timer 00:10"));
    for (int p = 1; p <= 2; ++p)
        EXPECT_FALSE(st.player(p).inAuktion);
}

TEST_F(Auction, TheLotPassesClearedOfMortgageAndBuildingsWithItsGroupRecounted)
{
    struct Case {
        const char *what;
        std::function<void(DealingsTest &)> stage;
        int lot;
        int opener;
        std::function<void(const GameState &)> check;
    };
    const QList<Case> cases{
        {"a mortgaged street of the opener",
         [](DealingsTest &t) {
             t.own(13, 1, 0);
             t.st.pos(13).InZalog = true;
         },
         13, 1,
         [](const GameState &s) {
             EXPECT_FALSE(s.pos(13).InZalog);
             EXPECT_EQ(s.pos(13).TekLevel, 0);
         }},
        {"the last street of the winner's group",
         [](DealingsTest &t) {
             t.own(11, 2);
             t.own(14, 2);
         },
         13, 0,
         [](const GameState &s) {
             for (int p : {11, 13, 14})
                 EXPECT_TRUE(s.pos(p).AllZOne) << p;
         }},
        {"a street taken from a complete group of the opener",
         [](DealingsTest &t) {
             t.own(11, 1);
             t.own(14, 1);
             t.own(13, 1, 3);
         },
         13, 1,
         [](const GameState &s) {
             EXPECT_EQ(s.pos(13).SobstvennikId, 2);
             EXPECT_EQ(s.pos(13).TekLevel, 0);
             for (int p : {11, 13, 14})
                 EXPECT_FALSE(s.pos(p).AllZOne) << p;
         }},
        {"a station of the opener goes to a holder of another",
         [](DealingsTest &t) {
             t.own(5, 1);
             t.own(15, 1);
             t.own(25, 2);
         },
         15, 1,
         [](const GameState &s) {
             EXPECT_EQ(s.pos(5).TekLevel, 1);
             EXPECT_EQ(s.pos(15).TekLevel, 2);
             EXPECT_EQ(s.pos(25).TekLevel, 2);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        startGame(2);
        c.stage(*this);
        open(c.opener, c.lot);
        bid(2, 90);
        if (c.opener == 0)
            bid(1, 80);
        settle();
        EXPECT_EQ(st.pos(c.lot).SobstvennikId, 2);
        EXPECT_EQ(money(2), 1410);
        c.check(st);
        EXPECT_TRUE(pres.ops.contains(QStringLiteral("buildings %1 0").arg(c.lot)));
        EXPECT_TRUE(pres.ops.contains(QStringLiteral("ownerColor %1 ff344fb9").arg(c.lot)));
    }
}

TEST_F(Auction, EqualHighestBidsAreDrawnEvenlyOverSeeds)
{
    std::map<int, int> wins;
    constexpr int kSeeds = 200;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        startGame(3);
        dice = Dice(quint64(seed));
        open(1, 21);
        bid(2, 200);
        bid(3, 200);
        bid(2, 200); // no higher than the highest: does not count
        ASSERT_EQ(bids().size(), 2);
        settle();
        ++wins[st.Pobeditel];
        EXPECT_EQ(money(st.Pobeditel), 1300);
        EXPECT_TRUE(pres.ops.contains("timer 10")); // the draw leaves the countdown at 10
    }
    EXPECT_EQ(wins.size(), 2u);
    // Each side of a fair coin over 200 draws stays well inside 70..130.
    EXPECT_GT(wins[2], 70);
    EXPECT_GT(wins[3], 70);
}

TEST_F(Auction, ASingleHighestBidWinsWithoutADraw)
{
    startGame(4);
    open(0, 21);
    bid(1, 100);
    bid(2, 100);
    bid(3, 300);
    bid(4, 100);
    const Dice before = dice; // no entry is drawn: the dice stay untouched
    settle();
    EXPECT_EQ(st.Pobeditel, 3);
    EXPECT_EQ(dice.uniform(0, 1000000), Dice(before).uniform(0, 1000000));
}

TEST_F(Auction, BidsWithoutAnOpenAuctionOrFromOutsideItChangeAndSendNothing)
{
    startGame(3);
    // No auction at all.
    expectIgnored([&] { return deal.Stavka(2, "100"); });
    EXPECT_FALSE(deal.countdownRunning());
    open(1, 21);
    // Malformed and negative bids, players who are not in the auction.
    st.player(3).inGame = false;
    for (const char *b : {"-5", "abc", "", " 5", "5$"})
        expectIgnored([&] { return deal.Stavka(2, b); });
    expectIgnored([&] { return deal.Stavka(3, "100"); });
    expectIgnored([&] { return deal.Stavka(0, "100"); });
    expectIgnored([&] { return deal.Stavka(5, "100"); });
    st.player(3).inGame = true;
    bid(2, 100);
    bid(3, 110);
    ASSERT_TRUE(deal.countdownRunning());
    // A second opening while this one runs: the bids would count for the new lot.
    expectIgnored([&] { return deal.Auktion(2, "23"); });
    EXPECT_EQ(st.LotAuktion, 21);
    settle();
    ASSERT_FALSE(deal.auctionOpen());
    // A late bid after the settlement restarts nothing.
    expectIgnored([&] { return deal.Stavka(2, "500"); });
    EXPECT_FALSE(deal.countdownRunning());
    EXPECT_EQ(clock.pending(), 0u);
}

TEST_F(Auction, ABidDuringTheWinAnnouncementIsRefusedAndTheNextAuctionStartsClean)
{
    startGame(2);
    open(0, 21);
    bid(1, 100);
    bid(2, 90);
    // Into the settlement: the announcement is on screen.
    clock.advance(10000 + DealingsPort::kAuctionFadeOutMs + 100);
    ASSERT_EQ(pres.announcements.size(), 1);
    ASSERT_TRUE(deal.auctionOpen());
    expectIgnored([&] { return deal.Stavka(2, "999"); });
    expectIgnored([&] { return deal.Auktion(2, "23"); });
    settle();
    EXPECT_EQ(money(1), 1400);
    EXPECT_EQ(deal.bids().size(), 0);
    open(0, 23);
    EXPECT_EQ(deal.bids().size(), 0);
    EXPECT_FALSE(deal.countdownRunning());
}

TEST_F(Auction, OpeningsOutOfRangeOrOfAnotherPlayersLotAreIgnored)
{
    startGame(3);
    own(13, 2);
    for (const char *pos : {"40", "-1", "x", "", "0", "30"})
        expectIgnored([&] { return deal.Auktion(1, pos); });
    expectIgnored(
        [&] { return deal.Auktion(1, "13"); }); // player 2's street, player 2 still in the game
    expectIgnored([&] { return deal.Auktion(0, "13"); });
    expectIgnored([&] { return deal.Auktion(7, "21"); });
    // A lot left by a player out of the game can be auctioned.
    st.player(2).inGame = false;
    open(0, 13);
}

TEST_F(Auction, ANewGameEndsARunningAuctionAndTrade)
{
    startGame(3);
    open(1, 21);
    bid(2, 100);
    bid(3, 120);
    run(deal.ObmenQuestion(1, "2"));
    run(deal.ObmenAnsver(2, "1"));
    ASSERT_TRUE(deal.countdownRunning() && deal.tradeOpen());
    run(deal.StartGame());
    EXPECT_FALSE(deal.auctionOpen());
    EXPECT_FALSE(deal.countdownRunning());
    EXPECT_FALSE(deal.tradeOpen());
    EXPECT_EQ(deal.bids().size(), 0);
    settle();
    EXPECT_EQ(st.pos(21).SobstvennikId, 0); // the old countdown never settles
    open(2, 23);
    EXPECT_EQ(st.PlayerAuktion, 2);
}

// After his first bid (a pass of 0 included) a bidder's bid counts only when it beats the
// highest bid: a bid at or below it changes nothing and restarts nothing, so the countdown runs
// out.
TEST_F(Auction, ALaterBidCountsOnlyAboveTheHighest)
{
    startGame(3);
    open(1, 21);
    bid(2, 100);
    bid(3, 0); // a first bid counts whatever it is
    ASSERT_TRUE(deal.countdownRunning());
    clock.advance(5000);
    ASSERT_EQ(st.AuktionTimeLeft, 5);
    for (auto [bidder, sum] :
         std::vector<std::pair<int, int>>{{3, 50}, {3, 100}, {2, 100}, {2, 99}}) {
        SCOPED_TRACE(testing::Message() << bidder << " " << sum);
        expectIgnored([&] { return deal.Stavka(bidder, QString::number(sum)); });
        EXPECT_EQ(st.AuktionTimeLeft, 5);
    }
    // The opener's first bid counts, below the highest too, and restarts nothing (three have bid).
    bid(1, 20);
    EXPECT_EQ(bids().size(), 3);
    bid(3, 101);
    EXPECT_EQ(st.AuktionTimeLeft, 5);
    EXPECT_EQ(bids()[1].bid, 101);
    // Bidding on at the same sum keeps nothing open: the auction ends on time.
    clock.advance(4000);
    for (int k = 0; k < 3; ++k)
        expectIgnored([&] { return deal.Stavka(2, "101"); });
    clock.advance(1000);
    settle();
    EXPECT_EQ(st.Pobeditel, 3);
    EXPECT_EQ(money(3), 1500 - 101);
}

// A bidder who has not bid 20 s after the opening is taken as passing (a bid of 0), so a phone
// left aside cannot hold the table; the screen shows whom the auction waits for and the seconds
// left, and the controllers are told whenever that changes.
TEST_F(Auction, ABidderWhoDoesNotBidIsTakenAsPassingAfterTwentySeconds)
{
    startGame(4);
    // The wait starts with the opening, before the panel's fade-in.
    const qint64 opened = clock.nowMs();
    open(1, 21);
    const auto until = [&](qint64 ms) { clock.advance(opened + ms - clock.nowMs()); };
    bid(2, 150);
    link.clear();
    until(1000);
    EXPECT_TRUE(pres.ops.contains("awaited Вера,Глеб 19"));
    EXPECT_TRUE(link.sent.isEmpty()); // the controllers count the seconds themselves
    bid(4, 90);
    EXPECT_EQ(sent(), (QStringList{"ChatStavka=Глеб|90", "AuktionWait=19|3"}));
    link.clear();
    until(19999);
    EXPECT_TRUE(pres.ops.contains("awaited Вера 1"));
    EXPECT_FALSE(deal.countdownRunning());
    EXPECT_TRUE(link.sent.isEmpty());
    clock.advance(1);
    EXPECT_EQ(sent(), (QStringList{"ChatStavka=Вера|0", "AuktionWait=0|"}));
    EXPECT_EQ(pres.ops.back(), "timer 10");
    EXPECT_TRUE(deal.countdownRunning());
    EXPECT_FALSE(deal.waitingForBids());
    EXPECT_TRUE(st.player(3).Stavka);
    EXPECT_EQ(bids().back(), (AuctionBid{3, s("Вера"), 2, 0}));
    // The pass was her first bid: she may still bid to beat the highest.
    bid(3, 200);
    settle();
    EXPECT_EQ(st.Pobeditel, 3);
    EXPECT_EQ(st.pos(21).SobstvennikId, 3);
}

TEST_F(Auction, TheWaitForFirstBidsEndsWithTheirLastOrWithABankruptcy)
{
    eng.setOnPlayerOut([this](int id) { deal.playerLeft(id); });
    // Nobody bids: all pass at once, the draw decides between the passes, the lot goes for 0.
    startGame(2);
    open(0, 21);
    clock.advance(20000);
    EXPECT_EQ(bids().size(), 2);
    expectPanelsShowTheEngine();
    EXPECT_TRUE(deal.countdownRunning());
    settle();
    EXPECT_EQ(st.pos(21).SobstvennikId, st.Pobeditel);
    EXPECT_EQ(money(st.Pobeditel), 1500);
    // Everybody bids in time: nothing is passed for anybody, nothing is left waiting.
    startGame(3);
    open(1, 21);
    bid(2, 10);
    bid(3, 20);
    EXPECT_FALSE(deal.waitingForBids());
    settle();
    EXPECT_EQ(bids().size(), 0);
    EXPECT_EQ(link.withTitle("ChatStavka").size(), 2);
    // The one awaited goes bankrupt: the others are told he is awaited no more.
    startGame(4);
    open(1, 21);
    bid(2, 10);
    link.clear();
    run(eng.Bankrot(4));
    const QStringList told = sent().filter(QStringLiteral("AuktionWait="));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].endsWith("|3")) << told[0].toStdString();
    link.clear();
    run(eng.Bankrot(3));
    EXPECT_EQ(sent().filter(QStringLiteral("AuktionWait=")), QStringList{"AuktionWait=0|"});
    EXPECT_TRUE(deal.countdownRunning());
    settle();
    EXPECT_EQ(st.Pobeditel, 2);
}

// While a lot is in an auction it changes hands only at the settlement: it is not bought, sold
// to the bank or traded meanwhile.
TEST_F(Auction, ALotUnderAuctionIsNeitherBoughtSoldNorTraded)
{
    struct Case {
        const char *what;
        int lot, owner;
        std::function<QCoro::Task<>()> attempt;
    };
    const QList<Case> cases{
        {"bought from the bank by the player standing on it", 21, 0,
         [this] { return deal.BuyNedv("100"); }},
        {"a street sold to the bank by its owner", 13, 1,
         [this] { return deal.SellStreet(1, "13"); }},
        {"a station sold to the bank by its owner", 5, 1,
         [this] { return deal.SellPredpr(1, "5"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        startGame(3);
        if (c.owner != 0)
            own(c.lot, c.owner);
        setPosition(1, c.lot);
        open(c.owner, c.lot);
        bid(2, 90);
        bid(3, 80);
        expectIgnored(c.attempt);
        settle();
        EXPECT_EQ(st.pos(c.lot).SobstvennikId, 2);
        EXPECT_EQ(money(1), 1500);
        EXPECT_EQ(money(2), 1410);
    }
    // Offered in a trade by its owner during the auction: left out of the offer.
    startGame(3);
    own(13, 1);
    own(8, 1);
    open(1, 13);
    run(deal.ObmenQuestion(1, "2"));
    run(deal.ObmenAnsver(2, "1"));
    run(deal.ObmenPred(1, "m|0\r\nx|13\r\ny|8"));
    ASSERT_EQ(deal.trade(1).items.size(), 1);
    EXPECT_EQ(deal.trade(1).items[0].position, 8);
    run(deal.ObmenAtHandsYes(1));
    run(deal.ObmenAtHandsYes(2));
    EXPECT_EQ(st.pos(13).SobstvennikId, 1);
    EXPECT_EQ(st.pos(8).SobstvennikId, 2);
    bid(2, 90);
    bid(3, 80);
    settle();
    EXPECT_EQ(st.pos(13).SobstvennikId, 2);
}

// A position its owner offers in the open trade is promised there: it is not put up for
// auction until the offer leaves it out.
TEST_F(Auction, APositionOfferedInTheOpenTradeIsNotAuctioned)
{
    startGame(3);
    own(13, 1);
    run(deal.ObmenQuestion(1, "2"));
    run(deal.ObmenAnsver(2, "1"));
    run(deal.ObmenPred(1, "m|0\r\nx|13"));
    expectIgnored([&] { return deal.Auktion(1, "13"); });
    // Another player's offer of it promises nothing.
    run(deal.ObmenPred(1, "m|0"));
    run(deal.ObmenPred(2, "m|0\r\nx|13"));
    open(1, 13);
}

// A settlement whose price the winner's balance cannot take (it would leave 32 bits) is refused
// whole: the lot stays where it was, and the controllers learn that the auction is over.
TEST_F(Auction, ASettlementTheWinnersBalanceCannotTakeMovesNothing)
{
    startGame(2);
    own(13, 2);
    st.player(1).Money = st.CurrentPlayer.Money = std::numeric_limits<qint32>::min() + 50;
    open(2, 13);
    bid(1, 100);
    link.clear();
    settle();
    EXPECT_EQ(st.pos(13).SobstvennikId, 2);
    EXPECT_EQ(money(1), std::numeric_limits<qint32>::min() + 50);
    EXPECT_EQ(sent(), QStringList{"EndAuktion=111"});
    EXPECT_FALSE(deal.auctionOpen());
    EXPECT_EQ(deal.bids().size(), 0);
    EXPECT_TRUE(pres.announcements.isEmpty());
    EXPECT_EQ(pres.ops.back(), "done hideAuction");
}

} // namespace
} // namespace estatica::test
