// Many seeded dealings in a row, as sensible controllers and a few careless
// ones would send them: after every step the whole state is consistent and
// every controller's balance (1500 plus every "Money|" it was sent) equals
// the table's.
#include "dealingsfixture.h"

#include <random>

namespace estatica::test {
namespace {

class Soak : public DealingsTest {
protected:
    std::mt19937 rng;
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
    QString num(int v) { return QString::number(v); }

    void check()
    {
        const QStringList broken = checkConsistency(st);
        ASSERT_TRUE(broken.isEmpty()) << broken.join("; ").toStdString();
        for (int id = 1; id <= st.PlayersCount; ++id) {
            for (const SentMessage &m : link.withTitle(QStringLiteral("Money|%1").arg(id)))
                seen[id] += m.value.toLongLong();
            ASSERT_EQ(seen[id], st.player(id).Money) << "player " << id;
        }
        trades += link.withTitle(QStringLiteral("ObmenPlayerExit|%1").arg(1)).size();
        auctions += link.withTitle(QStringLiteral("EndAuktion")).size();
        for (const QString &op : pres.opsStartingWith(QStringLiteral("buildings ")))
            built += !op.endsWith(QLatin1String(" 0"));
        link.clear();
        pres.clear();
    }
    // What the run got through, so that it is known to have dealt.
    qsizetype trades = 0, auctions = 0, built = 0;
    // What each controller counts: 1500 and every change it was sent.
    qint64 seen[kMaxPlayers + 1] = {};
    QList<int> owned(int id) const
    {
        QList<int> out;
        for (int p = 0; p < kBoardSize; ++p)
            if (st.pos(p).isProperty() && st.pos(p).SobstvennikId == id)
                out << p;
        return out;
    }
    bool groupBuilt(int pos) const
    {
        for (const TNedv &k : st.Nedvij)
            if (k.Kvartal == st.pos(pos).Kvartal && k.TekLevel > 0 && k.typeNedv == kStreet)
                return true;
        return false;
    }

    void step()
    {
        const int id = pick(1, st.PlayersCount);
        const QList<int> mine = owned(id);
        const int any = mine.isEmpty() ? pick(0, 39) : mine[pick(0, int(mine.size()) - 1)];
        const TNedv &n = st.pos(any);
        switch (pick(0, 9)) {
        case 0: { // a purchase where the current player stands
            const int pos = pick(0, 39);
            setPosition(st.CurrentPlayer.id, pos);
            run(deal.BuyNedv(num(st.pos(pos).Cost)));
            break;
        }
        case 1: // a sale of something unmortgaged without buildings in its group
            if (!n.InZalog && !groupBuilt(any))
                run(n.typeNedv == kStreet ? deal.SellStreet(id, num(any))
                                          : deal.SellPredpr(id, num(any)));
            break;
        case 2: // one building more or less on an unmortgaged street
            if (n.typeNedv == kStreet && !n.InZalog && n.TekLevel < 5 && pick(0, 2))
                run(deal.BuyHome(id, num(any) + "|" + num(n.TekLevel + 1)));
            else if (n.typeNedv == kStreet && n.TekLevel > 0)
                run(deal.SellHome(id, num(any) + "|" + num(n.TekLevel)));
            break;
        case 3: // mortgage or redeem
            if (n.InZalog)
                run(deal.OutZalog(id, num(any)));
            else if (!groupBuilt(any))
                run(deal.InZalog(id, num(any)));
            break;
        case 4: { // an auction (buildings go with the lot), bids, the countdown to its end
            const int lot = pick(0, 39);
            const int opener = pick(0, st.PlayersCount);
            if (!st.pos(lot).isProperty())
                break;
            run(deal.Auktion(opener, num(lot)));
            for (int k = 0; k < 4; ++k)
                run(deal.Stavka(pick(1, st.PlayersCount), num(pick(0, 300))));
            // Everyone bids at last, so the countdown has started (an auction in which the
            // expected bidders never all bid stays open).
            for (int p = 1; p <= st.PlayersCount; ++p)
                run(deal.Stavka(p, num(pick(0, 300))));
            settle();
            break;
        }
        case 5: { // a trade of positions (built ones lose their buildings), cards and money
            const int other = id % st.PlayersCount + 1;
            run(deal.ObmenQuestion(id, num(other)));
            run(deal.ObmenAnsver(other, pick(0, 3) ? "1" : "0"));
            for (int side : {id, other}) {
                QString offer = "x|" + num(pick(0, 200));
                for (int p : owned(side))
                    if (pick(0, 2) == 0)
                        offer += "\r\nitem|" + num(p);
                if (pick(0, 3) == 0)
                    offer += "\r\ncard|-1";
                run(deal.ObmenPred(side, "\xEF\xBB\xBF" + offer.toUtf8()));
            }
            run(deal.ObmenAtHandsYes(id));
            if (pick(0, 4) == 0)
                run(deal.ObmenAtHandsNo(other));
            if (pick(0, 4) == 0)
                run(deal.ObmenExit(other));
            run(deal.ObmenAtHandsYes(other));
            run(deal.ObmenExit(id)); // after a completed trade: only the waiting ends
            break;
        }
        case 6: // a careless controller
            switch (pick(0, 5)) {
            case 0: {
                // Anything but a mortgaged street: selling one back leaves the bank a mortgaged
                // position, which the whole-state check counts as broken (see docs/dealings.md).
                const int pos = pick(-2, 42);
                if (!GameState::validPosition(pos) || !st.pos(pos).InZalog)
                    run(deal.SellStreet(pick(0, 7), num(pos)));
                break;
            }
            case 1:
                run(deal.BuyHome(pick(0, 7), num(pick(-2, 42)) + "|" + num(pick(-1, 7))));
                break;
            case 2:
                run(deal.Stavka(pick(0, 7), num(pick(-100, 100))));
                break;
            case 3:
                run(deal.ObmenPred(pick(0, 7), "m|" + QByteArray::number(pick(-50, 50))));
                break;
            case 4:
                run(deal.ObmenAtHandsYes(pick(0, 7)));
                break;
            default:
                run(deal.BuyNedv(num(pick(-10, 10))));
                break;
            }
            break;
        case 7: // a prison card to trade later
            if (pick(0, 3) == 0) {
                st.player(id).CardOutPrison += 1;
                if (st.CurrentPlayer.id == id)
                    st.CurrentPlayer.CardOutPrison = st.player(id).CardOutPrison;
            }
            break;
        default: // the turn passes
            makeCurrent(st.CurrentPlayer.id % st.PlayersCount + 1);
            break;
        }
    }
};

TEST_F(Soak, DealingsKeepTheStateAndTheControllersBalancesTrue)
{
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        rng.seed(seed);
        dice = Dice(seed);
        startGame(3);
        for (qint64 &v : seen)
            v = kStartMoney;
        for (int i = 0; i < 400; ++i) {
            step();
            check();
            if (HasFatalFailure())
                return;
        }
        EXPECT_FALSE(deal.auctionOpen());
        EXPECT_FALSE(deal.tradeOpen());
        EXPECT_GT(trades, 5);
        EXPECT_GT(auctions, 5);
        EXPECT_GT(built, 5);
        trades = auctions = built = 0;
    }
}

} // namespace
} // namespace estatica::test
