// The dealings over real sockets: a purchase and the rent it earns, an auction
// tie drawn over many seeds, a bidder taken as passing, a changed offer that
// withdraws an agreement, trades with the money difference either way and
// a street with houses, and the titles that must change and send nothing.
#include "dealingsengine.h"
#include "ownership.h"
#include "recordinglink.h"
#include "recordingpresentation.h"
#include "sockettable.h"

#include <set>

namespace estatica::test {
namespace {

using DealingsOverSockets = SocketTable;

// Player 1 buys position 3, so player 2's equal throw lands on an owned street and has to pay.
// Balances are worked out from the Cost and LevelEmpty read off the board: player 1 goes from 1500
// to 1500 - cost and then to 1500 - cost + rent, and player 2 ends at 1500 - rent.
TEST_F(DealingsOverSockets, APurchaseAndTheRentItEarns)
{
    // Player 1 throws 1+2 onto "Улица ..." (3); player 2 then throws 1+2 onto it.
    makeTable("1,2 1,2");
    startTable();
    // A coroutine lambda keeps its captures in the lambda object, not in the coroutine frame. Body
    // therefore has to be a named local that lives until runTask returns; calling a temporary
    // lambda here would leave this dangling after the first suspension.
    auto body = [this]() -> QCoro::Task<> {
        CO_ASSERT_TRUE(co_await seatPlayers(2));
        CO_ASSERT_TRUE(co_await order(1, "Brosok|1", "Peredv", "OutWaitPlayer", "111"));
        CO_ASSERT_TRUE(co_await c(1).waitFor("NedvijBuy|1", 0, 1000));
        // Player 2 has a socket of their own, so player 1's reply says nothing about what has
        // arrived there. Waiting for the end of the move on this side keeps its lines out of the
        // range that starts at from.
        CO_ASSERT_TRUE(co_await c(2).waitFor("OutWaitPlayer", 0, 5000, QStringLiteral("111")));
        const int cost = st().pos(3).Cost;
        const qsizetype from = c(2).count();
        CO_ASSERT_TRUE(co_await order(1, "BuyNedv", QString::number(cost), "NextTurnOk", "1"));
        CO_ASSERT_EQ(st().pos(3).SobstvennikId, 1);
        CO_ASSERT_EQ(st().player(1).Money, 1500 - cost);
        // The exact comparison below needs player 2's copy of the closing message to be in,
        // otherwise the list could be read while it is still short.
        CO_ASSERT_TRUE(co_await c(2).waitFor("NextTurnOk", from, 5000, QStringLiteral("1")));
        CO_ASSERT_EQ(gameLines(2, from),
                     (QStringList{QStringLiteral("Money|1=-%1").arg(cost), "NextTurnOk=1"}));
        // What every controller can know from the messages: the buyer paid the price.
        CO_ASSERT_EQ(c(2).mirror().board().value(3).owner, 1);
        // The two views differ on purpose: the board records owner 1 in player 2's mirror too,
        // while mine holds just the streets of the mirror's own player.
        CO_ASSERT_TRUE(c(2).mirror().mine().isEmpty());
        CO_ASSERT_EQ(c(1).mirror().mine().keys(), QList<int>{3});
        expectConsistent();
        CO_ASSERT_TRUE(co_await order(1, "EndTurn|1", "", "Active", "2"));
        // The mark is set before player 2 throws, so the rent lines fall after it and the purchase
        // lines before it.
        const qsizetype rentFrom = c(1).count();
        CO_ASSERT_TRUE(co_await order(2, "Brosok|2", "Peredv", "OutWaitPlayer", "111"));
        const int rent = st().pos(3).LevelEmpty;
        CO_ASSERT_TRUE(co_await c(1).waitFor("OutWaitPlayer", rentFrom, 5000));
        const QStringList lines = gameLines(1, rentFrom);
        // Both halves of the payment are looked for, one negative for the payer and one positive
        // for the owner. Their relative order is left open here.
        CO_ASSERT_TRUE(lines.contains(QStringLiteral("Money|2=-%1").arg(rent)));
        CO_ASSERT_TRUE(lines.contains(QStringLiteral("Money|1=%1").arg(rent)));
        CO_ASSERT_EQ(st().player(1).Money, 1500 - cost + rent);
        CO_ASSERT_EQ(st().player(2).Money, 1500 - rent);
        // Sold back to the bank: half the price.
        CO_ASSERT_TRUE(
            co_await order(1, "SellStreet|1", "3", "Money|1", QString::number(cost / 2)));
        // Owner 0 is the unowned state. The refund expected above is cost / 2 in integer division,
        // so an odd price loses its half.
        CO_ASSERT_EQ(st().pos(3).SobstvennikId, 0);
        expectConsistent();
    };
    ASSERT_TRUE(runTask(body(), 60000));
}

TEST_F(DealingsOverSockets, AnAuctionTieIsWonByEachTiedBidderOverSeeds)
{
    // Lives outside the loop because each seed gets a new table; the coroutine captures it by
    // reference and adds one winner per round.
    std::set<int> winners;
    for (quint64 seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        // The seed is the one input that differs between rounds, so a change of winner comes from
        // the draw. Fixed seeds also make the result repeatable.
        makeTable({}, seed);
        startTable();
        auto body = [this, &winners]() -> QCoro::Task<> {
            CO_ASSERT_TRUE(co_await seatPlayers(3));
            CO_ASSERT_TRUE(
                co_await order(1, "Auktion|1", "39", "StartAuktion|true", st().pos(39).name));
            CO_ASSERT_EQ(c(1).withTitle("StartAuktion|true").size(), 3);
            // Equal first bids: a later bid would have to beat the highest.
            c(2).send("Stavka|2", "200");
            // The first bid must be announced before the second is sent. The two come over
            // different sockets, and without this wait their order would not be fixed.
            CO_ASSERT_TRUE(co_await c(2).waitFor("ChatStavka", 0, 5000, "Борис|200"));
            c(3).send("Stavka|3", "200");
            const auto end = co_await c(1).waitFor("EndAuktion", 0, 10000);
            CO_ASSERT_TRUE(end);
            const int w = st().Pobeditel;
            CO_ASSERT_TRUE(w == 2 || w == 3);
            CO_ASSERT_TRUE(co_await c(1).waitFor(QStringLiteral("AddLot|%1").arg(w), 0, 5000));
            // The 10 ms limit is enough because the wait searches from index 0, and the message is
            // expected to be there already once AddLot has been seen.
            CO_ASSERT_TRUE(co_await c(1).waitFor("DeleteLotAuk|0", 0, 10, QStringLiteral("39")));
            CO_ASSERT_EQ(st().pos(39).SobstvennikId, w);
            CO_ASSERT_EQ(st().player(w).Money, 1300);
            // With bidders 2 and 3, 5 - w names the other one: 5 - 2 = 3 and 5 - 3 = 2. The winner
            // pays the tied bid, 1500 - 200 = 1300, and the loser pays nothing.
            CO_ASSERT_EQ(st().player(5 - w).Money, 1500);
            winners.insert(w);
            expectConsistent();
        };
        ASSERT_TRUE(runTask(body(), 60000));
    }
    // Asks for at least one win by each bidder over the eight seeds, not for an even split. A
    // change in how the engine uses its random numbers can alter the winners of these seeds.
    EXPECT_EQ(winners, (std::set<int>{2, 3}));
}

// A bidder who does not bid is taken as passing once the wait for first bids is over (at time
// scale 0 that is the wait's unscaled floor); every controller is told whom the auction waits
// for, and when nobody is awaited any more.
TEST_F(DealingsOverSockets, ABidderWhoDoesNotBidIsTakenAsPassing)
{
    makeTable({});
    startTable();
    auto body = [this]() -> QCoro::Task<> {
        CO_ASSERT_TRUE(co_await seatPlayers(3));
        CO_ASSERT_TRUE(
            co_await order(1, "Auktion|1", "39", "StartAuktion|true", st().pos(39).name));
        // The list after the bar holds the players still awaited. Player 1, who opened the
        // auction, is not in it; after player 2 bids, 2,3 shrinks to 3.
        CO_ASSERT_TRUE(co_await c(3).waitFor("AuktionWait", 0, 5000, "20|2,3"));
        CO_ASSERT_TRUE(co_await order(2, "Stavka|2", "150", "AuktionWait", "20|3"));
        // Вера never bids.
        const auto passed = co_await c(1).waitFor(
            "ChatStavka", 0, DealingsEngine::kBidWaitFloorMs + 10000, QStringLiteral("Вера|0"));
        // A pass is announced in the same form as a bid, with amount 0. The limit above follows
        // kBidWaitFloorMs, but the whole body must still fit in the 60000 ms given to runTask, so
        // a much longer floor needs a larger limit there too.
        CO_ASSERT_TRUE(passed);
        // An empty list after the bar tells the controllers that the waiting is over.
        CO_ASSERT_TRUE(co_await c(3).waitFor("AuktionWait", 0, 5000, "0|"));
        CO_ASSERT_TRUE(co_await c(1).waitFor("AddLot|2", 0, 10000));
        CO_ASSERT_EQ(st().pos(39).SobstvennikId, 2);
        CO_ASSERT_EQ(st().player(2).Money, 1500 - 150);
        CO_ASSERT_EQ(st().player(3).Money, 1500);
        expectConsistent();
    };
    ASSERT_TRUE(runTask(body(), 60000));
}

// A side that changes its offer after the other agreed withdraws that agreement, and the other
// side's controller is told; the trade then waits for a new agreement.
TEST_F(DealingsOverSockets, AChangedOfferWithdrawsThePartnersAgreement)
{
    makeTable({});
    startTable();
    auto body = [this]() -> QCoro::Task<> {
        CO_ASSERT_TRUE(co_await seatPlayers(2));
        CO_ASSERT_TRUE(co_await order(1, "ObmenQuestion|1", "2", "ObmenTo|2", "1"));
        CO_ASSERT_TRUE(co_await order(2, "ObmenAnsver|2", "1", "ObmenOk|2", "1"));
        // An offer is a stream that starts with the UTF-8 byte order mark, followed by a line with
        // the money after the bar. A hex escape swallows any hex digits that follow it, so text
        // starting with 0-9 or a-f would have to go in a separate literal.
        c(1).sendStream("ObmenPred|1", "\xEF\xBB\xBFАня|900");
        // Waiting for the answer ensures that the agreement has been handled, so the flag can be
        // read directly on the next line.
        CO_ASSERT_TRUE(co_await answerTo(2, "ObmenAtHandsYes|2", ""));
        CO_ASSERT_TRUE(st().ObmenAgreed2);
        const qsizetype from = c(2).count();
        c(1).sendStream("ObmenPred|1", "\xEF\xBB\xBFАня|0");
        // The search starts at from, taken before the offer drops from 900 to 0, so the notice has
        // to be a result of that change.
        CO_ASSERT_TRUE(co_await c(2).waitFor("ObmenNotAgreed|2", from, 5000, "1"));
        CO_ASSERT_TRUE(!st().ObmenAgreed2);
        // Side 1's agreement alone changes nothing.
        CO_ASSERT_TRUE(co_await answerTo(1, "ObmenAtHandsYes|1", ""));
        // Had player 2's earlier agreement survived, side 1's would have completed the trade and
        // closed it.
        CO_ASSERT_TRUE(table->dealings().tradeOpen());
        CO_ASSERT_EQ(st().player(2).Money, 1500);
        expectConsistent();
    };
    ASSERT_TRUE(runTask(body(), 60000));
}

TEST_F(DealingsOverSockets, TradesMoveTheMoneyDifferenceEitherWay)
{
    makeTable({});
    startTable();
    auto body = [this]() -> QCoro::Task<> {
        CO_ASSERT_TRUE(co_await seatPlayers(3));
        // The street is handed over by writing the state, so no price is paid and both sides start
        // at 1500. CheckKvartal comes after the owner is set, so that it works from the new
        // ownership.
        st().pos(8).SobstvennikId = 1;
        st().pos(8).TekLevel = 0;
        CheckKvartal(st(), 8, 1);
        // One trade: the money offered by side 1 and side 2, the street that moves, and the side
        // that gives it.
        struct Round {
            int m1, m2, pos, giver;
        };
        // Side 1 offers 100 and a street against 30; then 20 against side 2's 90 and the
        // street back.
        for (const Round r : {Round{100, 30, 8, 1}, Round{20, 90, 8, 2}}) {
            // The rounds depend on each other: the second returns the street that the first passed
            // to player 2. Balances are therefore read afresh, going from 1500 and 1500 to 1430
            // and 1570, then back to 1500 each.
            const int receiver = r.giver == 1 ? 2 : 1;
            const int m1 = st().player(1).Money;
            const int m2 = st().player(2).Money;
            CO_ASSERT_TRUE(co_await order(1, "ObmenQuestion|1", "2", "ObmenTo|2", "1"));
            CO_ASSERT_TRUE(co_await c(3).waitFor("WaitPlayer", 0, 5000, QStringLiteral("3")));
            CO_ASSERT_TRUE(co_await order(2, "ObmenAnsver|2", "1", "ObmenOk|2", "1"));
            QByteArray o1 = "\xEF\xBB\xBF" + QStringLiteral("Аня|%1").arg(r.m1).toUtf8();
            QByteArray o2 = "\xEF\xBB\xBF" + QStringLiteral("Борис|%1").arg(r.m2).toUtf8();
            (r.giver == 1 ? o1 : o2) += QStringLiteral("\r\nУлица|%1").arg(r.pos).toUtf8();
            c(1).sendStream("ObmenPred|1", o1);
            c(2).sendStream("ObmenPred|2", o2);
            const qsizetype from = c(3).count();
            // Player 2's agreement is handled first, which makes player 1's the one that settles
            // the trade. The result is watched from player 3, who takes no part in it.
            CO_ASSERT_TRUE(co_await answerTo(2, "ObmenAtHandsYes|2", ""));
            c(1).send("ObmenAtHandsYes|1");
            CO_ASSERT_TRUE(co_await c(3).waitFor("OutWaitPlayer", from, 5000, "111"));
            const QStringList lines = gameLines(3, from);
            // Positive when side 1 pays. Round one gives 100 - 30 = 70, so player 2 gets 70 and
            // player 1 gets -70; round two gives 20 - 90 = -70 and both signs turn round.
            const int diff = r.m1 - r.m2;
            const QStringList tail{QStringLiteral("Money|2=%1").arg(diff),
                                   QStringLiteral("Money|1=%1").arg(-diff),
                                   QStringLiteral("NedvijObmen|%1=").arg(receiver) +
                                       EncodeNedv(st().pos(r.pos)),
                                   "ObmenPlayerExit|1=123",
                                   "ObmenPlayerExit|2=123",
                                   "OutWaitPlayer=111"};
            // The closing lines must match in this exact order. Lines sent before them, while the
            // agreements come in, are left unchecked.
            CO_ASSERT_EQ(lines.mid(lines.size() - tail.size()), tail);
            // The search covers all of player 3's messages, including those of the earlier round,
            // so the last one is taken. It lists side 1's streets: 8 when side 1 gives, and just
            // the heading when it does not.
            const auto like = c(3).withTitle("ObmenLike|1");
            CO_ASSERT_TRUE(!like.isEmpty() && like.back().isStream);
            CO_ASSERT_EQ(like.back().bytes,
                         r.giver == 1 ? QByteArray("Obmen1\r\n8\r\n") : QByteArray("Obmen1\r\n"));
            CO_ASSERT_EQ(st().player(1).Money, m1 - diff);
            CO_ASSERT_EQ(st().player(2).Money, m2 + diff);
            CO_ASSERT_EQ(st().pos(r.pos).SobstvennikId, receiver);
            CO_ASSERT_TRUE(!st().player(1).inObmen && !st().player(2).inObmen);
            expectConsistent();
        }
    };
    ASSERT_TRUE(runTask(body(), 60000));
}

TEST_F(DealingsOverSockets, AStreetWithHousesPassesWithoutThemAndWithoutRefund)
{
    makeTable({});
    // The table takes ownership of the recorder, so a raw pointer is kept for reading its ops
    // later. It is valid while the table holds that presentation.
    auto recording = std::make_unique<RecordingPresentation>(table->clock());
    RecordingPresentation *pres = recording.get();
    table->setPresentation(std::move(recording));
    startTable();
    auto body = [this, pres]() -> QCoro::Task<> {
        CO_ASSERT_TRUE(co_await seatPlayers(2));
        // Player 1 gets all three positions of the group, so that the loss of the AllZOne flag can
        // be checked after one of them leaves.
        for (int p : {11, 13, 14}) {
            st().pos(p).SobstvennikId = 1;
            st().pos(p).TekLevel = 0;
        }
        CheckKvartal(st(), 13, 1);
        const QString house = QString::number(-st().pos(13).CostHome);
        // The number after the bar is the level to reach, not how many houses to add: 1 and then 2
        // ends at level 2, with one CostHome charged each time.
        CO_ASSERT_TRUE(co_await order(1, "BuyHome|1", "13|1", "Money|1", house));
        CO_ASSERT_TRUE(co_await order(1, "BuyHome|1", "13|2", "Money|1", house));
        CO_ASSERT_EQ(st().pos(13).TekLevel, 2);
        CO_ASSERT_TRUE(pres->ops.contains("buildings 13 2"));
        CO_ASSERT_TRUE(co_await order(1, "ObmenQuestion|1", "2", "ObmenTo|2", "1"));
        CO_ASSERT_TRUE(co_await order(2, "ObmenAnsver|2", "1", "ObmenOk|2", "1"));
        c(1).sendStream("ObmenPred|1", "\xEF\xBB\xBFm|0\r\nstreet|13\r\n");
        CO_ASSERT_TRUE(co_await answerTo(1, "ObmenAtHandsYes|1", ""));
        // Read after both houses are paid for, so an unchanged balance at the end shows that none
        // of that money came back.
        const int before = st().player(1).Money;
        const qsizetype from = c(1).count();
        c(2).send("ObmenAtHandsYes|2");
        CO_ASSERT_TRUE(co_await c(1).waitFor("OutWaitPlayer", from, 5000, "111"));
        CO_ASSERT_EQ(st().pos(13).SobstvennikId, 2);
        CO_ASSERT_EQ(st().pos(13).TekLevel, 0);
        CO_ASSERT_TRUE(pres->ops.contains("buildings 13 0"));
        CO_ASSERT_EQ(st().player(1).Money, before);
        // The money line is sent even when the difference is 0.
        CO_ASSERT_TRUE(gameLines(1, from).contains("Money|1=0"));
        // The flag must drop on all three positions, including 11 and 14, which player 1 still
        // owns.
        for (int p : {11, 13, 14})
            CO_ASSERT_TRUE(!st().pos(p).AllZOne);
        expectConsistent();
    };
    ASSERT_TRUE(runTask(body(), 60000));
}

TEST_F(DealingsOverSockets, FaultsChangeAndSendNothing)
{
    makeTable({});
    startTable();
    auto body = [this]() -> QCoro::Task<> {
        // Most checks below use answerTo, which gives the lines a command produced. A missing
        // result means that the exchange itself failed, while an empty list means it was handled
        // and nothing was sent, so the two are asserted separately.
        CO_ASSERT_TRUE(co_await seatPlayers(3));
        // A bid with no auction open.
        auto got = co_await answerTo(2, "Stavka|2", "100");
        CO_ASSERT_TRUE(got);
        CO_ASSERT_EQ(*got, QStringList{});
        CO_ASSERT_TRUE(
            co_await order(1, "Auktion|1", "39", "StartAuktion|true", st().pos(39).name));
        // Lets player 2's copy of the opening messages arrive first; otherwise they could be
        // counted as output of the next command.
        CO_ASSERT_TRUE(co_await sync(2));
        // A second opening while this one is open.
        got = co_await answerTo(2, "Auktion|2", "37");
        CO_ASSERT_TRUE(got);
        CO_ASSERT_EQ(*got, QStringList{});
        CO_ASSERT_EQ(st().LotAuktion, 39);
        // A negative bid, a bid that is not a number, a bid from a player out of the game.
        for (const char *bid : {"-100", "1e2", "sto"}) {
            // The text 1e2 would be 100 to a floating-point parser, so this also holds bids to
            // plain whole numbers.
            got = co_await answerTo(2, "Stavka|2", bid);
            CO_ASSERT_TRUE(got);
            CO_ASSERT_EQ(*got, QStringList{});
        }
        // Written straight into the state and restored below, because player 3 has to be in the
        // game to win the auction later.
        st().player(3).inGame = false;
        got = co_await answerTo(3, "Stavka|3", "100");
        CO_ASSERT_TRUE(got);
        CO_ASSERT_EQ(*got, QStringList{});
        st().player(3).inGame = true;
        CO_ASSERT_TRUE(!table->dealings().countdownRunning());
        // The auction is settled; a late bid restarts nothing.
        c(2).send("Stavka|2", "50");
        c(3).send("Stavka|3", "60");
        CO_ASSERT_TRUE(co_await c(1).waitFor("EndAuktion", 0, 10000));
        CO_ASSERT_TRUE(co_await c(1).waitFor("AddLot|3", 0, 5000));
        CO_ASSERT_TRUE(co_await sync(2));
        // At 500 this would beat the winning 60 if the auction were still open, so player 3
        // keeping the lot shows that the bid had no effect.
        got = co_await answerTo(2, "Stavka|2", "500");
        CO_ASSERT_TRUE(got);
        CO_ASSERT_EQ(*got, QStringList{});
        CO_ASSERT_TRUE(!table->dealings().countdownRunning());
        CO_ASSERT_EQ(st().pos(39).SobstvennikId, 3);
        // Trade offers with negative or malformed money are refused when they arrive.
        CO_ASSERT_TRUE(co_await order(1, "ObmenQuestion|1", "2", "ObmenTo|2", "1"));
        CO_ASSERT_TRUE(co_await order(2, "ObmenAnsver|2", "1", "ObmenOk|2", "1"));
        c(1).sendStream("ObmenPred|1", "\xEF\xBB\xBFm|40");
        for (const char *bad : {"m|-500", "m|12abc"}) {
            c(1).sendStream("ObmenPred|1", bad);
            // The refusal serves as a round trip: it follows the offer on the same connection, so
            // once it is answered the offer has been dealt with. The money must still be 40, from
            // the last valid offer.
            got = co_await answerTo(1, "ObmenAtHandsNo|1", "");
            CO_ASSERT_TRUE(got);
            CO_ASSERT_EQ(table->dealings().trade(1).money, 40);
        }
        c(2).sendStream("ObmenPred|2", "m|-10"); // refused: side 2 offers nothing
        CO_ASSERT_TRUE(co_await answerTo(2, "ObmenAtHandsYes|2", ""));
        const int m1 = st().player(1).Money;
        const int m2 = st().player(2).Money;
        c(1).send("ObmenAtHandsYes|1");
        CO_ASSERT_TRUE(co_await c(1).waitFor("ObmenPlayerExit|2", 0, 5000, "123"));
        // Side 2 counts as offering 0, so the difference is 40 - 0 = 40. Had its -10 been
        // accepted, 50 would have moved.
        CO_ASSERT_EQ(st().player(1).Money, m1 - 40);
        CO_ASSERT_EQ(st().player(2).Money, m2 + 40);
        expectConsistent();
    };
    ASSERT_TRUE(runTask(body(), 60000));
}

TEST_F(DealingsOverSockets, ANewGameFromTheMenuEndsTheAuctionAndTheTrade)
{
    makeTable({});
    startTable();
    auto body = [this]() -> QCoro::Task<> {
        CO_ASSERT_TRUE(co_await seatPlayers(3));
        CO_ASSERT_TRUE(
            co_await order(1, "Auktion|1", "39", "StartAuktion|true", st().pos(39).name));
        // One of the two expected bidders has bid: the auction waits for the other.
        CO_ASSERT_TRUE(co_await order(2, "Stavka|2", "100", "ChatStavka", "Борис|100"));
        // The trade is opened while the auction still waits for player 3, so the new game has to
        // clear both at once.
        CO_ASSERT_TRUE(co_await order(1, "ObmenQuestion|1", "2", "ObmenTo|2", "1"));
        CO_ASSERT_TRUE(co_await order(2, "ObmenAnsver|2", "1", "ObmenOk|2", "1"));
        // The same engine object is examined before and after the new game, so the checks below
        // are about its state being reset in place.
        DealingsEngine &d = table->dealings();
        CO_ASSERT_TRUE(d.auctionOpen());
        CO_ASSERT_EQ(d.bids().size(), 1);
        CO_ASSERT_TRUE(table->dealings().tradeOpen());
        const qsizetype from = c(1).count();
        c(1).send("OpenMenu", "1");
        c(1).send("GameMenu", "0");
        CO_ASSERT_TRUE(co_await c(1).waitFor("NewGame", from, 5000, QStringLiteral("Start")));
        CO_ASSERT_TRUE(!d.auctionOpen());
        CO_ASSERT_TRUE(!d.countdownRunning());
        CO_ASSERT_TRUE(!table->dealings().tradeOpen());
        CO_ASSERT_EQ(d.bids().size(), 0);
        // Goes through all seats up to kMaxPlayers, not just the three in use, so no player flag
        // may be left set from the old game.
        for (int k = 1; k <= kMaxPlayers; ++k)
            CO_ASSERT_TRUE(!st().player(k).inAuktion && !st().player(k).inObmen);
    };
    ASSERT_TRUE(runTask(body(), 60000));
}

} // namespace
} // namespace estatica::test
