#include "strategy.h"

#include "dealingrules.h"

#include <algorithm>

namespace estatica {

int heldInGroup(const QMap<int, Lot> &board, int owner, int group)
{
    int held = 0;
    for (const Lot &lot : board)
        held += lot.owner == owner && lot.group == group ? 1 : 0;
    return held;
}

namespace {

// The positions of `mine` as the shared building and mortgage rules see them.
QList<Holding> holdings(const QMap<int, Lot> &mine)
{
    QList<Holding> out;
    for (const Lot &lot : mine)
        out.append({lot.pos, lot.isStreet(), lot.group, lot.groupSize, lot.level, lot.mortgaged,
                    lot.costHome, lot.costHotel});
    return out;
}

} // namespace

int Strategy::rand(int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(m_random);
}

bool Strategy::buys(const Lot &lot, qint64 money)
{
    return money - lot.cost >= kReserve && chance(85);
}

bool Strategy::paysFine(qint64 money)
{
    return money >= 10 && chance(50);
}

Strategy::PrisonWay Strategy::leavePrison(int cards, qint64 money)
{
    if (cards > 0 && chance(70))
        return PrisonWay::Card;
    if (money >= kPrisonFine + kReserve && chance(50))
        return PrisonWay::Pay;
    return PrisonWay::Throw;
}

int Strategy::auctionLimit(qint64 money)
{
    return std::max(0, static_cast<int>(std::min<qint64>(money - kReserve, rand(40, 400))));
}

std::optional<int> Strategy::nextBid(int top, int limit, bool hasBid)
{
    // The table starts the countdown only when every expected bidder has bid once, so the
    // first bid always goes, at most the limit (0 when nothing can be spared); after that a
    // raise now and then, up to the limit.
    int next = top + rand(1, 4) * 10;
    if (!hasBid) {
        next = std::min(next, limit / 10 * 10);
        next = std::max(next, 0);
    } else if (next > limit || !chance(60)) {
        return std::nullopt;
    }
    return next;
}

std::optional<int> Strategy::redeem(QMap<int, Lot> &mine, qint64 money)
{
    for (Lot &lot : mine) {
        if (lot.mortgaged && money - redemptionPrice(lot.zalog) >= 3 * kReserve) {
            lot.mortgaged = false;
            return lot.pos; // one per turn
        }
    }
    return std::nullopt;
}

QList<Strategy::Order> Strategy::build(QMap<int, Lot> &mine, qint64 money)
{
    // Complete groups without a mortgage, built evenly: the lowest street of the group first.
    QList<Order> orders;
    QMap<int, QList<Lot *>> groups;
    for (Lot &lot : mine)
        if (lot.isStreet())
            groups[lot.group].append(&lot);
    qint64 budget = money - 2 * kReserve;
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        QList<Lot *> &streets = it.value();
        for (int round = 0; round < 3; ++round) {
            Lot *low = *std::min_element(streets.begin(), streets.end(),
                                         [](Lot *a, Lot *b) { return a->level < b->level; });
            const int price = buildingPrice(low->level + 1, low->costHome, low->costHotel);
            if (price <= 0 || !mayBuild(holdings(mine), low->pos, budget))
                break;
            ++low->level;
            budget -= price;
            orders.append(
                {QStringLiteral("BuyHome"), QStringLiteral("%1|%2").arg(low->pos).arg(low->level)});
        }
    }
    return orders;
}

Strategy::Raising Strategy::raiseMoney(QMap<int, Lot> &mine, qint64 money, qint64 needed)
{
    Raising r;
    r.expected = money;
    while (r.expected < needed) {
        Lot *top = nullptr;
        for (Lot &lot : mine)
            if ((!top || lot.level > top->level) && maySellBuilding(holdings(mine), lot.pos))
                top = &lot;
        if (!top)
            break;
        r.orders.append(
            {QStringLiteral("SellHome"), QStringLiteral("%1|%2").arg(top->pos).arg(top->level)});
        r.expected += buildingRefund(top->level, top->costHome, top->costHotel);
        --top->level;
        ++r.sales;
    }
    if (r.sales > 0) {
        // The mortgages wait for the sales' money: a street is mortgaged only once the table
        // has taken its buildings, so that no order is sent for a state it has not reached
        // (a load in between may bring the buildings back).
        return r;
    }
    for (Lot &lot : mine) {
        if (r.expected >= needed)
            break;
        if (lot.zalog <= 0 || !mayMortgage(holdings(mine), lot.pos))
            continue;
        r.orders.append({QStringLiteral("InZalog"), QString::number(lot.pos)});
        lot.mortgaged = true;
        r.expected += lot.zalog;
        ++r.mortgages;
    }
    return r;
}

std::optional<Strategy::Deal> Strategy::workOutDeal(const QMap<int, Lot> &board, int asker,
                                                    int partner, qint64 askerMoney)
{
    if (asker == partner || asker <= 0 || partner <= 0)
        return std::nullopt;
    for (const Lot &want : board) {
        // A street of the partner, the last one of its group the asker lacks; the partner
        // holds no other street of the group, so nothing is built on it.
        if (want.owner != partner || !want.isStreet() || want.groupSize < 2 ||
            heldInGroup(board, asker, want.group) != want.groupSize - 1 ||
            heldInGroup(board, partner, want.group) != 1)
            continue;
        Deal deal;
        deal.asker = asker;
        deal.partner = partner;
        deal.want = want.pos;
        const qint64 price = qint64(want.cost) * kTradePremiumPercent / 100;
        if (askerMoney < 0 || askerMoney >= price) {
            deal.money = price;
            return deal;
        }
        // Short of money: a lone unbuilt, unmortgaged position of the asker makes up the rest.
        for (const Lot &give : board) {
            if (give.owner != asker || give.group == want.group || !give.isProperty() ||
                give.mortgaged || give.level > (give.isStreet() ? 0 : 1) ||
                heldInGroup(board, asker, give.group) != 1)
                continue;
            const qint64 rest = std::max<qint64>(0, price - give.cost);
            if (rest <= askerMoney) {
                deal.give = give.pos;
                deal.money = rest;
                return deal;
            }
        }
    }
    return std::nullopt;
}

qint64 Strategy::partnerGain(const QMap<int, Lot> &board, const Deal &deal)
{
    const auto want = board.find(deal.want);
    if (want == board.end())
        return 0;
    qint64 gain = deal.money - want->cost;
    if (deal.give >= 0) {
        const auto give = board.find(deal.give);
        if (give != board.end()) {
            // A position that completes one of the partner's groups is worth twice its price.
            const bool completes =
                give->isStreet() &&
                heldInGroup(board, deal.partner, give->group) == give->groupSize - 1;
            gain += completes ? 2 * give->cost : give->cost;
        }
    }
    return gain;
}

std::optional<std::pair<Strategy::Deal, Lot>>
Strategy::dealForOwnStreet(const QMap<int, Lot> &board, int asker, int me)
{
    const auto deal = workOutDeal(board, asker, me, -1);
    if (!deal)
        return std::nullopt;
    const auto want = board.find(deal->want);
    if (want == board.end() || want->owner != me || want->mortgaged)
        return std::nullopt;
    return std::pair{*deal, *want};
}

std::optional<Strategy::Deal> Strategy::acceptedDeal(const QMap<int, Lot> &board, int asker, int me)
{
    const auto found = dealForOwnStreet(board, asker, me);
    if (!found)
        return std::nullopt;
    const auto &[deal, want] = *found;
    if (partnerGain(board, deal) * 100 < qint64(want.cost) * rand(0, 60))
        return std::nullopt;
    return deal;
}

} // namespace estatica
