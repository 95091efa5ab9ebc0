/*
 * Plays one whole game inside this process: a real table listening on a loopback port, and bots
 * that reach it over sockets like any other controller. A scratch copy of the data folder is made
 * first, then the table is started, the bots are seated one after another, and an event loop runs
 * while a timer stirs up trouble, brings lost bots back and decides when the game is over. The
 * table's state is read directly, on the same thread, to check its consistency whenever its
 * dispatcher falls idle. All of this is gathered in one GameResult, which also carries any failure
 * as text. Small helpers read the process memory and write a heard message as a single line.
 */
#include "soakgame.h"

#include "bot.h"
#include "dealingsengine.h"
#include "gamestate.h"
#include "rulesengine.h"
#include "session.h"
#include "settings.h"
#include "table.h"
#include "tablelink.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <random>
#include <vector>

namespace estatica::soak {

namespace {

// The table gets both passwords as arguments and each bot gets them in its options. The two sides
// must agree, or no bot can join.
const QString kGamePass = QStringLiteral("3141");
const QString kPeerPass = QStringLiteral("2718");
constexpr int kHeartbeatMs = 50; // a silent controller is gone after about 0.3 s
// The random draws in the timer below divide by this tick, so changing it keeps the average rate
// of trouble and saves but changes how finely they are spread.
constexpr int kChaosTickMs = 20;
constexpr int kMaxBroken = 10;

// Reads one field of the Linux process status: from "VmRSS:   1234 kB" the part after the name is
// trimmed and its first word, 1234, is returned. Where the file or the field does not exist the
// answer is 0, so the caller must take 0 as unknown.
qint64 statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// A task that runs on its own; the flag says when it is done.
QCoro::Task<> flagged(QCoro::Task<bool> task, std::shared_ptr<int> result)
{
    // The coroutine holds its own reference to the flag, so the write is valid even if the reader
    // has let go of it. Until then the flag keeps the value the caller put in, -1 for "still
    // running".
    const bool ok = co_await std::move(task);
    *result = ok ? 1 : 0;
}

} // namespace

qint64 residentKiB()
{
    return statusKiB("VmRSS:");
}

// The peak belongs to the whole process since its start, not to one game, so it never falls
// between games.
qint64 peakResidentKiB()
{
    return statusKiB("VmHWM:");
}

// Gives one line for one message: title, a tab, then "s:" and the escaped text or "b:" and the
// bytes in hex. Bytes 01 ff give "b:01ff". A tab inside a title or value is itself escaped, so the
// only real tab is the separator.
QString escapedMessage(const QString &title, const QString &value, const QByteArray &bytes,
                       bool isStream)
{
    const auto escaped = [](const QString &text) {
        QString out;
        for (const QChar c : text) {
            // The backslash is doubled so that the escaping can be undone: a carriage return
            // becomes \x0d, while the same four characters typed as text become \\x0d.
            if (c == QLatin1Char('\\'))
                out += QLatin1String("\\\\");
            else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                out += c;
        }
        return out;
    };
    return escaped(title) + QLatin1Char('\t') +
           (isStream ? QStringLiteral("b:") + QString::fromLatin1(bytes.toHex())
                     : QStringLiteral("s:") + escaped(value));
}

// Everything that depends on wall time is switched off here: trouble, timed saves, menu visits and
// stalls. Trades are proposed often, so that the record covers them too. playGame reads a zero
// table or bot seed as "not given" and falls back to seed, which is 11 here.
GameOptions replayOptions(const QString &dataDir, quint64 botSeed)
{
    GameOptions o;
    o.seed = 11;
    o.players = 2;
    o.maxTurns = 60;
    o.chaosEveryMs = 0;
    o.saveEveryMs = 0;
    o.menuChance = 0;
    o.tradeChance = 40;
    o.stallMs = 0;
    o.tableSeed = 77;
    o.botSeed = botSeed;
    o.dice = QStringLiteral("3,4 1,1 2,5 6,6 6,5 4,2 1,3 5,5 2,3 6,4");
    o.timeoutMs = 40000;
    o.dataDir = dataDir;
    return o;
}

GameResult playGame(const GameOptions &options)
{
    GameResult result;
    // The game runs on a scratch copy, so its saves never touch the caller's data folder. The
    // directory is declared before the table, so it is removed only after the table has been
    // destroyed.
    QTemporaryDir dir;
    if (!dir.isValid() ||
        !QFile::copy(QDir(options.dataDir).filePath(QStringLiteral("Nedvijimost.txt")),
                     dir.filePath(QStringLiteral("Nedvijimost.txt"))) ||
        !QDir(dir.path()).mkpath(QStringLiteral("Music")) ||
        !QDir(dir.path()).mkpath(QStringLiteral("Saves")) ||
        !QFile::copy(QDir(options.dataDir).filePath(QStringLiteral("Music/Start.mp3")),
                     dir.filePath(QStringLiteral("Music/Start.mp3")))) {
        result.error = QStringLiteral("cannot prepare the data directory from ") + options.dataDir;
        return result;
    }
    // Port 0 lets the system choose a free port, so several runs can go on at once; the number is
    // asked from the table after it has started. The table is set up through the same argument
    // parser as a command line, so the list begins with a program name.
    QStringList arguments{
        QStringLiteral("estatica"), QStringLiteral("--headless"), QStringLiteral("--time-scale"),
        options.timeScale, QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
        QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--heartbeat-ms"),
        QString::number(kHeartbeatMs), QStringLiteral("--seed"),
        QString::number(options.tableSeed ? options.tableSeed : options.seed),
        QStringLiteral("--game-password"), kGamePass, QStringLiteral("--connect-password"),
        kPeerPass,
        // The bots' own reconnections are what the trouble tests: no
        // stand-in takes a dropped bot's seat.
        QStringLiteral("--stand-in-seconds"), QStringLiteral("0")};
    if (!options.dice.isEmpty())
        arguments << QStringLiteral("--dice") << options.dice;
    if (options.gameRounds > 0)
        arguments << QStringLiteral("--game-rounds") << QString::number(options.gameRounds);
    const auto parsed = parseSettings(arguments);
    if (!std::holds_alternative<Settings>(parsed)) {
        result.error = std::get<SettingsExit>(parsed).text;
        return result;
    }
    Table table(std::get<Settings>(parsed), dir.path());
    if (const auto error = table.start()) {
        result.error = *error;
        return result;
    }
    GameState &state = table.state();
    // The winner as the table named him: a load the bots asked for just before may come
    // after the game is over and start the saved game again.
    const auto noteWinner = [&] {
        // The winner is kept when a load clears GameOver again, since nothing resets it. The loop
        // does not stop at the first player still in the game: if several are left, the highest id
        // stays, and the message about the end by rounds corrects it after the game.
        if (!state.GameOver)
            return;
        for (int id = 1; id <= state.PlayersCount; ++id)
            if (state.player(id).inGame)
                result.winner = id;
    };
    const auto check = [&] {
        noteWinner();
        ++result.checks;
        const QStringList broken = checkConsistency(state);
        // Checks are numbered from 1, so a firstBreak of 0 means that none has failed. Positions
        // are recorded only at this first failure, because later ones may be mere consequences. A
        // line such as "position 12: ..." gives 12.
        if (!broken.isEmpty() && result.firstBreak == 0) {
            result.firstBreak = result.checks;
            // Who holds the positions named, and how, when the check first fails.
            const QRegularExpression named(QStringLiteral("position (\\d+):"));
            for (const QString &line : broken) {
                const QRegularExpressionMatch m = named.match(line);
                if (!m.hasMatch() || !GameState::validPosition(m.captured(1).toInt()))
                    continue;
                const int pos = m.captured(1).toInt();
                const TNedv &n = state.pos(pos);
                result.brokenPositions << pos;
                result.events << QStringLiteral(
                                     "check %1: position %2 owner %3 level %4 mortgaged %5")
                                     .arg(result.checks)
                                     .arg(pos)
                                     .arg(n.SobstvennikId)
                                     .arg(n.TekLevel)
                                     .arg(n.InZalog);
            }
        }
        // One entry holds all the complaints of one check. The cap matters because a broken state
        // usually stays broken and would add the same text at each later check.
        if (!broken.isEmpty() && result.broken.size() < kMaxBroken)
            result.broken << broken.join(QStringLiteral("; "));
    };
    QObject::connect(&table.tableLink().dispatcher(), &Dispatcher::becameIdle, &table, check);

    const quint64 botSeed = options.botSeed ? options.botSeed : options.seed;
    // One generator serves the give-up turns, the saves and the trouble. The timer draws from it
    // as long as saves or trouble are on, so the same seed then repeats the table's dice but not
    // the exact moments of the trouble.
    std::mt19937_64 random(botSeed);
    const auto rand = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    QUrl base;
    base.setScheme(QStringLiteral("ws"));
    base.setHost(QStringLiteral("127.0.0.1"));
    base.setPort(table.tableLink().port());
    std::vector<std::unique_ptr<Bot>> bots;
    const int players = std::clamp(options.players, 2, kMaxPlayers);
    for (int i = 0; i < players; ++i) {
        Bot::Options o;
        o.name = QStringLiteral("Бот %1").arg(i + 1);
        o.icon = i + 1;
        // The factor keeps the bots of neighbouring games apart: seed 1 gives 1000, 1001 and so
        // on, seed 2 starts at 2000.
        o.seed = botSeed * 1000 + static_cast<quint64>(i);
        o.gamePassword = kGamePass;
        o.connectPassword = kPeerPass;
        o.stallMs = options.stallMs;
        o.tradeChance = options.tradeChance;
        // Every menu choice but a new game, which would end the game without a winner.
        o.menuChance = options.menuChance;
        o.menuLoads = true;
        // Each bot draws its own limit, so they leave the game at different times. The inner max
        // keeps the range valid: a maxTurns of 3 gives 5 to 5. Zero means that the bot gets no
        // limit.
        o.giveUpAfterTurns = options.maxTurns > 0 ? rand(5, std::max(5, options.maxTurns)) : 0;
        if (!options.levels.isEmpty())
            o.level = options.levels[i % options.levels.size()];
        // The bots live on the heap because the connections and the seating coroutine keep
        // pointers to them, which must survive the growth of the vector. The list for seat i is
        // appended before its handler can write to it, and the handler is connected before the bot
        // joins, so the first messages are recorded too.
        bots.push_back(std::make_unique<Bot>(base, o));
        result.heard.append(QStringList());
        QObject::connect(bots.back().get(), &Bot::heard, bots.back().get(),
                         [&result, i](const TestController::Message &m) {
                             result.heard[i]
                                 << escapedMessage(m.title, m.value, m.bytes, m.isStream);
                         });
    }

    // The winner of a game that ended on its rounds: the richest, who may not be the last.
    int richest = 0;
    QObject::connect(bots.front().get(), &Bot::heard, bots.front().get(),
                     [&richest](const TestController::Message &m) {
                         if (m.title == QLatin1String("HouseGameOver"))
                             richest = m.value.toInt();
                     });

    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    // Seats, one after another.
    auto joined = std::make_shared<int>(-1);
    // The lambda captures nothing and takes what it needs as parameters, because the closure is
    // gone after this statement while the coroutine goes on; parameters are copied into its frame.
    // The flag is -1 while seating, 1 when all sit and 0 as soon as one join fails.
    auto seating = [](std::vector<std::unique_ptr<Bot>> *bots,
                      std::shared_ptr<int> joined) -> QCoro::Task<> {
        for (auto &bot : *bots)
            if (!co_await bot->join()) {
                *joined = 0;
                co_return;
            }
        *joined = 1;
    }(&bots, joined);

    // Bots that lost their connection come back after a moment.
    std::vector<std::shared_ptr<int>> returning(bots.size());
    // These lists run parallel to bots. A returnAt of -1 means that no moment has been chosen yet,
    // and returns owns the reconnection while it runs, so it may be cleared only after the flag in
    // returning has settled.
    std::vector<qint64> returnAt(bots.size(), -1);
    std::vector<std::unique_ptr<QCoro::Task<>>> returns(bots.size());
    std::vector<qint64> calmUntil(bots.size(), 0);
    qint64 gameOverSince = -1;

    QTimer chaos;
    chaos.setInterval(kChaosTickMs);
    // Each tick first looks for a reason to stop (failed seating, timeout, end of the game) and
    // only then makes trouble, so nothing is dropped or saved once the game is over.
    QObject::connect(&chaos, &QTimer::timeout, &loop, [&] {
        if (*joined == 0) {
            result.error = QStringLiteral("a bot could not join");
            loop.quit();
            return;
        }
        if (clock.elapsed() > options.timeoutMs) {
            const int cur = state.CurrentPlayer.id;
            result.error = QStringLiteral("timed out after %1 ms (turn of player %2")
                               .arg(options.timeoutMs)
                               .arg(cur);
            // The id is checked before it is used as an index, since there may be no current
            // player yet. Player n is taken to be bots[n - 1], which relies on the bots having
            // been seated one after another.
            if (state.registeredId(cur) && cur <= int(bots.size())) {
                Bot &bot = *bots[size_t(cur - 1)];
                const TPlayer &p = state.player(cur);
                result.error +=
                    QStringLiteral(": bot %1 %10, connected %2 bankrupt %3, table inGame "
                                   "%4 Error %5 moving %6 auction %7 trade %8|%9; "
                                   "last heard:")
                        .arg(bot.id())
                        .arg(bot.connected())
                        .arg(bot.bankrupt())
                        .arg(p.inGame)
                        .arg(p.Error)
                        .arg(state.TokenMoving)
                        .arg(state.PlayerAuktion)
                        .arg(state.PlayerObmen1)
                        .arg(state.PlayerObmen2)
                        .arg(bot.debugState());
                const auto &heard = bot.controller().messages();
                QStringList last;
                // Walks backwards to find the last 40 messages apart from "tuk", which would crowd
                // out the rest, and prepends each so that they read in the order heard. Values are
                // cut to 24 characters.
                for (qsizetype k = heard.size() - 1; k >= 0 && last.size() < 40; --k)
                    if (heard[k].title != QLatin1String("tuk"))
                        last.prepend(heard[k].title + QLatin1Char('=') +
                                     QString(heard[k].value)
                                         .replace(QStringLiteral("\r\n"), QStringLiteral("/"))
                                         .left(24));
                result.error += QLatin1Char(' ') + last.join(QLatin1Char(' '));
            }
            // Where the table stands: every player's flags, the menu, the dealings.
            result.error += QStringLiteral("; table:");
            for (int k = 1; k <= state.PlayersCount; ++k) {
                const TPlayer &p = state.player(k);
                result.error += QStringLiteral(" p%1 inGame %2 inTurn %3 brosok %4 Error %5 "
                                               "money %6 inObmen %7 inAuktion %8;")
                                    .arg(k)
                                    .arg(p.inGame)
                                    .arg(p.inTurn)
                                    .arg(p.brosok)
                                    .arg(p.Error)
                                    .arg(p.Money)
                                    .arg(p.inObmen)
                                    .arg(p.inAuktion);
            }
            result.error += QStringLiteral(" menu %1 auctionOpen %2 tradeOpen %3 lot %4")
                                .arg(table.session().menuShown())
                                .arg(table.dealings().auctionOpen())
                                .arg(table.dealings().tradeOpen())
                                .arg(state.LotAuktion);
            result.error +=
                QStringLiteral(" turnMayEnd %1 utilityThrowDue %2 double %3 position %4")
                    .arg(table.rules().turnMayEnd())
                    .arg(table.rules().utilityThrowDue(state.CurrentPlayer.id))
                    .arg(state.PlayerDouble)
                    .arg(state.CurrentPlayer.Position);
            result.error += QLatin1Char(')');
            loop.quit();
            return;
        }
        noteWinner();
        if (state.GameOver && gameOverSince < 0)
            gameOverSince = clock.elapsed();
        const bool anyFinished =
            std::any_of(bots.begin(), bots.end(), [](const auto &b) { return b->gameOver(); });
        // Normally a bot that has heard the end stops the loop. If none hears it, for example
        // because its connection was down, the table's own flag ends the game 2 seconds after it
        // was first seen.
        if (anyFinished || (gameOverSince >= 0 && clock.elapsed() - gameOverSince > 2000)) {
            result.finished = true;
            loop.quit();
            return;
        }
        if (*joined != 1 || !state.StatusGameStart || state.GameOver)
            return;
        // The first save comes as soon as the game runs, so that even a short game has one.
        if (options.saveEveryMs > 0 &&
            (rand(1, options.saveEveryMs) <= kChaosTickMs || result.saves == 0)) {
            // A draw from 1 to saveEveryMs hits the tick's 20 ms share: with 800 that is 20 in
            // 800, once in 40 ticks, so about every 800 ms. If the chosen bot is away or out,
            // nothing is counted and a later tick tries again.
            Bot &bot = *bots[size_t(rand(0, int(bots.size()) - 1))];
            if (bot.connected() && !bot.bankrupt() && !bot.gameOver()) {
                ++result.saves;
                result.events << QStringLiteral("check %1: save and load by bot %2")
                                     .arg(result.checks)
                                     .arg(bot.id());
                // The count was raised just before, so the names go soak1, soak2, soak0 and round
                // again; from the fourth save on, an existing save is written over.
                bot.saveAndLoad(QStringLiteral("soak%1").arg(result.saves % 3));
            }
        }
        for (size_t i = 0; i < bots.size(); ++i) {
            Bot &bot = *bots[i];
            // A bot that gave up while its connection went may not have been heard: it
            // comes back too while the table still counts it in the game.
            const bool inGame = state.registeredId(bot.id()) && state.player(bot.id()).inGame;
            if (bot.gameOver() || (bot.bankrupt() && (bot.connected() || !inGame)))
                continue;
            // The reconnection has ended, well or not. Clearing returnAt lets a failed one be
            // tried again: the bot is still unconnected, so the code below picks a new moment.
            if (returning[i] && *returning[i] >= 0) {
                if (*returning[i] == 1)
                    ++result.reconnects;
                calmUntil[i] = clock.elapsed() + 500;
                returning[i].reset();
                returns[i].reset();
                returnAt[i] = -1;
            }
            if (returning[i])
                continue; // claiming
            if (!bot.connected()) {
                if (returnAt[i] < 0)
                    returnAt[i] = clock.elapsed() + rand(20, 300);
                if (clock.elapsed() >= returnAt[i]) {
                    // A bot that had been made silent must speak again before it returns, or the
                    // heartbeat would give it up once more.
                    bot.setSilent(false);
                    returning[i] = std::make_shared<int>(-1);
                    returns[i] =
                        std::make_unique<QCoro::Task<>>(flagged(bot.reconnect(), returning[i]));
                }
                continue;
            }
            if (bot.bankrupt())
                continue;
            // Back for a moment at least before the next trouble.
            if (clock.elapsed() < calmUntil[i] || options.chaosEveryMs <= 0 ||
                rand(1, options.chaosEveryMs) > kChaosTickMs)
                continue;
            // The pause keeps a second trouble from hitting before the first has taken effect; a
            // silent bot still counts as connected for some 0.3 s. It starts anew when the bot is
            // back. With chaosEveryMs at 500 the draw above hits once in 25 ticks.
            calmUntil[i] = clock.elapsed() + 500;
            if (rand(0, 1) == 0) {
                ++result.drops;
                result.events
                    << QStringLiteral("check %1: bot %2 drops").arg(result.checks).arg(bot.id());
                bot.drop();
            } else {
                ++result.silences;
                result.events << QStringLiteral("check %1: bot %2 falls silent")
                                     .arg(result.checks)
                                     .arg(bot.id());
                bot.setSilent(true); // the heartbeat takes it for gone, the table closes it
            }
        }
    });
    chaos.start();
    loop.exec();
    // Stopped before the events are pumped below, so no new trouble or save starts while the table
    // settles.
    chaos.stop();

    // The table finishes what it was showing before it goes.
    QDeadlineTimer settle(200);
    while (!settle.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // One last check of the settled state, made even if the dispatcher did not fall idle again
    // after the loop ended.
    check();
    // Every save of the running game must be written: one that is not loses an evening.
    result.savesRefused = table.session().savesFailed();
    // An earlier error is kept, as it tells more about why the game stopped. A game that finished
    // can still get an error here.
    if (result.savesRefused > 0 && result.error.isEmpty())
        result.error = QStringLiteral("%1 saves of the running game refused (\"MessSave\" \"0\")")
                           .arg(result.savesRefused);
    for (const auto &bot : bots) {
        const Bot::Stats &s = bot->stats();
        result.turns += s.turns;
        result.stalls += s.stalls;
        result.botSaves += s.saves;
        result.botDeletes += s.deletes;
        result.botLoads += s.loads;
        result.trades += s.tradesProposed;
        result.tradesAgreed += s.tradesAccepted;
        result.sales += s.sales;
        result.transcripts << bot->transcript();
    }
    noteWinner();
    // Overrides the guess from the players left in the game, because a game that ends on its
    // rounds may leave several. This must come before the loop below, which looks up the level by
    // the winner's id.
    if (richest > 0)
        result.winner = richest;
    for (const auto &bot : bots)
        if (bot->id() == result.winner)
            result.winnerLevel = bot->options().level;
    // The bots go first, while the table still exists to notice their closed connections; the
    // table is destroyed only on return.
    bots.clear();
    // Let the table close what the bots left behind before it goes.
    QCoreApplication::processEvents();
    return result;
}

} // namespace estatica::soak
