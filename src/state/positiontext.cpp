#include "positiontext.h"

#include <QStringList>

namespace estatica {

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
