// How the automated player chooses, apart from any table or socket: buy or
// decline, leave prison, build evenly, redeem, raise money for a debt, the
// trade deal both sides work out, bids. Every chance comes from one generator
// seeded at construction, drawn in the order the choices are asked for, so the
// same seed and the same questions give the same answers.
//
// Trades follow one deal both sides can work out from what the table tells
// every controller: the proposer wants a street of the partner that completes
// one of its own groups and pays half as much again as its price, in money, or
// with a lone position of its own and the rest in money. The partner works out
// the same deal and agrees when it gains by its own count.
#pragma once

#include "boardmirror.h"
#include "botlevel.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <random>
#include <utility>

namespace estatica {

// How many positions of colour group `group` player `owner` holds on `board`.
int heldInGroup(const QMap<int, Lot> &board, int owner, int group);

class Strategy {
public:
    // Chances, in percent, of the optional moves.
    struct Chances {
        int trade = 4;    // propose a trade at the end of a turn
        int menu = 0;     // open the game menu at the end of a turn
        int auction = 30; // put a declined lot up for auction
    };

    // A trade as both sides work it out: `asker` wants `want` from `partner` and gives
    // `money` and, when it is not -1, its position `give`.
    struct Deal {
        int asker = 0;
        int partner = 0;
        int want = -1;
        int give = -1;
        qint64 money = 0;
    };

    // One order for the table: a word titled with the player's id, and its value.
    struct Order {
        QString word;
        QString value;
        bool operator==(const Order &) const = default;
    };

    // What is sent to raise money for a debt, and the balance it will bring.
    struct Raising {
        QList<Order> orders;
        qint64 expected = 0;
        int sales = 0;
        int mortgages = 0;
    };

    static constexpr int kPrisonFine = 50;
    static constexpr int kTradePremiumPercent = 150; // a street that completes a group
    // What the player keeps for rents and taxes before it spends on anything optional.
    static constexpr int kReserve = 150;

    Strategy(quint64 seed, Chances chances) : m_random(seed), m_chances(chances) {}

    int rand(int low, int high);
    bool chance(int percent) { return rand(1, 100) <= percent; }
    const Chances &chances() const { return m_chances; }

    // A position offered for sale: buy it?
    bool buys(const Lot &lot, qint64 money);
    // A lot declined: put it up for auction?
    bool auctions() { return chance(m_chances.auction); }
    // Card 15: pay the fine ("Shtraf") rather than draw a chance card?
    bool paysFine(qint64 money);
    // In prison at the turn's throw: the order that frees or tries to.
    enum class PrisonWay { Card, Pay, Throw };
    PrisonWay leavePrison(int cards, qint64 money);
    // The most it bids in an auction that has just opened.
    int auctionLimit(qint64 money);
    // The next bid over `top`, or nothing; the first bid always goes.
    std::optional<int> nextBid(int top, int limit, bool hasBid);

    // The one mortgaged position to redeem this turn (at the table's price, dealingrules.h),
    // marked redeemed in `mine`.
    static std::optional<int> redeem(QMap<int, Lot> &mine, qint64 money);
    // Buildings on complete unmortgaged groups, evenly, at most three rounds per group; each
    // is marked in `mine`. Orders "BuyHome" with "pos|level".
    static QList<Order> build(QMap<int, Lot> &mine, qint64 money);
    // Sells buildings, one level at a time and the highest street first so that every group
    // stays even; only when there are none, mortgages what carries no buildings, until
    // `needed` is covered or nothing is left. Marks `mine`.
    static Raising raiseMoney(QMap<int, Lot> &mine, qint64 money, qint64 needed);

    // The deal from the positions known to be held, or nothing when the asker completes no
    // group with a position of the partner. `askerMoney` bounds what it can pay (-1: any).
    static std::optional<Deal> workOutDeal(const QMap<int, Lot> &board, int asker, int partner,
                                           qint64 askerMoney);
    // What the deal is worth to the partner, by its own count (positive: it gains).
    static qint64 partnerGain(const QMap<int, Lot> &board, const Deal &deal);
    // The deal `asker` can want from `me` for a street `me` holds free of a mortgage, with
    // the wanted street; nothing when there is none. What the asker pays is not known to the
    // partner, so it counts the price in money, which is what the asker gives when it has it.
    static std::optional<std::pair<Deal, Lot>> dealForOwnStreet(const QMap<int, Lot> &board,
                                                                int asker, int me);
    // As the partner of `asker`: the deal it agrees to, or nothing.
    std::optional<Deal> acceptedDeal(const QMap<int, Lot> &board, int asker, int me);

    // ---- levels (levels.cpp)
    // The level decides how the player buys, bids, builds, raises money, leaves prison and
    // answers trades; the medium level makes exactly the choices above. `board` is every
    // position known to be held, `me` the player's own id.
    void setLevel(BotLevel level) { m_level = level; }
    BotLevel level() const { return m_level; }
    // What the strong player keeps before it buys or bids, and before it builds.
    static constexpr int kStrongReserve = 100;
    static constexpr int kStrongBuildReserve = 200;
    // What the easy player keeps before it builds.
    static constexpr int kEasyBuildReserve = 50;
    // The houses the strong player puts on every street of its best group before anything
    // else is built further.
    static constexpr int kStrongHouses = 3;

    bool buysAt(const QMap<int, Lot> &board, int me, const Lot &lot, qint64 money);
    // `lot`: the auction's lot when the messages have described it.
    int auctionLimitAt(const QMap<int, Lot> &board, int me, const std::optional<Lot> &lot,
                       qint64 money);
    QList<Order> buildAt(QMap<int, Lot> &mine, qint64 money);
    Raising raiseMoneyAt(QMap<int, Lot> &mine, qint64 money, qint64 needed);
    PrisonWay leavePrisonAt(const QMap<int, Lot> &board, int me, int cards, qint64 money);
    std::optional<Deal> acceptedDealAt(const QMap<int, Lot> &board, int asker, int me);
    // Whether buying `lot` completes one of `me`'s groups or keeps another player from
    // completing his.
    static bool keyLot(const QMap<int, Lot> &board, int me, const Lot &lot);
    // The strong player's order of its complete groups, best first: the rent with three
    // houses for what a house costs.
    static QList<int> groupsByValue(const QMap<int, Lot> &mine);

private:
    std::mt19937_64 m_random;
    Chances m_chances;
    BotLevel m_level = BotLevel::Medium;
};

} // namespace estatica
