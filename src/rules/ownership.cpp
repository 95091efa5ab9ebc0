#include "ownership.h"

namespace estatica {

void CheckKvartal(GameState &state, int pos, int owner)
{
    if (!GameState::validPosition(pos) || owner < 1)
        return;
    const TNedv &at = state.pos(pos);
    int held = 0;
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

QString EncodeNedv(const TNedv &n)
{
    const auto num = [](qint32 v) { return QString::number(v); };
    const auto flag = [](bool b) { return b ? QStringLiteral("-1") : QStringLiteral("0"); };
    const QStringList lines{n.name,          n.typeNedv,        num(n.Cost),
                            num(n.CostHome), num(n.CostHotel),  num(n.Pole),
                            num(n.Nalog),    num(n.TekLevel),   num(n.LevelEmpty),
                            num(n.Level1),   num(n.Level2),     num(n.Level3),
                            num(n.Level4),   num(n.LevelHotel), flag(n.AllZOne),
                            num(n.Zalog),    flag(n.InZalog),   num(n.SobstvennikId),
                            num(n.Kvartal),  num(n.StreetCount)};
    QString out;
    for (const QString &l : lines)
        out += l + QStringLiteral("\r\n");
    return out;
}

} // namespace estatica
