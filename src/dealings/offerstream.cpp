/*
 * Turns the bytes of a trade offer into money and items, and writes position lists for the way
 * back. parseOffer has decodeOfferText make text of the bytes before it reads the money line and
 * then the items. Nothing is kept between calls.
 */
#include "offerstream.h"

#include "decimal.h"
#include "records.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace estatica {

QString decodeOfferText(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder utf16(QStringDecoder::Utf16LE);
        return utf16(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(QStringDecoder::Utf16BE);
        return utf16(bytes.mid(2));
    }
    QStringDecoder cp1251("windows-1251");
    if (cp1251.isValid())
        return cp1251(bytes);
    // Reached when Qt has no Windows-1251 converter. Latin-1 agrees with it on ASCII, so bars,
    // digits and line ends still parse and only display names can come out wrong.
    return QString::fromLatin1(bytes);
}

std::optional<Offer> parseOffer(const QByteArray &bytes)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = decodeOfferText(bytes).split(lineEnd, Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return std::nullopt;
    const qsizetype bar = lines.front().indexOf(QLatin1Char('|'));
    if (bar < 0)
        return std::nullopt;
    const auto money = parseDecimal(lines.front().mid(bar + 1));
    if (!money || *money < 0)
        return std::nullopt;
    Offer offer;
    offer.money = *money;
    for (qsizetype k = 1; k < lines.size(); ++k) {
        const qsizetype itemBar = lines[k].indexOf(QLatin1Char('|'));
        // The first bar divides the line, so a display name with a bar of its own leaves text
        // before the position.
        const auto pos = itemBar < 0 ? std::nullopt : parseDecimal(lines[k].mid(itemBar + 1));
        if (!pos || *pos < -1 || *pos >= kBoardSize) {
            ++offer.rejectedItems;
            continue;
        }
        offer.items.append(OfferItem{lines[k].left(itemBar), *pos});
    }
    return offer;
}

QByteArray encodeOfferList(int side, const QList<int> &positions)
{
    QByteArray out = "Obmen" + QByteArray::number(side) + "\r\n";
    for (const int p : positions)
        out += QByteArray::number(p) + "\r\n";
    return out;
}

} // namespace estatica
