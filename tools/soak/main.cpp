// The soak run: many games of automated players against the real table (in
// this process, time scale 0, real sockets on loopback) with dropped
// connections, silent controllers and seats claimed back. Prints one line per
// game and a summary: games finished, invariant breaks, errors, and the
// resident memory after the first and the last game and its peak.
//
//   estatica-soak --games 1000 --seed 1 --data data
#include "soakgame.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>

#include <algorithm>
#include <cstdio>

using namespace estatica::soak;

namespace {

constexpr qsizetype kTranscriptTail = 40; // orders of each bot shown for a game that broke

// Each line is flushed at once, so a redirected log already holds the games played so far if a
// later one hangs or crashes. fputs takes the text as it stands, so a percent sign inside an error
// message is not read as a format.
void print(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    // playGame runs event loops, timers and sockets, which need the application object, so it must
    // exist before the first game and outlive the last one.
    QCoreApplication app(argc, argv);
    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral("Soak run of the Estatica table."));
    args.addHelpOption();
    args.addOptions({
        {QStringLiteral("games"), QStringLiteral("Games to play."), QStringLiteral("N"),
         QStringLiteral("10")},
        {QStringLiteral("seed"), QStringLiteral("Seed of the first game; each next one adds 1."),
         QStringLiteral("N"), QStringLiteral("1")},
        {QStringLiteral("players"), QStringLiteral("Bots per game, 2..6; 0 = 2..6 by the seed."),
         QStringLiteral("N"), QStringLiteral("0")},
        {QStringLiteral("max-turns"),
         QStringLiteral("A bot gives up after at most this many turns."), QStringLiteral("N"),
         QStringLiteral("150")},
        {QStringLiteral("chaos-ms"),
         QStringLiteral("Each bot meets trouble about this often, in ms (0 = never)."),
         QStringLiteral("N"), QStringLiteral("500")},
        {QStringLiteral("save-ms"),
         QStringLiteral("A bot saves and reloads the game about this often, in ms (0 = never)."),
         QStringLiteral("N"), QStringLiteral("800")},
        {QStringLiteral("trade-chance"),
         QStringLiteral("Percent of a bot's turns that end with a trade proposal."),
         QStringLiteral("N"), QStringLiteral("10")},
        {QStringLiteral("menu-chance"),
         QStringLiteral("Percent of a bot's turns that end in the game menu (save, delete, load)."),
         QStringLiteral("N"), QStringLiteral("3")},
        {QStringLiteral("timeout-ms"), QStringLiteral("Wall time for one game."),
         QStringLiteral("N"), QStringLiteral("120000")},
        {QStringLiteral("time-scale"),
         QStringLiteral("The table's time scale (0 = every wait instant)."), QStringLiteral("X"),
         QStringLiteral("0")},
        {QStringLiteral("data"), QStringLiteral("Data directory (board file, Music/)."),
         QStringLiteral("DIR"), QStringLiteral("data")},
        {QStringLiteral("levels"),
         QStringLiteral("The bots' levels by seat, e.g. strong,easy (easy, medium, strong; the "
                        "list repeats)."),
         QStringLiteral("LIST"), QString()},
        {QStringLiteral("alternate-levels"),
         QStringLiteral("Every second game seats the levels in reverse order.")},
        {QStringLiteral("game-rounds"),
         QStringLiteral("The game ends after N rounds; the richest wins (0 = no limit)."),
         QStringLiteral("N"), QStringLiteral("0")},
    });
    // process() ends the program itself for --help or an unknown option. Values stay text until
    // they are used; a number that does not parse becomes 0 at its toInt() or toULongLong().
    args.process(app);

