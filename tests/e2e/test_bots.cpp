// Automated players against a headless table in this process over real
// sockets: whole games to the winner screen, the short soak with dropped and
// silenced controllers claiming their seats back, and the --bots seats
// playing beside a person's controller.
#include "bot.h"
#include "botseats.h"
#include "coro.h"
#include "settings.h"
#include "soakgame.h"
#include "table.h"
#include "tablelink.h"
#include "testcontroller.h"

#include <QDir>
#include <QFile>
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
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_TRUE(r.finished);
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
    soak::GameOptions o;
    o.seed = 11;
    o.players = 2;
    o.maxTurns = 60;
    o.chaosEveryMs = 0;
    o.saveEveryMs = 0;
    o.menuChance = 0; // a load has every bot claim its seat at once: their order is a race
    o.tradeChance = 40;
    o.stallMs = 0;
    o.tableSeed = 77;
    o.dice = QStringLiteral("3,4 1,1 2,5 6,6 6,5 4,2 1,3 5,5 2,3 6,4");
    o.timeoutMs = 40000;
    o.dataDir = dataDir();
    const auto play = [&](quint64 botSeed) {
        o.botSeed = botSeed;
        const soak::GameResult r = soak::playGame(o);
        EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        EXPECT_TRUE(r.finished);
        EXPECT_TRUE(r.broken.isEmpty()) << r.broken.join("\n").toStdString();
        return r.transcripts;
    };
    const QList<QStringList> first = play(10);
    ASSERT_EQ(first.size(), 2);
    // These seeds make a game of every kind of move: the replay covers them all.
    const QString sent = first[0].join('\n') + '\n' + first[1].join('\n');
    for (const char *word :
         {"Brosok|", "BuyNedv=", "BuyHome|", "Auktion|", "Stavka|", "ObmenQuestion|", "ObmenPred|",
          "ObmenAtHandsYes|", "SellHome|", "InZalog|", "OplataDolga|", "Bankrot|"})
        EXPECT_TRUE(sent.contains(QLatin1String(word))) << word;
    const QList<QStringList> second = play(10);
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

TEST(Bots, PositionTextReadsBack)
{
    const QString text =
        QStringLiteral("Улица Кутузова\r\nstreet\r\n100\r\n50\r\n50\r\n6\r\n0\r\n2\r\n"
                       "8\r\n40\r\n120\r\n320\r\n440\r\n560\r\n-1\r\n50\r\n0\r\n3\r\n"
                       "2\r\n3\r\n");
    const auto lot = Bot::parseLot(text);
    ASSERT_TRUE(lot);
    EXPECT_EQ(lot->name, QStringLiteral("Улица Кутузова"));
    EXPECT_EQ(lot->pos, 6);
    EXPECT_EQ(lot->cost, 100);
    EXPECT_EQ(lot->level, 2);
    EXPECT_EQ(lot->zalog, 50);
    EXPECT_FALSE(lot->mortgaged);
    EXPECT_EQ(lot->owner, 3);
    EXPECT_EQ(lot->group, 2);
    EXPECT_EQ(lot->groupSize, 3);
    EXPECT_FALSE(Bot::parseLot(QStringLiteral("a\r\nb\r\n"))) << "too few lines";
    QString badPos = text;
    badPos.replace(QStringLiteral("\r\n6\r\n"), QStringLiteral("\r\n40\r\n"));
    EXPECT_FALSE(Bot::parseLot(badPos)) << "a position off the board";
}

// Two bots from the setting and one person: the person's registration joins the lobby,
// the game starts when all are ready, and the bots' turns lead to the person's.
TEST(Bots, SeatsFromTheSettingPlayBesideAPerson)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(
        QFile::copy(QDir(dataDir()).filePath("Nedvijimost.txt"), dir.filePath("Nedvijimost.txt")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("Music"));
    ASSERT_TRUE(
        QFile::copy(QDir(dataDir()).filePath("Music/Start.mp3"), dir.filePath("Music/Start.mp3")));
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
        person.send("Brosok|3", "Peredv");
        CO_ASSERT_TRUE(co_await person.waitFor("OutWaitPlayer", from, 10000));
        person.send("EndTurn|3");
        CO_ASSERT_TRUE(co_await person.waitFor("Active", from, 10000, QStringLiteral("1")));
        // And the bot plays on.
        CO_ASSERT_TRUE(co_await person.waitFor("Active", from, 15000, QStringLiteral("2")));
        CO_ASSERT_TRUE(checkConsistency(table.state()).isEmpty());
    };
    EXPECT_TRUE(runTask(body(), 60000));
}

} // namespace
