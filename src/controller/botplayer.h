// The automated player's game, apart from any socket or timer: what it has
// heard of its own turn, its money, its auction and its trade, and the next
// order it gives (decide). It hears every game-channel message, keeps the
// board in its mirror, asks its strategy for every choice, and speaks to the
// table and to its shell's timers through an outbox. With no think time and no
// stall time it decides right after each message, so what it sends depends
// only on what it heard: the same seed against the same table (same dice)
// plays the same game.
#pragma once

#include "boardmirror.h"
#include "strategy.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace estatica {

class BotPlayer {
public:
    struct Options {
        QString name = QStringLiteral("Бот");
        int icon = 1; // figure number from 1
        quint64 seed = 1;
        QString gamePassword;
        QString connectPassword;
        // How long the bot "thinks" before each decision, in ms of wall time (0 = at once).
        int thinkMs = 0;
        // After this many turns of its own the bot gives up (0 = never); bounds a soak game.
        int giveUpAfterTurns = 0;
        // Chances, in percent, of the optional moves.
        int tradeChance = 4;    // propose a trade at the end of a turn
        int menuChance = 0;     // open the game menu at the end of a turn
        int auctionChance = 30; // put a declined lot up for auction
        // What the bot may do in the menu besides listing the saved games and going back to
        // the game. It saves and deletes only its own slots (named slotPrefix + a number) and
        // loads only those; loading and a new game upset everybody's game, so they are off
        // unless a test or the soak allows them.
        bool menuSaves = true;
        bool menuDeletes = true;
        bool menuLoads = false;
        bool menuNewGame = false;
        QString slotPrefix = QStringLiteral("bot");
        // A silence of this long during its own turn makes the bot take the next step itself
        // (0 = never: a replayed game must not depend on wall time).
        int stallMs = 1500;
        // Marks itself ready right after it has registered; otherwise only markReady() does.
        bool readyOnJoin = true;
        // Plays for an absent player: answers no to every trade and leaves the one it finds
        // the seat in, so that nothing of his is traded away while he is gone.
        bool leavesTrades = false;
        // How well it plays (strategy.h, "levels").
        BotLevel level = BotLevel::Medium;
    };

    // What the bot did, for the soak report and the tests.
    struct Stats {
        int turns = 0;
        int throws = 0;
        int purchases = 0;
        int declined = 0;
        int builds = 0;
        int mortgages = 0;
        int redemptions = 0;
        int bids = 0;
        int auctionsStarted = 0;
        int tradesProposed = 0;
        int tradeAnswers = 0;
        int debtsPaid = 0;
        int reconnects = 0;
        int stalls = 0; // the table said nothing during the bot's turn for stallMs
        int menus = 0;
        int reclaims = 0; // seats claimed again after a load listed them as absent
        int saves = 0;    // "SavingGame" sent from the menu
        int deletes = 0;  // own slots deleted
        int loads = 0;    // own slots loaded
        int newGames = 0;
        int tradesAccepted = 0; // proposals this bot agreed to as the partner
        int sales = 0;          // buildings sold for a debt
    };

    // What the bot does once the game menu is open.
    enum class MenuAction { Continue, Save, Delete, Load, NewGame };

    // What the player needs from its shell: who it is, the table, and the timers.
    class Outbox {
    public:
        virtual ~Outbox() = default;
        virtual int id() const = 0;
        virtual bool connected() const = 0;
        virtual void sendText(const QString &title, const QString &value) = 0;
        virtual void sendStream(const QString &title, const QByteArray &bytes) = 0;
        // Claims seat `seat` of a running game ("RequestId").
        virtual void claim(int seat) = 0;
        // Asks for decide(), now or after the think time.
        virtual void schedule() = 0;
        // The stall timer: started afresh, stopped, running.
        virtual void startStall() = 0;
        virtual void stopStall() = 0;
        virtual bool stallActive() const = 0;
        // A decision waiting for the think time is dropped.
        virtual void stopDecision() = 0;
        // The game is over for this player.
        virtual void gameEnded() = 0;
    };

    // One game-channel message.
    struct Heard {
        QString title;
        QString value;
        QByteArray bytes; // a stream's bytes
    };

    BotPlayer(Options options, Outbox &out);

    // Takes in one game-channel message and acts on it.
    void hear(const Heard &message);
    // Gives the next order, if any is due.
    void decide();
    // The table said nothing during the player's turn for the stall time.
    void stall();
    // Nobody told a player that came back where the game stands: it acts as if it were its
    // turn.
    void assumeTurn();
    // Sends `word` titled with the player's id.
    void send(const QString &word, const QString &value = {});
    void giveUp();
    void saveAndLoad(const QString &name);
    bool useMenu(MenuAction action);

