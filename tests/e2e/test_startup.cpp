// The program started in a working directory, as a user starts it: the
// start-up failures and their messages, and a clean stop on a signal.
#include "bot.h"
#include "coro.h"
#include "testcontroller.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <vector>

namespace {

QString dataDir()
{
    return QString::fromLocal8Bit(qgetenv("ESTATICA_DATA_DIR"));
}

// The port of the table's "started ... on port N" line; 0 when there is none.
quint16 startedPort(const QByteArray &out)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("estatica: started in .* on port (\\d+)"))
            .match(QString::fromLocal8Bit(out));
    return m.hasMatch() ? static_cast<quint16>(m.captured(1).toUInt()) : 0;
}

// Waits (up to two minutes) for the started program's "started" line; what it printed on stdout.
QByteArray waitForStartedLine(QProcess &process)
{
    QByteArray out;
    for (int waits = 0;
         waits < 120 && !out.contains("started") && process.state() == QProcess::Running; ++waits)
        if (process.waitForReadyRead(1000))
            out += process.readAllStandardOutput();
    return out;
}

struct Outcome {
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString out;
    QString err;
};

void configure(QProcess &process, const QString &workDir)
{
    process.setProgram(QStringLiteral(ESTATICA_BINARY));
    process.setWorkingDirectory(workDir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Window mode draws off screen here; headless mode needs no display at all.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
}

// Runs the program to its end (it is expected to stop by itself).
Outcome runToEnd(const QString &workDir, const QStringList &args)
{
    QProcess process;
    configure(process, workDir);
    process.setArguments(args);
    process.start();
    Outcome run;
    if (!process.waitForStarted(30000) || !process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "the program did not end by itself";
        return run;
    }
    run.exitCode = process.exitCode();
    run.status = process.exitStatus();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

bool copyFile(const QString &from, const QString &to)
{
    return QFile::copy(from, to);
}

// A working directory with the shipped board file and start music.
bool copyData(const QTemporaryDir &dir, bool board = true, bool music = true)
{
    const QDir data(dataDir());
    if (board && !copyFile(data.filePath(QStringLiteral("Nedvijimost.txt")),
                           dir.filePath(QStringLiteral("Nedvijimost.txt"))))
        return false;
    if (music && !(QDir(dir.path()).mkdir(QStringLiteral("Music")) &&
                   copyFile(data.filePath(QStringLiteral("Music/Start.mp3")),
                            dir.filePath(QStringLiteral("Music/Start.mp3")))))
        return false;
    return true;
}

} // namespace

// Each start-up failure ends the program before it starts, with an error that
// names what is wrong.
TEST(Startup, FailuresEndTheProgramWithTheirError)
{
    struct Case {
        const char *what;
        bool board;
        bool music;
        QByteArray boardContent; // written over the board file when not empty
        QStringList errorParts;  // "%1" stands for the working directory
    };
    const Case cases[] = {
        {"no board file", false, true, {}, {QStringLiteral("%1/Nedvijimost.txt")}},
        {"malformed board file",
         true,
         true,
         "0:start:\r\n1:street:A:60:2:1O:\r\n",
         {QStringLiteral("\"1O\""), QStringLiteral("line 2")}},
        {"no start music", true, false, {}, {QStringLiteral("%1/Music/Start.mp3")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid() && copyData(dir, c.board, c.music));
        if (!c.boardContent.isEmpty()) {
            QFile board(dir.filePath(QStringLiteral("Nedvijimost.txt")));
            ASSERT_TRUE(board.open(QIODevice::WriteOnly));
            board.write(c.boardContent);
        }
        const Outcome run = runToEnd(dir.path(), {QStringLiteral("--headless")});
        EXPECT_EQ(run.status, QProcess::NormalExit);
        EXPECT_NE(run.exitCode, 0);
        for (const QString &part : c.errorParts) {
            const QString expected =
                part.contains(QStringLiteral("%1")) ? part.arg(dir.path()) : part;
            EXPECT_TRUE(run.err.contains(expected)) << run.err.toStdString();
        }
        EXPECT_FALSE(run.out.contains(QStringLiteral("started")));
    }
}

// In window mode the error also stays on screen until the user closes it
// (here: a signal, as a user's Escape would); the table never opens.
TEST(Startup, WindowModeShowsTheErrorUntilClosed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid() && copyData(dir, true, false));
    QProcess process;
    configure(process, dir.path());
    process.setReadChannel(QProcess::StandardError);
    process.start();
    ASSERT_TRUE(process.waitForStarted(30000));
    QByteArray err;
    for (int waits = 0;
         waits < 120 && !err.contains("Start.mp3") && process.state() == QProcess::Running; ++waits)
        if (process.waitForReadyRead(1000))
            err += process.readAllStandardError();
    err += process.readAllStandardError();
    EXPECT_TRUE(err.contains((dir.path() + QStringLiteral("/Music/Start.mp3")).toLocal8Bit()))
        << err.toStdString();
    // Still showing the message, not ended by itself.
    EXPECT_FALSE(process.waitForFinished(1500));
    ASSERT_EQ(process.state(), QProcess::Running);

    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    const bool ended = process.waitForFinished(60000);
    if (!ended) {
        process.kill();
        process.waitForFinished();
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_FALSE(process.readAllStandardOutput().contains("started"));
}

TEST(Startup, BadSettingsEndAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid() && copyData(dir));
    const Outcome run = runToEnd(dir.path(), {QStringLiteral("--headless"),
                                              QStringLiteral("--port"), QStringLiteral("99999")});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains(QStringLiteral("--port"))) << run.err.toStdString();

    const Outcome help = runToEnd(dir.path(), {QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("--headless")));
}

