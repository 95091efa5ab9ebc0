/*
 * Keeps the derived marks of ownership and reads rent from them. A caller must write SobstvennikId
 * and InZalog first, then call CheckKvartal or CountPredpr, whose AllZOne and TekLevel are later
 * read by rentDue and utilityFactor.
 */
#include "ownership.h"

namespace estatica {

void CheckKvartal(GameState &state, int pos, int owner)
{
    if (!GameState::validPosition(pos) || owner < 1)
        return;
    const TNedv &at = state.pos(pos);
    int held = 0;
    // A mortgaged street is not counted, so one mortgage in a group of three leaves held at 2 and
    // clears the mark on the whole group.
    for (const TNedv &k : state.Nedvij)
        if (k.Kvartal == at.Kvartal && k.SobstvennikId == owner && !k.InZalog)
            ++held;
    const bool complete = held == at.StreetCount;
    const int kvartal = at.Kvartal;
    for (TNedv &k : state.Nedvij) {
        if (k.Kvartal != kvartal)
            continue;
        if (complete) {
            if (k.SobstvennikId == owner)
                k.AllZOne = true;
        } else {
            k.AllZOne = false;
        }
    }
}

void CountPredpr(GameState &state, const QString &kind, int owner)
{
    if (owner == 0 || (kind != kVokzal && kind != kJkh))
        return;
    int count = 0;
    for (const TNedv &k : state.Nedvij)
        if (k.typeNedv == kind && k.SobstvennikId == owner)
            ++count;
    // Holding three stations puts level 3 on each of them, so rentDue picks Level3.
    for (TNedv &k : state.Nedvij)
        if (k.typeNedv == kind && k.SobstvennikId == owner)
            k.TekLevel = count;
}

int rentDue(const TNedv &n)
{
    switch (n.TekLevel) {
    case 0:
        return n.AllZOne ? 2 * n.LevelEmpty : n.LevelEmpty;
    case 1:
        return n.Level1;
    case 2:
        return n.Level2;
    case 3:
        return n.Level3;
    case 4:
        return n.Level4;
    case 5:
        return n.LevelHotel;
    default:
        return 0;
    }
}

int utilityFactor(const TNedv &n)
{
    return n.TekLevel == 1 ? 4 : 10;
}

} // namespace estatica