    const int games = args.value(QStringLiteral("games")).toInt();
    // SkipEmptyParts matters for the default: without it an empty --levels would split into one
    // empty word and be looked up as a level. With it the list stays empty, and playGame then sets
    // no level on the bots. "strong,,easy" gives two levels.
    QList<estatica::BotLevel> levels;
    for (const QString &word :
         args.value(QStringLiteral("levels")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto level = estatica::parseBotLevel(word.trimmed());
        // A word that names no level stops the run before the first game with exit code 2, which a
        // calling script can tell from the 1 of a run that was played and failed.
        if (!level) {
            std::fprintf(stderr, "estatica-soak: --levels: unknown level %s\n", qPrintable(word));
            return 2;
        }
        levels << *level;
    }
    QMap<estatica::BotLevel, int> winsByLevel;
    const quint64 seed = args.value(QStringLiteral("seed")).toULongLong();
    int finished = 0, broken = 0, errors = 0, turns = 0, drops = 0, silences = 0, reconnects = 0,
        stalls = 0, saves = 0, savesRefused = 0, menuUses = 0, trades = 0, agreed = 0, sales = 0;
    // Both memory figures are taken after a game, not before the first, so whatever the libraries
    // load or cache once during that game is in the base. The difference between them is what the
    // later games added.
    qint64 checks = 0, firstKiB = 0, lastKiB = 0;
    QElapsedTimer wall;
    wall.start();
    for (int g = 0; g < games; ++g) {
        GameOptions o;
        o.seed = seed + static_cast<quint64>(g);
        const int players = args.value(QStringLiteral("players")).toInt();
        // The remainder by 5 spreads consecutive seeds over every table size: seed 1 gives 3
        // players, seed 4 gives 6, seed 5 gives 2. The size depends on the seed alone, so one game
        // can be played again by passing its printed seed with --games 1.
        o.players = players > 0 ? players : 2 + static_cast<int>(o.seed % 5);
        o.maxTurns = args.value(QStringLiteral("max-turns")).toInt();
        o.chaosEveryMs = args.value(QStringLiteral("chaos-ms")).toInt();
        o.saveEveryMs = args.value(QStringLiteral("save-ms")).toInt();
        o.timeoutMs = args.value(QStringLiteral("timeout-ms")).toInt();
        o.timeScale = args.value(QStringLiteral("time-scale"));
        o.tradeChance = args.value(QStringLiteral("trade-chance")).toInt();
        o.menuChance = args.value(QStringLiteral("menu-chance")).toInt();
        o.dataDir = args.value(QStringLiteral("data"));
        o.levels = levels;
        // g counts from 0, so the second, fourth and later even games are reversed. Only the copy
        // in o is turned round. With strong,easy and three bots the seats are strong, easy, strong
        // in one game and easy, strong, easy in the next, which evens out any gain from sitting
        // first.
        if (args.isSet(QStringLiteral("alternate-levels")) && g % 2 == 1)
            std::reverse(o.levels.begin(), o.levels.end());
        o.gameRounds = args.value(QStringLiteral("game-rounds")).toInt();
        const GameResult r = playGame(o);
        // Player ids start at 1, so a winner of 0 means that nobody was named and no level gets
        // the win.
        if (r.finished && r.winner > 0)
            ++winsByLevel[r.winnerLevel];
        // These three counts overlap: a finished game may also have broken an invariant or carry
        // an error, for example when a save was refused. They need not add up to the number of
        // games.
        finished += r.finished ? 1 : 0;
        broken += r.broken.isEmpty() ? 0 : 1;
        errors += r.error.isEmpty() ? 0 : 1;
        turns += r.turns;
        drops += r.drops;
        silences += r.silences;
        reconnects += r.reconnects;
        stalls += r.stalls;
        saves += r.saves;
        savesRefused += r.savesRefused;
        menuUses += r.botSaves + r.botDeletes + r.botLoads;
        trades += r.trades;
        agreed += r.tradesAgreed;
        sales += r.sales;
        checks += r.checks;
        // Read once playGame has returned, when its table and bots are already destroyed, so the
        // figure shows what a game leaves behind rather than what it needs while running.
        lastKiB = residentKiB();
        if (g == 0)
            firstKiB = lastKiB;
        // Each arg() fills the lowest-numbered marker still left, so the calls must follow the
        // numbers, not the places in the text. Error and BROKEN are the 14th and 15th calls but
        // stand last in the line, and they are empty strings for a game without trouble. A new
        // field needs the next number and a call at the matching place.
        print(QStringLiteral(
                  "game %1 seed %2 players %3: %4, winner %5, turns %6, drops %7, "
                  "silences %8, reconnects %9, stalls %10, saves %11, checks %12, rss %13 KiB, "
                  "bot menu saves/deletes/loads %16/%17/%18, trades %19 (%20 agreed), sales "
                  "%21%14%15")
                  .arg(g + 1)
                  .arg(o.seed)
                  .arg(o.players)
                  .arg(r.finished ? QStringLiteral("finished") : QStringLiteral("NOT finished"))
                  .arg(levels.isEmpty() ? QString::number(r.winner)
                                        : QStringLiteral("%1 (%2)").arg(r.winner).arg(
                                              estatica::botLevelKey(r.winnerLevel)))
                  .arg(r.turns)
                  .arg(r.drops)
                  .arg(r.silences)
                  .arg(r.reconnects)
                  .arg(r.stalls)
                  .arg(r.saves)
                  .arg(r.checks)
                  .arg(lastKiB)
                  .arg(r.error.isEmpty() ? QString() : QStringLiteral(", error: ") + r.error)
                  .arg(r.broken.isEmpty() ? QString()
                                          : QStringLiteral(", BROKEN: ") + r.broken.join(" | "))
                  .arg(r.botSaves)
                  .arg(r.botDeletes)
                  .arg(r.botLoads)
                  .arg(r.trades)
                  .arg(r.tradesAgreed)
                  .arg(r.sales));
        if (!r.broken.isEmpty()) {
            // What it takes to see why: where the check first failed, the driver's chaos and
            // the last orders of every bot.
            print(
                QStringLiteral("  first failed at check %1 of %2").arg(r.firstBreak).arg(r.checks));
            for (const QString &event : r.events)
                print(QStringLiteral("  ") + event);
            for (qsizetype b = 0; b < r.transcripts.size(); ++b) {
                // The transcript is searched in full here because the order that upset a position
                // may lie far before the tail printed below. The printed index k counts from 0 in
                // this bot's own list, so indexes of different bots do not give a common order.
                const QStringList &sent = r.transcripts[b];
                // Every order about a position the check named, with its place in the transcript.
                for (qsizetype k = 0; k < sent.size(); ++k) {
                    // An order is kept as title=value, and only the first equals sign separates
                    // them. The position is the first field of the value: "X=12|3" gives the value
                    // "12|3" and pos 12.
                    const QString value = sent[k].section(QLatin1Char('='), 1);
                    const int pos = value.section(QLatin1Char('|'), 0, 0).toInt();
                    // The values of these three orders do not begin with a position, so their
                    // first number could match a broken position by chance and clutter the report.
                    const bool positional = !sent[k].startsWith(QLatin1String("Stavka")) &&
                                            !sent[k].startsWith(QLatin1String("OplataDolga")) &&
                                            !sent[k].startsWith(QLatin1String("ObmenQuestion"));
                    if (positional && !value.isEmpty() && r.brokenPositions.contains(pos))
                        print(
                            QStringLiteral("  bot %1 order %2: %3").arg(b + 1).arg(k).arg(sent[k]));
                }
                print(QStringLiteral("  bot %1 sent %2, the last:").arg(b + 1).arg(sent.size()));
                // The lower bound keeps a short transcript from starting at a negative index: 100
                // orders print from index 60, 25 orders from 0. The order is copied before
                // replace(), since the list is const, and its line breaks become slashes so that
                // it fills one line.
                for (qsizetype k = std::max<qsizetype>(0, sent.size() - kTranscriptTail);
                     k < sent.size(); ++k)
                    print(QStringLiteral("    ") +
                          QString(sent[k]).replace(QStringLiteral("\r\n"), QStringLiteral("/")));
            }
        }
    }
    print(QStringLiteral("soak: %1 games, %2 finished, %3 with invariant breaks, %4 errors; "
                         "%5 turns, %6 drops, %7 silences, %8 reconnects, %9 stalls, %10 saves and "
                         "loads, %11 checks; rss after the first game %12 KiB, after the last %13 "
                         "KiB, peak %14 KiB; %15 s; bot menu uses %16, trades %17 (%18 agreed), "
                         "buildings sold for debts %19, saves refused %20")
              .arg(games)
              .arg(finished)
              .arg(broken)
              .arg(errors)
              .arg(turns)
              .arg(drops)
              .arg(silences)
              .arg(reconnects)
              .arg(stalls)
              .arg(saves)
              .arg(checks)
              .arg(firstKiB)
              .arg(lastKiB)
              .arg(peakResidentKiB())
              .arg(wall.elapsed() / 1000)
              .arg(menuUses)
              .arg(trades)
              .arg(agreed)
              .arg(sales)
              .arg(savesRefused));
    if (!levels.isEmpty()) {
        QStringList wins;
        // Walking the fixed list of levels instead of the option names each level once, even if
        // --levels repeats it. A level that was seated but never won prints 0, the default that
        // value() returns.
        for (estatica::BotLevel level : estatica::kBotLevels)
            if (levels.contains(level))
                wins << QStringLiteral("%1 %2")
                            .arg(estatica::botLevelKey(level))
                            .arg(winsByLevel.value(level));
        print(QStringLiteral("soak wins by level: ") + wins.join(QStringLiteral(", ")));
    }
    // The exit code is 0 only if each game finished, no invariant broke and no game reported an
    // error. With --games 0 nothing is played and the result is 0 as well.
    return finished == games && broken == 0 && errors == 0 ? 0 : 1;
}
