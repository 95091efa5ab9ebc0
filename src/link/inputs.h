// Values from the controllers, checked where they enter: the size of any
// value, a player's name as the table keeps and echoes it, a figure number.
#pragma once

#include "tethering.h"

#include <QString>
#include <optional>

namespace estatica::inputs {

constexpr qsizetype kMaxValueChars = 256;        // the text value of any title
constexpr qsizetype kMaxStreamBytes = 16 * 1024; // a stream value (the trade offer)
constexpr int kMaxNameChars = 24;                // characters (code points) of a player's name
constexpr int kFigureCount = 12;                 // the figures a player can choose, from 1

// Whether a received message may enter at all: its value within the sizes above.
bool acceptable(const Resource &resource);

// The message as it enters, or nothing when it may not. A save or a load is answered
// whatever its slot name, so an over-long one enters cut to kMaxValueChars + 1
// characters: still longer than any slot name, the menu refuses it and says so.
std::optional<Resource> admitted(const Resource &resource);

// A player's name as the table keeps it: control and bidirectional-override characters
// removed, spaces trimmed, at most kMaxNameChars characters. Empty when nothing is left.
QString playerName(const QString &raw);

// A figure number 1..kFigureCount in decimal; nothing else.
std::optional<int> figureNumber(const QString &value);

} // namespace estatica::inputs