    // Decides on its own (not in the lobby only, not out of the game).
    bool active() const { return m_playing && !m_bankrupt && !m_gameOver; }
    void setPlaying(bool playing) { m_playing = playing; }
    bool bankrupt() const { return m_bankrupt; }
    bool gameOver() const { return m_gameOver; }
    qint64 money() const { return m_money; }
    Stats &stats() { return m_stats; }
    const Stats &stats() const { return m_stats; }
    const Options &options() const { return m_options; }
    QStringList ownSlots() const { return m_ownSlots; }
    const QStringList &transcript() const { return m_transcript; }
    const BoardMirror &mirror() const { return m_mirror; }
    QString debugState() const;

private:
    int id() const { return m_out.id(); }
    bool connected() const { return m_out.connected(); }
    void sendMessage(const QString &title, const QString &value);
    // Sends this player's side of a trade ("ObmenPred|"): the money line, then the positions.
    void sendOffer(const QString &lines);
    void armStall();
    // Leaves this player's own proposal or the trade it opened ("ObmenExit").
    void leaveProposal();
    int rand(int low, int high) { return m_strategy.rand(low, high); }
    bool chance(int percent) { return m_strategy.chance(percent); }
    // The parts of one message: about everybody, addressed to this player, where its turn
    // stands. hearGame() returns false when the message ends the handling of it.
    bool hearGame(const Heard &m, bool valueIsMe, bool &relevant);
    void hearOwn(const QString &word, const Heard &m);
    void hearAnswer(const QString &answer);
    void hearTurn(const QString &t, bool valueIsMe);
    void claimAfterLoad();

    void throwDice();
    bool payDebt();
    bool raiseMoney(qint64 needed);
    void endOfTurn();
    // Raises money for a balance below zero at the end of its turn; false when there is none.
    bool coverShortfall();
    void build();
    bool redeem();
    void proposeTrade();
    void answerTrade();
    void bid();
    void menuAtEndOfTurn();

    Options m_options;
    Outbox &m_out;
    Strategy m_strategy;
    BoardMirror m_mirror;
    Stats m_stats;
    bool m_playing = true;

    // What the bot knows of its own game.
    qint64 m_money = 1500;
    int m_cards = 0;
    bool m_inPrison = false;
    bool m_bankrupt = false;
    bool m_gameOver = false;
    bool m_gameStarted = false;
    QStringList m_transcript;

    // The turn.
    bool m_myTurn = false;
    bool m_mayThrow = false;     // Active, Double: the next throw is due
    bool m_thrown = false;       // at least one throw this turn
    bool m_mayEnd = false;       // NextTurnOk
    bool m_ended = false;        // EndTurn sent
    bool m_freeByPaying = false; // GoOutOfPrison sent: throw when out
    bool m_utilityThrow = false;
    bool m_chooseCard = false;
    std::optional<Lot> m_offer;                   // NedvijBuy
    std::optional<std::pair<int, qint64>> m_debt; // creditor, sum
    bool m_raising = false;                       // sales and mortgages sent for the debt
    bool m_covering = false;                      // the same for a balance below zero
    // A debt paid whose "Money|" from the table is still to come.
    std::optional<std::pair<int, qint64>> m_paying;

    // Auction and trade.
    bool m_auction = false;
    int m_auctionTop = 0;
    int m_auctionLimit = 0;
    bool m_auctionMine = false; // the lot is this bot's own: no bids
    int m_tradeAsker = 0;       // ObmenTo: who asked
    int m_tradePartner = 0;     // ObmenQuestion sent to
    QSet<int> m_unanswering;    // asked to trade, said nothing; until seen on turn
    bool m_inTrade = false;
    // After a load: a trade of the loaded game goes on with its offers emptied, and nothing
    // tells the sides so; the bot leaves any such trade once it has been told its state.
    bool m_leaveTradeAfterLoad = false;
    bool m_proposedThisTurn = false;
    bool m_loadSent = false; // a load was asked for: the turn waits for the table
    // A load or a claim makes the table tell the bot its state anew ("idChoise", then its
    // positions, then where its turn stands): until the turn is told the bot's picture is
    // stale or partial, and an order from it may be illegal on the table. After a load the
    // bot waits for "idChoise" first: a turn message before it is the loaded game's, not the
    // end of the telling. "GameInProgress" is a load only when the bot's own seat is offered
    // right after it (MaybeLoad until then).
    enum class Push { None, MaybeLoad, AwaitClaim, Telling };
    Push m_push = Push::None;
    std::optional<Strategy::Deal> m_deal; // the trade under way, either side
    bool m_bidDue = false;                // an auction opened or somebody else bid: the bot may bid
    bool m_auctionOpener = false;         // it declined the lot: it waits for the auction to end
    bool m_waitAuction = false;
    bool m_hasBid = false; // in the auction under way

    // The menu.
    QStringList m_ownSlots; // saved by this bot
    QStringList m_listed;   // the last listing
    QString m_savingSlot;   // "SavingGame" sent, "MessSave" not yet heard
    int m_nextSlot = 0;
    qint64 m_raisedUntil = 0; // the balance the sales and mortgages sent will bring
};

} // namespace estatica
