// The session engine in-process on a virtual clock: the menu's edge cases,
// the board view a load rebuilds, and loads and saves that fail.
#include "coro.h"
#include "linkfakes.h"
#include "lobby.h"
#include "recordinglink.h"
#include "recordingpresentation.h"
#include "rulesengine.h"
#include "savedgames.h"
#include "session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace estatica;
using namespace estatica::test;

namespace {

class Session : public ::testing::Test {
protected:
    QTemporaryDir dir;
    VirtualClock clock;
    GameState state;
    RecordingLink link;
    FakeTethering tethering{&clock};
    RecordingPresentation pres{clock};
    Dice dice{1};
    Lobby lobby{state, link, tethering, clock, pres, 350};
    RulesEngine rules{state, link, pres, clock, dice};
    std::unique_ptr<SessionEngine> session;

    void SetUp() override
    {
        ASSERT_TRUE(QFile::copy(QDir(shippedDataDir()).filePath("Nedvijimost.txt"),
                                dir.filePath("Nedvijimost.txt")));
        state = gameInTheMiddle();
        session =
            std::make_unique<SessionEngine>(state, link, pres, lobby, rules, clock, dir.path());
    }
    void run(QCoro::Task<> task) { ASSERT_TRUE(runTask(std::move(task), clock)); }
    void writeSlot(const QString &name, const QByteArray &bytes)
    {
        ASSERT_TRUE(QDir(dir.path()).mkpath("Saves"));
        QFile f(dir.filePath("Saves/" + name + ".smg"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void clear()
    {
        link.clear();
        pres.clear();
    }
    // Lets virtual time pass until `done()` holds (at most 60 s of it).
    void advanceUntil(const std::function<bool()> &done)
    {
        for (int i = 0; i < 6000 && !done(); ++i) {
            clock.advance(10);
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(done());
    }
};

TEST_F(Session, OpenMenuTellsTheOthersToWaitOnce)
{
    state.player(2).name = QStringLiteral("Борис");
    run(session->OpenMenu("2"));
    EXPECT_EQ(link.lines(), (QStringList{"WaitPlayer=1", "WaitPlayer=3", "WaitPlayer=4"}));
    EXPECT_EQ(pres.ops, (QStringList{"showSplash", "menuOpener Борис"})); // named on the screen
    EXPECT_TRUE(session->menuShown());
    clear();
    run(session->OpenMenu("3"));
    EXPECT_TRUE(link.lines().isEmpty());
    run(session->CloseMenu());
    EXPECT_EQ(link.lines(), QStringList{"OutWaitPlayer=111"});
    EXPECT_FALSE(session->menuShown());
    // While a token walks the menu does not open.
    clear();
    state.TokenMoving = true;
    run(session->OpenMenu("1"));
    EXPECT_TRUE(link.lines().isEmpty());
    EXPECT_TRUE(pres.ops.isEmpty());
}

TEST_F(Session, BackToTheGameBeforeAndDuringAGame)
{
    state.StatusGameStart = false;
    run(session->GameMenu("4"));
    EXPECT_EQ(link.lines(), (QStringList{"OutWaitPlayer=111", "tuk=123"}));
    EXPECT_TRUE(pres.ops.isEmpty()); // the splash screen stays as it was
    clear();
    state.StatusGameStart = true;
    run(session->OpenMenu("1"));
    run(session->GameMenu("4"));
    EXPECT_TRUE(pres.ops.contains("done fadeOutSplash"));
    EXPECT_FALSE(session->menuShown());
    clear();
    for (const char *other : {"3", "5", "x", ""})
        run(session->GameMenu(other));
    EXPECT_TRUE(link.lines().isEmpty());
}

TEST_F(Session, NewGameAfterAFinishedGame)
{
    state.GameOver = true;
    lobby.model().append({"Аня", 3, LobbyModel::Mark::Ready, 0, 0});
    run(session->GameMenu("0"));
    EXPECT_FALSE(state.GameOver);
    EXPECT_FALSE(state.StatusGameStart);
    EXPECT_FALSE(state.MenuOnJoin);
    EXPECT_EQ(state.PlayersCount, 0);
    EXPECT_EQ(state.ReadyCount, 0);
    EXPECT_EQ(lobby.model().count(), 0);
    EXPECT_EQ(lobby.model().statusText(), Lobby::kWaitingText);
    EXPECT_EQ(lobby.model().glowArgb(), LobbyModel::kNoReadyGlow);
    for (int k = 0; k < kBoardSize; ++k) {
        EXPECT_EQ(state.pos(k).SobstvennikId, 0);
        EXPECT_TRUE(pres.ops.contains(QStringLiteral("buildings %1 0").arg(k)));
        EXPECT_TRUE(pres.ops.contains(QStringLiteral("ownerColor %1 00000000").arg(k)));
    }
    EXPECT_EQ(state.pos(1).TekLevel, -1);
    EXPECT_TRUE(pres.ops.contains("restoreStatistics"));
    EXPECT_TRUE(pres.ops.contains("done showLobbyScreen"));
    EXPECT_EQ(link.lines(), QStringList{"NewGame=Start"});
    EXPECT_TRUE(checkConsistency(state).isEmpty());
}

TEST_F(Session, NewGameWithoutABoardFileChangesNothing)
{
    ASSERT_TRUE(QFile::remove(dir.filePath("Nedvijimost.txt")));
    const GameState before = state;
    run(session->GameMenu("0"));
    EXPECT_TRUE(state.Nedvij == before.Nedvij);
    EXPECT_TRUE(state.StatusGameStart);
    EXPECT_TRUE(link.lines().isEmpty());
    ASSERT_EQ(pres.opsStartingWith("notice").size(), 1);
}

TEST_F(Session, ListingSendsEachSlotWithoutItsExtension)
{
    writeSlot("b", "x");
    writeSlot("a.v2", "x");
    state.GameOver = true;
    run(session->GameMenu("2"));
    EXPECT_TRUE(state.GameOver);
    EXPECT_EQ(link.lines(), (QStringList{"GameSave=a.v2", "GameSave=b"}));
    clear();
    run(session->GameMenu("1"));
    EXPECT_FALSE(state.GameOver);
    EXPECT_EQ(link.lines().size(), 2);
}

// The listing answers from memory: the folder is read at the first listing and again
// after each save and delete made through the menu.
TEST_F(Session, TheListingIsKeptAndRefreshedOnSaveAndDelete)
{
    writeSlot("b", "x");
    run(session->GameMenu("2"));
    EXPECT_EQ(link.lines(), QStringList{"GameSave=b"});
    writeSlot("a", "x"); // put there by hand while the table runs
    clear();
    run(session->GameMenu("2"));
    EXPECT_EQ(link.lines(), QStringList{"GameSave=b"});
    run(session->SavingGame("c"));
    clear();
    run(session->GameMenu("2"));
    EXPECT_EQ(link.lines(), (QStringList{"GameSave=a", "GameSave=b", "GameSave=c"}));
    run(session->DeleteGame("b"));
    clear();
    run(session->GameMenu("2"));
    EXPECT_EQ(link.lines(), (QStringList{"GameSave=a", "GameSave=c"}));
}

TEST_F(Session, LoadRebuildsTheBoardView)
{
    const GameState saved = gameInTheMiddle();
    writeSlot("s", encodeSavedGame(saved, false, true));
    state.reset();
    run(session->LoadingGame("s"));
    EXPECT_TRUE(checkConsistency(state).isEmpty());
    EXPECT_EQ(encodeSavedGame(state, false, true), encodeSavedGame(saved, false, true));
    const QStringList &ops = pres.ops;
    // Prisoners sit in the cells their records name; the others stand on their fields.
    EXPECT_TRUE(ops.contains("placeTokenInPrison 2 2"));
    EXPECT_TRUE(ops.contains("placeTokenInPrison 3 0"));
    EXPECT_TRUE(ops.contains("placeTokenInPrison 4 1"));
    EXPECT_TRUE(ops.contains("placeToken 1 5"));
    EXPECT_TRUE(ops.contains("setPlayerPanel 2 Борис Ёлкин 1426 4"));
    EXPECT_TRUE(ops.contains("tokenVisible 5 0"));
    // The hotel, one house, a station without pictures, owners in their colours.
    EXPECT_TRUE(ops.contains("buildings 1 5"));
    EXPECT_TRUE(ops.contains("buildings 3 1"));
    EXPECT_TRUE(ops.contains("buildings 5 0"));
    EXPECT_TRUE(ops.contains("ownerColor 5 ff344fb9"));
    EXPECT_TRUE(ops.contains("ownerColor 6 00000000"));
    EXPECT_EQ(ops.indexOf("done showLoadingBar") < ops.indexOf("loading 100"), true);
    EXPECT_TRUE(ops.contains("musicVolume 0.07"));
    EXPECT_TRUE(ops.last() == "done closeScreens");
    // The trade is open: no information panel; the active player is current again.
    EXPECT_TRUE(pres.opsStartingWith("showPosInfo").isEmpty());
    EXPECT_EQ(state.CurrentPlayer.id, 1);
    EXPECT_TRUE(state.player(1).inObmen && state.player(3).inObmen);
    QStringList expected{"OutWaitPlayer=111", "Active=1"};
    for (int id = 1; id <= 4; ++id)
        expected << QStringLiteral("GameInProgress=%1").arg(id);
    for (int id = 1; id <= 4; ++id)
        expected << QStringLiteral("PlayerInGame=%1|%2").arg(id).arg(saved.player(id).name);
    EXPECT_EQ(link.lines(), expected);
    for (int id = 1; id <= 4; ++id)
        EXPECT_EQ(state.player(id).Error, Lobby::kGone);
}

// Saved while the turn passed on from player 1, so that nobody on turn can play: the
// load hands the turn to the next player in the game, so the game can go on.
TEST_F(Session, ALoadSavedWhileTheTurnPassedOnGivesTheTurnOn)
{
    const std::vector<std::pair<const char *, std::function<void(GameState &)>>> cases{
        {"nobody on turn yet (the next turn's announcement showing)",
         [](GameState &s) {
             for (int k = 1; k <= s.PlayersCount; ++k)
                 s.player(k).inTurn = false;
         }},
        {"player 1 on turn, bankrupt (his farewell showing)",
         [](GameState &s) {
             s.player(1).inGame = false;
             s.CurrentPlayer.inGame = false;
         }},
    };
    for (const auto &[name, passing] : cases) {
        GameState saved = gameInTheMiddle();
        ASSERT_EQ(saved.CurrentPlayer.id, 1);
        passing(saved);
        ASSERT_TRUE(checkConsistency(saved).isEmpty()) << name;
        writeSlot("passing", encodeSavedGame(saved));
        clear();
        run(session->LoadingGame("passing"));
        EXPECT_TRUE(checkConsistency(state).isEmpty()) << name;
        int next = 2;
        while (!saved.player(next).inGame)
            ++next;
        EXPECT_EQ(state.CurrentPlayer.id, next) << name;
        EXPECT_TRUE(state.player(next).inTurn) << name;
        EXPECT_FALSE(state.player(1).inTurn) << name;
        EXPECT_TRUE(link.lines().contains(QStringLiteral("Active=%1").arg(next))) << name;
    }
}

// A game loaded while the winner screen of the game before is shown goes on: the winner
// screen's end neither closes the loaded game's board under the splash screen nor tells
// the controllers that a game is over.
TEST_F(Session, ALoadDuringTheWinnerScreenIsNotEndedByIt)
{
    writeSlot("s", encodeSavedGame(gameInTheMiddle()));
    for (int k = 3; k <= state.PlayersCount; ++k)
        state.player(k).inGame = false;
    state.CurrentPlayer = state.player(1);
    run(rules.Bankrot(2));
    ASSERT_TRUE(state.GameOver);
    ASSERT_TRUE(pres.ops.contains("done winner 1"));
    clear();
    run(session->LoadingGame("s"));
    ASSERT_FALSE(state.GameOver);
    clock.advance(60000);
    QCoreApplication::processEvents();
    EXPECT_FALSE(link.lines().contains("MenuVisible=true"));
    EXPECT_FALSE(state.SplashShown);
    EXPECT_TRUE(pres.opsStartingWith("closeWinner").isEmpty());
}

// The asking controller closes its menu when it asks for a load: a load that fails ends
// the others' wait and the table's menu too, and tells the controllers it failed.
TEST_F(Session, AFailedLoadChangesNothingEndsTheWaitAndSaysSo)
{
    GameState other = gameInTheMiddle();
    other.player(1).Money = 5;
    QByteArray truncated = encodeSavedGame(other);
    truncated.chop(40);
    writeSlot("cut", truncated);
    const SavedGame before = snapshotGame(state, false, true);
    for (const QString &name : {QStringLiteral("cut"), QStringLiteral("absent"),
                                QStringLiteral("../Nedvijimost"), QString(257, QLatin1Char('x'))}) {
        const std::string label = name.left(20).toStdString();
        run(session->OpenMenu("2"));
        clear();
        run(session->LoadingGame(name));
        EXPECT_EQ(link.lines(), (QStringList{"OutWaitPlayer=111", "MessLoad=0"})) << label;
        EXPECT_EQ(pres.ops.size(), 3) << label;
        EXPECT_TRUE(pres.ops.value(0).startsWith("notice ")) << label;
        EXPECT_EQ(pres.ops.mid(1), (QStringList{"fadeOutSplash", "done fadeOutSplash"})) << label;
        EXPECT_FALSE(session->menuShown()) << label;
        EXPECT_TRUE(snapshotGame(state, false, true) == before) << label;
    }
    // Before a game the splash screen stays, as when going back from the menu.
    state.StatusGameStart = false;
    state.SplashShown = true;
    clear();
    run(session->LoadingGame("absent"));
    EXPECT_EQ(link.lines(), (QStringList{"OutWaitPlayer=111", "MessLoad=0"}));
    EXPECT_TRUE(pres.opsStartingWith("fadeOutSplash").isEmpty());
    EXPECT_TRUE(session->menuShown());
}

TEST_F(Session, SavesThatFailAnswerZero)
{
    // Saves is a file: the folder cannot be made.
    QFile blocker(dir.filePath("Saves"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    run(session->SavingGame("a"));
    EXPECT_EQ(link.lines(), QStringList{"MessSave=0"});
    EXPECT_EQ(pres.opsStartingWith("notice").size(), 1);
    EXPECT_EQ(session->savesFailed(), 1); // a running game was not saved
    ASSERT_TRUE(QFile::remove(dir.filePath("Saves")));
    clear();
    run(session->SavingGame("a"));
    EXPECT_EQ(link.lines(), QStringList{"MessSave=1"});
    EXPECT_TRUE(QFile::exists(dir.filePath("Saves/a.smg")));
    // In the lobby there is no game to save.
    clear();
    state.StatusGameStart = false;
    run(session->SavingGame("b"));
    EXPECT_EQ(link.lines(), QStringList{"MessSave=0"});
    EXPECT_FALSE(QFile::exists(dir.filePath("Saves/b.smg")));
    // Nor is a game that is over: loaded again, its last player would play alone.
    clear();
    state.StatusGameStart = true;
    state.GameOver = true;
    run(session->SavingGame("c"));
    EXPECT_EQ(link.lines(), QStringList{"MessSave=0"});
    EXPECT_FALSE(QFile::exists(dir.filePath("Saves/c.smg")));
    state.GameOver = false;
    // Neither those nor a refused name is a game that failed to save.
    state.StatusGameStart = true;
    run(session->SavingGame("../b"));
    EXPECT_EQ(session->savesFailed(), 1);
    // Delete removes the slot; a missing one is quietly nothing.
    run(session->DeleteGame("a"));
    run(session->DeleteGame("a"));
    EXPECT_FALSE(QFile::exists(dir.filePath("Saves/a.smg")));
}

// The menu opens only where the splash screen is not shown: not at start-up, not after the
// winner screen; a game that starts after the menu was left in the lobby has it closed.
TEST_F(Session, TheMenuOpensOnlyWhenTheSplashScreenIsNotShown)
{
    state.reset(); // the table at start-up
    run(session->OpenMenu("1"));
    EXPECT_TRUE(link.lines().isEmpty());
    EXPECT_TRUE(pres.ops.isEmpty());

    // A new game: the lobby, where the menu opens and is left again.
    run(session->GameMenu("0"));
    EXPECT_FALSE(session->menuShown());
    for (int id = 1; id <= 2; ++id) {
        state.player(id).name = QStringLiteral("Игрок %1").arg(id);
        state.player(id).imageId = id;
    }
    state.PlayersCount = 2;
    clear();
    run(session->OpenMenu("1"));
    EXPECT_EQ(link.lines(), QStringList{"WaitPlayer=2"});
    run(session->GameMenu("4"));
    EXPECT_TRUE(session->menuShown()); // before a game the splash screen stays

    // The game starts on the board: the splash screen went with the lobby.
    state.StatusGameStart = true;
    run(rules.StartGame());
    EXPECT_FALSE(session->menuShown());
    clear();
    run(session->OpenMenu("2"));
    EXPECT_EQ(link.lines(), QStringList{"WaitPlayer=1"});
    EXPECT_EQ(pres.ops, (QStringList{"showSplash", "menuOpener " + state.player(2).name}));
    run(session->CloseMenu());

    // The winner screen, and ten seconds later the splash screen again.
    run(rules.Bankrot(2));
    ASSERT_TRUE(state.GameOver);
    EXPECT_FALSE(session->menuShown());
    advanceUntil([this] { return !rules.endGameTimerActive(); });
    EXPECT_TRUE(session->menuShown());
    clear();
    run(session->OpenMenu("1"));
    EXPECT_TRUE(link.lines().isEmpty());
    EXPECT_TRUE(pres.ops.isEmpty());
}

// From the first tick of an auction's countdown the winning bid reads -1: a save then is a
// save like any other, and the game loads back with the auction open.
TEST_F(Session, ASaveDuringAnAuctionCountdownIsWrittenAndLoadsBack)
{
    state.LotAuktion = 6;
    state.LotVladel = 1;
    state.PlayerAuktion = 3;
    for (int id = 1; id <= 4; ++id) {
        state.player(id).inAuktion = true;
        state.player(id).Stavka = id != 1;
    }
    state.CurrentPlayer = state.player(1);
    state.AuktionTimeLeft = 7;
    state.LotMaxStavka = -1;
    run(session->SavingGame("auction"));
    EXPECT_EQ(link.lines(), QStringList{"MessSave=1"});
    EXPECT_EQ(session->savesFailed(), 0);
    QFile file(dir.filePath("Saves/auction.smg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto parsed = parseSavedGame(file.readAll());
    ASSERT_TRUE(std::holds_alternative<SavedGame>(parsed));
    EXPECT_TRUE(std::get<SavedGame>(parsed).Auktion);
    EXPECT_EQ(std::get<SavedGame>(parsed).LotMaxStavka, -1);
    clear();
    run(session->LoadingGame("auction"));
    EXPECT_EQ(state.LotMaxStavka, -1);
    EXPECT_TRUE(state.player(3).inAuktion);
    EXPECT_TRUE(checkConsistency(state).isEmpty());
}

// A load that comes while another is under way waits for it: each load's last steps (the
// panels shown again) act on its own game.
TEST_F(Session, ASecondLoadWaitsForTheFirst)
{
    GameState withAuction = gameInTheMiddle();
    withAuction.LotAuktion = 6;
    for (int id = 1; id <= 4; ++id)
        withAuction.player(id).inAuktion = true;
    writeSlot("auction", encodeSavedGame(withAuction, true, false));
    GameState plain = gameInTheMiddle();
    plain.player(2).Money = 900;
    writeSlot("plain", encodeSavedGame(plain, false, false));

    QStringList reopened;
    bool reopening = false;
    SessionEngine::Panels panels;
    panels.reopen = [&](bool auction, bool trade) -> QCoro::Task<> {
        reopening = true;
        co_await clock.sleep(1000); // the panels fade in
        reopened << QStringLiteral("auction %1 trade %2 lot %3")
                        .arg(auction)
                        .arg(trade)
                        .arg(state.LotAuktion);
        reopening = false;
    };
    session->setPanels(std::move(panels));
    run(session->OpenMenu("1"));
    auto first = session->LoadingGame("auction");
    advanceUntil([&] { return reopening; });
    // The menu does not open over a load: the load ends with it closed.
    const qsizetype sentBefore = link.lines().size();
    run(session->OpenMenu("3"));
    EXPECT_EQ(link.lines().size(), sentBefore);
    auto second = session->LoadingGame("plain");
    run(std::move(first));
    run(std::move(second));
    EXPECT_EQ(reopened, (QStringList{"auction 1 trade 0 lot 6", "auction 0 trade 0 lot 0"}));
    // One after the other: the second loading bar comes once the first load is over.
    EXPECT_LT(pres.ops.indexOf("done closeScreens"), pres.ops.lastIndexOf("showLoadingBar"));
    EXPECT_EQ(state.player(2).Money, 900);
    EXPECT_TRUE(checkConsistency(state).isEmpty());

    // Nor over a new game, asked for with the menu closed.
    ASSERT_FALSE(session->menuShown());
    auto fresh = session->GameMenu("0");
    advanceUntil([&] { return pres.ops.contains("showLobbyScreen"); });
    pres.clear();
    run(session->OpenMenu("3"));
    EXPECT_FALSE(session->menuShown());
    EXPECT_TRUE(pres.ops.isEmpty());
    run(std::move(fresh));
    EXPECT_FALSE(session->menuShown());
}

// Saving and loading wait while a token walks: what is saved is the game after the move,
// and a load cuts no walk short.
TEST_F(Session, SavingAndLoadingWaitForTheWalkAndItsLanding)
{
    writeSlot("before", encodeSavedGame(gameInTheMiddle()));
    for (const char *what : {"save", "load"}) {
        state = gameInTheMiddle();
        dice.script({{1, 2}});
        clear();
        auto walk = rules.Brosok(1, "Peredv");
        advanceUntil([this] { return state.TokenMoving; });
        auto menu =
            QString(what) == "save" ? session->SavingGame("walk") : session->LoadingGame("before");
        run(std::move(menu));
        run(std::move(walk));
        EXPECT_FALSE(state.TokenMoving) << what;
        // The walk ended (the token shown as standing again) before the save or load.
        const qsizetype walkEnd = pres.ops.indexOf("walkEnd 1");
        ASSERT_GE(walkEnd, 0) << what;
        if (QString(what) == "save") {
            EXPECT_LT(walkEnd, pres.ops.indexOf(QRegularExpression("^notice .*")));
            QFile file(dir.filePath("Saves/walk.smg"));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const auto parsed = parseSavedGame(file.readAll());
            ASSERT_TRUE(std::holds_alternative<SavedGame>(parsed));
            EXPECT_EQ(std::get<SavedGame>(parsed).players[0].Position, 8);
        } else {
            EXPECT_LT(walkEnd, pres.ops.indexOf("showLoadingBar"));
            EXPECT_EQ(state.player(1).Position, 5); // as saved
            EXPECT_TRUE(checkConsistency(state).isEmpty());
        }
    }
}

} // namespace

// The sections other parts of the table keep in the saved game: written after the positions
// by a save, handed back whole by a load; a save and a load are told as events.
TEST_F(Session, SectionsAfterThePositionsAreSavedAndHandedBackOnLoad)
{
    QStringList readBack{"nothing yet"};
    session->addSection({[] {
                             return QStringList{"[Mine]", "a=1"};
                         },
                         [&readBack](const QStringList &lines) { readBack = lines; }});
    state.StatusGameStart = true;
    run(session->SavingGame("s"));
    EXPECT_TRUE(link.story.contains("Sohranenie|s"));
    QFile file(dir.filePath("Saves/s.smg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[lines.size() - 3], "[Mine]\r");
    EXPECT_EQ(lines[lines.size() - 2], "a=1\r");
    run(session->LoadingGame("s"));
    EXPECT_EQ(readBack, (QStringList{"[Mine]", "a=1"}));
    EXPECT_TRUE(link.story.contains("Zagruzka|s"));
    // A file without sections hands back none.
    writeSlot("plain", encodeSavedGame(gameInTheMiddle(), false, false));
    run(session->LoadingGame("plain"));
    EXPECT_EQ(readBack, QStringList{});
}
