// The automated player's game without a table or a socket: the messages it
// hears and the orders it gives in answer, through a recording outbox.
#include "botplayer.h"

#include <gtest/gtest.h>

using namespace estatica;

namespace {

class RecordingOutbox : public BotPlayer::Outbox {
public:
    int id() const override { return 1; }
    bool connected() const override { return true; }
    void sendText(const QString &title, const QString &value) override
    {
        sent << title + QLatin1Char('=') + value;
    }
    void sendStream(const QString &title, const QByteArray &bytes) override
    {
        sent << title + QLatin1Char('=') + QString::fromUtf8(bytes);
    }
    void claim(int seat) override { claims << seat; }
    void schedule() override { scheduled = true; }
    void startStall() override { stall = true; }
    void stopStall() override { stall = false; }
    bool stallActive() const override { return stall; }
    void stopDecision() override {}
    void gameEnded() override { ended = true; }

    QStringList sent;
    QList<int> claims;
    bool scheduled = false;
    bool stall = false;
    bool ended = false;
};

QString positionText(int pos, int owner, int level, int cost = 100)
{
    return QStringLiteral("Улица\r\nstreet\r\n%1\r\n50\r\n50\r\n%2\r\n0\r\n%3\r\n"
                          "8\r\n40\r\n120\r\n320\r\n440\r\n560\r\n-1\r\n50\r\n0\r\n%4\r\n"
                          "2\r\n3\r\n")
        .arg(cost)
        .arg(pos)
        .arg(level)
        .arg(owner);
}

class BotPlayerTest : public ::testing::Test {
protected:
    BotPlayer::Options options()
    {
        BotPlayer::Options o;
        o.name = QStringLiteral("Бот 1");
        o.stallMs = 0;
        o.tradeChance = 0;
        o.auctionChance = 0;
        return o;
    }
    // Hears one message and decides, as the shell does with no think time.
    void hear(const QString &title, const QString &value = {})
    {
        out.scheduled = false;
        player.hear({title, value, value.toUtf8()});
        while (out.scheduled) {
            out.scheduled = false;
            player.decide();
        }
    }
    QStringList take()
    {
        QStringList s = out.sent;
        out.sent.clear();
        return s;
    }

