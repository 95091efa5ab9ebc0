// Returning controllers and the game menu on a headless table in-process
// (time scale 0, loopback, a free port, the shipped board) with test
// controllers over real sockets: a claim after a lost connection, saving,
// listing, loading into a fresh table, a refused file, and a new game.
#include "coro.h"
#include "dealingsengine.h"
#include "gamestate.h"
#include "ownership.h"
#include "savedgames.h"
#include "savefile.h"
#include "session.h"
#include "settings.h"
#include "sockettable.h"
#include "table.h"
#include "tablelink.h"
#include "testcontroller.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace estatica;
using namespace estatica::test;

namespace {

const QString kGamePass = QStringLiteral("1357");
const QString kPeerPass = QStringLiteral("2468");

class SessionOverSockets : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<Table> table;
    std::vector<std::unique_ptr<TestController>> controllers;

    void SetUp() override
    {
        const QString data = shippedDataDir();
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(
            QFile::copy(QDir(data).filePath("Nedvijimost.txt"), dir.filePath("Nedvijimost.txt")));
        ASSERT_TRUE(QDir(dir.path()).mkdir("Music"));
        ASSERT_TRUE(
            QFile::copy(QDir(data).filePath("Music/Start.mp3"), dir.filePath("Music/Start.mp3")));
        startTable();
    }
    void startTable()
    {
        controllers.clear();
        stopTable(table);
        const auto parsed =
            parseSettings({"estatica", "--headless", "--time-scale", "0", "--bind", "127.0.0.1",
                           "--port", "0", "--game-password", kGamePass, "--connect-password",
                           kPeerPass, "--heartbeat-ms", "50"});
        ASSERT_TRUE(std::holds_alternative<Settings>(parsed));
        table = std::make_unique<Table>(std::get<Settings>(parsed), dir.path());
        const auto error = table->start();
        ASSERT_FALSE(error) << error->toStdString();
    }
    void TearDown() override
    {
        controllers.clear();
        stopTable(table);
    }
    GameState &st() { return table->state(); }
    TestController &c(size_t i) { return *controllers[i]; }

    QCoro::Task<TestController *> pairedController()
    {
        QUrl base;
        base.setScheme("ws");
        base.setHost("127.0.0.1");
        base.setPort(table->tableLink().port());
        controllers.push_back(std::make_unique<TestController>(base));
        TestController *ctl = controllers.back().get();
        if (!co_await ctl->pairBoth(kGamePass, kPeerPass))
            co_return nullptr;
        co_return ctl;
    }
    // Seats `n` players (Аня, Борис, Вера, Глеб) and waits for the first turn.
    QCoro::Task<bool> seatPlayers(int n)
    {
        const QStringList names{"Аня", "Борис", "Вера", "Глеб"};
        for (int i = 0; i < n; ++i) {
            TestController *ctl = co_await pairedController();
            if (!ctl || co_await ctl->registerPlayer(names[i], i + 1, false) != i + 1)
                co_return false;
        }
        for (auto &ctl : controllers)
            ctl->send(QStringLiteral("Ready|%1").arg(ctl->id()));
        co_return bool(co_await controllers.front()->waitFor("Active", 0, 10000, "1"));
    }
    QStringList gameLines(TestController &ctl, qsizetype from)
    {
        QStringList out;
        const auto &all = ctl.messages();
        for (qsizetype k = from; k < all.size(); ++k)
            // The game's events ("Sobytie") are an addition the exchanges here leave out.
            if (all[k].channel == Channel::Game && all[k].title != QStringLiteral("Sobytie"))
                out << all[k].title + "=" + all[k].value;
        return out;
    }
    // Waits (wall time, polling) until `done()` holds; false after 5 s.
    static QCoro::Task<bool> waitForState(std::function<bool()> done)
    {
        for (int i = 0; i < 500; ++i) {
            if (done())
                co_return true;
            co_await QCoro::sleepFor(std::chrono::milliseconds(10));
        }
        co_return done();
    }
    void expectConsistent()
    {
        const QStringList broken = checkConsistency(st());
        EXPECT_TRUE(broken.isEmpty()) << broken.join("; ").toStdString();
    }
};

