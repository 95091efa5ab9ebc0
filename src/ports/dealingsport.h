// The dealings' panels over the board: the auction with its countdown ring,
// its bid list and the bidders it waits for, and the trade between two
// players with their offers. The engine keeps the lists and tells every
// change here; the view builds what it shows from these calls. Waiting steps
// have their durations beside them (ms, before the time scale).
#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

namespace estatica {

// One entry of the bid list: a bidder and his latest bid.
struct AuctionBid {
    int playerId = 0;
    QString name;
    int imageId = 0;
    qint32 bid = 0;
    bool operator==(const AuctionBid &) const = default;
};

// The row of a bidder's entry in a bid list (one entry per bidder, in the order of their
// first bids), -1 when he has not bid.
inline qsizetype bidRow(const QList<AuctionBid> &bids, int playerId)
{
    for (qsizetype row = 0; row < bids.size(); ++row)
        if (bids[row].playerId == playerId)
            return row;
    return -1;
}

// One item a side offers in a trade.
struct TradeItem {
    QString name;
    int position = -1; // board position, -1 a prison-release card
    int kvartal = 0;   // the position's group (0 for a card)
    bool operator==(const TradeItem &) const = default;
};

// One side of a trade: its player, the offered money and items, its agreement.
struct TradeSide {
    int playerId = 0;
    QString name;
    int imageId = 0;
    qint32 money = 0;
    QList<TradeItem> items;
    bool agreed = false;
    bool operator==(const TradeSide &) const = default;
};

class DealingsPort {
public:
    virtual ~DealingsPort() = default;

    static constexpr int kAuctionFadeInMs = 300;
    static constexpr int kAuctionFadeOutMs = 200;
    static constexpr int kAuctionRingBidMs = 100;
    static constexpr int kAuctionRingTickMs = 1000;
    static constexpr int kTradeFadeMs = 300;

    // The auction panel fades in over the board for the lot (name in its group's colour).
    virtual QCoro::Task<> showAuction(int lotPos, QString lotName, int kvartal) = 0;
    // The countdown ring animates, linear, to `endAngle` degrees (-360 a full ring) over
    // `ms`; the countdown text shows `text`.
    virtual void setAuctionRing(int endAngle, int ms) = 0;
    virtual void setAuctionTimerText(const QString &text) = 0;
    // The bidders the auction still waits for (names; empty: nobody, the line goes) and the
    // seconds left before they are taken as passing.
    virtual void setAuctionAwaited(const QStringList &names, int secondsLeft)
    {
        (void)names;
        (void)secondsLeft;
    }
    // The bid list: a bidder's later bid replaces the bid of his entry (its name and picture
    // stay), a new bidder's entry is appended; an entry goes; the list is emptied.
    virtual void setBid(const AuctionBid &bid) = 0;
    virtual void removeBid(int playerId) = 0;
    virtual void clearBids() = 0;
    // The auction panel fades out and is hidden.
    virtual QCoro::Task<> hideAuction() = 0;

    // The trade panel fades in with both sides' tokens and names, empty offers and both marks
    // "not agreed"; the panel fades out and is hidden.
    virtual QCoro::Task<> showTrade(int side1, int side2) = 0;
    virtual QCoro::Task<> hideTrade() = 0;
    // Side 1 or 2 of the trade: its player, its whole offer (replaced), its agreement mark.
    virtual void setTradePlayer(int side, int playerId, const QString &name, int imageId) = 0;
    virtual void setTradeOffer(int side, qint32 money, const QList<TradeItem> &items) = 0;
    virtual void setTradeMark(int side, bool agreed) = 0;
};

} // namespace estatica
