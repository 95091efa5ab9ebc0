/*
 * Works out mortgage and building prices in whole numbers and decides from a list of holdings what
 * may be built, sold or mortgaged. Each check looks the position up with find, gathers its group
 * with groupOf and judges the group as a whole, changing nothing. The list must hold one player's
 * positions, each once, because a Holding names no owner and the group's entries are counted.
 */
#include "dealingrules.h"

#include <algorithm>
#include <limits>

namespace estatica {

namespace {

// The pointer leads into the caller's list and holds only while that list is unchanged; null means
// the position is not held.
const Holding *find(const QList<Holding> &own, int pos)
{
    const auto it =
        std::find_if(own.begin(), own.end(), [pos](const Holding &h) { return h.pos == pos; });
    return it == own.end() ? nullptr : &*it;
}

QList<const Holding *> groupOf(const QList<Holding> &own, const Holding &h)
{
    QList<const Holding *> group;
    for (const Holding &o : own)
        if (o.group == h.group)
            group.append(&o);
    return group;
}

// Only streets count, because level stands for buildings on streets alone.
bool groupBuilt(const QList<Holding> &own, const Holding &h)
{
    const auto group = groupOf(own, h);
    return std::any_of(group.begin(), group.end(),
                       [](const Holding *o) { return o->street && o->level > 0; });
}

} // namespace

qint32 redemptionPrice(qint32 zalog)
{
    // 1.1 × Zalog in tenths, rounded half to even without a binary fraction in the way.
    const qint64 tenths = qint64(zalog) * 11;
    qint64 whole = tenths / 10;
    qint64 rest = tenths % 10;
    // C++ division truncates toward zero, so a negative remainder is moved into 0..9: -25 gives
    // -275, then -27 and -5, then -28 and 5, and stays at the even -28.
    if (rest < 0) {
        rest += 10;
        --whole;
    }
    if (rest > 5 || (rest == 5 && whole % 2 != 0))
        ++whole;
    // The product fits 64 bits, but above about 1.95 billion the result would not fit 32.
    return static_cast<qint32>(std::clamp<qint64>(whole, std::numeric_limits<qint32>::min(),
                                                  std::numeric_limits<qint32>::max()));
}

qint32 buildingPrice(int level, qint32 costHome, qint32 costHotel)
{
    return level <= 4 ? costHome : costHotel;
}

// The half is cut to a whole number: a price of 75 refunds 37.
qint32 buildingRefund(int level, qint32 costHome, qint32 costHotel)
{
    return buildingPrice(level, costHome, costHotel) / 2;
}

bool mayBuild(const QList<Holding> &own, int pos, qint64 money)
{
    const Holding *h = find(own, pos);
    if (!h || !h->street || h->groupSize <= 0 || h->level >= 5)
        return false;
    const auto group = groupOf(own, *h);
    if (group.size() != h->groupSize)
        return false;
    // A negative level counts as no buildings. With levels 1, 1 and 0 only the third street may
    // build.
    for (const Holding *o : group)
        if (o->mortgaged || std::max(0, o->level) < std::max(0, h->level))
            return false;
    // From level 4 the next level is 5, so the hotel price applies.
    return money >= buildingPrice(std::max(0, h->level) + 1, h->costHome, h->costHotel);
}

bool maySellBuilding(const QList<Holding> &own, int pos)
{
    const Holding *h = find(own, pos);
    if (!h || !h->street || h->level <= 0)
        return false;
    const auto group = groupOf(own, *h);
    // With levels 3, 2 and 2 only the first street may sell.
    return std::none_of(group.begin(), group.end(),
                        [h](const Holding *o) { return o->level > h->level; });
}

bool mayMortgage(const QList<Holding> &own, int pos)
{
    const Holding *h = find(own, pos);
    return h && !h->mortgaged && !groupBuilt(own, *h);
}

} // namespace estatica
