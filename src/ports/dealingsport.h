// The dealings' panels over the board: the auction with its countdown ring
// and the bidders it waits for, and the trade between two players. Waiting
// steps have their durations beside them (ms, before the time scale).
#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

namespace estatica {

class DealingsPort {
public:
    virtual ~DealingsPort() = default;

    static constexpr int kAuctionFadeInMs = 300;
    static constexpr int kAuctionFadeOutMs = 200;
    static constexpr int kAuctionRingBidMs = 100;
    static constexpr int kAuctionRingTickMs = 1000;
    static constexpr int kTradeFadeMs = 300;

    // The engine's models the dealings panels show: the bid list and the two trade sides
    // (QObjects of the dealings engine; the view binds to them, the engine owns them).
    virtual void setDealingsModels(QObject * /*bids*/, QObject * /*trade*/) {}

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
    // The auction panel fades out and is hidden.
    virtual QCoro::Task<> hideAuction() = 0;

    // The trade panel fades in with both sides' tokens and names, empty offers and both marks
    // "not agreed"; a side's mark; the panel fades out and is hidden.
    virtual QCoro::Task<> showTrade(int side1, int side2) = 0;
    virtual void setTradeMark(int side, bool agreed) = 0;
    virtual QCoro::Task<> hideTrade() = 0;
};

} // namespace estatica
