// The levels of the automated player decide differently in the same
// situations: buying, bidding, building, raising money for a debt, prison and
// answering a trade; the medium level makes the strategy's own choices.
#include "lotboard.h"
#include "strategy.h"

#include <gtest/gtest.h>

#include <set>

using namespace estatica;
using namespace estatica::test;

namespace {

constexpr int kMe = 1;
constexpr int kOther = 2;
constexpr int kSeeds = 200;

Lot street(int pos, int owner, int group, int groupSize, int cost, int house, int rent3)
{
    Lot lot = lotOf(pos, owner, group, groupSize, cost);
    lot.costHome = house;
    lot.costHotel = house;
    lot.rents = {cost / 10, cost / 2, cost, rent3, rent3 * 5 / 4, rent3 * 3 / 2};
    return lot;
}

Lot station(int pos, int owner)
{
    Lot lot = street(pos, owner, 9, 4, 200, 0, 0);
    lot.kind = QStringLiteral("vokzal");
    return lot;
}

Strategy at(BotLevel level, quint64 seed = 1)
{
    Strategy s(seed, {});
    s.setLevel(level);
    return s;
}

// How many of kSeeds players of the level (each its own seed) decide yes.
template <typename Decide> int yesOutOf(BotLevel level, Decide decide)
{
    int yes = 0;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        Strategy s = at(level, quint64(seed));
        yes += decide(s) ? 1 : 0;
    }
    return yes;
}

// The board of the situations: the cheap group 1 (two streets, houses 50, poor rent) and
// the orange group 3 (three streets, houses 100, rich rent).
QMap<int, Lot> twoGroups()
{
    return boardOf({street(1, kMe, 1, 2, 60, 50, 90), street(3, kMe, 1, 2, 60, 50, 180),
                    street(16, kMe, 3, 3, 180, 100, 550), street(18, kMe, 3, 3, 180, 100, 550),
                    street(19, kMe, 3, 3, 200, 100, 600)});
}

} // namespace

TEST(Levels, BuyingTheSameLot)
{
    const Lot lot = street(21, 0, 5, 3, 220, 150, 700);
    const QMap<int, Lot> none;
    // A key lot: the other player holds two of its group.
    const QMap<int, Lot> blocking =
        boardOf({street(23, kOther, 5, 3, 220, 150, 700), street(24, kOther, 5, 3, 240, 150, 750)});
    struct Case {
        const char *label;
        QMap<int, Lot> board;
        qint64 money;
        int easy, medium, strong; // of kSeeds; -1: some but not all
    };
    const QList<Case> cases{
        {"rich: everybody but the easy one always", none, 2000, -1, -1, kSeeds},
        {"120 left: the strong keeps 100, the medium 150", none, 340, -1, 0, kSeeds},
        {"50 left: only the easy one spends it", none, 270, -1, 0, 0},
        {"not enough money: nobody", none, 200, 0, 0, 0},
        {"a lot that blocks the other's group: the strong spends down to 0", blocking, 230, -1, 0,
         kSeeds},
    };
    for (const Case &c : cases) {
        const int counts[] = {
            yesOutOf(BotLevel::Easy,
                     [&](Strategy &s) { return s.buysAt(c.board, kMe, lot, c.money); }),
            yesOutOf(BotLevel::Medium,
                     [&](Strategy &s) { return s.buysAt(c.board, kMe, lot, c.money); }),
            yesOutOf(BotLevel::Strong,
                     [&](Strategy &s) { return s.buysAt(c.board, kMe, lot, c.money); })};
        const int expected[] = {c.easy, c.medium, c.strong};
        for (int k = 0; k < 3; ++k) {
            if (expected[k] < 0) {
                EXPECT_GT(counts[k], 0) << c.label << " level " << k;
                EXPECT_LT(counts[k], kSeeds) << c.label << " level " << k;
            } else {
                EXPECT_EQ(counts[k], expected[k]) << c.label << " level " << k;
            }
        }
    }
}

TEST(Levels, MediumBuysAsTheStrategyAlwaysDid)
{
    const Lot lot = street(21, 0, 5, 3, 220, 150, 700);
    for (int seed = 1; seed <= 20; ++seed) {
        Strategy levelled = at(BotLevel::Medium, quint64(seed));
        Strategy plain(quint64(seed), {});
        EXPECT_EQ(levelled.buysAt({}, kMe, lot, 400), plain.buys(lot, 400)) << seed;
        EXPECT_EQ(levelled.auctionLimitAt({}, kMe, lot, 900), plain.auctionLimit(900)) << seed;
    }
}

