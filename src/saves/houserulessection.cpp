/*
 * Turns the house rules and the state of a game under them into text lines and back. The writer
 * puts out the header, a line for each key of HouseRules::keys(), then four state values. The
 * reader takes those lines in any order, works on local copies and hands them over only when the
 * whole section has parsed. After an error the caller's rules, game and position are therefore as
 * they were.
 */
#include "houserulessection.h"

#include "decimal.h"

namespace estatica {

namespace {

const QString kJackpot = QStringLiteral("Jackpot");
const QString kRoundsPlayed = QStringLiteral("RoundsPlayed");
const QString kMsLeft = QStringLiteral("MsLeft");
const QString kLimitReached = QStringLiteral("LimitReached");

} // namespace

QStringList houseRulesLines(const HouseRules &rules, const HouseGame &game)
{
    if (rules.plain() && game == HouseGame{})
        return {};
    QStringList lines{kHouseRulesSection};
    for (const QString &key : HouseRules::keys())
        lines << key + QLatin1Char('=') + rules.value(key);
    lines << kJackpot + QLatin1Char('=') + QString::number(game.jackpot)
          << kRoundsPlayed + QLatin1Char('=') + QString::number(game.roundsPlayed)
          << kMsLeft + QLatin1Char('=') + QString::number(game.msLeft)
          << kLimitReached + QLatin1Char('=') +
                 (game.limitReached ? QStringLiteral("-1") : QStringLiteral("0"));
    return lines;
}

std::optional<HouseRulesError> readHouseRulesLines(const QStringList &lines, int &at,
                                                   HouseRules &rules, HouseGame &game)
{
    if (at >= lines.size() || lines[at] != kHouseRulesSection)
        return std::nullopt;
    HouseRules readRules;
    HouseGame readGame;
    // Blank lines are not skipped here: one inside the section has no "=" and is reported as bad.
    int i = at + 1;
    for (; i < lines.size() && !lines[i].startsWith(QLatin1Char('[')); ++i) {
        const QString &l = lines[i];
        const qsizetype eq = l.indexOf(QLatin1Char('='));
        const auto bad = [&](const QString &what) {
            return HouseRulesError{i + 1, QStringLiteral("line %1: %2").arg(i + 1).arg(what)};
        };
        if (eq <= 0)
            return bad(QStringLiteral("a house rule line needs key=value"));
        const QString key = l.left(eq);
        const QString value = l.mid(eq + 1);
        // A repeated key is no error; the later line overwrites the earlier.
        if (HouseRules::keys().contains(key)) {
            if (auto reason = readRules.set(key, value))
                return bad(*reason);
            continue;
        }
        // A value that is not a number leaves n empty, so every branch below fails and the line is
        // reported. MsLeft alone may go down to -1; limitReached takes any number, non-zero being
        // true.
        const auto n = parseDecimal(value);
        if (key == kJackpot && n && *n >= 0)
            readGame.jackpot = *n;
        else if (key == kRoundsPlayed && n && *n >= 0)
            readGame.roundsPlayed = *n;
        else if (key == kMsLeft && n && *n >= -1)
            readGame.msLeft = *n;
        else if (key == kLimitReached && n)
            readGame.limitReached = *n != 0;
        else
            return bad(QStringLiteral("\"%1\" is not a house rule value").arg(l.left(60)));
    }
    rules = readRules;
    game = readGame;
    at = i;
    return std::nullopt;
}

} // namespace estatica
