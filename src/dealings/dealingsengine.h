// The dealings engine: buying from and selling to the bank, houses, hotels and
// mortgages, the auction with its countdown, and the trade between two
// players. It carries out the dealings titles (as PropertyHandlers and
// BargainHandlers) and talks to the outside only through the ports (link, the
// board, the information panel, the dealings' panels and the sounds of the
// presentation, clock, dice); the balances, the "NextTurnOk" rule and the
// announcements belong to the rules engine and are reached through its
// MoneyService.
//
// What the table checks: a sale, a mortgage or a building order acts only on a
// position of the sender; a trade hands over only what the giving side holds;
// bids come only from players in an open auction; a lot under auction neither
// changes hands nor goes into a trade; an exchange happens in one step. The
// game's own conditions (enough money, complete groups) are the controllers'
// business, but a bidder's later bids must beat the highest one and a bidder
// who never bids is taken as passing. Anything that does not parse or is out
// of range changes nothing and sends nothing. After every wait a step checks
// that its game is still on.
#pragma once

#include "boardport.h"
#include "clock.h"
#include "dealingsport.h"
#include "dice.h"
#include "gamestate.h"
#include "handlers.h"
#include "infopanelport.h"
#include "link.h"
#include "moneyservice.h"
#include "portset.h"
#include "soundport.h"

#include <QCoroTask>
#include <array>

namespace estatica {

class DealingsEngine : public LobbyHandlers, public PropertyHandlers, public BargainHandlers {
public:
    // Pauses of the engine's own (ms, scaled by the clock).
    static constexpr int kPurchasePauseMs = 550;
    static constexpr int kTradeMoneyPauseMs = 50;
    static constexpr int kTradeClosePauseMs = 300;
    static constexpr int kAuctionSeconds = 10;
    // A bidder who has not bid this long after the opening is taken as passing (a bid of
    // 0). The seconds follow the time scale, but the wait never ends before kBidWaitFloorMs
    // of unscaled time: at a time scale near 0 no controller could answer at all.
    static constexpr int kBidWaitSeconds = 20;
    static constexpr int kBidWaitFloorMs = 5000;

    // What the dealings show and play.
    using Ports = PortSet<BoardPort, InfoPanelPort, DealingsPort, SoundPort>;

    DealingsEngine(GameState &state, Link &link, Ports ports, Clock &clock, Dice &dice,
                   MoneyService &money);
    ~DealingsEngine() override;

    // A new game: whatever auction or trade was running ends (see reset()).
    QCoro::Task<> StartGame() override;
    // ---- buying and selling
    QCoro::Task<> BuyNedv(QString price) override;
    QCoro::Task<> SellPredpr(int id, QString pos) override;
    QCoro::Task<> SellStreet(int id, QString pos) override;
    // ---- houses, hotels and mortgage
    QCoro::Task<> BuyHome(int id, QString value) override;
    QCoro::Task<> SellHome(int id, QString value) override;
    QCoro::Task<> InZalog(int id, QString pos) override;
    QCoro::Task<> OutZalog(int id, QString pos) override;
    // ---- auction
    QCoro::Task<> Auktion(int id, QString pos) override;
    QCoro::Task<> Stavka(int id, QString bid) override;
    // ---- trade
    QCoro::Task<> ObmenQuestion(int id, QString partner) override;
    QCoro::Task<> ObmenAnsver(int id, QString answer) override;
    QCoro::Task<> ObmenPred(int id, QByteArray offer) override;
    QCoro::Task<> ObmenAtHandsYes(int id) override;
    QCoro::Task<> ObmenAtHandsNo(int id) override;
    QCoro::Task<> ObmenExit(int id) override;
    QCoro::Task<> CancelObmenAll() override;

    // What the panels show: the bid list (one entry per bidder, in the order of first bids,
    // with the latest bid) and side 1 or 2 of the trade.
    const QList<AuctionBid> &bids() const { return m_bids; }
    const TradeSide &trade(int side) const { return m_trade[side == 1 ? 0 : 1]; }

