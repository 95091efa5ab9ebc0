// Numbers in messages and files are decimal text: a signed 32-bit integer and
// nothing else (a minus sign for negatives, no plus sign, no blanks, no sign
// alone, no other digits than 0-9). The one parser of the table, the board and
// saved-game files and the automated player; the phone page's parseInteger
// (src/phone/js/protocol.js) reads the same, tests/golden/arithmetic.json holds
// both to it.
#pragma once

#include <QString>
#include <optional>

namespace estatica {

inline std::optional<qint32> parseDecimal(const QString &text)
{
    const qsizetype digits = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (digits == text.size())
        return std::nullopt;
    for (qsizetype i = digits; i < text.size(); ++i)
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace estatica
