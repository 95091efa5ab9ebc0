// The house rules of a game: the starting money, the salary for passing the
// start field, the free-parking jackpot, the auction of a declined purchase,
// the bankruptcy that pays the creditor, and the length of the game. With the
// defaults the game is the plain one. Each rule has a key and a text value
// (the lobby's messages and the saved-game file use the same form), and each
// value is checked: a bad one comes back as a Russian reason, nothing changed.
#pragma once

#include "records.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

namespace estatica {

constexpr int kDefaultSalary = 200;

struct HouseRules {
    // Until: the game ends at a clock time (limitValue minutes after midnight); once the
    // game starts it counts down like a game of minutes.
    enum class Limit { None, Rounds, Minutes, Until };

    qint32 startMoney = kStartMoney;
    qint32 salary = kDefaultSalary;
    bool freeParkingJackpot = false;
    bool auctionDeclined = false;
    bool bankruptcyToCreditor = false;
    Limit limit = Limit::None;
    qint32 limitValue = 0; // rounds, minutes, or the clock time in minutes; 0 with no limit

    // The bounds every value is checked against.
    static constexpr qint32 kMaxMoney = 100000;
    static constexpr qint32 kMaxSalary = 10000;
    static constexpr qint32 kMaxRounds = 1000;
    static constexpr qint32 kMaxMinutes = 24 * 60;

    bool plain() const { return *this == HouseRules{}; }
    // The game's time runs down (a game of minutes or one that ends at a clock time).
    bool timed() const { return limit == Limit::Minutes || limit == Limit::Until; }
    // "22:30" for minutes after midnight.
    static QString clockText(int minutes);
    bool operator==(const HouseRules &) const = default;

    // The keys in their fixed order, as the lobby shows them and the file stores them.
    static const QStringList &keys();
    // The value of `key` as text ("-1"/"0" for a switch); empty for an unknown key.
    QString value(const QString &key) const;
    // Sets `key` to `text`; the reason (Russian, one line) when the key is unknown or the
    // value out of bounds, and then nothing has changed. GameRounds, GameMinutes and
    // GameUntil ("22:30") share the length: setting one replaces the others; 0 removes it.
    std::optional<QString> set(const QString &key, const QString &text);
    // "key=value" for every key, joined by "|".
    QString text() const;
    // Reads text(); the first reason when a part is bad (then nothing is returned).
    static std::variant<HouseRules, QString> fromText(const QString &text);
    // One Russian line that says what the rule does, for the lobby's list.
    static QString explanation(const QString &key);
};

// State of the house rules during a game: the jackpot on the parking field, the rounds
// finished, the time left, and whether the limit has been reached (the round under way is
// then the last).
struct HouseGame {
    qint32 jackpot = 0;
    qint32 roundsPlayed = 0;
    qint64 msLeft = -1; // a game of minutes: the (unscaled) time left; -1 none
    bool limitReached = false;
    bool operator==(const HouseGame &) const = default;
};

} // namespace estatica
