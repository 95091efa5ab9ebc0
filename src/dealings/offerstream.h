// The trade's two stream formats: the offer a side's controller sends
// ("ObmenPred") and the offer list the table sends back at completion
// ("ObmenLike|").
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace estatica {

struct OfferItem {
    QString name;
    int position = -1; // 0..39, or -1 for a prison-release card
};

struct Offer {
    qint32 money = 0;
    QList<OfferItem> items;
    // Items left out because their position was not -1 or 0..39 in decimal.
    int rejectedItems = 0;
};

// The text of an offer stream: UTF-8 or UTF-16 (either byte order) after the
// matching byte-order mark, otherwise Windows-1251.
QString decodeOfferText(const QByteArray &bytes);

// Parses an offer: line 0 is any text, "|" and the money (a decimal integer, 0 or
// more); every further line a display name, "|" and a position. Lines end at CR LF, CR
// or LF; empty lines are skipped. Nullopt when the money line is missing, has no bar or
// its money is not a decimal integer of 0 or more: then the whole offer is refused. An
// item without a bar or with a position out of range is left out on its own.
std::optional<Offer> parseOffer(const QByteArray &bytes);

// The offer list of side 1 or 2: "Obmen1" or "Obmen2", then each position in decimal
// (-1 for a card), every line ended by CR LF, ASCII without a byte-order mark.
QByteArray encodeOfferList(int side, const QList<int> &positions);

} // namespace estatica