TEST(Startup, PortInUseEndsTheTable)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid() && copyData(dir));
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    const Outcome run =
        runToEnd(dir.path(), {QStringLiteral("--headless"), QStringLiteral("--bind"),
                              QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                              QString::number(taken.serverPort())});
    EXPECT_EQ(run.status, QProcess::NormalExit);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains(QString::number(taken.serverPort()))) << run.err.toStdString();
    EXPECT_FALSE(run.out.contains(QStringLiteral("started")));
}

// Started in a copy of the data directory it runs until a signal stops it,
// and a signal stops it cleanly: status 0.
class StopOnSignal : public testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(StopOnSignal, ExitsWithZero)
{
    const auto [signal, headless] = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid() && copyData(dir));
    QProcess process;
    configure(process, dir.path());
    QStringList args = {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--bind"),
                        QStringLiteral("127.0.0.1")};
    if (headless)
        args << QStringLiteral("--headless");
    process.setArguments(args);
    process.start();
    ASSERT_TRUE(process.waitForStarted(30000));
    const QByteArray out = waitForStartedLine(process);
    ASSERT_TRUE(out.contains("started")) << process.readAllStandardError().toStdString();
    EXPECT_TRUE(out.contains(dir.path().toLocal8Bit())) << out.toStdString();
    EXPECT_NE(startedPort(out), 0) << "the port chosen for --port 0: " << out.toStdString();

    ::kill(static_cast<pid_t>(process.processId()), signal);
    const bool ended = process.waitForFinished(60000);
    if (!ended) {
        process.kill();
        process.waitForFinished();
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Startup, StopOnSignal,
                         testing::Combine(testing::Values(SIGTERM, SIGINT), testing::Bool()),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param) == SIGTERM ? "SIGTERM"
                                                                                   : "SIGINT") +
                                    (std::get<1>(info.param) ? "_headless" : "_window");
                         });

// A signal (or Escape, which ends the event loop the same way) in the middle
// of a game, with a turn announcement and the heartbeat running: the table
// ends at once and cleanly (status 0, nothing saved), and its channels close.
class StopDuringAGame : public testing::TestWithParam<std::tuple<bool, bool>> {};

TEST_P(StopDuringAGame, EndsCleanly)
{
    const auto [headless, throwing] = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid() && copyData(dir));
    QProcess process;
    configure(process, dir.path());
    // A tenth of the normal times: the countdown takes a second, the turn
    // announcement is still on screen for a while.
    QStringList args = {QStringLiteral("--bind"),
                        QStringLiteral("127.0.0.1"),
                        QStringLiteral("--port"),
                        QStringLiteral("0"),
                        QStringLiteral("--time-scale"),
                        QStringLiteral("0.1"),
                        QStringLiteral("--game-password"),
                        QStringLiteral("1357"),
                        QStringLiteral("--connect-password"),
                        QStringLiteral("2468")};
    if (headless)
        args << QStringLiteral("--headless");
    process.setArguments(args);
    process.start();
    ASSERT_TRUE(process.waitForStarted(30000));
    const QByteArray out = waitForStartedLine(process);
    ASSERT_TRUE(out.contains("started")) << process.readAllStandardError().toStdString();
    // The port the system chose, as the table tells it: nothing else can take it meanwhile.
    const quint16 port = startedPort(out);
    ASSERT_NE(port, 0) << out.toStdString();

    QUrl base;
    base.setScheme(QStringLiteral("ws"));
    base.setHost(QStringLiteral("127.0.0.1"));
    base.setPort(port);
    std::vector<std::unique_ptr<estatica::TestController>> controllers;
    const auto play = [&]() -> QCoro::Task<> {
        for (int i = 1; i <= 2; ++i) {
            controllers.push_back(std::make_unique<estatica::TestController>(base));
            estatica::TestController &c = *controllers.back();
            CO_ASSERT_TRUE(co_await c.pairBoth(QStringLiteral("1357"), QStringLiteral("2468")));
            CO_ASSERT_EQ(co_await c.registerPlayer(QStringLiteral("P%1").arg(i), i, true, 20000),
                         i);
        }
        CO_ASSERT_TRUE(
            co_await controllers.front()->waitFor(QStringLiteral("StartGame"), 0, 30000));
        if (!throwing)
            co_return;
        // The active player throws; the signal lands while the dice roll and the token walks.
        const auto active =
            co_await controllers.front()->waitFor(QStringLiteral("Active"), 0, 30000);
        CO_ASSERT_TRUE(active.has_value());
        const int id = active->value.toInt();
        CO_ASSERT_TRUE(id == 1 || id == 2);
        estatica::TestController &c = *controllers[static_cast<size_t>(id - 1)];
        const qsizetype from = c.count();
        c.send(QStringLiteral("Brosok|%1").arg(id), QStringLiteral("Peredv"));
        CO_ASSERT_TRUE(co_await c.waitFor(QStringLiteral("WaitPlayer"), from, 30000));
    };
    ASSERT_TRUE(estatica::test::runTask(play(), 60000));

    // The signal lands while the game runs: its first turn being announced, or a throw
    // under way.
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    const bool ended = process.waitForFinished(60000);
    if (!ended) {
        process.kill();
        process.waitForFinished();
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

    // The channels close with the table: no message, no lingering.
    for (auto &c : controllers) {
        const auto closed = [&]() -> QCoro::Task<> {
            CO_ASSERT_TRUE(co_await c->waitClosed(estatica::Channel::Game, 20000));
        };
        EXPECT_TRUE(estatica::test::runTask(closed(), 30000));
    }
}

