#include "coro.h"
#include "handlerset.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace estatica;
using estatica::test::runTask;

namespace {

// One stand-in engine that owns every handler port and records "name:Title".
class Engine final : public AllHandlers {
public:
    Engine(QString name, QStringList &log) : m_name(std::move(name)), m_log(log) {}
    QCoro::Task<> StartGame() override { return rec("StartGame"); }
    QCoro::Task<> SendDataToId(int) override { return rec("SendDataToId"); }
    QCoro::Task<> OpenMenu(QString) override { return rec("OpenMenu"); }
    QCoro::Task<> EndTurn(int) override { return rec("EndTurn"); }
    QCoro::Task<> BuyNedv(QString) override { return rec("BuyNedv"); }
    QCoro::Task<> Stavka(int, QString) override { return rec("Stavka"); }
    QCoro::Task<> HouseRulesAsk(int) override { return rec("HouseRulesAsk"); }
    QCoro::Task<> HouseRule(int, QString) override { return rec("HouseRule"); }

private:
    QCoro::Task<> rec(const char *title)
    {
        m_log << m_name + QLatin1Char(':') + QLatin1String(title);
        co_return;
    }
    QString m_name;
    QStringList &m_log;
};

// Every title the link can call, through the ports as the link holds them.
QCoro::Task<> callAll(GameHandlers ports)
{
    co_await ports.get<LobbyHandlers>().StartGame();
    co_await ports.get<LobbyHandlers>().SendDataToId(1);
    co_await ports.get<MenuHandlers>().OpenMenu({});
    co_await ports.get<TurnHandlers>().EndTurn(1);
    co_await ports.get<PropertyHandlers>().BuyNedv({});
    co_await ports.get<BargainHandlers>().Stavka(1, {});
    co_await ports.get<HouseRuleHandlers>().HouseRulesAsk(1);
    co_await ports.get<HouseRuleHandlers>().HouseRule(1, {});
}

struct Wired {
    QStringList log;
    Engine rules{QStringLiteral("rules"), log};
    Engine dealings{QStringLiteral("dealings"), log};
    Engine session{QStringLiteral("session"), log};
    HandlerSet set;
    std::optional<GameHandlers> link; // what the link was last given
    int wirings = 0;

    Wired()
    {
        set.wireTo([this](const GameHandlers &ports) {
            link.emplace(ports);
            ++wirings;
        });
    }
    QStringList calls()
    {
        log.clear();
        EXPECT_TRUE(runTask(callAll(*link)));
        return log;
    }
};

} // namespace

// Each title reaches the engine that owns it, and the titles that several engines
// answer are called in their order (the dealings end before the rules start).
TEST(HandlerSet, EachTitleGoesToItsEngineInOrder)
{
    Wired w;
    w.set.setRules(w.rules);
    w.set.setDealings(w.dealings);
    w.set.setSession(w.session);
    EXPECT_EQ(w.calls(), QStringList({"dealings:StartGame", "rules:StartGame",
                                      "session:SendDataToId", "session:OpenMenu", "rules:EndTurn",
                                      "dealings:BuyNedv", "dealings:Stavka", "rules:HouseRulesAsk",
                                      "session:HouseRulesAsk", "rules:HouseRule"}));
}

// The link is wired anew whenever an engine is set or cleared: a cleared engine's
// titles go nowhere, a new one's reach it and not the one it replaced.
TEST(HandlerSet, AnEngineMadeAnewIsWiredAgain)
{
    Wired w;
    EXPECT_EQ(w.wirings, 1);
    EXPECT_TRUE(w.calls().isEmpty());
    w.set.setRules(w.rules);
    w.set.setDealings(w.dealings);
    w.set.setSession(w.session);
    EXPECT_EQ(w.wirings, 4);

    w.set.clearSession();
    w.set.clearDealings();
    EXPECT_EQ(w.calls(), QStringList({"rules:StartGame", "rules:EndTurn", "rules:HouseRulesAsk",
                                      "rules:HouseRule"}));

    Engine rules2(QStringLiteral("rules2"), w.log);
    w.set.setRules(rules2);
    w.set.setSession(w.session);
    EXPECT_EQ(w.calls(), QStringList({"rules2:StartGame", "session:SendDataToId",
                                      "session:OpenMenu", "rules2:EndTurn", "rules2:HouseRulesAsk",
                                      "session:HouseRulesAsk", "rules2:HouseRule"}));
}
