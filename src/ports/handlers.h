// What the link calls for each incoming title once it has checked the frame,
// the sender and its seat: one small port per subsystem, each implemented by
// the engine that owns those titles. The lobby titles stay inside the link.
// Every handler is a coroutine that may wait; parameters are taken by value
// because they outlive the caller's frame. Defaults do nothing, so an engine
// overrides only the titles it carries out.
#pragma once

#include "portset.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

namespace estatica {

// What the lobby calls: the rules and the dealings start a game, the session
// brings a returning controller up to date.
class LobbyHandlers {
public:
    virtual ~LobbyHandlers() = default;
    // The lobby countdown has run out (or a saved game asks for a fresh start).
    virtual QCoro::Task<> StartGame() { co_return; }
    // A returning controller claimed player `id`: bring it up to date.
    virtual QCoro::Task<> SendDataToId(int /*id*/) { co_return; }
};

// The game menu and the saved games (the session engine).
class MenuHandlers {
public:
    virtual ~MenuHandlers() = default;
    virtual QCoro::Task<> OpenMenu(QString /*value*/) { co_return; }
    virtual QCoro::Task<> CloseMenu() { co_return; }
    virtual QCoro::Task<> LoadingGame(QString /*name*/) { co_return; }
    virtual QCoro::Task<> DeleteGame(QString /*name*/) { co_return; }
    virtual QCoro::Task<> SavingGame(QString /*name*/) { co_return; }
    virtual QCoro::Task<> GameMenu(QString /*choice*/) { co_return; }
};

// The turn, dice, money and prison (the rules engine).
class TurnHandlers {
public:
    virtual ~TurnHandlers() = default;
    // Whole-title orders of the current player.
    virtual QCoro::Task<> Shance() { co_return; }
    virtual QCoro::Task<> Shtraf() { co_return; }
    // Addressed by the sender's id.
    virtual QCoro::Task<> EndTurn(int /*id*/) { co_return; }
    virtual QCoro::Task<> Brosok(int /*id*/, QString /*value*/) { co_return; }
    virtual QCoro::Task<> MoneyChange(int /*id*/, QString /*sum*/) { co_return; }
    virtual QCoro::Task<> OplataDolga(int /*id*/, QString /*value*/) { co_return; }
    virtual QCoro::Task<> GoOutOfPrison(int /*id*/, QString /*value*/) { co_return; }
    virtual QCoro::Task<> Bankrot(int /*id*/) { co_return; }
};

// Buying, selling, building and mortgage (the dealings engine).
class PropertyHandlers {
public:
    virtual ~PropertyHandlers() = default;
    // The current player buys the position it stands on.
    virtual QCoro::Task<> BuyNedv(QString /*price*/) { co_return; }
    virtual QCoro::Task<> SellPredpr(int /*id*/, QString /*pos*/) { co_return; }
    virtual QCoro::Task<> SellStreet(int /*id*/, QString /*pos*/) { co_return; }
    virtual QCoro::Task<> InZalog(int /*id*/, QString /*pos*/) { co_return; }
    virtual QCoro::Task<> OutZalog(int /*id*/, QString /*pos*/) { co_return; }
    virtual QCoro::Task<> BuyHome(int /*id*/, QString /*value*/) { co_return; }
    virtual QCoro::Task<> SellHome(int /*id*/, QString /*value*/) { co_return; }
};

// The auction and the trade (the dealings engine).
class BargainHandlers {
public:
    virtual ~BargainHandlers() = default;
    virtual QCoro::Task<> Stavka(int /*id*/, QString /*bid*/) { co_return; }
    virtual QCoro::Task<> Auktion(int /*id*/, QString /*pos*/) { co_return; }
    virtual QCoro::Task<> CancelObmenAll() { co_return; }
    virtual QCoro::Task<> ObmenQuestion(int /*id*/, QString /*partner*/) { co_return; }
    virtual QCoro::Task<> ObmenExit(int /*id*/) { co_return; }
    virtual QCoro::Task<> ObmenAnsver(int /*id*/, QString /*answer*/) { co_return; }
    virtual QCoro::Task<> ObmenAtHandsYes(int /*id*/) { co_return; }
    virtual QCoro::Task<> ObmenAtHandsNo(int /*id*/) { co_return; }
    virtual QCoro::Task<> ObmenPred(int /*id*/, QByteArray /*offer*/) { co_return; }
};

// The house rules of the coming game: the rules engine answers both, the
// session engine offers the autosave to go on with.
class HouseRuleHandlers {
public:
    virtual ~HouseRuleHandlers() = default;
    virtual QCoro::Task<> HouseRulesAsk(int /*id*/) { co_return; }
    virtual QCoro::Task<> HouseRule(int /*id*/, QString /*value*/) { co_return; }
};

// Every handler port, as the link takes them (the lobby its own, the
// dispatcher the rest).
using GameHandlers = PortSet<LobbyHandlers, MenuHandlers, TurnHandlers, PropertyHandlers,
                             BargainHandlers, HouseRuleHandlers>;

// One object that is every handler port (a test double, the link's stand-in);
// each title does nothing unless overridden.
class AllHandlers : public LobbyHandlers,
                    public MenuHandlers,
                    public TurnHandlers,
                    public PropertyHandlers,
                    public BargainHandlers,
                    public HouseRuleHandlers {};

// What the link calls while no engine is there.
class NoHandlers final : public AllHandlers {};

} // namespace estatica