    // An auction is open from "Auktion" until its settlement begins.
    bool auctionOpen() const;
    bool countdownRunning() const { return m_countdown.isActive(); }
    // The wait for the first bids is on (from the opening until every expected bidder has
    // bid, the countdown starts or the late ones are taken as passing).
    bool waitingForBids() const { return m_waitingForBids; }
    // The players in the game who are expected to bid and have not bid yet.
    QList<int> awaitedBidders() const;
    // Position `pos` is the lot of an auction that has not been settled yet.
    bool lotInAuction(int pos) const;
    // The bank puts the lot `pos` up for auction (every player in the game may bid), unless
    // it is under auction already; returns when that auction is settled or cannot open.
    // A declined purchase goes to auction this way under the house rule.
    static constexpr int kAuctionPollMs = 100;
    QCoro::Task<> auctionFromBank(int pos);
    // A trade is open from the accepted proposal until it completes or a side leaves.
    bool tradeOpen() const;

    // Ends every step in progress at its next wait, stops the countdown, closes the auction
    // and the trade (the players' flags, the sides) and empties the bid list and the offers.
    void reset();
    // After a load: the trade of PlayerObmen1/2 (its offers empty, neither side agreed) and
    // the auction of LotAuktion are shown again, each when asked for and still valid.
    QCoro::Task<> reopenPanels(bool auction, bool trade);

    // Player `id` has gone bankrupt during the game. In an open auction he is no longer one
    // of the bidders the countdown waits for, and his bid is out of the list: he can neither
    // pay for the lot nor hold it. Without this, an auction that still waited for his first
    // bid would wait for ever.
    void playerLeft(int id);

    // The countdown's tick and the settlement, public for the tests.
    void timAuktionTimer();
    QCoro::Task<> EndAuktion();

private:
    bool gameOn() const;
    bool playerInGame(int id) const;
    // The position named by `text` when it is a property that player `id` owns.
    std::optional<int> ownPosition(int id, const QString &text) const;
    std::optional<std::pair<int, int>> positionAndLevel(int id, const QString &value) const;
    void paintOwner(int pos);
    // The bid list and the trade sides change here only, each change told to the panels.
    TradeSide &tradeData(int side);
    void putBid(int id, const TPlayer &bidder, qint32 sum);
    void clearBids();
    void setTradePlayer(int side, const TPlayer &pl);
    void setOffer(int side, qint32 money, const QList<TradeItem> &items);
    // LoadInfoPos for the current player's field, unless that field has no information.
    void refreshInfoForCurrent();
    bool currentOnPlainField() const;
    int tradeSide(int id) const; // 1, 2 or 0
    void setAgreed(int side, bool agreed);
    // A side's agreement no longer stands: its mark, and its controller is told
    // ("ObmenNotAgreed|" + its id, with the id of the player whose step withdrew it, 0 for
    // the table).
    void withdrawAgreement(int side, int by);
    // Both balances can take the money difference of the offers.
    bool exchangePayable() const;
    // A player offers `pos` in the open trade and owns it.
    bool offeredByOwner(int pos) const;
    void closeTrade();
    QCoro::Task<> completeTrade();
    // The exchange: the money and every item change hands in one step, with no wait
    // between them.
    // The completed trade for the story: what each side gave, and the money side 1 paid.
    void tellTrade(int s1, int s2, const QList<int> &gave1, const QList<int> &gave2, qint32 money);
    void ObmenToPL(const QList<int> &list1, const QList<int> &list2, qint32 m1, qint32 m2);
    // StavkaCount: the players in the game who have bid in this auction.
    void recountBidders();
    void restartCountdown();
    qint32 highestBid() const;
    // The wait for the first bids: started at the opening, told to the screen and the
    // controllers whenever the awaited bidders change, ended by the countdown or by taking
    // the late bidders as passing.
    void startBidWait();
    void bidWaitTick();
    // The screen is told the awaited bidders and the seconds left; the controllers too
    // ("AuktionWait") when `tellControllers`, at the opening and whenever the bidders change.
    void publishBidWait(bool tellControllers = true);
    void endBidWait();
    void passLateBidders();

    GameState &m_state;
    Link &m_link;
    BoardPort &m_board;
    InfoPanelPort &m_info;
    DealingsPort &m_panels;
    SoundPort &m_sound;
    Clock &m_clock;
    Dice &m_dice;
    MoneyService &m_money;
    QList<AuctionBid> m_bids;
    std::array<TradeSide, 2> m_trade;
    ClockTimer m_countdown;
    ClockTimer m_bidWait;
    bool m_waitingForBids = false; // the timer's own state goes when a single shot fires
    int m_bidWaitLeft = 0;         // seconds
    qint64 m_bidWaitFrom = 0;
    quint64 m_epoch = 0;
    bool m_settling = false;
    bool m_tradeClosing = false;
};

} // namespace estatica
