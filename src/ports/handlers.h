// What the dispatcher calls for each incoming title once it has checked the
// frame, the sender and its seat. The lobby titles stay inside the link; the
// rest are carried out by the engine. Every handler is a coroutine that may
// wait; parameters are taken by value because they outlive the caller's frame.
// Defaults do nothing, so a subsystem overrides only the titles it carries out.
#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

namespace estatica {

class GameHandlers {
public:
    virtual ~GameHandlers() = default;

    // The lobby countdown has run out (or a saved game asks for a fresh start).
    virtual QCoro::Task<> StartGame() { co_return; }
    // A returning controller claimed player `id`: bring it up to date.
    virtual QCoro::Task<> SendDataToId(int /*id*/) { co_return; }

    // ---- game menu and saved games
    virtual QCoro::Task<> OpenMenu(QString /*value*/) { co_return; }
    virtual QCoro::Task<> CloseMenu() { co_return; }
    virtual QCoro::Task<> LoadingGame(QString /*name*/) { co_return; }
    virtual QCoro::Task<> DeleteGame(QString /*name*/) { co_return; }
    virtual QCoro::Task<> SavingGame(QString /*name*/) { co_return; }
    virtual QCoro::Task<> GameMenu(QString /*choice*/) { co_return; }

    // ---- whole-title orders of the current player
    virtual QCoro::Task<> BuyNedv(QString /*price*/) { co_return; }
    virtual QCoro::Task<> Shance() { co_return; }
    virtual QCoro::Task<> Shtraf() { co_return; }

    // ---- property dealings, addressed by the sender's id
    virtual QCoro::Task<> SellPredpr(int /*id*/, QString /*pos*/) { co_return; }
    virtual QCoro::Task<> SellStreet(int /*id*/, QString /*pos*/) { co_return; }
    virtual QCoro::Task<> InZalog(int /*id*/, QString /*pos*/) { co_return; }
    virtual QCoro::Task<> OutZalog(int /*id*/, QString /*pos*/) { co_return; }
    virtual QCoro::Task<> BuyHome(int /*id*/, QString /*value*/) { co_return; }
    virtual QCoro::Task<> SellHome(int /*id*/, QString /*value*/) { co_return; }

    // ---- turn, dice, money, prison
    virtual QCoro::Task<> EndTurn(int /*id*/) { co_return; }
    virtual QCoro::Task<> Brosok(int /*id*/, QString /*value*/) { co_return; }
    virtual QCoro::Task<> MoneyChange(int /*id*/, QString /*sum*/) { co_return; }
    virtual QCoro::Task<> OplataDolga(int /*id*/, QString /*value*/) { co_return; }
    virtual QCoro::Task<> GoOutOfPrison(int /*id*/, QString /*value*/) { co_return; }
    virtual QCoro::Task<> Bankrot(int /*id*/) { co_return; }

    // ---- auction and trade
    virtual QCoro::Task<> Stavka(int /*id*/, QString /*bid*/) { co_return; }
    virtual QCoro::Task<> Auktion(int /*id*/, QString /*pos*/) { co_return; }
    virtual QCoro::Task<> CancelObmenAll() { co_return; }
    virtual QCoro::Task<> ObmenQuestion(int /*id*/, QString /*partner*/) { co_return; }
    virtual QCoro::Task<> ObmenExit(int /*id*/) { co_return; }
    virtual QCoro::Task<> ObmenAnsver(int /*id*/, QString /*answer*/) { co_return; }
    virtual QCoro::Task<> ObmenAtHandsYes(int /*id*/) { co_return; }
    virtual QCoro::Task<> ObmenAtHandsNo(int /*id*/) { co_return; }
    virtual QCoro::Task<> ObmenPred(int /*id*/, QByteArray /*offer*/) { co_return; }

    // ---- house rules
    virtual QCoro::Task<> HouseRulesAsk(int /*id*/) { co_return; }
    virtual QCoro::Task<> HouseRule(int /*id*/, QString /*value*/) { co_return; }
};

} // namespace estatica
