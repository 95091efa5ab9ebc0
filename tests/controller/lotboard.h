// Boards of positions for the strategy's tests: by position, and the building level of each.
#pragma once

#include "boardmirror.h"

#include <QList>
#include <QMap>

namespace estatica::test {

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
