// The automated player's choices without a table: redemption prices, even
// building, raising money for a debt, the trade deal both sides work out, and
// bids; and the same seed giving the same answers.
#include "lotboard.h"
#include "strategy.h"

#include <gtest/gtest.h>

using namespace estatica;
using namespace estatica::test;

namespace {

// These tests call the player's decisions directly on small hand-made boards, with no table, clock
// or link. redeem, build and raiseMoney write their result into the map they are given as well as
// reporting it, so several tests call them in a row and each call starts from the board the last
// one left. workOutDeal and partnerGain only compute from who holds what. The choices that involve
// chance are made on a Strategy with a fixed seed and repeated in loops, to check bounds instead
// of single answers.
TEST(Strategy, RedeemsOneMortgageWhenRich)
{
    QMap<int, Lot> mine = boardOf({lotOf(1, 1, 1, 2, 60), lotOf(3, 1, 1, 2, 60)});
    mine[1].mortgaged = mine[3].mortgaged = true;
    // Redeeming a street of 60 costs its mortgage of 30 plus a tenth, 33, and three reserves must
    // remain afterwards. One coin less has to leave both mortgages in place.
    EXPECT_FALSE(Strategy::redeem(mine, 3 * Strategy::kReserve + 32))
        << "33 would leave too little";
    EXPECT_EQ(Strategy::redeem(mine, 3 * Strategy::kReserve + 33), 1);
    EXPECT_FALSE(mine[1].mortgaged);
    EXPECT_TRUE(mine[3].mortgaged) << "one per turn";
}

TEST(Strategy, BuildsEvenlyOnCompleteUnmortgagedGroups)
{
    // Group 2 complete (houses 50 each), group 1 lacks a street.
    QMap<int, Lot> mine = boardOf({lotOf(6, 1, 2, 3, 100), lotOf(8, 1, 2, 3, 100),
                                   lotOf(9, 1, 2, 3, 100), lotOf(1, 1, 1, 2, 60)});
    mine[8].level = 1;
    // Above two reserves there are 100 to spend, two houses at 50. Street 8 already has a house,
    // so 6 and 9 catch up first; the order names the position and the level reached.
    const QList<Strategy::Order> orders = Strategy::build(mine, 2 * Strategy::kReserve + 100);
    EXPECT_EQ(orders, (QList<Strategy::Order>{{"BuyHome", "6|1"}, {"BuyHome", "9|1"}}))
        << "the lowest street first, within the budget";
    EXPECT_EQ(levelsOf(mine), (QMap<int, int>{{1, 0}, {6, 1}, {8, 1}, {9, 1}}));

    // The first call left all three streets at level 1, so money and evenness allow far more than
    // three orders here; only the limit per turn stops it.
    EXPECT_EQ(Strategy::build(mine, 10000).size(), 3) << "three rounds a turn";
    // Group 1 is incomplete anyway, so one mortgage on 6 must stop building on 8 and 9 too.
    mine[6].mortgaged = true;
    EXPECT_TRUE(Strategy::build(mine, 10000).isEmpty()) << "a mortgage in the group";

    QMap<int, Lot> top = boardOf({lotOf(1, 1, 1, 2, 60), lotOf(3, 1, 1, 2, 60)});
    top[1].level = top[3].level = 5;
    EXPECT_TRUE(Strategy::build(top, 10000).isEmpty()) << "hotels everywhere";
}

TEST(Strategy, RaisesMoneyBySellingFirstThenMortgaging)
{
    QMap<int, Lot> mine = boardOf({lotOf(6, 1, 2, 3, 100), lotOf(8, 1, 2, 3, 100),
                                   lotOf(9, 1, 2, 3, 100), lotOf(15, 1, 9, 4, 200, "vokzal")});
    mine[6].level = 2;
    mine[8].level = 1;
    mine[9].level = 2;
    // Each house sells for 25.
    Strategy::Raising r = Strategy::raiseMoney(mine, 0, 60);
    // The highest level goes first and the lowest position breaks a tie: 6 and 9 drop from 2 to 1,
    // then 6 again. Unlike in BuyHome, the number is the level being sold. Two sales give 50,
    // short of 60, so a third is needed.
    EXPECT_EQ(r.orders, (QList<Strategy::Order>{
                            {"SellHome", "6|2"}, {"SellHome", "9|2"}, {"SellHome", "6|1"}}));
    EXPECT_EQ(r.expected, 75);
    EXPECT_EQ(r.sales, 3);
    EXPECT_EQ(r.mortgages, 0) << "the mortgages wait for the sales' money";

    // Nothing built any more: mortgages, first what carries no buildings.
    mine[8].level = mine[9].level = 0;
    // Street 6 is already bare from the sales above. A street of 100 brings 50, and expected
    // includes the cash in hand: 10 + 50 + 50 = 110 is under 130, a third mortgage makes 160.
    r = Strategy::raiseMoney(mine, 10, 130);
    EXPECT_EQ(r.orders,
              (QList<Strategy::Order>{{"InZalog", "6"}, {"InZalog", "8"}, {"InZalog", "9"}}));
    EXPECT_EQ(r.expected, 160);
    EXPECT_TRUE(mine[6].mortgaged && mine[8].mortgaged && mine[9].mortgaged);
    EXPECT_FALSE(mine[15].mortgaged) << "enough once the streets are in";

    // Even a debt that cannot be met gets the orders still possible: the station adds 100 to the
    // 10, far from 1000.
    r = Strategy::raiseMoney(mine, 10, 1000);
    EXPECT_EQ(r.orders, (QList<Strategy::Order>{{"InZalog", "15"}}));
    EXPECT_TRUE(Strategy::raiseMoney(mine, 10, 1000).orders.isEmpty()) << "nothing left";
}

// The trade both sides work out from who holds what: player 1 asks player 2.
TEST(Strategy, DealsCompleteTheAskersGroup)
{
    struct Case {
        const char *label;
        QList<Lot> lots;
        qint64 askerMoney;
        // A want of -1 means no deal at all; a give of -1 means the asker pays in money only.
        int want, give;
        qint64 money, gain; // gain: to the partner, counting the money the asker offers
    };
    // The partner's gain is what it receives less the price of the street it gives up. In the
    // third case 9 costs 120 * 1.5 = 180, paid as street 13 (140) plus 40; 13 completes the
    // partner's group and counts 280, so the gain is 280 + 40 - 120 = 200.
    const QList<Case> cases{
        {"the asker lacks one street and has the money: price and a half",
         {lotOf(1, 1, 1, 2, 60), lotOf(3, 2, 1, 2, 60)},
         500,
         3,
         -1,
         90,
         30},
        {"short of money: a lone position makes up the rest",
         {lotOf(6, 1, 2, 3, 100), lotOf(8, 1, 2, 3, 100), lotOf(9, 2, 2, 3, 120),
          lotOf(15, 1, 9, 4, 200, "vokzal")},
         50,
         9,
         15,
         0,
         80},
        {"the lone position completes the partner's group: worth twice to it",
         {lotOf(6, 1, 2, 3, 100), lotOf(8, 1, 2, 3, 100), lotOf(9, 2, 2, 3, 120),
          lotOf(11, 2, 3, 2, 140), lotOf(13, 1, 3, 2, 140)},
         100,
         9,
         13,
         40,
         200},
        {"short of money and nothing lone to give",
         {lotOf(1, 1, 1, 2, 60), lotOf(3, 2, 1, 2, 60)},
         30,
         -1,
         -1,
         0,
         0},
        {"the asker holds too little of the group",
         {lotOf(6, 1, 2, 3, 100), lotOf(8, 2, 2, 3, 100), lotOf(9, 3, 2, 3, 120)},
         500,
         -1,
         -1,
         0,
         0},
        {"the partner holds two of the group",
         {lotOf(6, 1, 2, 3, 100), lotOf(8, 2, 2, 3, 100), lotOf(9, 2, 2, 3, 120)},
         500,
         -1,
         -1,
         0,
         0},
        {"stations are not what a deal asks for",
         {lotOf(5, 1, 9, 2, 200, "vokzal"), lotOf(15, 2, 9, 2, 200, "vokzal")},
         500,
         -1,
         -1,
         0,
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QMap<int, Lot> board = boardOf(c.lots);
        const auto deal = Strategy::workOutDeal(board, 1, 2, c.askerMoney);
        if (c.want < 0) {
            EXPECT_FALSE(deal);
            continue;
        }
        ASSERT_TRUE(deal);
        EXPECT_EQ(deal->want, c.want);
        EXPECT_EQ(deal->give, c.give);
        EXPECT_EQ(deal->money, c.money);
        EXPECT_LE(deal->money, c.askerMoney) << "within the asker's means";
        EXPECT_EQ(Strategy::partnerGain(board, *deal), c.gain);
        // The partner, not knowing the asker's money, counts the whole price in money.
        const auto asPartner = Strategy::workOutDeal(board, 1, 2, -1);
        ASSERT_TRUE(asPartner);
        // Only the wanted street has to match: without the asker's money this side may see no need
        // for a position in exchange.
        EXPECT_EQ(asPartner->want, c.want);
        EXPECT_GT(Strategy::partnerGain(board, *asPartner), 0) << "the partner gains";
    }
    EXPECT_FALSE(Strategy::workOutDeal({}, 1, 1, 500)) << "nobody trades with himself";
}

TEST(Strategy, ThePartnerAgreesOnlyToAGainOnAStreetItHoldsFree)
{
    Strategy s(1, {});
    // A gain of 30 on a street of 60: 3000 >= 60 * r for every r up to 50; up to 60 at most.
    QMap<int, Lot> board = boardOf({lotOf(1, 1, 1, 2, 60), lotOf(3, 2, 1, 2, 60)});
    int agreed = 0;
    for (int k = 0; k < 50; ++k)
        agreed += s.acceptedDeal(board, 1, 2) ? 1 : 0;
    // The fixed seed makes this count repeatable; the wide bounds only require that most offers
    // pass and at least one fails.
    EXPECT_GT(agreed, 30);
    EXPECT_LT(agreed, 50) << "now and then it holds out for more";
    EXPECT_FALSE(s.acceptedDeal(board, 1, 3)) << "player 3 holds nothing player 1 wants";
    board[3].mortgaged = true;
    EXPECT_FALSE(s.acceptedDeal(board, 1, 2)) << "a mortgaged street is not given";
}

TEST(Strategy, TheFirstBidAlwaysGoesWithinTheLimit)
{
    Strategy s(7, {});
    for (int k = 0; k < 100; ++k) {
        const int limit = s.auctionLimit(1000);
        EXPECT_GE(limit, 40);
        EXPECT_LE(limit, 400);
        // The last argument tells whether this player has bid already. A highest bid of 500 is
        // beyond any limit here, yet a first bid must still come back, because the auction waits
        // for one from each expected bidder.
        const auto first = s.nextBid(k % 3 == 0 ? 0 : 500, limit, false);
        ASSERT_TRUE(first);
        EXPECT_GE(*first, 0);
        EXPECT_LE(*first, limit);
        EXPECT_EQ(*first % 10, 0);
        const auto raise = s.nextBid(limit - 10, limit, true);
        // No value means it stops bidding, which is allowed here and read as 0.
        EXPECT_LE(raise.value_or(0), limit) << "never over the limit";
    }
    EXPECT_EQ(s.auctionLimit(Strategy::kReserve - 10), 0) << "nothing to spare";
    // With nothing to spend the first bid is a pass of 0, not a missing value.
    EXPECT_EQ(s.nextBid(100, 0, false), 0);
}

TEST(Strategy, TheSameSeedGivesTheSameAnswers)
{
    const auto answers = [](quint64 seed) {
        Strategy s(seed, {});
        QString out;
        const Lot lot = lotOf(6, 0, 2, 3, 100);
        // Each round adds four answers to the text, with first and later bids taking turns, so a
        // difference in any draw shows up in the comparison.
        for (int k = 0; k < 40; ++k)
            out += QString::number(s.buys(lot, 400)) + QString::number(s.auctions()) +
                   QString::number(int(s.leavePrison(1, 400))) +
                   QString::number(s.nextBid(0, 200, k % 2 == 0).value_or(-1));
        return out;
    };
    EXPECT_EQ(answers(5), answers(5));
    // Without this, a Strategy that ignored its seed would pass as well.
    EXPECT_NE(answers(5), answers(6));
}

TEST(Strategy, NoMoneyNoPurchaseNoFine)
{
    Strategy s(3, {});
    const Lot lot = lotOf(6, 0, 2, 3, 100);
    // Repeated because a single refusal could be chance; one coin below price or fine plus reserve
    // must refuse every time.
    for (int k = 0; k < 20; ++k) {
        EXPECT_FALSE(s.buys(lot, 100 + Strategy::kReserve - 1));
        EXPECT_FALSE(s.paysFine(9));
        EXPECT_NE(s.leavePrison(0, Strategy::kPrisonFine + Strategy::kReserve - 1),
                  Strategy::PrisonWay::Card);
        EXPECT_EQ(s.leavePrison(0, Strategy::kPrisonFine + Strategy::kReserve - 1),
                  Strategy::PrisonWay::Throw);
    }
}

} // namespace
