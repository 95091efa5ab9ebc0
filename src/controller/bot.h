// An automated player: a controller that plays a whole game through the
// protocol on its own. It registers (or claims its player back after a lost
// connection), throws, buys or declines, builds evenly on complete groups,
// mortgages to pay a debt and redeems when rich, bids in auctions, proposes
// and answers trades, pays debts or gives up, and may open the game menu.
// Every choice comes from one generator seeded at construction, so the same
// seed against the same table (same dice) plays the same game: with no think
// time and no stall time the bot decides right after each message, so what it
// sends depends only on what it heard, never on how the network batched it.
//
// Trades follow one deal both sides can work out from what the table tells
// every controller (who bought, won or received which position): the proposer
// wants a street of the partner that completes one of its own groups and pays
// half as much again as its price, in money, or with a lone position of its own
// and the rest in money. The partner works out the same deal and agrees when it
// gains by its own count; a proposal it cannot work out it refuses.
//
// Before it gives up on a debt the bot raises what it can: it sells buildings
// evenly, then mortgages, and goes bankrupt only when all of it is not enough.
//
// Like every controller it enforces the game's conditions itself (enough
// money, complete groups, even building); the table checks only who sends.
#pragma once

#include "testcontroller.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <random>

namespace estatica {

class Bot final : public QObject {
    Q_OBJECT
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

    Bot(QUrl base, Options options, QObject *parent = nullptr);
    ~Bot() override;

    // Pairs both channels and registers a player, ready unless the options say otherwise.
    // False when the table refused.
    QCoro::Task<bool> join();
    // Marks the registered player ready in the lobby ("Ready"), once.
    void markReady();
    bool markedReady() const { return m_markedReady; }
    // A new controller (new identifiers) that claims the bot's player back from the
    // running game ("AddPlayer", then "RequestId" when the player is offered).
    QCoro::Task<bool> reconnect();
    // Closes both sockets without a word (a lost connection).
    void drop();
    // Opens the game menu, saves the game under `name` and loads it again at once; every
    // bot then claims its seat anew.
    void saveAndLoad(const QString &name);
    // Opens the game menu, lists the saved games and does `action` (Continue closes the
    // menu again). Save, Delete and Load use the bot's own slots; false when there is none
    // to delete or load, or the bot is not connected.
    bool useMenu(MenuAction action);
    // The slots this bot saved that the table has not lost (a listing shows them).
    QStringList ownSlots() const { return m_ownSlots; }
    // Goes bankrupt ("Bankrot") at once.
    void giveUp();
    // Stops or resumes answering the heartbeat.
    void setSilent(bool silent);
    // Plays on its own from now on; until then it only registers.
    void setPlaying(bool playing) { m_playing = playing; }

    int id() const { return m_controller ? m_controller->id() : 0; }
    qint64 money() const { return m_money; }
    bool bankrupt() const { return m_bankrupt; }
    bool gameOver() const { return m_gameOver; }
    bool connected() const;
    const Stats &stats() const { return m_stats; }
    const Options &options() const { return m_options; }
    TestController &controller() { return *m_controller; }
    // The bot's view of its turn, for a report of a game that stopped.
    QString debugState() const;
    // Positions the bot believes it owns.
    QList<int> holdings() const { return m_lots.keys(); }
    // Every message the bot sent while playing, "title=value", in order (the pairing and
    // the heartbeat aside): two runs of one seeded game send the same.
    const QStringList &transcript() const { return m_transcript; }

    // One board position as the 20-line position text describes it.
    struct Lot {
        QString name;
        QString kind;
        int cost = 0;
        int costHome = 0;
        int costHotel = 0;
        int pos = -1;
        int level = 0;
        int zalog = 0;
        bool mortgaged = false;
        int owner = 0;
        int group = 0;
        int groupSize = 0;
    };
    static std::optional<Lot> parseLot(const QString &text);

