// With no house rule set the game is the plain one, message for message: a
// seeded game on the shipped board sends exactly the messages recorded in
// fixtures/plain-game-seed42.txt (recorded before the house rules existed).
// ESTATICA_RECORD_FIXTURES=1 writes the file anew instead of comparing.
#include "boardfile.h"
#include "gamedriver.h"
#include "rulesfixture.h"

#include <QFile>

namespace estatica::test {
namespace {

using PlainGame = RulesTest;

QStringList playSeededGame(GameState &st, RecordingLink &link, RecordingPresentation &pres,
                           VirtualClock &clock, quint64 seed)
{
    Dice seeded(seed);
    RulesEngine engine(st, link, pres, clock, seeded);
    EXPECT_TRUE(registerOnShippedBoard(st, 4));
    EXPECT_TRUE(runTask(engine.StartGame(), clock, 20000));
    GameDriver driver(st, engine, link);
    EXPECT_TRUE(runTask(driver.playGame(5000), clock, 120000));
    clock.advance(10000); // the winner screen's timer
    // One message a line: the position texts' line breaks are written as \r and \n.
    QStringList lines = link.lines();
    for (QString &l : lines)
        l.replace(QLatin1Char('\r'), QLatin1String("\\r"))
            .replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return lines;
}

TEST_F(PlainGame, SeededGameSendsTheRecordedMessages)
{
    const QStringList lines = playSeededGame(st, link, pres, clock, 42);
    EXPECT_TRUE(st.GameOver);
    QFile file(QStringLiteral(ESTATICA_RULES_FIXTURES "/plain-game-seed42.txt"));
    if (qEnvironmentVariableIntValue("ESTATICA_RECORD_FIXTURES") == 1) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QStringList recorded =
        QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GT(recorded.size(), 300);
    ASSERT_EQ(lines.size(), recorded.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        ASSERT_EQ(lines[i], recorded[i]) << "message " << i;
}

} // namespace
} // namespace estatica::test
