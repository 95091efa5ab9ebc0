// Boards of positions for the strategy's tests: by position, and the building level of each.
#pragma once

#include "boardmirror.h"

#include <QList>
#include <QMap>
#include <QString>

namespace estatica::test {

// A position of `owner` in group `group` of `groupSize`: its buildings at half its price,
// its mortgage at half its price.
inline Lot lotOf(int pos, int owner, int group, int groupSize, int cost,
                 const QString &kind = QStringLiteral("street"))
{
    Lot lot;
    lot.name = QStringLiteral("Поле %1").arg(pos);
    lot.kind = kind;
    lot.pos = pos;
    lot.owner = owner;
    lot.group = group;
    lot.groupSize = groupSize;
    lot.cost = cost;
    lot.costHome = cost / 2;
    lot.costHotel = cost / 2;
    lot.zalog = cost / 2;
    return lot;
}

inline QMap<int, Lot> boardOf(const QList<Lot> &lots)
{
    QMap<int, Lot> board;
    for (const Lot &lot : lots)
        board.insert(lot.pos, lot);
    return board;
}

inline QMap<int, int> levelsOf(const QMap<int, Lot> &lots)
{
    QMap<int, int> out;
    for (const Lot &lot : lots)
        out.insert(lot.pos, lot.level);
    return out;
}

} // namespace estatica::test