    RecordingOutbox out;
    BotPlayer player{options(), out};
};

TEST_F(BotPlayerTest, ThrowsOnItsTurnAndEndsItWhenTold)
{
    hear("Active", "2");
    EXPECT_TRUE(take().isEmpty()) << "somebody else's turn";
    hear("Active", "1");
    EXPECT_EQ(take(), QStringList{"Brosok|1=Peredv"});
    hear("NextTurnOk", "1");
    EXPECT_EQ(take(), QStringList{"EndTurn|1="});
    EXPECT_EQ(player.stats().turns, 1);
    EXPECT_EQ(player.stats().throws, 1);
}

TEST_F(BotPlayerTest, PaysADebtItCanCoverAndGivesUpOnOneItCannot)
{
    hear("Active", "1");
    take();
    hear("Oplata|1", "2|200");
    EXPECT_EQ(take(), QStringList{"OplataDolga|1=2|200"});
    hear("Money|1", "-200");
    EXPECT_EQ(player.money(), 1300);
    hear("Oplata|1", "0|2000");
    EXPECT_EQ(take(), QStringList{"Bankrot|1="}) << "nothing to sell or mortgage";
    EXPECT_TRUE(player.bankrupt());
    EXPECT_TRUE(out.ended);
}

TEST_F(BotPlayerTest, SellsBuildingsForADebtAndPaysOnceTheMoneyCame)
{
    for (int pos : {6, 8, 9})
        hear(QStringLiteral("AddLot|1"), positionText(pos, 1, 1));
    hear("Active", "1");
    take();
    hear("Money|1", "-1450"); // 50 left
    hear("Oplata|1", "2|90");
    EXPECT_EQ(take(), (QStringList{"SellHome|1=6|1", "SellHome|1=8|1"}))
        << "25 a house, the highest first, until the debt is covered";
    hear("Money|1", "25");
    EXPECT_TRUE(take().isEmpty()) << "the second sale's money is still to come";
    hear("Money|1", "25");
    EXPECT_EQ(take(), QStringList{"OplataDolga|1=2|90"});
}

TEST_F(BotPlayerTest, ADebtToldAgainByAPushBeforeItsPaymentWasTakenIsPaidOnce)
{
    hear("StartGame");
    hear("Active", "1");
    take();
    hear("Oplata|1", "2|200");
    EXPECT_EQ(take(), QStringList{"OplataDolga|1=2|200"});
    // Its seat claimed meanwhile: the push went out before the table took the payment.
    hear("idChoise|1", "Бот 1");
    hear("Money|1", "0");
    hear("Oplata|1", "2|200");
    hear("NextTurnOk", "1");
    hear("Money|1", "-200");
    EXPECT_EQ(player.money(), 1300);
    EXPECT_FALSE(take().contains("OplataDolga|1=2|200")) << "paid once";
    // A debt of the same sum told after the payment was taken is a new one.
    hear("Oplata|1", "2|200");
    EXPECT_EQ(take(), QStringList{"OplataDolga|1=2|200"});
    // A payment the table did not take (no "Money|" before the stall) is sent again.
    out.scheduled = false;
    player.stall();
    while (out.scheduled) {
        out.scheduled = false;
        player.decide();
    }
    EXPECT_EQ(take(), QStringList{"OplataDolga|1=2|200"});
}

TEST_F(BotPlayerTest, AStalledCoverOfABalanceBelowZeroAsksForTheTablesTelling)
{
    hear(QStringLiteral("AddLot|1"), positionText(6, 1, 1));
    hear("Active", "1");
    take();
    hear("Money|1", "-1510"); // 10 below zero, no debt told
    hear("NextTurnOk", "1");
    EXPECT_EQ(take(), QStringList{"SellHome|1=6|1"}) << "covered before the turn ends";
    // The sale's "Money|" never came (sent while the seat was away): the bot took the house
    // for sold, so it asks for its state instead of mortgaging the street under it.
    out.scheduled = false;
    player.stall();
    while (out.scheduled) {
        out.scheduled = false;
        player.decide();
    }
    EXPECT_TRUE(take().isEmpty());
    EXPECT_EQ(out.claims, QList<int>{1});
    hear("idChoise|1", "Бот 1");
    hear("Money|1", "-1510");
    hear(QStringLiteral("AddLot|1"), positionText(6, 1, 1));
    EXPECT_TRUE(take().isEmpty()) << "nothing before the telling ends";
    hear("NextTurnOk", "1");
    EXPECT_EQ(take(), QStringList{"SellHome|1=6|1"});
    hear("Money|1", "25");
    EXPECT_EQ(take(), QStringList{"EndTurn|1="});
}

TEST_F(BotPlayerTest, AUtilityThrowToldByAPushIsThrown)
{
    hear("idChoise|1", "Бот 1");
    hear("Money|1", "0");
    hear("RentaJkh|1", "1"); // in place of where the turn stands
    EXPECT_EQ(take(), QStringList{"Brosok|1=Renta"});
}

TEST_F(BotPlayerTest, NoOrderUntilTheStatePushHasToldWhereTheTurnStands)
{
    hear("idChoise|1", "Бот 1");
    hear("Money|1", "-300");
    hear("AddLot|1", positionText(6, 1, 0));
    hear("Oplata|1", "2|100"); // a debt it holds: paid once the turn is told
    EXPECT_TRUE(take().isEmpty());
    EXPECT_EQ(player.money(), 1200);
    hear("NoTurn", "1");
    EXPECT_EQ(take(), QStringList{"OplataDolga|1=2|100"});
}

TEST_F(BotPlayerTest, RefusesATradeNoDealWorksOutFor)
{
    hear("ObmenTo|1", "2");
    EXPECT_EQ(take(), QStringList{"ObmenAnsver|1=0"});
    EXPECT_EQ(player.stats().tradeAnswers, 1);
}

TEST_F(BotPlayerTest, ClaimsItsSeatWhenTheTableListsItAbsent)
{
    hear("StartGame");
    hear("PlayerInGame", "1|Бот 1");
    EXPECT_EQ(out.claims, QList<int>{1});
    hear("Active", "1");
    EXPECT_TRUE(take().isEmpty()) << "no order before the claim brings its state";
    hear("idChoise|1", "Бот 1");
    hear("Active", "1");
    EXPECT_EQ(take(), QStringList{"Brosok|1=Peredv"});
}

TEST_F(BotPlayerTest, TheWinnerScreenClosingEndsTheGame)
{
    hear("StartGame");
    hear("MenuVisible", "true");
    EXPECT_TRUE(player.gameOver());
    EXPECT_TRUE(out.ended);
    hear("Active", "1");
    EXPECT_TRUE(take().isEmpty());
}

} // namespace
