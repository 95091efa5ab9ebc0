/*
 * Turns the house rules and the state of a running game into Russian text. The rule lines are
 * built in setRules and kept, while the limit and jackpot texts are composed on each read from
 * stored numbers. The lobby flag shares its signal with the rules, and the jackpot shares its
 * signal with the limit.
 */
#include "houserulesmodel.h"

namespace estatica {

namespace {

// Only the exact string "0" reads as off; any other value, even an empty one, reads as on.
QString onOff(const QString &value)
{
    return value == QLatin1String("0") ? QStringLiteral("выкл.") : QStringLiteral("вкл.");
}

// A value of "0" means no limit and drops the unit, while "90" with " мин" gives "90 мин".
QString limit(const QString &value, const QString &unit)
{
    return value == QLatin1String("0") ? QStringLiteral("без предела") : value + unit;
}

} // namespace

HouseRulesModel::HouseRulesModel(QObject *parent) : QObject(parent)
{
    // Fills the lines from default rules, so that they agree with m_rules before the first call
    // from outside.
    setRules(HouseRules{});
}

QString HouseRulesModel::line(const HouseRules &rules, const QString &key)
{
    const QString v = rules.value(key);
    if (key == QLatin1String("StartMoney"))
        return QStringLiteral("Стартовые деньги: ") + v + QLatin1Char('$');
    if (key == QLatin1String("Salary"))
        return QStringLiteral("Зарплата за круг: ") + v + QLatin1Char('$');
    if (key == QLatin1String("FreeParkingJackpot"))
        return QStringLiteral("Джекпот на стоянке: ") + onOff(v);
    if (key == QLatin1String("AuctionDeclined"))
        return QStringLiteral("Аукцион при отказе от покупки: ") + onOff(v);
    if (key == QLatin1String("BankruptcyToCreditor"))
        return QStringLiteral("Имущество банкрота — кредитору: ") + onOff(v);
    if (key == QLatin1String("GameRounds"))
        return QStringLiteral("Кругов в игре: ") + limit(v, QString());
    if (key == QLatin1String("GameMinutes"))
        return QStringLiteral("Длительность игры: ") + limit(v, QStringLiteral(" мин"));
    if (key == QLatin1String("GameUntil"))
        return QStringLiteral("Конец игры в: ") + limit(v, QString());
    // A key without a branch above gives an empty line.
    return {};
}

QStringList HouseRulesModel::explanations() const
{
    QStringList out;
    for (const QString &key : HouseRules::keys())
        out << HouseRules::explanation(key);
    return out;
}

void HouseRulesModel::setRules(const HouseRules &rules)
{
    m_rules = rules;
    m_lines.clear();
    // Walks the same keys in the same order as explanations(), and appends even an empty line, so
    // entry n of one list belongs to entry n of the other.
    for (const QString &key : HouseRules::keys())
        m_lines << line(rules, key);
    Q_EMIT rulesChanged();
}

void HouseRulesModel::setLobbyOpen(bool open)
{
    if (open == m_lobbyOpen)
        return;
    m_lobbyOpen = open;
    Q_EMIT rulesChanged();
}

void HouseRulesModel::setLimit(HouseRules::Limit kind, int left)
{
    m_limit = kind;
    m_left = left;
    Q_EMIT limitChanged();
}

void HouseRulesModel::setJackpot(bool shown, int amount)
{
    m_jackpotShown = shown;
    m_jackpot = amount;
    Q_EMIT limitChanged();
}

QString HouseRulesModel::limitText() const
{
    if (m_limit == HouseRules::Limit::Rounds)
        return m_left > 0 ? QStringLiteral("Осталось кругов: %1").arg(m_left)
                          : QStringLiteral("Последний круг сыгран");
    // Here m_left counts seconds: 725 gives 725 / 60 = 12 and 725 % 60 = 5, padded to "12:05".
    // Minutes do not roll over into hours, so 5400 shows as "90:00".
    if (m_limit == HouseRules::Limit::Minutes)
        return m_left > 0 ? QStringLiteral("До конца игры: %1:%2")
                                .arg(m_left / 60)
                                .arg(m_left % 60, 2, 10, QLatin1Char('0'))
                          : QStringLiteral("Время вышло: последний круг");
    return {};
}

void HouseRulesModel::showGameNotice(const QString &text)
{
    m_gameNotice = text;
    ++m_gameNotices;
    Q_EMIT gameNoticeChanged();
}

QString HouseRulesModel::jackpotText() const
{
    return QStringLiteral("Джекпот стоянки: %1$").arg(m_jackpot);
}

} // namespace estatica
