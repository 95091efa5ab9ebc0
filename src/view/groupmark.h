#pragma once
// The mark that tells the street groups apart without their colours: a letter
// per group in board order, shown on the band, in the information panel and in
// the trade lists. Stations and utilities carry their own pictures.

#include <QString>

namespace estatica {

inline QString groupMark(int kvartal)
{
    static const QString marks[] = {QStringLiteral("А"), QStringLiteral("Б"), QStringLiteral("В"),
                                    QStringLiteral("Г"), QStringLiteral("Д"), QStringLiteral("Е"),
                                    QStringLiteral("Ж"), QStringLiteral("З")};
    return kvartal >= 1 && kvartal <= 8 ? marks[kvartal - 1] : QString();
}

} // namespace estatica