TEST_F(SessionOverSockets, AVanishedControllerIsClaimedAndBroughtUpToDate)
{
    auto body = [this]() -> QCoro::Task<> {
        CO_ASSERT_TRUE(co_await seatPlayers(2));
        // Борис owns a station; then his phone goes away without a word.
        st().pos(5).SobstvennikId = 2;
        CountPredpr(st(), kVokzal, 2);
        c(1).drop();
        CO_ASSERT_TRUE(co_await waitForState([this] { return st().player(2).Error == 100; }));
        CO_ASSERT_TRUE(!st().player(2).InNetwork);
        CO_ASSERT_TRUE(st().player(2).inGame);

        // A new controller asks to join: it is offered the absent player.
        TestController *back = co_await pairedController();
        CO_ASSERT_TRUE(back != nullptr);
        back->send("AddPlayer", back->managerId(Channel::Game));
        const auto offer = co_await back->waitFor("PlayerInGame", 0, 5000);
        CO_ASSERT_TRUE(offer.has_value());
        CO_ASSERT_EQ(offer->value, QStringLiteral("2|Борис"));
        CO_ASSERT_EQ(st().PlayersCount, 2); // nobody was registered

        const qsizetype from = back->count();
        back->claim(2);
        CO_ASSERT_TRUE(co_await back->waitFor("AddObmenPlayer|2", from, 5000));
        const QStringList expected{"idChoise|2=Борис",
                                   "PlayerName|2=Борис",
                                   "PlayerFigure|2=1",
                                   "Money|2=0",
                                   "StartGameId=2",
                                   "AddLot|2=" + EncodeNedv(st().pos(5)),
                                   "NoTurn=2",
                                   "TurnOf|2=1",
                                   "AddObmenPlayer|1=Аня|True",
                                   "AddObmenPlayer|2=Борис|True"};
        CO_ASSERT_EQ(gameLines(*back, from), expected);
        CO_ASSERT_EQ(st().player(2).IdManager, back->managerId(Channel::Game));
        CO_ASSERT_TRUE(st().player(2).InNetwork);
        // Its heartbeat answers keep the player present.
        co_await QCoro::sleepFor(std::chrono::milliseconds(600));
        CO_ASSERT_EQ(st().player(2).Error, 0);
        expectConsistent();
    };
    ASSERT_TRUE(runTask(body(), 60000));
}

TEST_F(SessionOverSockets, MenuSaveListLoadIntoAFreshTableAndSaveAgain)
{
    QByteArray first;
    auto play = [&]() -> QCoro::Task<> {
        CO_ASSERT_TRUE(co_await seatPlayers(4));
        // Owners, a hotel and a house, a mortgage, three prisoners and a trade, as in the
        // middle of a game; each player keeps his controller.
        const GameState middle = gameInTheMiddle();
        GameState &s = st();
        s.Nedvij = middle.Nedvij;
        for (int id = 1; id <= 4; ++id) {
            TPlayer &p = s.player(id);
            const QString manager = p.IdManager;
            const QString peer = p.IdManager2;
            p = middle.player(id);
            p.IdManager = manager;
            p.IdManager2 = peer;
        }
        s.inPrisonCount = middle.inPrisonCount;
        s.PlayerObmen1 = middle.PlayerObmen1;
        s.PlayerObmen2 = middle.PlayerObmen2;
        s.CurrentPlayer = s.player(1);
        expectConsistent();

        // Player 2 opens the menu: the others wait.
        const qsizetype from = c(0).count();
        c(1).send("OpenMenu", "2");
        CO_ASSERT_TRUE(co_await c(0).waitFor("WaitPlayer", from, 5000, QStringLiteral("4")));
        CO_ASSERT_EQ(gameLines(c(0), from),
                     (QStringList{"WaitPlayer=1", "WaitPlayer=3", "WaitPlayer=4"}));
        CO_ASSERT_TRUE(table->session().menuShown());
        const qsizetype saving = c(1).count();
        c(1).send("SavingGame", "Вечер");
        CO_ASSERT_TRUE(co_await c(1).waitFor("MessSave", saving, 5000, QStringLiteral("1")));
        c(1).send("SavingGame", "../escape");
        CO_ASSERT_TRUE(co_await c(1).waitFor("MessSave", saving, 5000, QStringLiteral("0")));
        CO_ASSERT_TRUE(!QFile::exists(dir.filePath("escape.smg")));
        // A name longer than any value the link takes is answered too.
        const qsizetype longName = c(1).count();
        c(1).send("SavingGame", QString(300, QChar(0x0416)));
        CO_ASSERT_TRUE(co_await c(1).waitFor("MessSave", longName, 5000));
        CO_ASSERT_EQ(gameLines(c(1), longName), QStringList{"MessSave=0"});
        const qsizetype listed = c(1).count();
        c(1).send("GameMenu", "2");
        CO_ASSERT_TRUE(co_await c(1).waitFor("GameSave", listed, 5000, QStringLiteral("Вечер")));
        const qsizetype back = c(1).count();
        c(1).send("GameMenu", "4");
        CO_ASSERT_TRUE(co_await c(1).waitFor("tuk", back, 5000, QStringLiteral("123")));
        CO_ASSERT_EQ(gameLines(c(1), back), (QStringList{"OutWaitPlayer=111", "tuk=123"}));
        CO_ASSERT_TRUE(!table->session().menuShown());
    };
    ASSERT_TRUE(runTask(play(), 60000));
    QFile file(dir.filePath("Saves/Вечер.smg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    first = file.readAll();
    file.close();

    // A fresh table: one controller joins the lobby and loads the game from the menu.
    startTable();
    auto load = [&]() -> QCoro::Task<> {
        TestController *ctl = co_await pairedController();
        CO_ASSERT_TRUE(ctl != nullptr);
        CO_ASSERT_EQ(co_await ctl->join(), 1);
        const qsizetype from = ctl->count();
        ctl->send("LoadingGame", "Вечер");
        CO_ASSERT_TRUE(co_await ctl->waitFor("PlayerInGame", from, 5000, QStringLiteral("4|Глеб")));
        QStringList expected{"OutWaitPlayer=111", "Active=1"};
        for (int id = 1; id <= 4; ++id)
            expected << QStringLiteral("GameInProgress=%1").arg(id);
        expected << "PlayerInGame=1|Аня"
                 << "PlayerInGame=2|Борис Ёлкин"
                 << "PlayerInGame=3|Вера"
                 << "PlayerInGame=4|Глеб";
        CO_ASSERT_EQ(gameLines(*ctl, from), expected);
        CO_ASSERT_TRUE(st().StatusGameStart);
        CO_ASSERT_EQ(st().CurrentPlayer.id, 1);
        CO_ASSERT_EQ(st().PlayersCount, 4);
        CO_ASSERT_EQ(st().inPrisonCount, 3);
        expectConsistent();
        // The trade between Аня and Вера is open again, its offers empty.
        CO_ASSERT_TRUE(table->dealings().tradeOpen());
        CO_ASSERT_EQ(table->dealings().trade(1).playerId, 1);
        CO_ASSERT_EQ(table->dealings().trade(2).name, QStringLiteral("Вера"));
        CO_ASSERT_EQ(table->dealings().trade(2).money, 0);
        // Saved again at once, the file is byte for byte the first.
        CO_ASSERT_TRUE(!table->session().SaveGame("again"));
        // The returning controller claims Вера (who is in prison, in a trade).
        const qsizetype claimed = ctl->count();
        ctl->claim(3);
        CO_ASSERT_TRUE(co_await ctl->waitFor("ObmenOk|3", claimed, 5000, QStringLiteral("1")));
        CO_ASSERT_TRUE(gameLines(*ctl, claimed).contains("InPrison=3"));
    };
    ASSERT_TRUE(runTask(load(), 60000));
    QFile again(dir.filePath("Saves/again.smg"));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), first);
}