TEST(Levels, TheStrongBidsToTheLotsWorth)
{
    const Lot lot = street(21, 0, 5, 3, 220, 150, 700);
    const QMap<int, Lot> blocking =
        boardOf({street(23, kOther, 5, 3, 220, 150, 700), street(24, kOther, 5, 3, 240, 150, 750)});
    Strategy strong = at(BotLevel::Strong);
    EXPECT_EQ(strong.auctionLimitAt({}, kMe, lot, 2000), 220) << "its price";
    EXPECT_EQ(strong.auctionLimitAt(blocking, kMe, lot, 2000), 330) << "half as much again";
    EXPECT_EQ(strong.auctionLimitAt({}, kMe, lot, 250), 150) << "keeping its reserve";
    EXPECT_EQ(strong.auctionLimitAt({}, kMe, lot, 50), 0);
    EXPECT_EQ(strong.auctionLimitAt({}, kMe, std::nullopt, 2000), 150) << "an unknown lot";
    // The others draw their limit, whatever the lot is worth: over many auctions some limits
    // are under its price and some over.
    for (BotLevel level : {BotLevel::Easy, BotLevel::Medium}) {
        std::set<bool> under;
        for (int seed = 1; seed <= kSeeds; ++seed)
            under.insert(at(level, quint64(seed)).auctionLimitAt({}, kMe, lot, 2000) < 220);
        EXPECT_EQ(under.size(), 2u) << botLevelKey(level).toStdString();
    }
    int most = 0;
    for (int seed = 1; seed <= kSeeds; ++seed)
        most = std::max(most, at(BotLevel::Easy, quint64(seed)).auctionLimitAt({}, kMe, lot, 120));
    EXPECT_EQ(most, 120) << "the easy one may bid all it has";
    EXPECT_EQ(strong.auctionLimitAt({}, kMe, lot, 120), 20);
}

TEST(Levels, BuildingOnTwoGroups)
{
    // The strong one takes the orange group to three houses a street first; the medium one
    // builds evenly on both, three rounds each; the easy one a house now and then.
    QMap<int, Lot> strong = twoGroups();
    const QList<Strategy::Order> strongOrders = at(BotLevel::Strong).buildAt(strong, 1200);
    EXPECT_EQ(levelsOf(strong), (QMap<int, int>{{1, 1}, {3, 1}, {16, 3}, {18, 3}, {19, 3}}))
        << "900 on orange, of the 1000 over its reserve; then the cheap group";
    EXPECT_EQ(strongOrders.size(), 11);

    QMap<int, Lot> medium = twoGroups();
    at(BotLevel::Medium).buildAt(medium, 1200);
    EXPECT_EQ(levelsOf(medium), (QMap<int, int>{{1, 2}, {3, 1}, {16, 1}, {18, 1}, {19, 1}}));

    int houses = 0, turns = 0;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        QMap<int, Lot> easy = twoGroups();
        const int built = int(at(BotLevel::Easy, quint64(seed)).buildAt(easy, 1200).size());
        EXPECT_LE(built, 1) << "one house a turn at most";
        houses += built;
        turns += built > 0 ? 1 : 0;
    }
    EXPECT_GT(turns, 0);
    EXPECT_LT(turns, kSeeds / 2) << "now and then";

    // Once orange has its three, the strong one goes on to hotels there first.
    QMap<int, Lot> rich = twoGroups();
    for (int pos : {1, 3, 16, 18, 19})
        rich[pos].level = 3;
    at(BotLevel::Strong).buildAt(rich, 400);
    EXPECT_EQ(levelsOf(rich), (QMap<int, int>{{1, 3}, {3, 3}, {16, 4}, {18, 4}, {19, 3}}));
}

