/*
 * Stateless checks that bound what controllers send before the table uses it. Refusal is an empty
 * optional or, for names, an empty string.
 */
#include "inputs.h"

namespace estatica::inputs {

bool acceptable(const Resource &resource)
{
    return resource.isStream ? resource.bytes.size() <= kMaxStreamBytes
                             : resource.text.size() <= kMaxValueChars;
}

std::optional<Resource> admitted(const Resource &resource)
{
    if (acceptable(resource))
        return resource;
    if (resource.isStream || (resource.hint != QLatin1String("SavingGame") &&
                              resource.hint != QLatin1String("LoadingGame")))
        return std::nullopt;
    Resource cut = resource;
    // A 300-unit slot name becomes 257 units, so the copy still fails acceptable and cannot pass
    // for a valid shorter name.
    cut.text.truncate(kMaxValueChars + 1);
    return cut;
}

namespace {

bool unwanted(char32_t c)
{
    // Bidirectional embeddings, overrides and isolates reorder the text around a name.
    if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E ||
        c == 0x200F || c == 0x061C)
        return true;
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Surrogate: // a lone half of a pair
    case QChar::Other_NotAssigned:
        return true;
    default:
        return false;
    }
}

} // namespace

QString playerName(const QString &raw)
{
    QString clean;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        // A complete pair is judged as one code point and kept or dropped whole; a lone half goes
        // to the else branch.
        if (c.isHighSurrogate() && i + 1 < raw.size() && raw.at(i + 1).isLowSurrogate()) {
            const char32_t u = QChar::surrogateToUcs4(c, raw.at(i + 1));
            if (!unwanted(u))
                clean.append(c).append(raw.at(i + 1));
            ++i;
        } else if (!unwanted(c.unicode())) {
            clean.append(c);
        }
    }
    // Trimmed after filtering, which can expose spaces at the ends, and before the cut, so leading
    // spaces use up none of the limit.
    clean = clean.trimmed();
    // Cut by characters, never in the middle of a surrogate pair.
    qsizetype end = 0;
    // n counts code points, end UTF-16 units: 24 surrogate pairs give end 48.
    for (int n = 0; n < kMaxNameChars && end < clean.size(); ++n)
        end += clean.at(end).isHighSurrogate() && end + 1 < clean.size() ? 2 : 1;
    return clean.left(end);
}

std::optional<int> figureNumber(const QString &value)
{
    if (value.isEmpty() || value.size() > 2)
        return std::nullopt;
    // toInt alone would accept a sign, as in "+5"; "07" passes as 7.
    for (const QChar c : value)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    const int n = value.toInt();
    if (n < 1 || n > kFigureCount)
        return std::nullopt;
    return n;
}

} // namespace estatica::inputs
