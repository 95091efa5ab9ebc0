// The statistics of a game: every player's worth at the end of each round and
// his counters (rent, purchases, buildings, auctions, trades, prison turns),
// the final ranking and the awards of the results screen, and their section
// of the saved-game file.
#pragma once

#include "gamestate.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace estatica {

struct PlayerStats {
    qint32 rentIn = 0;
    qint32 rentOut = 0;
    qint32 purchases = 0;
    qint32 buildings = 0;
    qint32 auctionsWon = 0;
    qint32 trades = 0;
    qint32 prisonTurns = 0;
    // The best gain of one trade: the price of what came in less what went out, money included.
    qint32 bestTrade = 0;
    // Worth at the start (index 0) and at the end of every round since.
    QList<qint32> worth;
    bool operator==(const PlayerStats &) const = default;
};

struct GameStats {
    std::array<PlayerStats, kMaxPlayers> players{}; // index id-1
    PlayerStats &of(int id) { return players[static_cast<size_t>(id - 1)]; }
    const PlayerStats &of(int id) const { return players[static_cast<size_t>(id - 1)]; }
    bool operator==(const GameStats &) const = default;
};

// Cash, plus the price of every position held (half of it while mortgaged), plus the price
// of its buildings.
qint32 playerWorth(const GameState &state, int id);
// Appends every player's worth as the end of a round.
void recordWorth(GameStats &stats, const GameState &state);
// The trade gain of side `a` (positive: a got more than he gave); `aGave` and `bGave` are
// positions (-1 a prison card, counted at 50), `money` what a paid b.
qint32 tradeGain(const GameState &state, const QList<int> &aGave, const QList<int> &bGave,
                 qint32 money);

// Players 1..PlayersCount best first: those still in the game, then the others, each by
// their last worth (a tie: the lower id first).
QList<int> finalRanking(const GameStats &stats, const GameState &state);

struct Award {
    QString title;  // "Главный рантье"
    int id = 0;     // the player
    QString figure; // "2 340$ ренты"
    bool operator==(const Award &) const = default;
};
// Up to five awards, each to the player with the highest figure of its kind (a tie: the
// lower id); an award nobody earned (a figure of 0) is left out.
QList<Award> chooseAwards(const GameStats &stats, int playersCount);
// 2340 -> "2 340".
QString groupedNumber(qint64 n);

// rentIn, rentOut, purchases, buildings, auctionsWon, trades, prisonTurns as texts, in that
// order (the saved section and the results message list them so).
QStringList counterTexts(const PlayerStats &p);
// Worths joined by "," (the chart's series in the saved section and the results message).
QString worthList(const QList<qint32> &worth);

// The section after the positions of a saved game: its header line, then one line per
// player,
// `|id|rentIn|rentOut|purchases|buildings|auctionsWon|trades|prisonTurns|bestTrade|w0,w1,..|`.
inline const QString kStatsSection = QStringLiteral("[GameStatistics]");
QStringList encodeStatsSection(const GameStats &stats, int playersCount);
// Finds the section among the lines after the positions; nullopt when there is none or it
// is malformed (the game then counts from the loaded state on).
std::optional<GameStats> parseStatsSection(const QStringList &lines, int playersCount);

} // namespace estatica
