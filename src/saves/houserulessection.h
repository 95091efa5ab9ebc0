// The house rules in the saved-game file: a section of its own after the 40
// position lines, headed "[HouseRules]", one "key=value" line per rule and per
// value of the game's house state (the jackpot, the rounds played, the time
// left). A reader that takes the lines by number and stops after the
// positions sees the plain saved game; a game with the plain rules and no
// house state writes no section at all, so its file is the plain file.
#pragma once

#include "houserules.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace estatica {

inline const QString kHouseRulesSection = QStringLiteral("[HouseRules]");

// The section's lines, header first; empty when there is nothing to keep.
QStringList houseRulesLines(const HouseRules &rules, const HouseGame &game);

// Reads the section when lines[at] is its header, and moves `at` past it (to the next
// line that begins with "[" or to the end). Nothing to read leaves `at` where it is.
// A bad line gives its 1-based number and what is wrong with it.
struct HouseRulesError {
    int line = 0;
    QString message;
};
std::optional<HouseRulesError> readHouseRulesLines(const QStringList &lines, int &at,
                                                   HouseRules &rules, HouseGame &game);

} // namespace estatica
