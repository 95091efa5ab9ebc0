// Announcements: one at a time, timings, auction win.
#include "rulesfixture.h"

namespace estatica::test {
namespace {

using Announcements = RulesTest;

// Joins two tasks into the single one that run() takes. A QCoro task starts when it is created, so
// both are already under way here, and the order of the awaits does not decide which announcement
// shows first.
QCoro::Task<> together(QCoro::Task<> a, QCoro::Task<> b)
{
    co_await std::move(a);
    co_await std::move(b);
}

TEST_F(Announcements, ARequestMadeWhileOneShowsWaitsForIt)
{
    startGame(3);
    auto first = eng.Soob(TStatus::Bankrot, 3);
    auto second = eng.Soob(TStatus::Card, 2);
    run(together(std::move(first), std::move(second)));
    QStringList soobs;
    // Keeps the kind and number of each entry and drops the rest: an entry starting "done soob 6"
    // becomes "soob 6 done", so starts and ends can be compared in one list.
    for (const QString &o : pres.ops)
        if (o.startsWith("soob ") || o.startsWith("cardFlight"))
            soobs << o.section(' ', 0, 1);
        else if (o.startsWith("done soob ") || o.startsWith("done cardFlight"))
            soobs << o.section(' ', 1, 2) + " done";
    EXPECT_EQ(soobs, (QStringList{"soob 6", "soob 6 done", "cardFlight 2", "cardFlight 2 done",
                                  "soob 2", "soob 2 done"}));
    // Counted from the clock's start, so the time startGame took is included. Overlapping
    // announcements would give a smaller sum.
    EXPECT_EQ(clock.nowMs(), ScreensPort::kLobbyFadeMs + 5000 + 2100 + 4800);
}

TEST_F(Announcements, RentChargesThePayerThenTheOwnerFiftyMillisecondsLater)
{
    startGame(2);
    own(6, 2);
    setPosition(1, 6);
    auto task = eng.Soob(TStatus::Renta, 6);
    // Stops just as the announcement ends; processEvents lets the waiting coroutine go on. Only
    // the payer has been charged by now: 10 + 6 = 16, the fixture's rent for an empty street at
    // position 6.
    clock.advance(5000);
    QCoreApplication::processEvents();
    EXPECT_EQ(sent(), QStringList{"Money|1=-16"});
    clock.advance(50);
    run(std::move(task));
    EXPECT_EQ(sent(), (QStringList{"Money|1=-16", "Money|2=16", "NextTurnOk=1"}));
}

TEST_F(Announcements, RentIsNotChargedWhenTheStreetWasSoldDuringTheAnnouncement)
{
    startGame(2);
    own(6, 2);
    setPosition(1, 6);
    auto task = eng.Soob(TStatus::Renta, 6);
    clock.advance(1000);
    // Puts the street back to its unowned state by hand, all three fields together, because run()
    // checks the whole state afterwards. The owner must be looked up when the charge falls due,
    // not when the announcement starts.
    st.pos(6).SobstvennikId = 0;
    st.pos(6).TekLevel = -1;
    st.pos(6).AllZOne = false;
    run(std::move(task));
    EXPECT_EQ(sent(), QStringList{"NextTurnOk=1"});
    EXPECT_EQ(money(1), 1500);
}

TEST_F(Announcements, AnAuctionWinClosesTheAuctionAndHandsTheLot)
{
    startGame(3);
    own(21, 2);
    st.Pobeditel = 2;
    st.LotAuktion = 21;
    run(eng.Soob(TStatus::Winer, 21));
    ASSERT_EQ(pres.announcements.size(), 1);
    EXPECT_EQ(pres.announcements[0].title, s("Поздравляем!!!!!"));
    EXPECT_EQ(pres.announcements[0].text,
              s("Борис Вы выйграли в аукционе, теперь Улица Лучистая принадлежит вам!!!"));
    EXPECT_EQ(pres.announcements[0].figureId, 2);
    EXPECT_EQ(sent(), (QStringList{"EndAuktion=111", "AddLot|2=" + EncodeNedv(st.pos(21))}));
    // No winner who is a player, or no lot on the board: nothing is shown or sent.
    pres.clear();
    link.clear();
    // Winner 4 is one past the three seated players and lot 40 one past the last position, 39. The
    // argument of Soob stays valid, so the refusal has to come from these two fields.
    for (auto [winner, lot] :
         {std::pair{0, 21}, std::pair{4, 21}, std::pair{2, -1}, std::pair{2, 40}}) {
        st.Pobeditel = winner;
        st.LotAuktion = lot;
        run(eng.Soob(TStatus::Winer, 21));
    }
    EXPECT_TRUE(pres.ops.isEmpty());
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(Announcements, KindsWaitTheirDurations)
{
    startGame(2);
    const qint64 t0 = clock.nowMs();
    run(eng.Soob(TStatus::Turn, 2));
    EXPECT_EQ(clock.nowMs() - t0, 300 + 500 + 750 + 300);
    EXPECT_EQ(pres.announcements[0].figureId, 2);
    EXPECT_EQ(pres.announcements[0].title, s("Борис"));
    // Announcing a turn does not hand it over.
    EXPECT_EQ(st.CurrentPlayer.id, 1);
    // Values out of range show nothing.
    pres.clear();
    run(eng.Soob(TStatus::Renta, 40));
    run(eng.Soob(TStatus::Turn, 3));
    run(eng.Soob(TStatus::Bankrot, 0));
    run(eng.Soob(TStatus::YouOutPrison, 0));
    EXPECT_TRUE(pres.ops.isEmpty());
}

} // namespace
} // namespace estatica::test