    // A trade as both sides work it out: `asker` wants `want` from `partner` and gives
    // `money` and, when it is not -1, its position `give`.
    struct Deal {
        int asker = 0;
        int partner = 0;
        int want = -1;
        int give = -1;
        qint64 money = 0;
    };
    // The deal from the positions known to be held, or nothing when the asker completes no
    // group with a position of the partner. `askerMoney` bounds what it can pay (-1: any).
    static std::optional<Deal> workOutDeal(const QMap<int, Lot> &board, int asker, int partner,
                                           qint64 askerMoney);
    // What the deal is worth to the partner, by its own count (positive: it gains).
    static qint64 partnerGain(const QMap<int, Lot> &board, const Deal &deal);

Q_SIGNALS:
    // The game is over for this bot: it won, it gave up, or the winner screen closed.
    void finished();
    // A message of the game channel, before the bot acts on it (for records of what it heard
    // between its orders: it lasts across reconnects, unlike the controller's own signal).
    void heard(const estatica::TestController::Message &message);

private:
    void attach();
    void onMessage(const TestController::Message &m);
    void onClosed();
    // Runs the next decision after the think time; later calls before it runs add nothing.
    void schedule();
    void decide();
    void sendMessage(const QString &title, const QString &value);
    // Sends this bot's side of a trade ("ObmenPred|"): the money line, then the positions.
    void sendOffer(const QString &lines);
    void armStall();
    // Leaves this bot's own proposal or the trade it opened ("ObmenExit").
    void leaveProposal();
    void send(const QString &word, const QString &value = {});
    int rand(int low, int high);
    bool chance(int percent) { return rand(1, 100) <= percent; }
    int reserve() const;
    // The positions known to be held, this bot's own as it knows them.
    QMap<int, Lot> view() const;

    void throwDice();
    bool payDebt();
    bool raiseMoney(qint64 needed);
    void endOfTurn();
    void build();
    bool redeem();
    void proposeTrade();
    void answerTrade();
    void bid();
    void forget(int pos);
    void own(const Lot &lot, int owner);
    void menuAtEndOfTurn();

    QUrl m_base;
    Options m_options;
    std::mt19937_64 m_random;
    std::unique_ptr<TestController> m_controller;
    QTimer m_decision;
    QTimer m_stall;
    Stats m_stats;
    bool m_playing = true;
    bool m_silent = false;

    // What the bot knows of its own game.
    qint64 m_money = 1500;
    int m_cards = 0;
    bool m_inPrison = false;
    bool m_bankrupt = false;
    bool m_gameOver = false;
    bool m_markedReady = false;
    bool m_gameStarted = false;
    QMap<int, Lot> m_lots;       // owned, by position
    QMap<int, Lot> m_board;      // every position known to be held by anybody, by position
    std::optional<Lot> m_buying; // a "NedvijBuy|" to somebody: bought when the price is paid
    int m_buyer = 0;
    QStringList m_transcript;
    QHash<int, QString> m_names; // player names by id (trade partners)
    QSet<int> m_inGame;          // ids still in the game
    QSet<int> m_unanswering;     // asked to trade, said nothing; until seen on turn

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

    // Auction and trade.
    bool m_auction = false;
    int m_auctionTop = 0;
    int m_auctionLimit = 0;
    bool m_auctionMine = false; // the lot is this bot's own: no bids
    int m_tradeAsker = 0;       // ObmenTo: who asked
    int m_tradePartner = 0;     // ObmenQuestion sent to
    bool m_inTrade = false;
    // After a load: a trade of the loaded game goes on with its offers emptied, and nothing
    // tells the sides so; the bot leaves any such trade once it has been told its state.
    bool m_leaveTradeAfterLoad = false;
    bool m_proposedThisTurn = false;
    bool m_deciding = false; // decide() runs: a further call only asks for another round
    bool m_decideAgain = false;
    bool m_loadSent = false; // a load was asked for: the turn waits for the table
    // A load or a claim makes the table tell the bot its state anew ("idChoise", then its
    // positions, then where its turn stands): until the turn is told the bot's picture is
    // stale or partial, and an order from it may be illegal on the table. After a load the
    // bot waits for "idChoise" first: a turn message before it is the loaded game's, not the
    // end of the telling. "GameInProgress" is a load only when the bot's own seat is offered
    // right after it (MaybeLoad until then).
    enum class Push { None, MaybeLoad, AwaitClaim, Telling };
    Push m_push = Push::None;
    std::optional<Deal> m_deal;   // the trade under way, either side
    bool m_bidDue = false;        // an auction opened or somebody else bid: the bot may bid
    bool m_auctionOpener = false; // it declined the lot: it waits for the auction to end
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
