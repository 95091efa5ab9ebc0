// Houses, hotels and mortgages: levels, prices and refunds, the pictures, the
// group mark under a mortgage and the rounding of a redemption.
#include "dealingrules.h"
#include "dealingsfixture.h"

namespace estatica::test {
namespace {

using Buildings = DealingsTest;

TEST_F(Buildings, BuildingAndSellingMoveLevelsMoneyAndPictures)
{
    startGame(2);
    st.pos(13).CostHome = 150;
    st.pos(13).CostHotel = 400;
    own(11, 1);
    own(14, 1);
    own(13, 1, 2);
    struct Step {
        const char *title;
        const char *value;
        int level;
        QString money;
        QString picture;
    };
    const QList<Step> steps{
        {"BuyHome", "13|3", 3, "Money|1=-150", "buildings 13 3"},
        {"BuyHome", "13|4", 4, "Money|1=-150", "buildings 13 4"},
        {"BuyHome", "13|5", 5, "Money|1=-400", "buildings 13 5"},
        {"SellHome", "13|5", 4, "Money|1=200", "restoreHouses 13"},
        {"SellHome", "13|4", 3, "Money|1=75", "buildings 13 3"},
        {"SellHome", "13|3", 2, "Money|1=75", "buildings 13 2"},
        {"SellHome", "13|2", 1, "Money|1=75", "buildings 13 1"},
        {"SellHome", "13|1", 0, "Money|1=75", "buildings 13 0"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(testing::Message() << s.title << " " << s.value);
        link.clear();
        pres.clear();
        run(QString(s.title) == "BuyHome" ? deal.BuyHome(1, s.value) : deal.SellHome(1, s.value));
        EXPECT_EQ(st.pos(13).TekLevel, s.level);
        EXPECT_EQ(sent(), QStringList{s.money});
        EXPECT_TRUE(pres.ops.contains(s.picture)) << pres.ops.join(", ").toStdString();
        EXPECT_TRUE(st.pos(13).AllZOne); // buildings leave the group mark alone
    }
    EXPECT_EQ(money(1), 1500 - 150 - 150 - 400 + 200 + 4 * 75);
}

TEST_F(Buildings, TheCurrentPlayersFieldIsRefreshed)
{
    startGame(2);
    own(13, 1);
    setPosition(1, 13);
    run(deal.BuyHome(1, "13|1"));
    EXPECT_TRUE(pres.ops.contains("loadPosInfo 13"));
    own(21, 1);
    pres.clear();
    run(deal.BuyHome(1, "21|1"));
    EXPECT_TRUE(pres.opsStartingWith("loadPosInfo").isEmpty());
}

TEST_F(Buildings, MortgageClearsTheGroupAndItsRedemptionRestoresIt)
{
    startGame(2);
    st.pos(13).Zalog = 75;
    own(11, 1);
    own(13, 1);
    own(14, 1);
    run(deal.InZalog(1, "13"));
    EXPECT_TRUE(st.pos(13).InZalog);
    for (int p : {11, 13, 14})
        EXPECT_FALSE(st.pos(p).AllZOne) << p;
    EXPECT_EQ(sent(), QStringList{"Money|1=75"});
    // Mortgaged: the rent of the group's streets is no longer doubled, and none is due here.
    makeCurrent(2);
    setPosition(2, 7);
    throws({{2, 2}});
    run(eng.Brosok(2, "Peredv"));
    EXPECT_EQ(money(2), 1500 - (st.pos(11).LevelEmpty));
    EXPECT_EQ(money(1), 1500 + 75 + st.pos(11).LevelEmpty);
    link.clear();
    run(deal.OutZalog(1, "13"));
    EXPECT_FALSE(st.pos(13).InZalog);
    for (int p : {11, 13, 14})
        EXPECT_TRUE(st.pos(p).AllZOne) << p;
    EXPECT_EQ(sent(), QStringList{"Money|1=-82"});
}

TEST_F(Buildings, AMortgagedFieldChargesNoRent)
{
    startGame(2);
    own(13, 1);
    run(deal.InZalog(1, "13"));
    makeCurrent(2);
    setPosition(2, 10);
    throws({{1, 2}});
    run(eng.Brosok(2, "Peredv"));
    EXPECT_EQ(st.CurrentPlayer.Position, 13);
    EXPECT_EQ(money(2), 1500);
    EXPECT_TRUE(link.withTitle("Money|2").isEmpty());
}

TEST_F(Buildings, RedeemingWhenAnotherOfTheGroupStaysMortgagedLeavesTheMarkOff)
{
    startGame(2);
    own(11, 1);
    own(13, 1);
    own(14, 1);
    run(deal.InZalog(1, "11"));
    run(deal.InZalog(1, "13"));
    run(deal.OutZalog(1, "13"));
    for (int p : {11, 13, 14})
        EXPECT_FALSE(st.pos(p).AllZOne) << p;
    // A station's mortgage pays its value and its redemption costs ten per cent more.
    own(5, 1);
    link.clear();
    run(deal.InZalog(1, "5"));
    run(deal.OutZalog(1, "5"));
    EXPECT_EQ(sent(), (QStringList{"Money|1=100", "Money|1=-110"}));
}

TEST_F(Buildings, OrdersOnOtherPlayersFieldsOrMalformedValuesAreIgnored)
{
    startGame(3);
    own(13, 2, 1);
    own(5, 2);
    const QList<std::pair<int, const char *>> levelCases{
        {1, "13|2"}, {2, "13|0"}, {2, "13|6"},  {2, "13"},   {2, "13|"},
        {2, "|2"},   {2, "5|1"},  {2, "40|1"},  {2, "a|1"},  {2, "13|x"},
        {0, "13|2"}, {9, "13|2"}, {2, "13|-1"}, {2, "13| 2"}};
    for (auto [id, value] : levelCases) {
        SCOPED_TRACE(testing::Message() << id << " " << value);
        expectIgnored([&] { return deal.BuyHome(id, value); });
        expectIgnored([&] { return deal.SellHome(id, value); });
    }
    const QList<std::pair<int, const char *>> posCases{{1, "13"}, {3, "5"},  {2, "0"},
                                                       {2, "40"}, {2, "-1"}, {2, "x"}};
    for (auto [id, value] : posCases) {
        SCOPED_TRACE(testing::Message() << id << " " << value);
        expectIgnored([&] { return deal.InZalog(id, value); });
        expectIgnored([&] { return deal.OutZalog(id, value); });
    }
}

// A mortgage is taken once and redeemed once: mortgaging a position in mortgage would pay its
// value again (money from nothing), redeeming a free one would charge for nothing.
TEST_F(Buildings, MortgagingTwiceOrRedeemingAFreePositionChangesNothing)
{
    startGame(2);
    own(13, 1);
    own(5, 1);
    expectIgnored([&] { return deal.OutZalog(1, "13"); });
    run(deal.InZalog(1, "13"));
    ASSERT_EQ(money(1), 1500 + st.pos(13).Zalog);
    expectIgnored([&] { return deal.InZalog(1, "13"); });
    run(deal.InZalog(1, "5"));
    expectIgnored([&] { return deal.InZalog(1, "5"); });
    run(deal.OutZalog(1, "13"));
    expectIgnored([&] { return deal.OutZalog(1, "13"); });
    EXPECT_EQ(money(1),
              1500 + st.pos(5).Zalog + st.pos(13).Zalog - redemptionPrice(st.pos(13).Zalog));
}

// The table carries out a building order only for the level that stands: a skipped level
// would buy a hotel at a house's price, a building sold that is not there would pay for
// nothing, and a mortgage under buildings leaves a state the whole-state check refuses.
TEST_F(Buildings, OrdersOutOfStepWithTheStreetChangeNothing)
{
    startGame(2);
    own(11, 1);
    own(14, 1);
    own(13, 1, 2);
    for (const char *value : {"13|2", "13|4", "13|5"}) {
        SCOPED_TRACE(value);
        expectIgnored([&] { return deal.BuyHome(1, value); });
    }
    for (const char *value : {"13|1", "13|3", "13|5"}) {
        SCOPED_TRACE(value);
        expectIgnored([&] { return deal.SellHome(1, value); });
    }
    expectIgnored([&] { return deal.InZalog(1, "13"); });
    run(deal.SellHome(1, "13|2"));
    run(deal.SellHome(1, "13|1"));
    run(deal.InZalog(1, "13"));
    EXPECT_TRUE(st.pos(13).InZalog);
    EXPECT_EQ(st.pos(13).TekLevel, 0);
    EXPECT_EQ(money(1), 1500 + 2 * buildingRefund(1, st.pos(13).CostHome, st.pos(13).CostHotel) +
                            st.pos(13).Zalog);
    EXPECT_TRUE(checkConsistency(st).isEmpty()) << checkConsistency(st).join(", ").toStdString();
}

} // namespace
} // namespace estatica::test
