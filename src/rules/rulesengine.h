// The rules engine: the turn cycle, dice and movement, what each field does,
// money and debts, prison, the announcements and the cards. It carries out
// the incoming titles of a turn (as TurnHandlers, HouseRuleHandlers and the
// start of a game as LobbyHandlers) and talks to the outside
// only through the ports: the link, the board, the steps, the information
// panel, the screens and the sounds of the presentation, the clock and the dice.
//
// Everything runs on one thread. A step that waits is a coroutine; at each
// wait other messages and timers may run, so after every wait a step checks
// that the game it belongs to is still on and its player still current, and
// ends quietly otherwise.
#pragma once

#include "asyncmutex.h"
#include "boardport.h"
#include "clock.h"
#include "dice.h"
#include "gamestate.h"
#include "handlers.h"
#include "infopanelport.h"
#include "link.h"
#include "moneyservice.h"
#include "portset.h"
#include "screensport.h"
#include "soundport.h"
#include "stepsport.h"

#include <QCoroTask>
#include <QLoggingCategory>
#include <array>
#include <functional>

namespace estatica {

Q_DECLARE_LOGGING_CATEGORY(lcRules)

class RulesEngine : public LobbyHandlers,
                    public TurnHandlers,
                    public HouseRuleHandlers,
                    public MoneyService {
public:
    // What the rules show and play.
    using Ports = PortSet<BoardPort, StepsPort, InfoPanelPort, ScreensPort, SoundPort>;

    RulesEngine(GameState &state, Link &link, Ports ports, Clock &clock, Dice &dice);
    ~RulesEngine() override;

    // ---- incoming titles
    QCoro::Task<> StartGame() override;
    QCoro::Task<> EndTurn(int id) override;
    QCoro::Task<> Brosok(int id, QString value) override;
    QCoro::Task<> MoneyChange(int id, QString sum) override;
    QCoro::Task<> OplataDolga(int id, QString value) override;
    QCoro::Task<> GoOutOfPrison(int id, QString value) override;
    QCoro::Task<> Bankrot(int id) override;
    QCoro::Task<> Shance() override;
    QCoro::Task<> Shtraf() override;

    // ---- operations other subsystems call
    // Makes `player` the current player and tells the controllers.
    void ActivePlayer(const TPlayer &player);
    // The one writer of balances: adds `sum` to player `id`, asks for the count
    // on screen and sends "Money|". False (nothing done) for an id that is not
    // a registered player or a balance that would leave 32 bits.
    bool MoneyCash(qint32 sum, int id) override;
    // Reports that `id` owes `sum` to `comId` (0 = the bank).
    void Dolg(qint32 sum, int id, int comId);
    // "NextTurnOk" for the current player when no double is pending and its balance is not
    // negative.
    void nextTurnOkRule() override;
    // Announces an event and applies its consequence; returns when both are done.
    // Announcements never overlap: a request made while one shows waits for it.
    QCoro::Task<> Soob(TStatus stat, int NumberCard) override;
    // The cards: the effect of card n on the current player.
    QCoro::Task<> ExeCard(int n);

    // Steps of a turn, public for the tests and for a saved game's restart.
    QCoro::Task<TCube> brosok();
    QCoro::Task<> Peredvijenie();
    QCoro::Task<> AnimGo(int posTurn);
    QCoro::Task<> NaPole(int pole);
    QCoro::Task<> RentaJKH();
    QCoro::Task<> InPrison();
    QCoro::Task<> OutPrison();
    QCoro::Task<> GoOfPrison();
    QCoro::Task<> NextTurn();

    // "EndTurn" would be taken now: no throw or move of the turn is under way, and the last
    // word the current player's controller had about the turn lets it end ("NextTurnOk", or a
    // purchase offer with no double pending; not a double, a debt or a utility throw).
    bool turnMayEnd() const;
    // Player `id` is on turn and owes the throw for a utility's rent ("RentaJkh"): a state
    // push tells him that instead of the end of the turn.
    bool utilityThrowDue(int id) const
    {
        return m_utilityPending && id == m_state.CurrentPlayer.id;
    }

    // Every step in progress ends at its next wait (a new game, a loaded game).
    void abortSteps()
    {
        ++m_epoch;
        m_houseClock.stop();
        // The winner screen of the game before closes with it, not later over the new one.
        m_endGameTimer.stop();
        if (m_onAbort)
            m_onAbort();
    }
    // Called by abortSteps(): the other engines of a game end their steps too.
    void setOnAbort(std::function<void()> onAbort) { m_onAbort = std::move(onAbort); }
    // Called when a player goes bankrupt, right after he has left the game, so that the other
    // engines stop counting on him (an auction's expected bidders).
    void setOnPlayerOut(std::function<void(int)> onPlayerOut)
    {
        m_onPlayerOut = std::move(onPlayerOut);
    }
    // Called when a turn has been handed on and the next player is current (the autosave).
    void setOnTurnPassed(std::function<void()> onTurnPassed)
    {
        m_onTurnPassed = std::move(onTurnPassed);
    }
    // A card-15 choice is waiting for "Shance" or "Shtraf"; a utility throw for "Brosok" "Renta".
    bool choicePending() const { return m_choicePending; }
    bool utilityThrowPending() const { return m_utilityPending; }
    // The winner screen's timer is running (10 s, then the splash screen).
    bool endGameTimerActive() const { return m_endGameTimer.isActive(); }

    // ---- house rules (houserules.cpp); with the plain rules none of this acts
    // The rules as the lobby shows them: asked for by any player's controller, changed
    // only by the first player's, only in the lobby.
    QCoro::Task<> HouseRulesAsk(int id) override;
    QCoro::Task<> HouseRule(int id, QString value) override;
    // Opens the auction of a lot and returns when it is settled: how a declined purchase
    // goes to auction (the dealings engine's, wired by the table).
    void setAuctionLot(std::function<QCoro::Task<>(int)> auctionLot)
    {
        m_auctionLot = std::move(auctionLot);
    }
    // What player `id` is worth at the end of a limited game: cash, the price of his
    // positions (half where mortgaged) and of his buildings (a hotel stands on four houses).
    qint64 worth(int id) const;
    // The player in the game with the greatest worth (more cash, then the lower id, on a tie).
    int richestPlayer() const;
    bool houseClockActive() const { return m_houseClock.isActive(); }
    // The time of day in ms after midnight, for a game that ends at a clock time (tests give
    // their own).
    void setTimeOfDay(std::function<int()> msOfDay) { m_timeOfDay = std::move(msOfDay); }

private:
    struct Step;    // what a waiting step checks after each wait
    struct StepRun; // counts the turn's throws and moves under way
    Step step() const;
    bool alive(const Step &s) const;
    bool gameOn() const;
    bool isCurrent(int id) const;

    void sendId(const QString &title, int id);
    // What the current player's controller was last told about the end of the turn.
    void toldTurn(int id, bool mayEnd);
    // The current player's balance came back to zero or above after his turn's steps were
    // done, with nothing else to wait for: "NextTurnOk" is due.
    bool coveredAfterSteps(int id) const;
    void sendNextTurnOk(int id);
    void sendDouble(const QString &title, int id);
    int stepsRunning() const;
    // Hands the turn on (EndTurn once it may end; a bankruptcy at once).
    QCoro::Task<> passTurn(int id);
    void waitOthers(int id);
    // The game's events for the controllers' log and the table's story ("Sobytie").
    void tell(const QString &kind, const QStringList &fields);
    void tellRent(int payer, int owner, qint32 sum, int pos);
    // The field's name for the story: the board's, else that of its kind ("Шанс").
    QString fieldName(int pos) const;
    // A rent that became a debt: told as rent once the debt is paid.
    void rentOwed(int payer, int owner, int pos);
    QCoro::Task<> payCard(qint32 sum);
    QCoro::Task<> receiveCard(qint32 sum);
    QCoro::Task<> goBack();
    QCoro::Task<> leavePrisonCell(int id);
    QCoro::Task<> winnerScreen(int winner);

    // ---- house rules
    // A payment to the bank from a tax or a fine: into the jackpot when it is on.
    void payToBank(qint32 sum, int id);
    void addToJackpot(qint32 sum);
    void takeJackpot(int id);
    void startHouseGame();
    // The minutes' timer runs while a game of minutes has time left (also after a load).
    void resumeHouseClock();
    void houseClockTick();
    void publishGameLimit(bool tellControllers);
    void publishJackpot();
    // A round has just ended (the turn passes back to the start of the order): true when
    // the game ends on its limit here.
    bool roundEndsTheGame();
    QCoro::Task<> endOnLimit();
    // The lot the current player was offered and did not buy goes to auction first.
    // False when the step has gone stale meanwhile.
    QCoro::Task<bool> auctionDeclinedLot();
    void handOverToCreditor(int debtor);

    GameState &m_state;
    Link &m_link;
    BoardPort &m_board;
    StepsPort &m_steps;
    InfoPanelPort &m_info;
    ScreensPort &m_screens;
    SoundPort &m_sound;
    Clock &m_clock;
    Dice &m_dice;
    AsyncMutex m_soob;
    ClockTimer m_endGameTimer;
    quint64 m_epoch = 0;
    std::function<void()> m_onAbort;
    std::function<void(int)> m_onPlayerOut;
    std::function<void()> m_onTurnPassed;
    bool m_choicePending = false;
    bool m_utilityPending = false;
    bool m_mayEndTurn = false;
    int m_stepsRunning = 0;
    quint64 m_stepsEpoch = 0;
    std::pair<int, int> m_rentDebt{}; // payer, owner
    int m_rentDebtPos = 0;
    // ---- house rules
    ClockTimer m_houseClock;
    std::function<QCoro::Task<>(int)> m_auctionLot;
    std::function<int()> m_timeOfDay;
    int m_offeredLot = -1;                         // the position offered for sale this step
    std::array<int, kMaxPlayers + 1> m_creditor{}; // the last debt of each player: to whom
};

} // namespace estatica
