// The trade: proposal, answer, offers, agreements and their revocation, the
// exchange of money, positions and cards, leaving, and every title that must
// change nothing.
#include "dealingsfixture.h"
#include "offerstream.h"

#include <limits>

namespace estatica::test {
namespace {

class Trade : public DealingsTest {
protected:
    void openTrade(int s1, int s2)
    {
        run(deal.ObmenQuestion(s1, QString::number(s2)));
        run(deal.ObmenAnsver(s2, "1"));
        ASSERT_TRUE(deal.tradeOpen());
        link.clear();
        pres.clear();
    }
    // An offer stream as a controller sends it: UTF-8 with its mark.
    void offer(int id, const QString &text)
    {
        run(deal.ObmenPred(id, "\xEF\xBB\xBF" + text.toUtf8()));
    }
    void agreeBoth(int s1, int s2)
    {
        run(deal.ObmenAtHandsYes(s1));
        run(deal.ObmenAtHandsYes(s2));
    }
    QByteArray streamOf(const QString &title) const
    {
        const auto m = link.withTitle(title);
        return m.size() == 1 ? m[0].stream : QByteArray("<none>");
    }
};

TEST_F(Trade, ProposalAndAnswerOpenThePanel)
{
    startGame(4);
    run(deal.ObmenQuestion(1, "3"));
    EXPECT_EQ(sent(), (QStringList{"ObmenTo|3=1", "WaitPlayer=2", "WaitPlayer=4"}));
    EXPECT_EQ(st.PlayerObmen1, 1);
    EXPECT_EQ(st.PlayerObmen2, 3);
    EXPECT_EQ(deal.trade(1).name, s("Аня"));
    EXPECT_EQ(deal.trade(2).name, s("Вера"));
    EXPECT_FALSE(deal.tradeOpen());
    link.clear();
    // Any answer but "1" is relayed, and ends the others' wait.
    run(deal.ObmenAnsver(3, "0"));
    EXPECT_EQ(sent(), (QStringList{"ObmenOk|3=0", "OutWaitPlayer=111"}));
    EXPECT_FALSE(deal.tradeOpen());
    EXPECT_TRUE(pres.opsStartingWith("showTrade").isEmpty());
    link.clear();
    run(deal.ObmenAnsver(3, "1"));
    EXPECT_EQ(sent(), QStringList{"ObmenOk|3=1"});
    EXPECT_TRUE(deal.tradeOpen());
    EXPECT_TRUE(st.player(1).inObmen && st.player(3).inObmen && st.CurrentPlayer.inObmen);
    EXPECT_FALSE(st.player(2).inObmen);
    EXPECT_TRUE(pres.ops.contains("showTrade 1 3"));
    EXPECT_TRUE(pres.ops.contains("tradeMark 1 0"));
    EXPECT_TRUE(pres.ops.contains("tradeMark 2 0"));
    EXPECT_EQ(deal.trade(1).money, 0);
    expectPanelsShowTheEngine();
}

TEST_F(Trade, MoneyDifferenceMovesBothWaysWithTheOffersAndTheLists)
{
    struct Case {
        int m1, m2;
        QStringList money;
    };
    const QList<Case> cases{{100, 30, {"Money|2=70", "Money|1=-70"}},
                            {30, 100, {"Money|2=-70", "Money|1=70"}},
                            {50, 50, {"Money|2=0", "Money|1=0"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.m1);
        startGame(3);
        own(8, 1);
        openTrade(1, 2);
        offer(1, QStringLiteral("Аня|%1\r\nУлица Луговая|8\r\n").arg(c.m1));
        offer(2, QStringLiteral("Борис|%1").arg(c.m2));
        EXPECT_EQ(deal.trade(1).money, c.m1);
        EXPECT_EQ(deal.trade(1).items.size(), 1);
        expectPanelsShowTheEngine();
        run(deal.ObmenAtHandsYes(1));
        EXPECT_TRUE(link.sent.isEmpty());
        run(deal.ObmenAtHandsYes(2));
        const QStringList expected =
            QStringList{"ObmenLike|1=<stream>", "ObmenLike|2=<stream>"} + c.money +
            QStringList{"NedvijObmen|2=" + EncodeNedv(st.pos(8)), "ObmenPlayerExit|1=123",
                        "ObmenPlayerExit|2=123", "OutWaitPlayer=111"};
        EXPECT_EQ(sent(), expected);
        EXPECT_EQ(streamOf("ObmenLike|1"), QByteArray("Obmen1\r\n8\r\n"));
        EXPECT_EQ(streamOf("ObmenLike|2"), QByteArray("Obmen2\r\n"));
        EXPECT_EQ(st.ObmenStream1, QByteArray("Obmen1\r\n8\r\n"));
        EXPECT_EQ(money(1), 1500 - c.m1 + c.m2);
        EXPECT_EQ(money(2), 1500 + c.m1 - c.m2);
        EXPECT_EQ(st.pos(8).SobstvennikId, 2);
        EXPECT_FALSE(deal.tradeOpen());
        EXPECT_FALSE(st.player(1).inObmen || st.player(2).inObmen);
        EXPECT_TRUE(pres.ops.contains("ownerColor 8 ff344fb9"));
        EXPECT_EQ(pres.ops.back(), "done hideTrade");
    }
}

TEST_F(Trade, PositionsPassUnmortgagedWithoutBuildingsAndRecounted)
{
    struct Case {
        const char *what;
        std::function<void(DealingsTest &)> stage;
        QString offer1, offer2;
        std::function<void(DealingsTest &)> check;
    };
    const QList<Case> cases{
        {"a street with two houses: pictures gone, no refund",
         [](DealingsTest &t) {
             t.own(11, 1);
             t.own(14, 1);
             t.own(13, 1, 2);
         },
         "m|0\r\nx|13", "m|0",
         [](DealingsTest &t) {
             EXPECT_EQ(t.st.pos(13).TekLevel, 0);
             EXPECT_TRUE(t.pres.ops.contains("buildings 13 0"));
             EXPECT_EQ(t.money(1), 1500);
             EXPECT_EQ(t.money(2), 1500);
             for (int p : {11, 13, 14})
                 EXPECT_FALSE(t.st.pos(p).AllZOne) << p; // the giver's group is broken
         }},
        {"a mortgaged station",
         [](DealingsTest &t) {
             t.own(5, 1);
             t.st.pos(5).InZalog = true;
         },
         "m|0\r\nx|5", "m|0",
         [](DealingsTest &t) {
             EXPECT_FALSE(t.st.pos(5).InZalog);
             EXPECT_EQ(t.st.pos(5).SobstvennikId, 2);
         }},
        {"one of two stations to a holder of one",
         [](DealingsTest &t) {
             t.own(5, 1);
             t.own(15, 1);
             t.own(25, 2);
         },
         "m|0\r\nx|15", "m|0",
         [](DealingsTest &t) {
             EXPECT_EQ(t.st.pos(5).TekLevel, 1);
             EXPECT_EQ(t.st.pos(15).TekLevel, 2);
             EXPECT_EQ(t.st.pos(25).TekLevel, 2);
         }},
        {"the last missing street of the receiver's group",
         [](DealingsTest &t) {
             t.own(11, 2);
             t.own(14, 2);
             t.own(13, 1);
             t.st.pos(13).InZalog = true;
         },
         "m|0\r\nx|13", "m|0",
         [](DealingsTest &t) {
             for (int p : {11, 13, 14})
                 EXPECT_TRUE(t.st.pos(p).AllZOne) << p;
         }},
        {"both ways, with cards held and not held",
         [](DealingsTest &t) {
             t.own(1, 1);
             t.own(39, 2);
             t.st.player(2).CardOutPrison = 1;
         },
         "m|0\r\nx|1\r\ncard|-1", "m|0\r\nx|39\r\ncard|-1\r\ncard|-1",
         [](DealingsTest &t) {
             EXPECT_EQ(t.st.pos(1).SobstvennikId, 2);
             EXPECT_EQ(t.st.pos(39).SobstvennikId, 1);
             EXPECT_EQ(t.st.player(1).CardOutPrison, 1);
             EXPECT_EQ(t.st.CurrentPlayer.CardOutPrison, 1);
             EXPECT_EQ(t.st.player(2).CardOutPrison, 0);
             EXPECT_EQ(t.link.withTitle("AddPrison|1").size(), 1);
             EXPECT_TRUE(t.link.withTitle("AddPrison|2").isEmpty());
         }},
        {"what the giver no longer holds is skipped", [](DealingsTest &t) { t.own(1, 3); },
         "m|0\r\nx|1\r\ny|2\r\nz|-1", "m|0",
         [](DealingsTest &t) {
             EXPECT_EQ(t.st.pos(1).SobstvennikId, 3);
             EXPECT_TRUE(t.link.withTitle("NedvijObmen|2").isEmpty());
             EXPECT_TRUE(t.link.withTitle("AddPrison|2").isEmpty());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        startGame(3);
        c.stage(*this);
        openTrade(1, 2);
        offer(1, c.offer1);
        offer(2, c.offer2);
        agreeBoth(1, 2);
        c.check(*this);
    }
}

TEST_F(Trade, RevocationClearsTheOtherSidesAgreementOnly)
{
    startGame(2);
    openTrade(1, 2);
    run(deal.ObmenAtHandsYes(1));
    EXPECT_TRUE(st.ObmenAgreed1);
    // Side 2 revokes side 1's agreement; side 1's controller is told.
    run(deal.ObmenAtHandsNo(2));
    EXPECT_FALSE(st.ObmenAgreed1);
    EXPECT_EQ(sent(), QStringList{"ObmenNotAgreed|1=2"});
    run(deal.ObmenAtHandsYes(2));
    EXPECT_TRUE(st.ObmenAgreed2);
    link.clear();
    run(deal.ObmenAtHandsNo(1));
    EXPECT_FALSE(st.ObmenAgreed2);
    EXPECT_FALSE(st.ObmenAgreed1);
    EXPECT_TRUE(deal.tradeOpen());
    EXPECT_FALSE(deal.trade(2).agreed);
    EXPECT_TRUE(pres.ops.contains("tradeMark 1 0") && pres.ops.contains("tradeMark 2 1"));
    EXPECT_EQ(sent(), QStringList{"ObmenNotAgreed|2=1"});
    // Revoking an agreement nobody has given tells nobody.
    link.clear();
    run(deal.ObmenAtHandsNo(1));
    EXPECT_TRUE(link.sent.isEmpty());
}

// A changed offer withdraws the agreement the other side gave to the old one, on the screen
// and on that side's controller, whether or not a revocation follows; an offer sent again
// unchanged (the same items in another order) keeps it.
TEST_F(Trade, AChangedOfferWithdrawsThePartnersAgreement)
{
    struct Case {
        const char *what;
        QString before, after;
        bool withdrawn;
    };
    const QList<Case> cases{
        {"other money", "m|900", "m|100", true},
        {"an item more", "m|0\r\nx|1", "m|0\r\nx|1\r\ny|3", true},
        {"an item less", "m|0\r\nx|1\r\ny|3", "m|0\r\nx|1", true},
        {"a card instead of a street", "m|0\r\nx|1", "m|0\r\ncard|-1", true},
        {"the same offer in another order, other names", "m|5\r\nx|1\r\ny|3", "m|5\r\nY|3\r\nX|1",
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        startGame(2);
        own(1, 1);
        own(3, 1);
        openTrade(1, 2);
        offer(1, c.before);
        run(deal.ObmenAtHandsYes(2));
        ASSERT_TRUE(st.ObmenAgreed2);
        link.clear();
        pres.clear();
        offer(1, c.after);
        EXPECT_EQ(st.ObmenAgreed2, !c.withdrawn);
        EXPECT_EQ(deal.trade(2).agreed, !c.withdrawn);
        EXPECT_EQ(pres.ops.contains("tradeMark 2 0"), c.withdrawn);
        EXPECT_EQ(sent(), c.withdrawn ? QStringList{"ObmenNotAgreed|2=1"} : QStringList{});
        // Side 1's agreement now completes only the exchange side 2 agreed to.
        run(deal.ObmenAtHandsYes(1));
        EXPECT_EQ(deal.tradeOpen(), c.withdrawn);
        EXPECT_EQ(money(1), c.withdrawn ? 1500 : 1495);
    }
}

TEST_F(Trade, LeavingClosesThePanelAndTellsTheOtherSide)
{
    startGame(3);
    setPosition(1, 13);
    openTrade(1, 2);
    offer(1, "m|200");
    run(deal.ObmenAtHandsYes(1));
    run(deal.ObmenExit(2));
    EXPECT_EQ(sent(), (QStringList{"OutWaitPlayer=111", "ObmenPlayerExit|1=2"}));
    EXPECT_FALSE(deal.tradeOpen());
    EXPECT_FALSE(st.ObmenAgreed1);
    EXPECT_EQ(money(1), 1500);
    EXPECT_EQ(pres.ops.mid(pres.ops.size() - 3),
              (QStringList{"fadeInPosInfo", "hideTrade", "done hideTrade"}));
    // Nothing is open any more: agreements and offers change nothing.
    expectIgnored([&] { return deal.ObmenAtHandsYes(1); });
    expectIgnored([&] { return deal.ObmenPred(1, "m|5"); });
}

TEST_F(Trade, CancelIsRelayed)
{
    startGame(2);
    run(deal.CancelObmenAll());
    EXPECT_EQ(sent(), QStringList{"AllCancelObmen=111"});
}

TEST_F(Trade, OffersThatWouldMoveMoneyWronglyAreRefusedOnArrival)
{
    startGame(3);
    openTrade(1, 2);
    offer(1, "m|100\r\nx|8");
    for (const char *bad : {"m|-100", "m|abc", "m|", "m", "m|1e2"}) {
        SCOPED_TRACE(bad);
        offer(1, bad);
        EXPECT_EQ(deal.trade(1).money, 100);
        EXPECT_EQ(deal.trade(1).items.size(), 1);
    }
    // Only the sides fill their lists.
    offer(3, "m|999");
    EXPECT_EQ(deal.trade(2).money, 0);
    agreeBoth(1, 2);
    EXPECT_EQ(money(1), 1400);
    EXPECT_EQ(money(2), 1600);
}

TEST_F(Trade, TitlesFromOutsideTheTradeOrOutOfTurnChangeAndSendNothing)
{
    startGame(3);
    // Nothing proposed yet.
    expectIgnored([&] { return deal.ObmenAnsver(2, "1"); });
    expectIgnored([&] { return deal.ObmenExit(1); });
    // Proposals to nobody, to oneself, to a player out of the game.
    st.player(3).inGame = false;
    for (const char *a : {"1", "0", "7", "x", "", "3"})
        expectIgnored([&] { return deal.ObmenQuestion(1, a); });
    st.player(3).inGame = true;
    run(deal.ObmenQuestion(1, "2"));
    // Only the player asked answers.
    expectIgnored([&] { return deal.ObmenAnsver(3, "1"); });
    expectIgnored([&] { return deal.ObmenAnsver(1, "1"); });
    // Before the answer no offer or agreement counts.
    expectIgnored([&] { return deal.ObmenPred(1, "m|5"); });
    expectIgnored([&] { return deal.ObmenAtHandsYes(1); });
    run(deal.ObmenAnsver(2, "1"));
    // While open: no new proposal, no second opening, nothing from a third player.
    expectIgnored([&] { return deal.ObmenQuestion(3, "1"); });
    expectIgnored([&] { return deal.ObmenQuestion(1, "3"); });
    expectIgnored([&] { return deal.ObmenAnsver(2, "1"); });
    expectIgnored([&] { return deal.ObmenAtHandsYes(3); });
    expectIgnored([&] { return deal.ObmenAtHandsNo(3); });
    expectIgnored([&] { return deal.ObmenExit(3); });
    EXPECT_TRUE(deal.tradeOpen());
}

TEST_F(Trade, ASecondAgreementDuringTheExchangeDoesNotRepeatIt)
{
    startGame(2);
    own(8, 1);
    openTrade(1, 2);
    offer(1, "m|100\r\nx|8");
    run(deal.ObmenAtHandsYes(1));
    auto completing = deal.ObmenAtHandsYes(2); // waits inside the exchange
    EXPECT_FALSE(deal.tradeOpen());
    EXPECT_EQ(link.withTitle("NedvijObmen|2").size(), 1);
    expectIgnored([&] { return deal.ObmenAtHandsYes(1); });
    expectIgnored([&] { return deal.ObmenPred(1, "m|900"); });
    run(std::move(completing));
    run(deal.ObmenAtHandsYes(2));
    EXPECT_EQ(money(1), 1400);
    EXPECT_EQ(money(2), 1600);
    EXPECT_TRUE(link.withTitle("NedvijObmen|2").isEmpty());
}

// The exchange is one step: the money and every item have changed hands before its first
// pause, so nothing either side sends during the pauses changes what is exchanged.
TEST_F(Trade, NothingSentDuringTheExchangesPausesChangesWhatIsExchanged)
{
    struct Case {
        const char *what;
        std::function<QCoro::Task<>()> meanwhile;
    };
    const QList<Case> cases{
        {"the giver sells the offered street", [this] { return deal.SellStreet(1, "8"); }},
        {"the giver sells the offered station", [this] { return deal.SellPredpr(1, "5"); }},
        {"the giver mortgages the offered street", [this] { return deal.InZalog(1, "8"); }},
        {"the giver puts the offered street up for auction",
         [this] { return deal.Auktion(1, "8"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        startGame(2);
        own(8, 1);
        own(5, 1);
        st.player(1).CardOutPrison = 1;
        st.CurrentPlayer.CardOutPrison = 1;
        openTrade(1, 2);
        offer(1, "m|0\r\nx|8\r\ny|5\r\ncard|-1");
        offer(2, "m|300");
        run(deal.ObmenAtHandsYes(1));
        auto completing = deal.ObmenAtHandsYes(2);
        // Within the exchange's first pause.
        clock.advance(DealingsEngine::kTradeMoneyPauseMs / 2);
        run(c.meanwhile());
        run(std::move(completing));
        settle();
        EXPECT_EQ(st.pos(8).SobstvennikId, 2);
        EXPECT_EQ(st.pos(5).SobstvennikId, 2);
        EXPECT_FALSE(st.pos(8).InZalog);
        EXPECT_EQ(st.player(2).CardOutPrison, 1);
        EXPECT_EQ(money(1), 1800);
        EXPECT_EQ(money(2), 1200);
        EXPECT_FALSE(deal.auctionOpen());
    }
}

// An exchange whose money a balance cannot take (it would leave 32 bits) is refused whole: the
// agreement that would complete it does not stand, and no item changes hands.
TEST_F(Trade, AnExchangeABalanceCannotTakeIsRefusedWhole)
{
    startGame(2);
    own(8, 1);
    st.player(2).Money = std::numeric_limits<qint32>::max() - 50;
    openTrade(1, 2);
    offer(1, "m|100\r\nx|8");
    run(deal.ObmenAtHandsYes(1));
    const GameState before = st;
    link.clear();
    run(deal.ObmenAtHandsYes(2));
    EXPECT_EQ(sent(), QStringList{"ObmenNotAgreed|2=0"});
    EXPECT_TRUE(sameGame(before, st));
    EXPECT_EQ(st.pos(8).SobstvennikId, 1);
    EXPECT_TRUE(deal.tradeOpen());
    // With money both balances can take, the same trade goes through.
    offer(1, "m|10\r\nx|8");
    agreeBoth(1, 2);
    EXPECT_EQ(st.pos(8).SobstvennikId, 2);
    EXPECT_EQ(money(2), std::numeric_limits<qint32>::max() - 40);
}

} // namespace
} // namespace estatica::test
