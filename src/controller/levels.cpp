// The levels of the automated player. The medium level is the strategy's own
// choices; the easy one buys at random and keeps little back, builds a house
// now and then wherever it can, bids at random and agrees to every deal it is
// asked for; the strong one buys what it can afford with a reserve (and what
// completes or blocks a group even below it), bids up to a lot's worth, builds
// three houses on each street of its best group before anything else, raises
// money by mortgaging what earns least before it sells a house, waits in
// prison once the board is built up, and gives no street that completes
// another's group for less than twice its price.
#include "strategy.h"

#include <algorithm>

namespace estatica {

namespace {

// The complete groups of unmortgaged streets, each with its streets.
QMap<int, QList<Lot *>> completeGroups(QMap<int, Lot> &mine)
{
    QMap<int, QList<Lot *>> groups;
    for (Lot &lot : mine)
        if (lot.isStreet())
            groups[lot.group].append(&lot);
    for (auto it = groups.begin(); it != groups.end();) {
        const QList<Lot *> &streets = it.value();
        const bool whole =
            !streets.isEmpty() && streets.size() == streets.first()->groupSize &&
            std::none_of(streets.begin(), streets.end(), [](const Lot *l) { return l->mortgaged; });
        it = whole ? std::next(it) : groups.erase(it);
    }
    return groups;
}

// One more building on the lowest street of the group, within the budget and up to
// `top`; false when none goes.
bool buildOne(QList<Lot *> &streets, int top, qint64 &budget, QList<Strategy::Order> &orders)
{
    Lot *low = *std::min_element(streets.begin(), streets.end(),
                                 [](const Lot *a, const Lot *b) { return a->level < b->level; });
    if (low->level >= top)
        return false;
    const int price = low->level == 4 ? low->costHotel : low->costHome;
    if (price <= 0 || budget < price)
        return false;
    ++low->level;
    budget -= price;
    orders.append(
        {QStringLiteral("BuyHome"), QStringLiteral("%1|%2").arg(low->pos).arg(low->level)});
    return true;
}

} // namespace

bool Strategy::keyLot(const QMap<int, Lot> &board, int me, const Lot &lot)
{
    if (!lot.isStreet() || lot.groupSize < 2)
        return false;
    if (heldInGroup(board, me, lot.group) == lot.groupSize - 1)
        return true;
    for (const Lot &other : board)
        if (other.owner != me && other.owner > 0 && other.group == lot.group &&
            heldInGroup(board, other.owner, lot.group) == lot.groupSize - 1)
            return true;
    return false;
}

QList<int> Strategy::groupsByValue(const QMap<int, Lot> &mine)
{
    QMap<int, Lot> copy = mine;
    const QMap<int, QList<Lot *>> groups = completeGroups(copy);
    QList<std::pair<double, int>> scored;
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        const Lot *first = it.value().first();
        const double score =
            first->costHome > 0 ? double(first->rents[kStrongHouses]) / first->costHome : 0.0;
        scored.append({score, it.key()});
    }
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<int> out;
    for (const auto &s : std::as_const(scored))
        out.append(s.second);
    return out;
}

bool Strategy::buysAt(const QMap<int, Lot> &board, int me, const Lot &lot, qint64 money)
{
    switch (m_level) {
    case BotLevel::Easy:
        return money >= lot.cost && chance(50);
    case BotLevel::Medium:
        return buys(lot, money);
    case BotLevel::Strong:
        if (keyLot(board, me, lot))
            return money - lot.cost >= 0;
        return money - lot.cost >= kStrongReserve;
    }
    return false;
}

int Strategy::auctionLimitAt(const QMap<int, Lot> &board, int me, const std::optional<Lot> &lot,
                             qint64 money)
{
    switch (m_level) {
    case BotLevel::Easy:
        return std::max(0, static_cast<int>(std::min<qint64>(money, rand(40, 400))));
    case BotLevel::Medium:
        return auctionLimit(money);
    case BotLevel::Strong:
        break;
    }
    // Up to what the lot is worth to it: its price, half as much again when it completes or
    // blocks a group; an unknown lot as a cheap one.
    qint64 worth = lot ? lot->cost : 150;
    if (lot && keyLot(board, me, *lot))
        worth = worth * 3 / 2;
    return std::max(0, static_cast<int>(std::min<qint64>(worth, money - kStrongReserve)));
}