TEST(Levels, RaisingMoneyForADebt)
{
    // Three houses on the orange group and a lone station: the strong one mortgages the
    // station (100) before it sells a house; the others sell houses first.
    const auto situation = [] {
        QMap<int, Lot> mine =
            boardOf({street(16, kMe, 3, 3, 180, 100, 550), street(18, kMe, 3, 3, 180, 100, 550),
                     street(19, kMe, 3, 3, 200, 100, 600), station(5, kMe)});
        mine[16].level = mine[18].level = mine[19].level = 1;
        return mine;
    };
    QMap<int, Lot> strong = situation();
    const Strategy::Raising s = at(BotLevel::Strong).raiseMoneyAt(strong, 20, 100);
    EXPECT_EQ(s.orders, (QList<Strategy::Order>{{"InZalog", "5"}}));
    EXPECT_EQ(s.expected, 120);
    EXPECT_EQ(s.sales, 0);

    for (BotLevel level : {BotLevel::Easy, BotLevel::Medium}) {
        QMap<int, Lot> mine = situation();
        const Strategy::Raising r = at(level).raiseMoneyAt(mine, 20, 100);
        EXPECT_EQ(r.sales, 2) << botLevelKey(level).toStdString();
        EXPECT_EQ(r.mortgages, 0);
    }

    // Not enough with the station: the strong one then sells, and the mortgages of the built
    // group wait for the sales' money.
    QMap<int, Lot> more = situation();
    const Strategy::Raising m = at(BotLevel::Strong).raiseMoneyAt(more, 20, 180);
    EXPECT_EQ(m.orders, (QList<Strategy::Order>{
                            {"InZalog", "5"}, {"SellHome", "16|1"}, {"SellHome", "18|1"}}));
    EXPECT_EQ(m.expected, 220);
}

TEST(Levels, AnsweringATradeThatCompletesTheAskersGroup)
{
    // Player 2 holds two of the orange group, the bot the third: the deal is price and a half.
    const QMap<int, Lot> board =
        boardOf({street(16, kOther, 3, 3, 180, 100, 550), street(18, kOther, 3, 3, 180, 100, 550),
                 street(19, kMe, 3, 3, 200, 100, 600)});
    EXPECT_EQ(yesOutOf(BotLevel::Easy,
                       [&](Strategy &s) { return bool(s.acceptedDealAt(board, kOther, kMe)); }),
              kSeeds)
        << "the easy one agrees to anything";
    EXPECT_EQ(yesOutOf(BotLevel::Strong,
                       [&](Strategy &s) { return bool(s.acceptedDealAt(board, kOther, kMe)); }),
              0)
        << "the strong one gives no group away for price and a half";
    const int medium = yesOutOf(
        BotLevel::Medium, [&](Strategy &s) { return bool(s.acceptedDealAt(board, kOther, kMe)); });
    EXPECT_GT(medium, 0);
    EXPECT_LT(medium, kSeeds);
}

TEST(Levels, PrisonOnceTheBoardIsBuilt)
{
    QMap<int, Lot> built = boardOf({street(16, kOther, 3, 3, 180, 100, 550)});
    built[16].level = 2;
    const QMap<int, Lot> bare = boardOf({street(16, kOther, 3, 3, 180, 100, 550)});
    Strategy strong = at(BotLevel::Strong);
    EXPECT_EQ(strong.leavePrisonAt(built, kMe, 1, 1000), Strategy::PrisonWay::Throw)
        << "it stays off the built streets";
    EXPECT_EQ(strong.leavePrisonAt(bare, kMe, 1, 1000), Strategy::PrisonWay::Card);
    EXPECT_EQ(strong.leavePrisonAt(bare, kMe, 0, 1000), Strategy::PrisonWay::Pay);
    EXPECT_EQ(strong.leavePrisonAt(bare, kMe, 0, 100), Strategy::PrisonWay::Throw);
    // The medium one leaves when it can, at random, built board or not.
    EXPECT_GT(yesOutOf(BotLevel::Medium,
                       [&](Strategy &s) {
                           return s.leavePrisonAt(built, kMe, 1, 1000) !=
                                  Strategy::PrisonWay::Throw;
                       }),
              kSeeds / 2);
}

TEST(Levels, NamesReadBack)
{
    for (BotLevel level : kBotLevels) {
        EXPECT_EQ(parseBotLevel(botLevelName(level)), level);
        EXPECT_EQ(parseBotLevel(botLevelKey(level)), level);
    }
    EXPECT_EQ(botLevelName(BotLevel::Easy), QStringLiteral("лёгкий"));
    EXPECT_EQ(botLevelName(BotLevel::Medium), QStringLiteral("средний"));
    EXPECT_EQ(botLevelName(BotLevel::Strong), QStringLiteral("сильный"));
    for (const char *bad : {"", "лёгкий ", "Strong", "hard", "2"})
        EXPECT_FALSE(parseBotLevel(QString::fromUtf8(bad))) << bad;
}
