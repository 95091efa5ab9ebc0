// The house rules in the saved-game file: written as a section after the
// positions and read back with the game; absent for the plain rules; a reader
// that stops after the positions reads the same game; a bad section is refused
// with its line.
#include "houserulessection.h"
#include "savedgames.h"
#include "savefile.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <gtest/gtest.h>

using namespace estatica;
using estatica::test::gameInTheMiddle;

namespace {

GameState gameWithHouseRules()
{
    GameState s = gameInTheMiddle();
    EXPECT_FALSE(s.houseRules.set(QStringLiteral("StartMoney"), QStringLiteral("2500")));
    EXPECT_FALSE(s.houseRules.set(QStringLiteral("FreeParkingJackpot"), QStringLiteral("-1")));
    EXPECT_FALSE(s.houseRules.set(QStringLiteral("GameMinutes"), QStringLiteral("90")));
    s.houseGame.jackpot = 450;
    s.houseGame.roundsPlayed = 7;
    s.houseGame.msLeft = 1234000;
    return s;
}

// The lines of a file, as a reader that goes by line number sees them.
QStringList fileLines(const QByteArray &bytes)
{
    QStringDecoder cp1251("windows-1251");
    QStringList lines = QString(cp1251(bytes)).split(QStringLiteral("\r\n"));
    lines.removeLast(); // after the last CR LF
    return lines;
}

} // namespace

TEST(HouseRulesSection, ComesAfterThePositionsAndBackWithTheGame)
{
    const GameState s = gameWithHouseRules();
    const QByteArray bytes = encodeSavedGame(s);
    const QStringList lines = fileLines(bytes);
    const int P = s.PlayersCount;
    ASSERT_EQ(lines.size(), 57 + P + 1 + 12);
    EXPECT_EQ(lines[57 + P], QStringLiteral("[HouseRules]"));
    EXPECT_EQ(
        lines.mid(58 + P),
        (QStringList{"StartMoney=2500", "Salary=200", "FreeParkingJackpot=-1", "AuctionDeclined=0",
                     "BankruptcyToCreditor=0", "GameRounds=0", "GameMinutes=90", "GameUntil=0",
                     "Jackpot=450", "RoundsPlayed=7", "MsLeft=1234000", "LimitReached=0"}));

    const auto parsed = parseSavedGame(bytes);
    ASSERT_TRUE(std::holds_alternative<SavedGame>(parsed))
        << std::get<SaveFileError>(parsed).message.toStdString();
    const GameState loaded = withSavedGame(std::get<SavedGame>(parsed), GameState{});
    EXPECT_EQ(loaded.houseRules, s.houseRules);
    EXPECT_EQ(loaded.houseGame, s.houseGame);
    EXPECT_EQ(encodeSavedGame(loaded), bytes);
}

TEST(HouseRulesSection, APlainGameWritesThePlainFile)
{
    const GameState s = gameInTheMiddle();
    ASSERT_TRUE(s.houseRules.plain());
    const QByteArray bytes = encodeSavedGame(s);
    EXPECT_FALSE(bytes.contains("[HouseRules]"));
    EXPECT_EQ(fileLines(bytes).size(), 57 + s.PlayersCount);
}

TEST(HouseRulesSection, AReaderThatStopsAfterThePositionsReadsTheSameGame)
{
    const GameState s = gameWithHouseRules();
    const QStringList lines = fileLines(encodeSavedGame(s));
    const int P = s.PlayersCount;
    // Line by line, as the plain reader takes them: the key lines, the players, the positions.
    EXPECT_EQ(lines[1], QStringLiteral("PlayersCount=%1").arg(P));
    for (int k = 1; k <= P; ++k)
        EXPECT_EQ(LoadPar(lines[15 + k], 3).toInt(), s.player(k).Money);
    for (int k = 0; k < kBoardSize; ++k)
        EXPECT_EQ(LoadPar(lines[17 + P + k], 18).toInt(), s.pos(k).SobstvennikId);
    // What stands after the positions is left unread: the file cut there is the same game.
    QStringList head = lines.mid(0, 57 + P);
    QStringEncoder cp1251("windows-1251");
    const QByteArray cut = cp1251(head.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    const auto whole = parseSavedGame(encodeSavedGame(s));
    const auto plain = parseSavedGame(cut);
    ASSERT_TRUE(std::holds_alternative<SavedGame>(whole));
    ASSERT_TRUE(std::holds_alternative<SavedGame>(plain));
    SavedGame expected = std::get<SavedGame>(whole);
    expected.houseRules = HouseRules{};
    expected.houseGame = HouseGame{};
    EXPECT_EQ(std::get<SavedGame>(plain), expected);
}

TEST(HouseRulesSection, ABadSectionIsRefusedWithItsLine)
{
    const GameState s = gameWithHouseRules();
    const QString text = fileLines(encodeSavedGame(s)).join(QStringLiteral("\r\n"));
    const int firstRule = 59 + s.PlayersCount; // 1-based line of StartMoney=
    struct Case {
        const char *from;
        const char *to;
        int line;
    };
    for (const Case &c : std::initializer_list<Case>{
             {"StartMoney=2500", "StartMoney=0", firstRule},
             {"Salary=200", "Salary", firstRule + 1},
             {"GameMinutes=90", "GameMinutes=9000", firstRule + 6},
             {"Jackpot=450", "Jackpot=-5", firstRule + 8},
             {"MsLeft=1234000", "Colour=red", firstRule + 10},
         }) {
        SCOPED_TRACE(c.to);
        QString bad = text;
        bad.replace(QString::fromLatin1(c.from), QString::fromLatin1(c.to));
        QStringEncoder cp1251("windows-1251");
        const auto parsed = parseSavedGame(cp1251(bad + QStringLiteral("\r\n")));
        ASSERT_TRUE(std::holds_alternative<SaveFileError>(parsed));
        EXPECT_EQ(std::get<SaveFileError>(parsed).line, c.line)
            << std::get<SaveFileError>(parsed).message.toStdString();
    }
    // Another section after it is kept for its own reader, and the rules still read.
    QStringEncoder cp1251("windows-1251");
    const auto extra = parseSavedGame(cp1251(text + QStringLiteral("\r\n[Other]\r\nx=1\r\n")));
    ASSERT_TRUE(std::holds_alternative<SavedGame>(extra));
    EXPECT_EQ(std::get<SavedGame>(extra).sections,
              (QStringList{QStringLiteral("[Other]"), QStringLiteral("x=1")}));
    EXPECT_EQ(std::get<SavedGame>(extra).houseRules.salary, 200);
}
