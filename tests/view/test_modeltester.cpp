// Every list model the screens bind to, under Qt's model tester: the board's
// fields, the players' panels, the auction's bids, a trade side's offer and
// the lobby's rows, each through the changes the table makes to it. The tester
// checks the rows, the indexes and that every change is signalled as Qt's
// views expect; it stops the test at the first breach.
#include "boardmodel.h"
#include "dealingsmodels.h"
#include "lobby.h"
#include "playersmodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace estatica;

namespace {

constexpr auto kFatal = QAbstractItemModelTester::FailureReportingMode::Fatal;

TEST(ModelTester, BoardModel)
{
    BoardModel model;
    QAbstractItemModelTester tester(&model, kFatal);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    EXPECT_EQ(model.rowCount(), 40);
    EXPECT_TRUE(model.setOwnerColor(1, 0xFF112233));
    EXPECT_TRUE(model.setBuildings(1, 3));
    EXPECT_TRUE(model.setBuildings(1, 5));
    EXPECT_TRUE(model.restoreHouses(1));
    EXPECT_FALSE(model.setBuildings(40, 1));
    model.clear();
    EXPECT_GE(changes.count(), 4);
}

TEST(ModelTester, PlayersModel)
{
    PlayersModel model;
    QAbstractItemModelTester tester(&model, kFatal);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(model.setPanel(2, QStringLiteral("Маша"), 1500, 0, 3));
    EXPECT_TRUE(model.showPanel(2, true));
    EXPECT_TRUE(model.setBalance(2, 1300));
    EXPECT_TRUE(model.placeToken(2, 10));
    EXPECT_TRUE(model.walkToken(2, 11));
    EXPECT_TRUE(model.placeInPrison(2, 1));
    EXPECT_TRUE(model.leavePrison(2, 10));
    EXPECT_FALSE(model.setBalance(7, 1));
    model.clear();
    EXPECT_GE(changes.count(), 7);
}

TEST(ModelTester, BidListModel)
{
    BidListModel model;
    QAbstractItemModelTester tester(&model, kFatal);
    model.setBid(1, QStringLiteral("Маша"), 0, 10);
    model.setBid(2, QStringLiteral("Петя"), 1, 20);
    model.setBid(1, QStringLiteral("Маша"), 0, 30); // replaces her entry
    EXPECT_EQ(model.rowCount(), 2);
    model.removeBid(1);
    model.removeBid(5);
    EXPECT_EQ(model.rowCount(), 1);
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(ModelTester, TradeSideModel)
{
    TradeSideModel model;
    QAbstractItemModelTester tester(&model, kFatal);
    model.setPlayer(1, QStringLiteral("Маша"), 0);
    model.setOffer(100, {{QStringLiteral("Улица"), 6, 2}, {QStringLiteral("Карта"), -1, 0}});
    EXPECT_EQ(model.rowCount(), 2);
    model.appendItem(QStringLiteral("Вокзал"), 15, 9);
    model.setMoney(50);
    model.setAgreed(true);
    model.setOffer(0, {{QStringLiteral("Улица"), 8, 2}});
    EXPECT_EQ(model.rowCount(), 1);
    model.clearOffer();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(ModelTester, LobbyModel)
{
    LobbyModel model;
    QAbstractItemModelTester tester(&model, kFatal);
    model.append({QStringLiteral("Маша"), 1, LobbyModel::Mark::None, 0, 0});
    model.append({QStringLiteral("Петя"), 2, LobbyModel::Mark::Ready, 0, 0});
    model.setRow(0, {QStringLiteral("Маша"), 1, LobbyModel::Mark::NoReady, 1, 2});
    model.remove(0);
    EXPECT_EQ(model.rowCount(), 1);
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