INSTANTIATE_TEST_SUITE_P(Startup, StopDuringAGame,
                         testing::Combine(testing::Bool(), testing::Bool()), [](const auto &info) {
                             return std::string(std::get<0>(info.param) ? "headless" : "window") +
                                    (std::get<1>(info.param) ? "_throwing" : "");
                         });

// The terminal controller's automated player that gives up ends only once its "Bankrot" has
// left: the table takes the player out and, with one player left, the game ends. (Had it gone
// before, the table would wait for ever on the absent player in the game.)
TEST(TerminalController, ABotThatGivesUpIsOutOfTheGameBeforeItEnds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid() && copyData(dir));
    QProcess table;
    configure(table, dir.path());
    table.setArguments({QStringLiteral("--headless"), QStringLiteral("--bind"),
                        QStringLiteral("127.0.0.1"), QStringLiteral("--port"), QStringLiteral("0"),
                        QStringLiteral("--time-scale"), QStringLiteral("0"),
                        QStringLiteral("--game-password"), QStringLiteral("1357"),
                        QStringLiteral("--connect-password"), QStringLiteral("2468")});
    table.start();
    ASSERT_TRUE(table.waitForStarted(30000));
    const QByteArray out = waitForStartedLine(table);
    const quint16 port = startedPort(out);
    ASSERT_NE(port, 0) << out.toStdString() << table.readAllStandardError().toStdString();
    QUrl base;
    base.setScheme(QStringLiteral("ws"));
    base.setHost(QStringLiteral("127.0.0.1"));
    base.setPort(port);

    estatica::Bot::Options options;
    options.name = QStringLiteral("Аня");
    options.icon = 1;
    options.seed = 3;
    options.gamePassword = QStringLiteral("1357");
    options.connectPassword = QStringLiteral("2468");
    estatica::Bot first(base, options);
    QProcess second;
    second.setProgram(QStringLiteral(ESTATICA_CONTROLLER_BINARY));
    second.setArguments({QStringLiteral("--bot"), QStringLiteral("--port"), QString::number(port),
                         QStringLiteral("--game-password"), QStringLiteral("1357"),
                         QStringLiteral("--connect-password"), QStringLiteral("2468"),
                         QStringLiteral("--name"), QStringLiteral("Боря"), QStringLiteral("--icon"),
                         QStringLiteral("2"), QStringLiteral("--seed"), QStringLiteral("5"),
                         QStringLiteral("--think-ms"), QStringLiteral("0"),
                         QStringLiteral("--give-up-after"), QStringLiteral("1")});
    const auto play = [&]() -> QCoro::Task<> {
        CO_ASSERT_TRUE(co_await first.join());
        second.start();
        estatica::TestController &c = first.controller();
        const auto started = co_await c.waitFor(QStringLiteral("StartGame"), 0, 30000);
        CO_ASSERT_TRUE(started.has_value());
        qsizetype from = 0;
        while (from < c.count() && c.messages()[from].title != QLatin1String("StartGame"))
            ++from;
        // The winner screen has closed: the game is over.
        CO_ASSERT_TRUE(
            co_await c.waitFor(QStringLiteral("MenuVisible"), from, 60000, QStringLiteral("true")));
    };
    const bool played = estatica::test::runTask(play(), 90000);
    // It may have ended while the game was played.
    const bool ended = second.state() == QProcess::NotRunning || second.waitForFinished(20000);
    const QByteArray said = second.readAllStandardOutput();
    if (!ended)
        second.kill();
    ::kill(static_cast<pid_t>(table.processId()), SIGTERM);
    if (!table.waitForFinished(30000))
        table.kill();
    ASSERT_TRUE(played);
    ASSERT_TRUE(ended);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(said.contains("! gave up")) << said.toStdString();
    EXPECT_TRUE(first.controller().withTitle(QStringLiteral("Active")).size() >= 3)
        << "the bot that gave up had its turns";
}
