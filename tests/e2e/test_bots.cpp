// Automated players against a headless table in this process over real
// sockets: whole games to the winner screen, the short soak with dropped and
// silenced controllers claiming their seats back, and the --bots seats
// playing beside a person's controller. Their choices and their picture of the
// board alone are tested in tests/controller.
#include "bot.h"
#include "botseats.h"
#include "coro.h"
#include "lobby.h"
#include "session.h"
#include "settings.h"
#include "soakgame.h"
#include "sockettable.h"
#include "table.h"
#include "tablelink.h"
#include "testcontroller.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace estatica;
using namespace estatica::test;

namespace {

QString dataDir()
{
    return QString::fromLocal8Bit(qgetenv("ESTATICA_DATA_DIR"));
}

struct SoakCase {
    const char *label;
    quint64 seed;
    int players;
    int maxTurns;
    int chaosEveryMs;
    int saveEveryMs;
};

class ShortSoak : public testing::TestWithParam<SoakCase> {};

TEST_P(ShortSoak, GamesEndWithTheStateWhole)
{
    const SoakCase &c = GetParam();
    soak::GameOptions o;
    o.seed = c.seed;
    o.players = c.players;
    o.maxTurns = c.maxTurns;
    o.chaosEveryMs = c.chaosEveryMs;
    o.saveEveryMs = c.saveEveryMs;
    o.timeoutMs = 40000;
    o.dataDir = dataDir();
    const soak::GameResult r = soak::playGame(o);
    // What the driver did last, to see why a game that went wrong went so.
    const auto lastEvents = [&r] {
        return r.events.mid(std::max<qsizetype>(0, r.events.size() - 30)).join("\n").toStdString();
    };
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString() << "\n" << lastEvents();
    EXPECT_TRUE(r.finished) << lastEvents();
    EXPECT_TRUE(r.broken.isEmpty()) << r.broken.join("\n").toStdString();
    EXPECT_GE(r.winner, 1);
    EXPECT_GE(r.turns, c.players) << "every bot had a turn";
    EXPECT_GT(r.checks, r.turns) << "the state was checked after the table's work";
    if (c.chaosEveryMs > 0) {
        EXPECT_GT(r.drops + r.silences, 0);
        EXPECT_GT(r.reconnects, 0) << "a bot that lost its connection claimed its seat back";
    }
    if (c.saveEveryMs > 0) {
        EXPECT_GT(r.saves, 0) << "the game was saved and loaded again while it ran";
    }
}

INSTANTIATE_TEST_SUITE_P(Bots, ShortSoak,
                         testing::Values(SoakCase{"two quiet", 5, 2, 30, 0, 0},
                                         SoakCase{"five quiet", 6, 5, 30, 0, 0},
                                         SoakCase{"three with trouble", 7, 3, 40, 100, 150},
                                         SoakCase{"six with trouble", 8, 6, 30, 150, 200}),
                         [](const auto &info) {
                             std::string name(info.param.label);
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// One seeded game against a table with scripted dice, played twice: the bots send the same,
// message for message; other seeds for the bots play another game on the same table.
TEST(Bots, ASeededGameReplays)
{
    soak::GameOptions o = soak::replayOptions(dataDir());
    const auto play = [&](quint64 botSeed) {
        o.botSeed = botSeed;
        const soak::GameResult r = soak::playGame(o);
        EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        EXPECT_TRUE(r.finished);
        EXPECT_TRUE(r.broken.isEmpty()) << r.broken.join("\n").toStdString();
        return r.transcripts;
    };
    const QList<QStringList> first = play(25);
    ASSERT_EQ(first.size(), 2);
    // These seeds make a game of every kind of move: the replay covers them all.
    const QString sent = first[0].join('\n') + '\n' + first[1].join('\n');
    for (const char *word :
         {"Brosok|", "BuyNedv=", "BuyHome|", "Auktion|", "Stavka|", "ObmenQuestion|", "ObmenPred|",
          "ObmenAtHandsYes|", "SellHome|", "InZalog|", "OplataDolga|", "Bankrot|"})
        EXPECT_TRUE(sent.contains(QLatin1String(word))) << word;
    const QList<QStringList> second = play(25);
    ASSERT_EQ(second.size(), 2);
    for (int k = 0; k < 2; ++k) {
        const QStringList &a = first[k];
        const QStringList &b = second[k];
        qsizetype same = 0;
        while (same < a.size() && same < b.size() && a[same] == b[same])
            ++same;
        EXPECT_EQ(a, b) << "bot " << k + 1 << " went another way after " << same
                        << " messages: " << a.value(same).toStdString() << " / "
                        << b.value(same).toStdString();
    }
    EXPECT_NE(play(7), first) << "other seeds, another game";
}

// The socket table with bots that have joined it but play only when told to.
class BotGame : public SocketTable {
protected:
    bool makeGame(const QString &dice = {})
    {
        bots.clear();
        makeTable(dice);
        startTable();
        base = QUrl(QStringLiteral("ws://127.0.0.1"));
        base.setPort(table->tableLink().port());
        return !HasFatalFailure() && QDir(dir->path()).mkpath("Saves");
    }
    void TearDown() override
    {
        // What a test listens with ends with its body; the bots go once the table has stopped.
        for (auto &bot : bots) {
            QObject::disconnect(bot.get(), &Bot::heard, nullptr, nullptr);
            bot->setPlaying(false);
        }
        stopTable(table);
        bots.clear();
        SocketTable::TearDown();
    }

    Bot &add(Bot::Options o)
    {
        o.name = QStringLiteral("Бот %1").arg(bots.size() + 1);
        o.icon = int(bots.size()) + 1;
        o.seed = bots.size() + 1;
        o.gamePassword = gamePass;
        o.connectPassword = peerPass;
        bots.push_back(std::make_unique<Bot>(base, o));
        bots.back()->setPlaying(false);
        return *bots.back();
    }

    // Seats every bot and waits for the game to start.
    bool seat()
    {
        auto body = [this]() -> QCoro::Task<> {
            for (auto &bot : bots)
                CO_ASSERT_TRUE(co_await bot->join());
        };
        // Until the first player is on turn: the game start announces that turn first.
        const auto firstTurn = [this] {
            const GameState &s = table->state();
            return s.StatusGameStart && s.registeredId(s.CurrentPlayer.id) &&
                   s.player(s.CurrentPlayer.id).inTurn;
        };
        return runTask(body(), 15000) && waitUntil(firstTurn, 15000);
    }

    // Has bot `k` (from 0) lose its connection and claim its seat back, so that the table
    // tells it its state anew; it plays from then on.
    bool reconnect(size_t k)
    {
        Bot &bot = *bots[k];
        bot.drop();
        if (!waitUntil([&] { return !table->state().player(bot.id()).InNetwork; }, 5000))
            return false;
        bot.setPlaying(true);
        bool claimed = false;
        auto body = [&]() -> QCoro::Task<> { claimed = co_await bot.reconnect(); };
        return runTask(body(), 10000) && claimed;
    }

    QUrl base;
    std::vector<std::unique_ptr<Bot>> bots;
};

Bot::Options quietBot()
{
    Bot::Options o;
    o.tradeChance = 0;
    o.auctionChance = 0;
    return o;
}

void hold(GameState &state, int pos, int owner, int level)
{
    TNedv &n = state.pos(pos);
    n.SobstvennikId = owner;
    n.TekLevel = level;
}

// Bot 1, short of money, lands on bot 2's street: it sells its houses evenly, then, once the
// table has paid for them, mortgages, and pays the rent when that covers it, else gives up
// only with everything sold and mortgaged.
TEST_F(BotGame, ADebtIsPaidWithEverythingRaisedBeforeBankruptcy)
{
    struct Case {
        const char *label;
        int rentLevel; // of position 39
        bool paid;
    };
    for (const Case c : {Case{"the rent is covered", 2, true},
                         Case{"the hotel's rent is more than everything", 5, false}}) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(makeGame("1,3"));
        Bot &debtor = add(quietBot());
        add(quietBot());
        ASSERT_TRUE(seat());
        GameState &state = st();
        ASSERT_EQ(state.CurrentPlayer.id, 1);
        // Bot 1: a complete group with 3, 3 and 2 houses, a lone street and a station, 100 in
        // cash, four steps before bot 2's complete group.
        hold(state, 6, 1, 3);
        hold(state, 8, 1, 3);
        hold(state, 9, 1, 2);
        hold(state, 1, 1, 0);
        hold(state, 5, 1, 1);
        hold(state, 37, 2, 0);
        hold(state, 39, 2, c.rentLevel);
        for (int pos : {6, 8, 9, 37, 39})
            state.pos(pos).AllZOne = true;
        state.player(1).Money = state.CurrentPlayer.Money = 100;
        state.player(1).Position = state.CurrentPlayer.Position = 35;
        ASSERT_TRUE(checkConsistency(state).isEmpty())
            << checkConsistency(state).join("; ").toStdString();

        // Every payment to the debtor, with the number of orders it had sent before it took the
        // payment in; and whether this record heard the debt.
        QList<qsizetype> sentBeforePayment;
        bool debtHeard = false;
        QObject::connect(&debtor, &Bot::heard, &debtor, [&](const TestController::Message &m) {
            if (m.title == QLatin1String("Oplata|1"))
                debtHeard = true;
            if (m.title == QLatin1String("Money|1") && m.value.toLongLong() > 0)
                sentBeforePayment << debtor.transcript().size();
        });
        // Bot 2 only receives; it stays idle, so that the game stops when its turn comes.
        ASSERT_TRUE(reconnect(0));
        ASSERT_TRUE(waitUntil(
            [&] {
                const QString sent = debtor.transcript().join('\n');
                return sent.contains("OplataDolga|1=") || sent.contains("Bankrot|1=");
            },
            15000));
        const QStringList sent = debtor.transcript();

        // Every sale takes the highest street of the group, one level at a time.
        QMap<int, int> level{{6, 3}, {8, 3}, {9, 2}};
        QSet<int> mortgaged;
        bool raisedFirst = true;
        for (const QString &line : sent) {
            const QString value = line.section('=', 1);
            if (line.startsWith("SellHome|1=")) {
                const int pos = value.section('|', 0, 0).toInt();
                ASSERT_TRUE(level.contains(pos)) << line.toStdString();
                EXPECT_EQ(value.section('|', 1).toInt(), level[pos]) << "the level being sold";
                EXPECT_EQ(level[pos], std::max({level[6], level[8], level[9]}))
                    << "sold from the highest street: " << line.toStdString();
                --level[pos];
                EXPECT_TRUE(mortgaged.isEmpty()) << "buildings go before mortgages";
            } else if (line.startsWith("InZalog|1=")) {
                const int pos = value.toInt();
                if (level.contains(pos)) {
                    EXPECT_EQ(std::max({level[6], level[8], level[9]}), 0)
                        << "no street of a built group is mortgaged";
                }
                mortgaged.insert(pos);
            } else if (line.startsWith("OplataDolga|1=") || line.startsWith("Bankrot|1=")) {
                break;
            } else if (line.startsWith("BuyHome|") || line.startsWith("OutZalog|")) {
                raisedFirst = false;
            }
        }
        EXPECT_TRUE(raisedFirst);
        // A street of the built group is mortgaged only after the table paid for its houses:
        // sent with the sales, the mortgage would land on the buildings should a load in
        // between bring them back.
        ASSERT_TRUE(debtHeard);
        qsizetype firstBuiltMortgage = -1, salesBefore = 0;
        for (qsizetype k = 0; k < sent.size() && firstBuiltMortgage < 0; ++k) {
            if (sent[k].startsWith("SellHome|1="))
                ++salesBefore;
            else if (QStringList{"InZalog|1=6", "InZalog|1=8", "InZalog|1=9"}.contains(sent[k]))
                firstBuiltMortgage = k;
        }
        ASSERT_GE(firstBuiltMortgage, 0);
        const auto paidBefore = std::count_if(sentBeforePayment.begin(), sentBeforePayment.end(),
                                              [&](qsizetype n) { return n <= firstBuiltMortgage; });
        EXPECT_EQ(salesBefore, 8);
        EXPECT_EQ(paidBefore, salesBefore) << "payments heard before the first mortgage";
        ASSERT_TRUE(waitUntil([&] { return checkConsistency(state).isEmpty(); }, 5000));
        if (c.paid) {
            EXPECT_TRUE(sent.join('\n').contains("OplataDolga|1=2|495"));
            EXPECT_FALSE(debtor.bankrupt());
            EXPECT_TRUE(waitUntil([&] { return state.player(1).Money == 35; }, 5000))
                << "100, eight houses at 25, mortgages of 30, 100, 50 and 50, less 495: "
                << state.player(1).Money;
            EXPECT_FALSE(state.pos(9).InZalog) << "only what the debt needs is mortgaged";
        } else {
            EXPECT_TRUE(debtor.bankrupt());
            EXPECT_FALSE(sent.join('\n').contains("OplataDolga|1="));
            EXPECT_EQ(mortgaged, (QSet<int>{1, 5, 6, 8, 9})) << "everything was mortgaged";
            EXPECT_TRUE(waitUntil([&] { return !state.player(1).inGame; }, 5000));
            for (int pos : {1, 5, 6, 8, 9})
                EXPECT_TRUE(state.pos(pos).InZalog) << pos;
            for (int pos : {6, 8, 9})
                EXPECT_EQ(state.pos(pos).TekLevel, 0) << pos;
            EXPECT_EQ(state.player(1).Money, 590) << "100, 200 from the houses, 290 mortgaged";
        }
    }
}

// Bots that end every turn in the game menu: they list the saved games, save under names of
// their own, delete and load only those, and go back to the game; a new game ends it.
TEST_F(BotGame, TheMenuSavesDeletesAndLoadsOnlyTheBotsOwnSlots)
{
    ASSERT_TRUE(makeGame());
    QFile person(dir->filePath("Saves/Аня.smg"));
    ASSERT_TRUE(person.open(QIODevice::WriteOnly));
    person.write("not a game of the bots\r\n");
    person.close();
    Bot::Options o = quietBot();
    o.menuChance = 100;
    o.menuLoads = true;
    Bot &first = add(o);
    Bot &second = add(o);
    ASSERT_TRUE(seat());
    EXPECT_FALSE(first.useMenu(Bot::MenuAction::Delete)) << "nothing of its own to delete yet";
    EXPECT_FALSE(first.useMenu(Bot::MenuAction::Load));
    ASSERT_TRUE(reconnect(0));
    second.setPlaying(true);
    const auto total = [&](int Bot::Stats::*field) {
        return first.stats().*field + second.stats().*field;
    };
    ASSERT_TRUE(waitUntil(
        [&] {
            return total(&Bot::Stats::saves) >= 2 && total(&Bot::Stats::deletes) >= 1 &&
                   total(&Bot::Stats::loads) >= 1 && total(&Bot::Stats::turns) >= 8;
        },
        30000))
        << "saves " << total(&Bot::Stats::saves) << " deletes " << total(&Bot::Stats::deletes)
        << " loads " << total(&Bot::Stats::loads) << " turns " << total(&Bot::Stats::turns);
    GameState &state = st();
    EXPECT_TRUE(waitUntil([&] { return checkConsistency(state).isEmpty(); }, 5000));
    EXPECT_TRUE(state.StatusGameStart);

    const QStringList files = QDir(dir->filePath("Saves")).entryList({"*.smg"}, QDir::Files);
    EXPECT_TRUE(files.contains("Аня.smg")) << "nobody else's slot is touched";
    for (const QString &file : files)
        EXPECT_TRUE(file == "Аня.smg" || file == SessionEngine::kAutosaveSlot + ".smg" ||
                    QRegularExpression("^bot[12]-[0-2]\\.smg$").match(file).hasMatch())
            << file.toStdString();
    for (Bot *bot : {&first, &second})
        for (const QString &slot : bot->ownSlots())
            EXPECT_TRUE(files.contains(slot + ".smg")) << slot.toStdString();

    // A new game from the menu: the lobby opens and the bots' game is over. A load still under
    // way refuses it, as it would a person's, who then asks again.
    first.setPlaying(false);
    second.setPlaying(false);
    bool over = false;
    for (int attempt = 0; attempt < 3 && !over; ++attempt) {
        ASSERT_TRUE(first.useMenu(Bot::MenuAction::NewGame));
        const QDeadlineTimer answer(3000);
        while (!over && !answer.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            over = first.gameOver() && second.gameOver();
        }
    }
    EXPECT_TRUE(over);
    EXPECT_FALSE(state.StatusGameStart);
    const QStringList sent = first.transcript() + second.transcript();
    for (const char *line : {"OpenMenu=", "GameMenu=2", "GameMenu=4", "SavingGame=bot",
                             "DeleteGame=bot", "LoadingGame=bot", "GameMenu=0"})
        EXPECT_FALSE(sent.filter(QLatin1String(line)).isEmpty()) << line;
}

// A bot that gave up after the game was saved is in the game again when that save is loaded:
// it claims its seat and plays on.
TEST_F(BotGame, ALoadBringsBackABotThatGaveUpSinceTheSave)
{
    ASSERT_TRUE(makeGame());
    Bot &saver = add(quietBot());
    add(quietBot());
    Bot &quitter = add(quietBot());
    ASSERT_TRUE(seat());
    GameState &state = st();
    ASSERT_TRUE(saver.useMenu(Bot::MenuAction::Save));
    ASSERT_TRUE(waitUntil([&] { return !saver.ownSlots().isEmpty(); }, 5000));
    // The listing of the next visit shows the slot: the one after can load it.
    const qsizetype heard = saver.controller().count();
    ASSERT_TRUE(saver.useMenu(Bot::MenuAction::Continue));
    ASSERT_TRUE(waitUntil(
        [&] {
            for (qsizetype k = heard; k < saver.controller().count(); ++k)
                if (saver.controller().messages()[k].title == QLatin1String("GameSave"))
                    return true;
            return false;
        },
        5000));

    quitter.giveUp();
    ASSERT_TRUE(waitUntil([&] { return !state.player(3).inGame; }, 5000));
    ASSERT_TRUE(saver.useMenu(Bot::MenuAction::Load));
    EXPECT_TRUE(waitUntil(
        [&] { return !quitter.bankrupt() && state.player(3).inGame && state.player(3).InNetwork; },
        10000))
        << "bankrupt " << quitter.bankrupt() << " in game " << state.player(3).inGame;
    EXPECT_TRUE(checkConsistency(state).isEmpty());
}

// While the bots play, one of them saves the game and loads it again, over and over: from the
// load ("GameInProgress") until the table has told a bot its state again and where its turn
// stands, the bot sends no order, since its picture of the game may not be the loaded one.
TEST_F(BotGame, AfterALoadABotOrdersNothingUntilItsStateIsToldAgain)
{
    ASSERT_TRUE(makeGame());
    // A little think time: without it three bots at time scale 0 play hundreds of turns a
    // second, and over a few seconds of rounds a bot would outrun the table's frame-rate
    // bound (40 a second after a burst of 200) and be let go as a flood.
    Bot::Options o = quietBot();
    o.thinkMs = 40;
    add(o);
    add(o);
    add(o);
    ASSERT_TRUE(seat());
    struct Window {
        bool open = false;
        bool told = false; // "idChoise" heard since the load
        qsizetype from = 0;
        int loads = 0;
    };
    std::vector<Window> windows(bots.size());
    QStringList early;
    for (size_t k = 0; k < bots.size(); ++k) {
        Bot &bot = *bots[k];
        bot.setPlaying(true);
        Window &w = windows[k];
        QObject::connect(&bot, &Bot::heard, &bot, [&, k](const TestController::Message &m) {
            const QString me = QString::number(bot.id());
            if (m.title == QLatin1String("GameInProgress") && m.value == me) {
                w = Window{true, false, bot.transcript().size(), w.loads + 1};
            } else if (w.open && m.title == QLatin1String("idChoise|") + me) {
                w.told = true;
            } else if (w.open && w.told && m.value == me &&
                       QStringList{"Active", "NextTurnOk", "NoTurn"}.contains(m.title)) {
                w.open = false;
                for (qsizetype n = w.from; n < bot.transcript().size(); ++n)
                    early << QStringLiteral("bot %1: %2").arg(k + 1).arg(bot.transcript()[n]);
            }
        });
    }
    const auto sent = [&] {
        qsizetype n = 0;
        for (const auto &bot : bots)
            n += bot->transcript().size();
        return n;
    };
    // A bot may go bankrupt while they play: the loaded game does not offer it its seat, so
    // it has no window; once one bot is left the game is over and the rounds end. On a
    // starved machine the table may also take a bot for gone (its heartbeat answers came too
    // late) and close its sockets: it claims its seat again before the next round, and a
    // load meanwhile offers it nothing either.
    const auto inGame = [&](size_t k) { return st().player(bots[k]->id()).inGame; };
    const auto playing = [&] {
        int n = 0;
        for (size_t k = 0; k < bots.size(); ++k)
            n += inGame(k) ? 1 : 0;
        return n;
    };
    // The first throw is the first bot's: it has to hear of its turn again.
    ASSERT_TRUE(reconnect(0));
    int rounds = 0;
    const auto comeBack = [&] {
        for (size_t k = 0; k < bots.size(); ++k)
            if (inGame(k) && !bots[k]->connected() && !reconnect(k))
                return false;
        return true;
    };
    for (int round = 0; round < 8 && playing() > 1; ++round) {
        // Some play between the loads.
        ASSERT_TRUE(comeBack()) << "round " << round;
        const qsizetype before = sent();
        ASSERT_TRUE(waitUntil([&] { return playing() < 2 || sent() >= before + 3; }, 10000))
            << "round " << round;
        if (playing() < 2)
            break;
        ASSERT_TRUE(comeBack()) << "round " << round;
        // The first bot still in the game saves and loads.
        size_t saver = 0;
        while (!inGame(saver))
            ++saver;
        // The menu does not open while a token walks, and then nothing is saved or loaded:
        // the bot asks again.
        bool loaded = false;
        for (int attempt = 0; attempt < 5 && !loaded; ++attempt) {
            bots[saver]->saveAndLoad(QStringLiteral("again%1").arg(round % 2));
            loaded = waitUntil([&] { return windows[saver].loads > round; }, 2000);
        }
        ASSERT_TRUE(loaded) << "round " << round;
        ASSERT_TRUE(waitUntil(
            [&] {
                for (size_t k = 0; k < bots.size(); ++k)
                    if (inGame(k) && bots[k]->connected() &&
                        (windows[k].loads <= round || windows[k].open))
                        return false;
                return true;
            },
            10000))
            << "round " << round;
        ++rounds;
    }
    EXPECT_GE(rounds, 2);
    EXPECT_TRUE(early.isEmpty()) << early.join("\n").toStdString();
    EXPECT_TRUE(checkConsistency(st()).isEmpty());
}

// Player `id`, a person at a table of the setting's bots, throws on her turn (again after a
// double) and ends it once the table says the turn's steps are done ("NextTurnOk", or a
// purchase she lets go); true once the turn has passed to player 1.
QCoro::Task<bool> throwAndEnd(TestController &person, int id)
{
    const QString me = QString::number(id);
    const QString offer = QStringLiteral("NedvijBuy|") + me;
    qsizetype seen = person.count();
    person.send(QStringLiteral("Brosok|%1").arg(id), "Peredv");
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        for (; seen < person.count(); ++seen) {
            const TestController::Message &m = person.messages()[seen];
            if ((m.title == QLatin1String("Double") || m.title == QLatin1String("DoubleBezPole")) &&
                m.value == me)
                person.send(QStringLiteral("Brosok|%1").arg(id), "Peredv");
            else if ((m.title == QLatin1String("NextTurnOk") && m.value == me) || m.title == offer)
                person.send(QStringLiteral("EndTurn|%1").arg(id));
            else if (m.title == QLatin1String("Active") && m.value == QLatin1String("1"))
                co_return true;
        }
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    }
    co_return false;
}

// A table's working directory with the shipped board and start music.
bool holdsTheShippedBoard(const QTemporaryDir &dir)
{
    return dir.isValid() &&
           QFile::copy(QDir(dataDir()).filePath("Nedvijimost.txt"),
                       dir.filePath("Nedvijimost.txt")) &&
           QDir(dir.path()).mkdir("Music") &&
           QFile::copy(QDir(dataDir()).filePath("Music/Start.mp3"),
                       dir.filePath("Music/Start.mp3"));
}

// In the lobby the setting's bots follow the people: alone, or beside a person who is not
// ready, they are not ready either, so no game starts without a person; once every person
// is ready they are too. A new game from the menu seats them again in the new lobby.
TEST(Bots, TheSettingsBotsWaitForThePeopleAndComeBackForANewGame)
{
    QTemporaryDir dir;
    ASSERT_TRUE(holdsTheShippedBoard(dir));
    const auto parsed = parseSettings({"estatica", "--headless", "--time-scale", "0", "--bind",
                                       "127.0.0.1", "--port", "0", "--game-password", "1357",
                                       "--connect-password", "2468", "--bots", "2"});
    ASSERT_TRUE(std::holds_alternative<Settings>(parsed));
    Table table(std::get<Settings>(parsed), dir.path());
    ASSERT_FALSE(table.start());
    const LobbyModel &lobby = table.tableLink().lobby().model();
    const auto botsSeated = [&] {
        const auto &bots = table.bots()->bots();
        return lobby.count() == 2 &&
               std::all_of(bots.begin(), bots.end(), [](const auto &b) { return b->id() > 0; });
    };
    const auto botsReady = [&] {
        const auto &bots = table.bots()->bots();
        return std::count_if(bots.begin(), bots.end(),
                             [](const auto &b) { return b->markedReady(); });
    };
    const auto started = [&] { return table.state().StatusGameStart; };

    QUrl base(QStringLiteral("ws://127.0.0.1"));
    base.setPort(table.tableLink().port());
    TestController person(base);
    auto body = [&]() -> QCoro::Task<> {
        for (int game = 1; game <= 2; ++game) {
            SCOPED_TRACE(testing::Message() << "game " << game);
            CO_ASSERT_TRUE(waitUntil(botsSeated, 10000));
            CO_ASSERT_EQ(table.bots()->games(), game);
            // At time scale 0 a countdown ends at once: a game among the bots would be quick.
            co_await QCoro::sleepFor(std::chrono::milliseconds(300));
            CO_ASSERT_TRUE(!started());
            if (game == 1)
                CO_ASSERT_TRUE(co_await person.pairBoth("1357", "2468"));
            CO_ASSERT_EQ(co_await person.registerPlayer("Аня", 1, false), 3);
            co_await QCoro::sleepFor(std::chrono::milliseconds(300));
            CO_ASSERT_TRUE(!started());
            CO_ASSERT_EQ(botsReady(), 0);
            CO_ASSERT_EQ(lobby.countMarked(LobbyModel::Mark::Ready), 0);

            const qsizetype from = person.count();
            person.send("Ready|3");
            CO_ASSERT_TRUE(co_await person.waitFor("StartGame", from, 10000));
            CO_ASSERT_EQ(botsReady(), 2);
            CO_ASSERT_EQ(table.state().PlayersCount, 3);
            CO_ASSERT_EQ(table.state().player(1).name, QStringLiteral("Бот 1"));
            CO_ASSERT_EQ(table.state().player(2).name, QStringLiteral("Бот 2"));
            if (game == 2)
                break;
            // A new game from the person's menu: the lobby opens, the bots register again.
            const qsizetype fresh = person.count();
            person.send("OpenMenu", "3");
            person.send("GameMenu", "0");
            CO_ASSERT_TRUE(co_await person.waitFor("NewGame", fresh, 10000));
        }
    };
    EXPECT_TRUE(runTask(body(), 60000));
    bool stopped = false;
    table.stop([&] { stopped = true; });
    EXPECT_TRUE(waitUntil([&] { return stopped; }, 10000));
}

// A game against the setting's bots, saved, then loaded from the lobby of a table started
// anew: its fresh bots take the seats that bear their names, and the game goes on.
TEST(Bots, TheSettingsBotsTakeTheirSeatsInAGameLoadedOnATableStartedAnew)
{
    QTemporaryDir dir;
    ASSERT_TRUE(holdsTheShippedBoard(dir));
    ASSERT_TRUE(QDir(dir.path()).mkdir("Saves"));
    const auto parsed = parseSettings({"estatica", "--headless", "--time-scale", "0", "--bind",
                                       "127.0.0.1", "--port", "0", "--game-password", "1357",
                                       "--connect-password", "2468", "--bots", "2"});
    ASSERT_TRUE(std::holds_alternative<Settings>(parsed));
    const auto stop = [](Table &table) {
        bool stopped = false;
        table.stop([&] { stopped = true; });
        EXPECT_TRUE(waitUntil([&] { return stopped; }, 10000));
    };
    // Starts a table; once its bots are in the lobby, its person pairs and registers.
    const auto open = [](Table &table) {
        return !table.start() && waitUntil([&] { return table.state().PlayersCount == 2; }, 10000);
    };
    const auto seatAnna = [](TestController &person, bool ready) -> QCoro::Task<bool> {
        if (!co_await person.pairBoth("1357", "2468"))
            co_return false;
        co_return co_await person.registerPlayer("Аня", 1, ready) == 3;
    };
    const auto urlOf = [](Table &table) {
        QUrl base(QStringLiteral("ws://127.0.0.1"));
        base.setPort(table.tableLink().port());
        return base;
    };
    {
        Table first(std::get<Settings>(parsed), dir.path());
        ASSERT_TRUE(open(first));
        TestController person(urlOf(first));
        auto play = [&]() -> QCoro::Task<> {
            CO_ASSERT_TRUE(co_await seatAnna(person, true));
            // Both bots have thrown: the person saves on her turn.
            CO_ASSERT_TRUE(co_await person.waitFor("Active", 0, 15000, QStringLiteral("3")));
            const qsizetype from = person.count();
            person.send("OpenMenu", "3");
            person.send("SavingGame", "вечер");
            CO_ASSERT_TRUE(co_await person.waitFor("MessSave", from, 5000, QStringLiteral("1")));
        };
        ASSERT_TRUE(runTask(play(), 30000));
        stop(first);
    }

    Table again(std::get<Settings>(parsed), dir.path());
    ASSERT_TRUE(open(again));
    TestController person(urlOf(again));
    auto load = [&]() -> QCoro::Task<> {
        CO_ASSERT_TRUE(co_await seatAnna(person, false));
        const qsizetype from = person.count();
        person.send("LoadingGame", "вечер");
        CO_ASSERT_TRUE(
            co_await person.waitFor("PlayerInGame", from, 5000, QStringLiteral("3|Аня")));
        const auto &bots = again.bots()->bots();
        CO_ASSERT_TRUE(waitUntil(
            [&] {
                return std::all_of(bots.begin(), bots.end(), [&](const auto &bot) {
                    const TPlayer &p = again.state().player(bot->id());
                    return p.name == bot->options().name && p.InNetwork &&
                           p.IdManager == bot->controller().managerId(Channel::Game);
                });
            },
            10000));
        // The person claims her seat; on her turn she throws and ends it, and the bots play on.
        const qsizetype claimed = person.count();
        person.claim(3);
        CO_ASSERT_TRUE(co_await person.waitFor("idChoise|3", claimed, 5000));
        CO_ASSERT_TRUE(co_await person.waitFor("Active", claimed, 5000, QStringLiteral("3")));
        const qsizetype turn = person.count();
        CO_ASSERT_TRUE(co_await throwAndEnd(person, 3));
        CO_ASSERT_TRUE(co_await person.waitFor("Active", turn, 15000, QStringLiteral("2")));
        CO_ASSERT_TRUE(co_await person.waitFor("Active", turn, 15000, QStringLiteral("3")));
        CO_ASSERT_TRUE(checkConsistency(again.state()).isEmpty());
    };
    EXPECT_TRUE(runTask(load(), 60000));
    stop(again);
}

// Two bots from the setting and one person: the person's registration joins the lobby,
// the game starts when all are ready, and the bots' turns lead to the person's.
TEST(Bots, SeatsFromTheSettingPlayBesideAPerson)
{
    QTemporaryDir dir;
    ASSERT_TRUE(holdsTheShippedBoard(dir));
    const auto parsed =
        parseSettings({"estatica", "--headless", "--time-scale", "0", "--bind", "127.0.0.1",
                       "--port", "0", "--game-password", "1357", "--connect-password", "2468",
                       "--bots", "2", "--seed", "3", "--dice", "1,2 2,3 1,3 2,4"});
    ASSERT_TRUE(std::holds_alternative<Settings>(parsed));
    Table table(std::get<Settings>(parsed), dir.path());
    ASSERT_FALSE(table.start());
    ASSERT_TRUE(table.bots());
    ASSERT_EQ(table.bots()->bots().size(), 2u);
    ASSERT_TRUE(waitUntil([&] { return table.state().PlayersCount == 2; }, 10000));

    QUrl base(QStringLiteral("ws://127.0.0.1"));
    base.setPort(table.tableLink().port());
    TestController person(base);
    auto body = [&]() -> QCoro::Task<> {
        CO_ASSERT_TRUE(co_await person.pairBoth("1357", "2468"));
        CO_ASSERT_EQ(co_await person.registerPlayer("Аня", 1, true), 3);
        CO_ASSERT_EQ(table.state().player(1).name, QStringLiteral("Бот 1"));
        CO_ASSERT_EQ(table.state().player(2).name, QStringLiteral("Бот 2"));
        // Bots 1 and 2 take their turns; then it is the person's.
        CO_ASSERT_TRUE(co_await person.waitFor("StartGame", 0, 15000));
        const auto mine = co_await person.waitFor("Active", 0, 15000, QStringLiteral("3"));
        CO_ASSERT_TRUE(mine);
        CO_ASSERT_TRUE(table.state().player(1).Position != 0);
        CO_ASSERT_TRUE(table.state().player(2).Position != 0);
        const qsizetype from = person.count();
        CO_ASSERT_TRUE(co_await throwAndEnd(person, 3));
        // And the bot plays on.
        CO_ASSERT_TRUE(co_await person.waitFor("Active", from, 15000, QStringLiteral("2")));
        CO_ASSERT_TRUE(checkConsistency(table.state()).isEmpty());
    };
    EXPECT_TRUE(runTask(body(), 60000));
    // The bots play on: the table stops as on a signal, so that no step is cut off mid-way.
    bool stopped = false;
    table.stop([&] { stopped = true; });
    EXPECT_TRUE(waitUntil([&] { return stopped; }, 10000));
}

// The setting's bots are the table's own players: at time scale 0 they answer at once, and
// however fast they send, the table does not let them go as a flood. A person's controller
// that sends as fast is let go: the bound still holds for everybody else.
TEST(Bots, TheSettingsBotsAreNotHeldToTheFrameRate)
{
    QTemporaryDir dir;
    ASSERT_TRUE(holdsTheShippedBoard(dir));
    const auto parsed = parseSettings({"estatica", "--headless", "--time-scale", "0", "--bind",
                                       "127.0.0.1", "--port", "0", "--game-password", "1357",
                                       "--connect-password", "2468", "--bots", "2"});
    ASSERT_TRUE(std::holds_alternative<Settings>(parsed));
    Table table(std::get<Settings>(parsed), dir.path());
    ASSERT_FALSE(table.start());
    ASSERT_TRUE(waitUntil([&] { return table.state().PlayersCount == 2; }, 10000));
    QStringList refusals;
    QObject::connect(&table.tableLink().server(), &TetheringServer::refusedSocket,
                     [&](Channel, const QString &reason) { refusals << reason; });

    QUrl base(QStringLiteral("ws://127.0.0.1"));
    base.setPort(table.tableLink().port());
    TestController person(base);
    auto body = [&]() -> QCoro::Task<> {
        CO_ASSERT_TRUE(co_await person.pairBoth("1357", "2468"));
        CO_ASSERT_EQ(co_await person.registerPlayer("Аня", 1, false), 3);
    };
    ASSERT_TRUE(runTask(body(), 10000));
    Bot &bot = *table.bots()->bots().front();
    ASSERT_EQ(bot.id(), 1);
    // Far beyond the burst of a controller on the network, at once.
    const int frames = 3 * AdmissionLimits{}.messageBurst;
    for (int i = 0; i < frames; ++i) {
        bot.controller().send(QStringLiteral("Name|1"), QStringLiteral("Бот %1").arg(i));
        person.send(QStringLiteral("Name|3"), QStringLiteral("Аня"));
    }
    EXPECT_TRUE(waitUntil([&] { return !person.paired(Channel::Game); }, 10000));
    EXPECT_TRUE(waitUntil(
        [&] { return table.state().player(1).name == QStringLiteral("Бот %1").arg(frames - 1); },
        10000));
    EXPECT_EQ(refusals, QStringList{QStringLiteral("protocol")}) << "the person's controller only";
    EXPECT_TRUE(bot.connected());
    EXPECT_TRUE(table.bots()->isOwn(Channel::Game, bot.controller().managerId(Channel::Game)));
    EXPECT_TRUE(
        table.bots()->isOwn(Channel::Connect, bot.controller().managerId(Channel::Connect)));
    EXPECT_FALSE(table.bots()->isOwn(Channel::Game, person.managerId(Channel::Game)));
    bool stopped = false;
    table.stop([&] { stopped = true; });
    EXPECT_TRUE(waitUntil([&] { return stopped; }, 10000));
}

} // namespace
