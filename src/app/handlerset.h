// The one handler set the dispatcher calls: each title goes to the engine
// that carries it out. The rules engine takes the turn cycle, money and
// prison; the dealings engine buying, building, mortgage, auction and trade;
// the session engine the state push, the game menu and the saved games.
// An engine that is not set leaves its titles unanswered.
#pragma once

#include "handlers.h"

namespace estatica {

class HandlerSet final : public GameHandlers {
public:
    void setRules(GameHandlers *rules) { m_rules = rules ? rules : &m_none; }
    void setDealings(GameHandlers *dealings) { m_dealings = dealings ? dealings : &m_none; }
    void setSession(GameHandlers *session) { m_session = session ? session : &m_none; }

    // A new game ends the dealings of the last one before the rules set the table up.
    QCoro::Task<> StartGame() override
    {
        co_await m_dealings->StartGame();
        co_await m_rules->StartGame();
    }
    QCoro::Task<> SendDataToId(int id) override { return m_session->SendDataToId(id); }

    QCoro::Task<> OpenMenu(QString v) override { return m_session->OpenMenu(std::move(v)); }
    QCoro::Task<> CloseMenu() override { return m_session->CloseMenu(); }
    QCoro::Task<> LoadingGame(QString n) override { return m_session->LoadingGame(std::move(n)); }
    QCoro::Task<> DeleteGame(QString n) override { return m_session->DeleteGame(std::move(n)); }
    QCoro::Task<> SavingGame(QString n) override { return m_session->SavingGame(std::move(n)); }
    QCoro::Task<> GameMenu(QString c) override { return m_session->GameMenu(std::move(c)); }

    QCoro::Task<> BuyNedv(QString price) override { return m_dealings->BuyNedv(std::move(price)); }
    QCoro::Task<> Shance() override { return m_rules->Shance(); }
    QCoro::Task<> Shtraf() override { return m_rules->Shtraf(); }

    QCoro::Task<> SellPredpr(int id, QString pos) override
    {
        return m_dealings->SellPredpr(id, std::move(pos));
    }
    QCoro::Task<> SellStreet(int id, QString pos) override
    {
        return m_dealings->SellStreet(id, std::move(pos));
    }
    QCoro::Task<> InZalog(int id, QString pos) override
    {
        return m_dealings->InZalog(id, std::move(pos));
    }
    QCoro::Task<> OutZalog(int id, QString pos) override
    {
        return m_dealings->OutZalog(id, std::move(pos));
    }
    QCoro::Task<> BuyHome(int id, QString v) override
    {
        return m_dealings->BuyHome(id, std::move(v));
    }
    QCoro::Task<> SellHome(int id, QString v) override
    {
        return m_dealings->SellHome(id, std::move(v));
    }

    QCoro::Task<> EndTurn(int id) override { return m_rules->EndTurn(id); }
    QCoro::Task<> Brosok(int id, QString v) override { return m_rules->Brosok(id, std::move(v)); }
    QCoro::Task<> MoneyChange(int id, QString sum) override
    {
        return m_rules->MoneyChange(id, std::move(sum));
    }
    QCoro::Task<> OplataDolga(int id, QString v) override
    {
        return m_rules->OplataDolga(id, std::move(v));
    }
    QCoro::Task<> GoOutOfPrison(int id, QString v) override
    {
        return m_rules->GoOutOfPrison(id, std::move(v));
    }
    QCoro::Task<> Bankrot(int id) override { return m_rules->Bankrot(id); }

    QCoro::Task<> Stavka(int id, QString bid) override
    {
        return m_dealings->Stavka(id, std::move(bid));
    }
    QCoro::Task<> Auktion(int id, QString pos) override
    {
        return m_dealings->Auktion(id, std::move(pos));
    }
    QCoro::Task<> CancelObmenAll() override { return m_dealings->CancelObmenAll(); }
    QCoro::Task<> ObmenQuestion(int id, QString partner) override
    {
        return m_dealings->ObmenQuestion(id, std::move(partner));
    }
    QCoro::Task<> ObmenExit(int id) override { return m_dealings->ObmenExit(id); }
    QCoro::Task<> ObmenAnsver(int id, QString answer) override
    {
        return m_dealings->ObmenAnsver(id, std::move(answer));
    }
    QCoro::Task<> ObmenAtHandsYes(int id) override { return m_dealings->ObmenAtHandsYes(id); }
    QCoro::Task<> ObmenAtHandsNo(int id) override { return m_dealings->ObmenAtHandsNo(id); }
    QCoro::Task<> ObmenPred(int id, QByteArray offer) override
    {
        return m_dealings->ObmenPred(id, std::move(offer));
    }
    // The rules, then (to the first phone of a table started anew) the autosave to go on with.
    QCoro::Task<> HouseRulesAsk(int id) override
    {
        co_await m_rules->HouseRulesAsk(id);
        co_await m_session->HouseRulesAsk(id);
    }
    QCoro::Task<> HouseRule(int id, QString v) override
    {
        return m_rules->HouseRule(id, std::move(v));
    }

private:
    GameHandlers m_none;
    GameHandlers *m_rules = &m_none;
    GameHandlers *m_dealings = &m_none;
    GameHandlers *m_session = &m_none;
};

} // namespace estatica