TEST_F(SessionOverSockets, ABadFileChangesNothingAndANewGameOpensTheLobby)
{
    auto body = [this]() -> QCoro::Task<> {
        CO_ASSERT_TRUE(co_await seatPlayers(2));
        CO_ASSERT_TRUE(QDir(dir.path()).mkdir("Saves"));
        QFile bad(dir.filePath("Saves/broken.smg"));
        CO_ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write(encodeSavedGame(gameInTheMiddle()).left(900));
        bad.close();
        const SavedGame before = snapshotGame(st(), false, false);
        const qsizetype from = c(0).count();
        const qsizetype other = c(1).count();
        // Each load asked for from the menu that fails ends the wait and the menu, and says so.
        for (const QString &slot : {QStringLiteral("broken"), QStringLiteral("missing"),
                                    QString(300, QLatin1Char('s'))}) {
            c(0).send("OpenMenu", "1");
            c(0).send("LoadingGame", slot);
        }
        c(0).send("GameMenu", "1");
        CO_ASSERT_TRUE(co_await c(0).waitFor("GameSave", from, 5000, QStringLiteral("broken")));
        // Nothing changed and the controllers were not told that a game goes on.
        CO_ASSERT_TRUE(snapshotGame(st(), false, false) == before);
        CO_ASSERT_TRUE(st().StatusGameStart);
        QStringList failed;
        for (int k = 0; k < 3; ++k)
            failed << "WaitPlayer=2"
                   << "OutWaitPlayer=111"
                   << "MessLoad=0";
        CO_ASSERT_EQ(gameLines(c(0), from), failed + QStringList{"GameSave=broken"});
        CO_ASSERT_TRUE(!table->session().menuShown());
        // The other player's wait is over too: the last word it heard on it ends it.
        CO_ASSERT_TRUE(co_await c(1).waitFor("MessLoad", other, 5000));
        const QStringList heard = gameLines(c(1), other);
        CO_ASSERT_TRUE(heard.lastIndexOf("OutWaitPlayer=111") > heard.lastIndexOf("WaitPlayer=2"));

        // A new game: the board goes back to the bank, the lobby opens afresh.
        const qsizetype fresh = c(1).count();
        c(0).send("GameMenu", "0");
        CO_ASSERT_TRUE(co_await c(1).waitFor("NewGame", fresh, 5000, QStringLiteral("Start")));
        CO_ASSERT_TRUE(!st().StatusGameStart);
        CO_ASSERT_TRUE(!st().MenuOnJoin);
        CO_ASSERT_TRUE(!st().GameOver);
        CO_ASSERT_EQ(st().PlayersCount, 0);
        CO_ASSERT_EQ(table->tableLink().lobby().model().count(), 0);
        CO_ASSERT_EQ(table->tableLink().lobby().model().statusText(), Lobby::kWaitingText);
        for (const TNedv &n : st().Nedvij)
            CO_ASSERT_EQ(n.SobstvennikId, 0);
        // The players register again and are told that the menu is not offered.
        const qsizetype again = c(1).count();
        CO_ASSERT_EQ(co_await c(1).join(), 1);
        CO_ASSERT_TRUE(co_await c(1).waitFor("MenuVisible", again, 5000, QStringLiteral("false")));
    };
    ASSERT_TRUE(runTask(body(), 60000));
}

} // namespace
