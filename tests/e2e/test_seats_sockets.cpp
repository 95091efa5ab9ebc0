// Seats on a headless table over real sockets, with a hostile controller that
// knows the game PIN: it never learns the identifier a seat is bound to; it
// cannot take the seat of a phone that went away, nor a seat of a loaded game,
// however fast it asks; and the honest phones get their seats back and play.
// Time scale 0.3: a seat waits 3 s for its own controller.
#include "sockettable.h"

#include <QCoroTimer>

using namespace estatica;
using namespace estatica::test;

namespace {

class SeatsOverSockets : public SocketTable {
protected:
    void SetUp() override
    {
        makeTable({}, 1, QStringLiteral("0.3"));
        startTable();
    }
    QUrl base() const { return tableUrl(); }
    // A controller paired on both channels that registers nothing.
    QCoro::Task<std::unique_ptr<TestController>> stranger()
    {
        auto ctl = std::make_unique<TestController>(base());
        if (!co_await ctl->pairBoth(gamePass, peerPass))
            ctl.reset();
        co_return ctl;
    }
    // Whether the thief was ever told something naming one of the players' identifiers.
    bool learnedAnIdentifier(const TestController &thief)
    {
        for (const auto &m : thief.messages())
            for (auto &ctl : controllers)
                for (const Channel ch : {Channel::Game, Channel::Connect})
                    if (m.title.contains(ctl->managerId(ch)) ||
                        m.value.contains(ctl->managerId(ch)))
                        return true;
        return false;
    }
    static QCoro::Task<> pause(int ms) { co_await QCoro::sleepFor(std::chrono::milliseconds(ms)); }
};

TEST_F(SeatsOverSockets, AGoneSeatIsNotTakenAndItsPhoneComesBackToIt)
{
    auto body = [this]() -> QCoro::Task<> {
        auto thief = co_await stranger();
        CO_ASSERT_TRUE(thief != nullptr);
        CO_ASSERT_TRUE(co_await seatPlayers(2));
        CO_ASSERT_TRUE(!learnedAnIdentifier(*thief));
        const QString victim = c(2).managerId(Channel::Game);
        const QString victimPeer = c(2).managerId(Channel::Connect);
        const qint32 money = st().player(2).Money;

        // Борис's phone goes away; the thief asks for his seat every 25 ms and orders for it.
        c(2).drop();
        CO_ASSERT_TRUE(waitUntil([&] { return st().player(2).Error == Lobby::kGone; }, 5000));
        for (int i = 0; i < 40; ++i) {
            thief->send("RequestId|2", thief->managerId(Channel::Game));
            thief->send("MoneyChange|2", "-1400");
            co_await pause(25);
            CO_ASSERT_TRUE(st().player(2).IdManager != thief->managerId(Channel::Game));
        }
        CO_ASSERT_EQ(st().player(2).Money, money);

        // His phone comes back with its stored identifiers and has the seat again.
        TestController &back = *controllers.emplace_back(std::make_unique<TestController>(base()));
        back.setManagerId(Channel::Game, victim);
        back.setManagerId(Channel::Connect, victimPeer);
        CO_ASSERT_TRUE(co_await back.pairBoth(gamePass, peerPass));
        const qsizetype from = back.count();
        back.claim(2);
        CO_ASSERT_TRUE(co_await back.waitFor("idChoise|2", from, 5000, QStringLiteral("Борис")));
        CO_ASSERT_EQ(st().player(2).IdManager, victim);
        // It plays: its orders count, the thief's do not, and the heartbeat keeps it.
        thief->send("RequestId|2", thief->managerId(Channel::Game));
        const qsizetype played = back.count();
        back.send("MoneyChange|2", "-5");
        CO_ASSERT_TRUE(co_await back.waitFor("Money|2", played, 5000, QStringLiteral("-5")));
        CO_ASSERT_EQ(st().player(2).IdManager, victim);
        CO_ASSERT_EQ(st().player(2).Money, money - 5);
        CO_ASSERT_TRUE(co_await back.waitFor("tuk", back.count(), 5000));
        CO_ASSERT_EQ(st().player(2).Error, 0);
        CO_ASSERT_TRUE(!learnedAnIdentifier(*thief));
    };
    ASSERT_TRUE(runTask(body(), 60000));
}

TEST_F(SeatsOverSockets, ALoadedSeatGoesToItsOwnPhoneHoweverFastAnotherAsks)
{
    auto body = [this]() -> QCoro::Task<> {
        CO_ASSERT_TRUE(co_await seatPlayers(2));
        qsizetype from = c(1).count();
        c(1).send("SavingGame", "Места");
        CO_ASSERT_TRUE(co_await c(1).waitFor("MessSave", from, 10000, QStringLiteral("1")));
        auto thief = co_await stranger();
        CO_ASSERT_TRUE(thief != nullptr);

        const qsizetype mark[] = {c(1).count(), c(2).count()};
        c(1).send("LoadingGame", "Места");
        // The thief asks for both seats every 25 ms; each phone claims its own as soon as
        // the load lists it.
        const QString names[] = {QStringLiteral("1|Аня"), QStringLiteral("2|Борис")};
        bool claimed[] = {false, false};
        for (int i = 0; i < 200 && !(claimed[0] && claimed[1] && i > 80); ++i) {
            for (const char *seat : {"RequestId|1", "RequestId|2"})
                thief->send(seat, thief->managerId(Channel::Game));
            for (int k = 0; k < 2; ++k)
                if (!claimed[k])
                    for (qsizetype m = mark[k]; m < c(k + 1).count(); ++m)
                        if (c(k + 1).messages()[m].title == QLatin1String("PlayerInGame") &&
                            c(k + 1).messages()[m].value == names[k]) {
                            c(k + 1).claim(k + 1);
                            claimed[k] = true;
                            break;
                        }
            co_await pause(25);
            for (int k = 1; k <= 2; ++k)
                CO_ASSERT_TRUE(st().player(k).IdManager != thief->managerId(Channel::Game));
        }
        CO_ASSERT_TRUE(claimed[0] && claimed[1]);
        for (int k = 1; k <= 2; ++k) {
            CO_ASSERT_EQ(st().player(k).IdManager, c(k).managerId(Channel::Game));
            CO_ASSERT_EQ(st().player(k).Error, 0);
        }
        // The game goes on with its own phones: their orders count.
        from = c(1).count();
        c(1).send("MoneyChange|1", "10");
        CO_ASSERT_TRUE(co_await c(1).waitFor("Money|1", from, 5000, QStringLiteral("10")));
    };
    ASSERT_TRUE(runTask(body(), 90000));
}

} // namespace
