#include "gamestats.h"

#include "decimal.h"

#include <algorithm>

namespace estatica {

namespace {

constexpr qint32 kPrisonCardValue = 50;
constexpr int kMaxRounds = 10000;

qint32 positionValue(const TNedv &n)
{
    return n.InZalog ? n.Cost / 2 : n.Cost;
}

qint32 buildingsValue(const TNedv &n)
{
    if (n.typeNedv != kStreet || n.TekLevel <= 0)
        return 0;
    if (n.TekLevel <= 4)
        return n.TekLevel * n.CostHome;
    return 4 * n.CostHome + n.CostHotel;
}

qint32 givenValue(const GameState &state, const QList<int> &items)
{
    qint64 sum = 0;
    for (int p : items)
        sum += p == -1 ? kPrisonCardValue : (GameState::validPosition(p) ? state.pos(p).Cost : 0);
    return static_cast<qint32>(sum);
}

// The number and its noun in the form Russian asks for: 1 ход, 2 хода, 5 ходов.
QString counted(qint64 n, const char *one, const char *few, const char *many)
{
    const qint64 tens = n % 100, last = n % 10;
    const char *word = (tens >= 11 && tens <= 14) ? many
                       : last == 1                ? one
                       : (last >= 2 && last <= 4) ? few
                                                  : many;
    return groupedNumber(n) + QLatin1Char(' ') + QString::fromUtf8(word);
}

} // namespace

qint32 playerWorth(const GameState &state, int id)
{
    if (!state.registeredId(id))
        return 0;
    qint64 sum = state.player(id).Money;
    for (const TNedv &n : state.Nedvij)
        if (n.isProperty() && n.SobstvennikId == id)
            sum += positionValue(n) + buildingsValue(n);
    return static_cast<qint32>(std::clamp<qint64>(sum, INT32_MIN, INT32_MAX));
}

void recordWorth(GameStats &stats, const GameState &state)
{
    for (int id = 1; id <= state.PlayersCount; ++id) {
        PlayerStats &p = stats.of(id);
        if (p.worth.size() >= kMaxRounds)
            continue;
        // A player out of the game is worth nothing from then on.
        p.worth.append(state.player(id).inGame ? playerWorth(state, id) : 0);
    }
}

qint32 tradeGain(const GameState &state, const QList<int> &aGave, const QList<int> &bGave,
                 qint32 money)
{
    return givenValue(state, bGave) - givenValue(state, aGave) - money;
}

QList<int> finalRanking(const GameStats &stats, const GameState &state)
{
    QList<int> ids;
    for (int id = 1; id <= state.PlayersCount; ++id)
        ids << id;
    const auto last = [&](int id) {
        const auto &w = stats.of(id).worth;
        return w.isEmpty() ? 0 : w.last();
    };
    std::stable_sort(ids.begin(), ids.end(), [&](int a, int b) {
        const bool ina = state.player(a).inGame, inb = state.player(b).inGame;
        if (ina != inb)
            return ina;
        return last(a) > last(b);
    });
    return ids;
}

QString groupedNumber(qint64 n)
{
    QString digits = QString::number(n < 0 ? -n : n);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QChar(0x00A0));
    return n < 0 ? QLatin1Char('-') + digits : digits;
}

QList<Award> chooseAwards(const GameStats &stats, int playersCount)
{
    struct Kind {
        QString title;
        qint32 PlayerStats::*field;
        QString (*figure)(qint32);
    };
    const Kind kinds[] = {
        {QStringLiteral("Главный рантье"), &PlayerStats::rentIn,
         [](qint32 v) { return groupedNumber(v) + QStringLiteral("$ ренты"); }},
        {QStringLiteral("Самая выгодная сделка"), &PlayerStats::bestTrade,
         [](qint32 v) { return QStringLiteral("+") + groupedNumber(v) + QStringLiteral("$"); }},
        {QStringLiteral("Строитель"), &PlayerStats::buildings,
         [](qint32 v) { return counted(v, "постройка", "постройки", "построек"); }},
        {QStringLiteral("Дольше всех в тюрьме"), &PlayerStats::prisonTurns,
         [](qint32 v) { return counted(v, "ход", "хода", "ходов") + QStringLiteral(" в тюрьме"); }},
        {QStringLiteral("Мастер аукционов"), &PlayerStats::auctionsWon,
         [](qint32 v) { return counted(v, "аукцион", "аукциона", "аукционов"); }},
        {QStringLiteral("Скупщик"), &PlayerStats::purchases,
         [](qint32 v) { return counted(v, "покупка", "покупки", "покупок"); }},
    };
    QList<Award> awards;
    for (const Kind &k : kinds) {
        int best = 0;
        qint32 value = 0;
        for (int id = 1; id <= std::min(playersCount, kMaxPlayers); ++id)
            if (stats.of(id).*k.field > value) {
                value = stats.of(id).*k.field;
                best = id;
            }
        if (best && awards.size() < 5)
            awards.append({k.title, best, k.figure(value)});
    }
    return awards;
}

QStringList counterTexts(const PlayerStats &p)
{
    QStringList out;
    for (qint32 v :
         {p.rentIn, p.rentOut, p.purchases, p.buildings, p.auctionsWon, p.trades, p.prisonTurns})
        out << QString::number(v);
    return out;
}

QString worthList(const QList<qint32> &worth)
{
    QStringList parts;
    for (qint32 w : worth)
        parts << QString::number(w);
    return parts.join(QLatin1Char(','));
}

QStringList encodeStatsSection(const GameStats &stats, int playersCount)
{
    QStringList lines{kStatsSection};
    for (int id = 1; id <= std::min(playersCount, kMaxPlayers); ++id) {
        const PlayerStats &p = stats.of(id);
        QStringList fields{QString()};
        fields << QString::number(id) << counterTexts(p) << QString::number(p.bestTrade)
               << worthList(p.worth) << QString();
        lines << fields.join(QLatin1Char('|'));
    }
    return lines;
}

std::optional<GameStats> parseStatsSection(const QStringList &lines, int playersCount)
{
    const qsizetype head = lines.indexOf(kStatsSection);
    if (head < 0 || playersCount < 1 || playersCount > kMaxPlayers ||
        head + playersCount >= lines.size())
        return std::nullopt;
    GameStats stats;
    for (int id = 1; id <= playersCount; ++id) {
        const QStringList f = lines[head + id].split(QLatin1Char('|'));
        // Empty text before the first bar and after the last one.
        if (f.size() != 12 || !f.first().isEmpty() || !f.last().isEmpty())
            return std::nullopt;
        qint32 v[9];
        for (int i = 0; i < 9; ++i) {
            const auto n = parseDecimal(f[i + 1]);
            if (!n || (i > 0 && i < 8 && *n < 0))
                return std::nullopt;
            v[i] = *n;
        }
        if (v[0] != id)
            return std::nullopt;
        PlayerStats &p = stats.of(id);
        p.rentIn = v[1];
        p.rentOut = v[2];
        p.purchases = v[3];
        p.buildings = v[4];
        p.auctionsWon = v[5];
        p.trades = v[6];
        p.prisonTurns = v[7];
        p.bestTrade = v[8];
        const QStringList worth = f[10].split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (worth.size() > kMaxRounds)
            return std::nullopt;
        for (const QString &w : worth) {
            const auto n = parseDecimal(w);
            if (!n)
                return std::nullopt;
            p.worth << *n;
        }
    }
    return stats;
}

} // namespace estatica
