// The handler ports the link calls, wired to the engines that own them. The
// rules engine takes the turn cycle, money and prison; the dealings engine
// buying, building, mortgage, auction and trade; the session engine the state
// push, the game menu and the saved games. Each engine's own titles go straight
// to it; the two that more than one engine answers (the start of a game, the
// house rules asked for) go through this set, which calls them in order. An
// engine that is not set leaves its titles unanswered.
#pragma once

#include "handlers.h"

#include <functional>

namespace estatica {

class HandlerSet final : public LobbyHandlers, public HouseRuleHandlers {
public:
    using RulesPorts = PortSet<LobbyHandlers, TurnHandlers, HouseRuleHandlers>;
    using DealingsPorts = PortSet<LobbyHandlers, PropertyHandlers, BargainHandlers>;
    using SessionPorts = PortSet<LobbyHandlers, MenuHandlers, HouseRuleHandlers>;

    // Where the ports go: now, and again whenever an engine is set or cleared.
    void wireTo(std::function<void(const GameHandlers &)> sink)
    {
        m_sink = std::move(sink);
        rewire();
    }
    void setRules(RulesPorts rules) { m_rules = rules, rewire(); }
    void setDealings(DealingsPorts dealings) { m_dealings = dealings, rewire(); }
    void setSession(SessionPorts session) { m_session = session, rewire(); }
    void clearRules() { setRules(m_none); }
    void clearDealings() { setDealings(m_none); }
    void clearSession() { setSession(m_none); }

    GameHandlers ports()
    {
        return GameHandlers(*this, m_session.get<MenuHandlers>(), m_rules.get<TurnHandlers>(),
                            m_dealings.get<PropertyHandlers>(), m_dealings.get<BargainHandlers>(),
                            *this);
    }

    // A new game ends the dealings of the last one before the rules set the table up.
    QCoro::Task<> StartGame() override
    {
        co_await m_dealings.get<LobbyHandlers>().StartGame();
        co_await m_rules.get<LobbyHandlers>().StartGame();
    }
    QCoro::Task<> SendDataToId(int id) override
    {
        return m_session.get<LobbyHandlers>().SendDataToId(id);
    }
    // The rules, then (to the first phone of a table started anew) the autosave to go on with.
    QCoro::Task<> HouseRulesAsk(int id) override
    {
        co_await m_rules.get<HouseRuleHandlers>().HouseRulesAsk(id);
        co_await m_session.get<HouseRuleHandlers>().HouseRulesAsk(id);
    }
    QCoro::Task<> HouseRule(int id, QString v) override
    {
        return m_rules.get<HouseRuleHandlers>().HouseRule(id, std::move(v));
    }

private:
    void rewire()
    {
        if (m_sink)
            m_sink(ports());
    }

    NoHandlers m_none;
    RulesPorts m_rules{m_none};
    DealingsPorts m_dealings{m_none};
    SessionPorts m_session{m_none};
    std::function<void(const GameHandlers &)> m_sink;
};

} // namespace estatica
