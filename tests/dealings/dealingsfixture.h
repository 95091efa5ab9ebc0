// A table for the dealings tests: the rules fixture (board, players, virtual
// clock, recording link and presentation) with the dealings engine on the
// rules engine's money service. Every step runs to its end and is followed by
// the whole-state check; a settled game also checks that the panels were told
// the engine's bid list and trade sides.
#pragma once

#include "dealingsengine.h"
#include "rulesfixture.h"

#include <functional>

namespace estatica::test {

class DealingsTest : public RulesTest {
public:
    // Open to the table-driven cases that stage and check a game through a reference.
    using RulesTest::link;
    using RulesTest::money;
    using RulesTest::own;
    using RulesTest::pres;
    using RulesTest::st;

protected:
    DealingsEngine deal{st, link, pres, clock, dice, eng};

    // Sends nothing and changes nothing: the state before and after are equal. The step is
    // made here, since a handler runs up to its first wait as soon as it is called.
    void expectIgnored(const std::function<QCoro::Task<>()> &step)
    {
        const GameState before = st;
        link.clear();
        run(step());
        EXPECT_TRUE(link.sent.isEmpty()) << sent().join(QStringLiteral(", ")).toStdString();
        EXPECT_TRUE(sameGame(before, st));
    }
    static bool sameGame(const GameState &a, const GameState &b)
    {
        return a.Nedvij == b.Nedvij && a.Players == b.Players &&
               a.CurrentPlayer == b.CurrentPlayer && a.StavkaCount == b.StavkaCount &&
               a.LotAuktion == b.LotAuktion && a.PlayerObmen1 == b.PlayerObmen1 &&
               a.PlayerObmen2 == b.PlayerObmen2 && a.ObmenAgreed1 == b.ObmenAgreed1 &&
               a.ObmenAgreed2 == b.ObmenAgreed2;
    }
    // Lets the virtual clock run until nothing is scheduled (countdowns, settlements).
    void settle()
    {
        ASSERT_TRUE(waitUntil([this] { return clock.pending() == 0; }, 20000, &clock));
        const QStringList broken = checkConsistency(st);
        EXPECT_TRUE(broken.isEmpty()) << broken.join(QStringLiteral("; ")).toStdString();
        expectPanelsShowTheEngine();
    }
    // The lists the dealings port built from the engine's calls are the engine's own.
    void expectPanelsShowTheEngine()
    {
        EXPECT_EQ(pres.bids, deal.bids());
        EXPECT_EQ(pres.trade[0], deal.trade(1));
        EXPECT_EQ(pres.trade[1], deal.trade(2));
    }
};

} // namespace estatica::test
