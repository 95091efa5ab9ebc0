// The layout of the board: which kind of field stands at each of the 40
// positions, and the colour group of each property. It is the shipped board
// file's (data/Nedvijimost.txt names every position's kind; its bytes are
// compiled in), so the rules engine, the dealings engine and the view read
// it from one place. The rules decide the special fields by their number: a
// board file in the working directory sets the prices, rents and names, not
// where the treasury, the chance fields or the prison stand.
#pragma once

#include "records.h"

#include <QString>
#include <optional>

namespace estatica {

enum class FieldKind {
    Start,
    Street,
    Treasury,
    Tax,
    Station,
    Chance,
    Prison,
    Utility,
    Parking,
    GoToPrison
};

// The board file's word for a kind ("kazna" the treasury, "vtyurmu" go to prison, …) and back.
QString fieldKindWord(FieldKind kind);
std::optional<FieldKind> fieldKindOfWord(const QString &word);

// The kind of field at position `pos` (0..39); Start off the board.
FieldKind fieldKind(int pos);
// Streets, stations and utilities: what a player can hold.
bool isPropertyKind(FieldKind kind);
// The first position of a kind: the prison (10), the parking (20), …; -1 for none.
int firstField(FieldKind kind);
// The shipped board file's record of position `pos` (0..39): its name, price and group.
const TNedv &shippedField(int pos);

// What a tax field takes.
inline constexpr qint32 kTaxSum = 200;

} // namespace estatica
