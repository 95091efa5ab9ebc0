/*
 * Converts the house rules between their fields and a text of key=value parts joined by bars.
 * text() writes every key through value(), and fromText() starts from the defaults and feeds each
 * part to set(), so a key that is absent keeps its default. The limits by rounds, minutes and
 * clock time share the pair limit and limitValue, so at most one is in force. set() returns
 * nothing on success and a Russian message for the user on refusal, in which case no field has
 * changed.
 */
#include "houserules.h"

#include "decimal.h"

#include <QRegularExpression>

namespace estatica {

namespace {

// These words are part of the text form: set() refuses any other spelling, so renaming one makes
// texts written earlier unreadable.
const QString kStartMoneyKey = QStringLiteral("StartMoney");
const QString kSalaryKey = QStringLiteral("Salary");
const QString kJackpotKey = QStringLiteral("FreeParkingJackpot");
const QString kAuctionKey = QStringLiteral("AuctionDeclined");
const QString kCreditorKey = QStringLiteral("BankruptcyToCreditor");
const QString kRoundsKey = QStringLiteral("GameRounds");
const QString kMinutesKey = QStringLiteral("GameMinutes");
const QString kUntilKey = QStringLiteral("GameUntil");

// parseFlag reads both forms back, as any non-zero number counts as on.
QString flag(bool on)
{
    return on ? QStringLiteral("-1") : QStringLiteral("0");
}

// A switch as the saved game writes booleans: any number (non-zero is on) or True/False.
std::optional<bool> parseFlag(const QString &text)
{
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    if (const auto n = parseDecimal(text))
        return *n != 0;
    return std::nullopt;
}

// Both bounds are allowed values. Text that is no number and a number out of range give the same
// nullopt, and outOfBounds words one message for both.
std::optional<qint32> bounded(const QString &text, qint32 low, qint32 high)
{
    const auto n = parseDecimal(text);
    if (!n || *n < low || *n > high)
        return std::nullopt;
    return n;
}

QString outOfBounds(const QString &what, qint32 low, qint32 high)
{
    return QStringLiteral("%1: нужно целое число от %2 до %3").arg(what).arg(low).arg(high);
}

} // namespace

// The order is the one text() writes. A new rule needs its key here and a branch in value(), set()
// and explanation().
const QStringList &HouseRules::keys()
{
    static const QStringList all = {kStartMoneyKey, kSalaryKey, kJackpotKey, kAuctionKey,
                                    kCreditorKey,   kRoundsKey, kMinutesKey, kUntilKey};
    return all;
}

// The text that set() takes back for the same key; an unknown key gives an empty string.
QString HouseRules::value(const QString &key) const
{
    if (key == kStartMoneyKey)
        return QString::number(startMoney);
    if (key == kSalaryKey)
        return QString::number(salary);
    if (key == kJackpotKey)
        return flag(freeParkingJackpot);
    if (key == kAuctionKey)
        return flag(auctionDeclined);
    if (key == kCreditorKey)
        return flag(bankruptcyToCreditor);
    // A limit that is not in force reads 0, so limitValue never shows under the wrong key.
    if (key == kRoundsKey)
        return QString::number(limit == Limit::Rounds ? limitValue : 0);
    if (key == kMinutesKey)
        return QString::number(limit == Limit::Minutes ? limitValue : 0);
    if (key == kUntilKey)
        return limit == Limit::Until ? clockText(limitValue) : QStringLiteral("0");
    return {};
}

// Minutes since midnight as HH:MM with leading zeros: 1350 gives 22:30 and 65 gives 01:05.
QString HouseRules::clockText(int minutes)
{
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

std::optional<QString> HouseRules::set(const QString &key, const QString &text)
{
    // Blanks around the value are dropped, but the key must match exactly.
    const QString t = text.trimmed();
    if (key == kStartMoneyKey) {
        const auto n = bounded(t, 1, kMaxMoney);
        if (!n)
            return outOfBounds(QStringLiteral("Стартовые деньги"), 1, kMaxMoney);
        startMoney = *n;
    } else if (key == kSalaryKey) {
        const auto n = bounded(t, 0, kMaxSalary);
        if (!n)
            return outOfBounds(QStringLiteral("Зарплата за круг"), 0, kMaxSalary);
        salary = *n;
    } else if (key == kJackpotKey || key == kAuctionKey || key == kCreditorKey) {
        const auto on = parseFlag(t);
        if (!on)
            return QStringLiteral("%1: нужно -1 (включено) или 0 (выключено)").arg(key);
        (key == kJackpotKey   ? freeParkingJackpot
         : key == kAuctionKey ? auctionDeclined
                              : bankruptcyToCreditor) = *on;
    } else if (key == kRoundsKey || key == kMinutesKey) {
        // Both keys follow the same steps and differ in the upper bound, the message and the kind
        // of limit they set.
        const bool rounds = key == kRoundsKey;
        const qint32 high = rounds ? kMaxRounds : kMaxMinutes;
        const auto n = bounded(t, 0, high);
        if (!n)
            return outOfBounds(rounds ? QStringLiteral("Число кругов")
                                      : QStringLiteral("Длительность в минутах"),
                               0, high);
        const Limit kind = rounds ? Limit::Rounds : Limit::Minutes;
        // A positive number replaces whichever limit was in force, while 0 clears only its own
        // kind. text() writes all three limit keys, so reading GameRounds=20 followed by
        // GameMinutes=0 and GameUntil=0 must leave the 20 rounds standing.
        if (*n > 0) {
            limit = kind;
            limitValue = *n;
        } else if (limit == kind) {
            limit = Limit::None;
            limitValue = 0;
        }
    } else if (key == kUntilKey) {
        // Only a bare 0 switches the limit off. "00:00" goes on to the pattern and means midnight,
        // stored as limitValue 0, so limit and not limitValue tells whether a limit is set.
        if (t == QLatin1String("0")) {
            if (limit == Limit::Until) {
                limit = Limit::None;
                limitValue = 0;
            }
            return std::nullopt;
        }
        // One digit is enough for the hour: "9:05" is stored as 9 * 60 + 5 = 545 and written back
        // as 09:05. The pattern is static, so it is built once.
        static const QRegularExpression clock(QStringLiteral("^([01]?[0-9]|2[0-3]):([0-5][0-9])$"));
        const QRegularExpressionMatch m = clock.match(t);
        if (!m.hasMatch())
            return QStringLiteral("Конец игры: нужно время ЧЧ:ММ (например 22:30) или 0");
        limit = Limit::Until;
        limitValue = m.captured(1).toInt() * 60 + m.captured(2).toInt();
    } else {
        // The unknown key is cut to 40 characters to keep the message short.
        return QStringLiteral("Нет такого правила: %1").arg(key.left(40));
    }
    return std::nullopt;
}

// Nothing is escaped; none of the values, being numbers, flags and clock times, contains a bar or
// an equals sign.
QString HouseRules::text() const
{
    QStringList parts;
    for (const QString &key : keys())
        parts << key + QLatin1Char('=') + value(key);
    return parts.join(QLatin1Char('|'));
}

// Gives either complete rules or the reason for the first bad part; the rules read up to then are
// dropped.
std::variant<HouseRules, QString> HouseRules::fromText(const QString &text)
{
    HouseRules rules;
    // Empty parts are skipped, so a bar at the end does no harm and an empty text gives the
    // default rules.
    for (const QString &part : text.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq < 0)
            return QStringLiteral("Нет знака «=»: %1").arg(part.left(40));
        // Parts apply from left to right: a repeated key takes its last value, and of several
        // positive limits the last one stays.
        if (auto reason = rules.set(part.left(eq), part.mid(eq + 1)))
            return *reason;
    }
    return rules;
}

// The sentence that tells the user what a rule does, in Russian; an unknown key gives an empty
// string.
QString HouseRules::explanation(const QString &key)
{
    if (key == kStartMoneyKey)
        return QStringLiteral("Сколько денег у каждого игрока в начале игры.");
    if (key == kSalaryKey)
        return QStringLiteral("Сколько получает игрок, проходя поле «Старт».");
    if (key == kJackpotKey)
        return QStringLiteral(
            "Налоги и штрафы копятся на «Бесплатной стоянке»; вставший на неё забирает всё.");
    if (key == kAuctionKey)
        return QStringLiteral("Улица, от покупки которой отказались, всегда идёт на аукцион.");
    if (key == kCreditorKey)
        return QStringLiteral("Деньги и имущество банкрота достаются его кредитору.");
    if (key == kRoundsKey)
        return QStringLiteral("Игра кончается после стольких кругов (0 — без предела).");
    if (key == kMinutesKey)
        return QStringLiteral(
            "Игра кончается после стольких минут, круг доигрывается (0 — без предела).");
    if (key == kUntilKey)
        return QStringLiteral(
            "Игра кончается в это время (ЧЧ:ММ), круг доигрывается (0 — без предела).");
    return {};
}

} // namespace estatica