QList<Strategy::Order> Strategy::buildAt(QMap<int, Lot> &mine, qint64 money)
{
    QList<Order> orders;
    switch (m_level) {
    case BotLevel::Medium:
        return build(mine, money);
    case BotLevel::Easy: {
        // Now and then one house, on whichever complete group it draws.
        QMap<int, QList<Lot *>> groups = completeGroups(mine);
        if (groups.isEmpty() || !chance(35))
            return orders;
        auto it = std::next(groups.begin(), rand(0, int(groups.size()) - 1));
        qint64 budget = money - kEasyBuildReserve;
        buildOne(it.value(), 5, budget, orders);
        return orders;
    }
    case BotLevel::Strong:
        break;
    }
    // The best group first, to three houses a street; only then the next one; once every
    // group has its three, further up to hotels, the best group first again.
    QMap<int, QList<Lot *>> groups = completeGroups(mine);
    const QList<int> order = groupsByValue(mine);
    qint64 budget = money - kStrongBuildReserve;
    for (int top : {kStrongHouses, 5}) {
        for (int group : order) {
            QList<Lot *> &streets = groups[group];
            while (buildOne(streets, top, budget, orders)) {
            }
            const bool done = std::all_of(streets.begin(), streets.end(),
                                          [top](const Lot *l) { return l->level >= top; });
            if (!done)
                return orders; // the money goes to this group first
        }
    }
    return orders;
}

Strategy::Raising Strategy::raiseMoneyAt(QMap<int, Lot> &mine, qint64 money, qint64 needed)
{
    if (m_level != BotLevel::Strong)
        return raiseMoney(mine, money, needed);
    // First the mortgages that cost no rent worth having: positions outside its complete
    // groups, the cheapest first; then as the others do (buildings, then the rest).
    QMap<int, Lot> copy = mine;
    const QMap<int, QList<Lot *>> groups = completeGroups(copy);
    QList<Lot *> spare;
    for (Lot &lot : mine)
        if (!lot.mortgaged && lot.zalog > 0 && !(lot.isStreet() && groups.contains(lot.group)))
            spare.append(&lot);
    std::stable_sort(spare.begin(), spare.end(),
                     [](const Lot *a, const Lot *b) { return a->cost < b->cost; });
    Raising r;
    r.expected = money;
    for (Lot *lot : std::as_const(spare)) {
        if (r.expected >= needed)
            return r;
        bool built = false;
        for (const Lot &other : std::as_const(mine))
            built = built || (other.isStreet() && other.group == lot->group && other.level > 0);
        if (built)
            continue;
        r.orders.append({QStringLiteral("InZalog"), QString::number(lot->pos)});
        lot->mortgaged = true;
        r.expected += lot->zalog;
        ++r.mortgages;
    }
    if (r.expected >= needed)
        return r;
    const Raising rest = raiseMoney(mine, r.expected, needed);
    r.orders += rest.orders;
    r.expected = rest.expected;
    r.sales += rest.sales;
    r.mortgages += rest.mortgages;
    return r;
}

Strategy::PrisonWay Strategy::leavePrisonAt(const QMap<int, Lot> &board, int me, int cards,
                                            qint64 money)
{
    if (m_level != BotLevel::Strong)
        return leavePrison(cards, money);
    // Out early to buy; once the others have built, prison keeps it off their streets.
    const bool builtUp = std::any_of(board.begin(), board.end(), [me](const Lot &lot) {
        return lot.owner != me && lot.owner > 0 && lot.isStreet() && lot.level > 0;
    });
    if (builtUp)
        return PrisonWay::Throw;
    if (cards > 0)
        return PrisonWay::Card;
    return money >= kPrisonFine + kStrongReserve ? PrisonWay::Pay : PrisonWay::Throw;
}

std::optional<Strategy::Deal> Strategy::acceptedDealAt(const QMap<int, Lot> &board, int asker,
                                                       int me)
{
    if (m_level == BotLevel::Medium)
        return acceptedDeal(board, asker, me);
    const auto found = dealForOwnStreet(board, asker, me);
    if (!found)
        return std::nullopt;
    const auto &[deal, want] = *found;
    if (m_level == BotLevel::Easy)
        return deal; // whatever it is worth
    // The street completes the asker's group: worth it only at twice its price.
    if (partnerGain(board, deal) >= want.cost)
        return deal;
    return std::nullopt;
}

} // namespace estatica
