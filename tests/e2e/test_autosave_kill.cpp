// The evening that is never lost, with the real program: a table killed with
// SIGKILL in the middle of a turn has the game up to its last completed turn in
// "Автосохранение"; started anew in the same folder, it offers the first phone
// that slot, and loading it resumes with the player whose turn was under way.
#include "coro.h"
#include "savefile.h"
#include "testcontroller.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using estatica::TestController;

// Runs the table as a child process and plays against it through two websocket controllers, then
// repeats this with a second process in the same temporary folder. That folder is all the two runs
// share, so whatever the second table knows of the evening it must have read from disk. Between
// the runs the save file is parsed directly, which separates a wrong save from a wrong load.
// Controllers take seats in order, so index 0 is player 1 and index 1 is player 2.
const QString kSlot = QStringLiteral("Автосохранение");

// Starts the table headless in `dir` on a free port; the port, or 0.
int startTable(QProcess &process, const QString &dir, const QStringList &extra = {})
{
    process.setProgram(QStringLiteral(ESTATICA_BINARY));
    process.setWorkingDirectory(dir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    // Port 0 lets the system pick a free port, so the real number has to be read from the
    // program's output below.
    process.setArguments(QStringList{"--headless", "--bind", "127.0.0.1", "--port", "0",
                                     "--time-scale", "0", "--game-password", "1357",
                                     "--connect-password", "2468"} +
                         extra);
    process.start();
    if (!process.waitForStarted(30000))
        return 0;
    // Output is gathered across reads because one read may end in the middle of the line being
    // looked for.
    QByteArray out;
    static const QRegularExpression started(QStringLiteral("started in .* on port (\\d+)"));
    // At most 120 waits of up to a second each; a table that exits early ends the loop and gives
    // 0.
    for (int waits = 0; waits < 120 && process.state() == QProcess::Running; ++waits) {
        if (process.waitForReadyRead(1000))
            out += process.readAllStandardOutput();
        const auto m = started.match(QString::fromLocal8Bit(out));
        if (m.hasMatch())
            return m.captured(1).toInt();
    }
    return 0;
}

QCoro::Task<bool> seat(std::vector<std::unique_ptr<TestController>> &controllers, int port,
                       bool ready)
{
    QUrl base;
    base.setScheme(QStringLiteral("ws"));
    base.setHost(QStringLiteral("127.0.0.1"));
    base.setPort(port);
    for (int i = 1; i <= 2; ++i) {
        controllers.push_back(std::make_unique<TestController>(base));
        TestController &c = *controllers.back();
        if (!co_await c.pairBoth(QStringLiteral("1357"), QStringLiteral("2468")))
            co_return false;
        // The id handed out must equal the loop number, since later orders such as "Brosok|1" have
        // it written in.
        if (co_await c.registerPlayer(QStringLiteral("P%1").arg(i), i, ready, 20000) != i)
            co_return false;
    }
    co_return true;
}

QCoro::Task<bool> order(TestController &c, QString title, QString value, QString until,
                        QString untilValue)
{
    // Counted before sending, so an earlier message cannot pass for the answer and a quick answer
    // is not missed.
    const qsizetype from = c.count();
    c.send(title, value);
    co_return bool(co_await c.waitFor(until, from, 30000, untilValue));
}

TEST(AutosaveKill, AKilledTableLosesAtMostTheTurnUnderWay)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString data = QString::fromLocal8Bit(qgetenv("ESTATICA_DATA_DIR"));
    ASSERT_TRUE(
        QFile::copy(QDir(data).filePath("Nedvijimost.txt"), dir.filePath("Nedvijimost.txt")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("Music"));
    ASSERT_TRUE(
        QFile::copy(QDir(data).filePath("Music/Start.mp3"), dir.filePath("Music/Start.mp3")));

    {
        QProcess table;
        // Scripted dice: player 1 moves 1+3=4 fields, player 2 moves 3+4=7.
        const int port = startTable(table, dir.path(), {"--dice", "1,3 3,4"});
        ASSERT_NE(port, 0);
        std::vector<std::unique_ptr<TestController>> controllers;
        // The lambda is a named local because its captures live in the closure, which must outlast
        // the suspended coroutine.
        const auto evening = [&]() -> QCoro::Task<> {
            CO_ASSERT_TRUE(co_await seat(controllers, port, true));
            TestController &p1 = *controllers[0];
            TestController &p2 = *controllers[1];
            // Searched from message 0, as the first turn may have been announced while the seats
            // were still being taken.
            CO_ASSERT_TRUE(co_await p1.waitFor("Active", 0, 30000, QStringLiteral("1")));
            CO_ASSERT_TRUE(co_await order(p1, "Brosok|1", "Peredv", "OutWaitPlayer", "111"));
            CO_ASSERT_TRUE(co_await order(p1, "EndTurn|1", "", "Active", "2"));
            // Player 2's turn is under way when the power goes.
            CO_ASSERT_TRUE(co_await order(p2, "Brosok|2", "Peredv", "OutWaitPlayer", "111"));
        };
        ASSERT_TRUE(estatica::test::runTask(evening(), 90000));
        table.kill(); // SIGKILL: nothing runs on the way out
        ASSERT_TRUE(table.waitForFinished(30000));
        // Qt reports death by a signal as CrashExit, so this shows that the table did not leave by
        // an ordinary exit.
        EXPECT_EQ(table.exitStatus(), QProcess::CrashExit);
    }

    QFile file(dir.filePath(QStringLiteral("Saves/") + kSlot + ".smg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto parsed = estatica::parseSavedGame(file.readAll());
    ASSERT_TRUE(std::holds_alternative<estatica::SavedGame>(parsed));
    const auto &saved = std::get<estatica::SavedGame>(parsed);
    EXPECT_EQ(saved.ActivePlayer, 2);
    EXPECT_EQ(saved.players[0].Money, 1300);
    EXPECT_EQ(saved.players[1].Position, 0); // his throw was under way: not in the file

    QProcess table;
    const int port = startTable(table, dir.path());
    ASSERT_NE(port, 0);
    std::vector<std::unique_ptr<TestController>> controllers;
    const auto again = [&]() -> QCoro::Task<> {
        // Registered as not ready, so no new game starts before the save is loaded.
        CO_ASSERT_TRUE(co_await seat(controllers, port, false));
        TestController &p1 = *controllers[0];
        CO_ASSERT_TRUE(co_await order(p1, "HouseRulesAsk|1", "", "AutosaveOffer|1", kSlot));
        CO_ASSERT_TRUE(co_await order(p1, "LoadingGame", kSlot, "Active", "2"));
        CO_ASSERT_TRUE(co_await p1.waitFor("PlayerInGame", 0, 30000, QStringLiteral("2|P2")));
    };
    // EXPECT instead of ASSERT: after a failure the test still goes on to stop the second table.
    EXPECT_TRUE(estatica::test::runTask(again(), 90000));
    table.terminate();
    // A table that ignores the polite request for 30 seconds is killed, so the process has ended
    // before its QProcess is destroyed.
    if (!table.waitForFinished(30000)) {
        table.kill();
        table.waitForFinished();
    }
}

} // namespace
