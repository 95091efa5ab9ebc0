// A headless table in-process (time scale 0 unless a test asks for another,
// loopback, a free port, the shipped board) with test controllers over real sockets, for the
// end-to-end suites. A presentation can be given before the table starts.
#pragma once

#include "coro.h"
#include "gamestate.h"
#include "settings.h"
#include "table.h"
#include "tablelink.h"
#include "testcontroller.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace estatica::test {

// Stops the table as on a signal and then lets it go, so that no step under way is cut off
// mid-way (a cut-off step leaves its coroutine frames behind).
inline void stopTable(std::unique_ptr<Table> &table)
{
    if (!table)
        return;
    bool stopped = false;
    table->stop([&] { stopped = true; });
    EXPECT_TRUE(waitUntil([&] { return stopped; }, Table::kStopDeadlineMs + 2000));
    table.reset();
}

class SocketTable : public ::testing::Test {
protected:
    const QString gamePass = QStringLiteral("1357");
    const QString peerPass = QStringLiteral("2468");
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Table> table;
    std::vector<std::unique_ptr<TestController>> controllers;
    // Further options of the table; the stand-ins are off unless a test asks for them.
    QStringList tableArgs{"--stand-in-seconds", "0"};

    // Makes the table on a fresh data directory; start() is separate so a test can give
    // it a presentation first.
    void makeTable(const QString &dice, quint64 seed = 1, const QString &timeScale = "0",
                   const QStringList &extraArgs = {})
    {
        controllers.clear();
        stopTable(table);
        dir = std::make_unique<QTemporaryDir>();
        const QString data = QString::fromLocal8Bit(qgetenv("ESTATICA_DATA_DIR"));
        ASSERT_TRUE(dir->isValid());
        ASSERT_TRUE(
            QFile::copy(QDir(data).filePath("Nedvijimost.txt"), dir->filePath("Nedvijimost.txt")));
        ASSERT_TRUE(QDir(dir->path()).mkdir("Music"));
        ASSERT_TRUE(
            QFile::copy(QDir(data).filePath("Music/Start.mp3"), dir->filePath("Music/Start.mp3")));
        QStringList args{"estatica",
                         "--headless",
                         "--time-scale",
                         timeScale,
                         "--bind",
                         "127.0.0.1",
                         "--port",
                         "0",
                         "--game-password",
                         gamePass,
                         "--connect-password",
                         peerPass,
                         "--seed",
                         QString::number(seed)};
        if (!dice.isEmpty())
            args << "--dice" << dice;
        args << tableArgs << extraArgs;
        const auto parsed = parseSettings(args);
        ASSERT_TRUE(std::holds_alternative<Settings>(parsed));
        table = std::make_unique<Table>(std::get<Settings>(parsed), dir->path());
    }
    void startTable()
    {
        const auto error = table->start();
        ASSERT_FALSE(error) << error->toStdString();
        ASSERT_NE(table->tableLink().port(), 0);
    }
    void TearDown() override
    {
        controllers.clear();
        stopTable(table);
    }
    GameState &st() { return table->state(); }
    // The table's address for a controller.
    QUrl tableUrl() const
    {
        QUrl url;
        url.setScheme("ws");
        url.setHost("127.0.0.1");
        url.setPort(table->tableLink().port());
        return url;
    }
    TestController &c(int id) { return *controllers[size_t(id - 1)]; }

    // Pairs and registers `players` players, marks all ready and waits for player 1's turn.
    QCoro::Task<bool> seatPlayers(int players)
    {
        const QStringList names = QStringList{"Аня", "Борис", "Вера", "Глеб"}.mid(0, players);
        QUrl base;
        base.setScheme("ws");
        base.setHost("127.0.0.1");
        base.setPort(table->tableLink().port());
        for (int i = 0; i < names.size(); ++i) {
            controllers.push_back(std::make_unique<TestController>(base));
            TestController &tc = *controllers.back();
            if (!co_await tc.pairBoth(gamePass, peerPass))
                co_return false;
            if (co_await tc.registerPlayer(names[i], i + 1, false) != i + 1)
                co_return false;
        }
        for (auto &tc : controllers)
            tc->send(QStringLiteral("Ready|%1").arg(tc->id()));
        co_return bool(
            co_await controllers.front()->waitFor("Active", 0, 10000, QStringLiteral("1")));
    }

    // Game-channel messages of controller `id` from index `from`, as "title=value".
    QStringList gameLines(int id, qsizetype from)
    {
        QStringList out;
        const auto &all = c(id).messages();
        for (qsizetype k = from; k < all.size(); ++k)
            // The game's events ("Sobytie") are an addition the exchanges here leave out.
            if (all[k].channel == Channel::Game && all[k].title != QStringLiteral("Sobytie"))
                out << all[k].title + "=" + all[k].value;
        return out;
    }
    // Sends a title from player `id` and waits until (title, value) reaches that controller.
    QCoro::Task<bool> order(int id, QString title, QString value, QString untilTitle,
                            QString untilValue)
    {
        const qsizetype from = c(id).count();
        c(id).send(title, value);
        co_return bool(co_await c(id).waitFor(untilTitle, from, 10000, untilValue));
    }
    // Everything player `id` receives while the table handles `title` from it. Messages of
    // one controller are handled in order, so a cancel sent behind it (relayed at once)
    // marks the end; the lines come without that relay.
    QCoro::Task<std::optional<QStringList>> answerTo(int id, QString title, QString value)
    {
        const qsizetype from = c(id).count();
        c(id).send(title, value);
        c(id).send(QStringLiteral("CancelObmenAll"));
        if (!co_await c(id).waitFor("AllCancelObmen", from, 10000))
            co_return std::nullopt;
        QStringList lines = gameLines(id, from);
        lines.removeAll(QStringLiteral("AllCancelObmen=111"));
        co_return lines;
    }
    // Waits until controller `id` has received everything the table has sent so far.
    QCoro::Task<bool> sync(int id)
    {
        co_return bool(co_await answerTo(id, QStringLiteral("CancelObmenAll"), {}));
    }
    void expectConsistent()
    {
        const QStringList broken = checkConsistency(st());
        EXPECT_TRUE(broken.isEmpty()) << broken.join("; ").toStdString();
    }
};

} // namespace estatica::test
