// Numbers in messages are decimal text: a signed 32-bit integer and nothing
// else (no blanks, no plus sign, no sign alone).
#pragma once

#include <QString>
#include <optional>

namespace estatica {

inline std::optional<qint32> parseDecimal(const QString &text)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    if (!ok || text.trimmed() != text || text.startsWith(QLatin1Char('+')))
        return std::nullopt;
    return v;
}

} // namespace estatica
