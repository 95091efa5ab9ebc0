// The board view after a saved game is loaded: the window of the table with
// its Qt Quick presentation, the session engine loading a game in the middle
// (owners, a hotel and a house, a station, three prisoners, a trade), and
// what the screen then shows. Writes loaded-game.png next to the other
// screenshots. Needs a display (Xvfb).
#include "boardwindow.h"
#include "coro.h"
#include "linkfakes.h"
#include "lobby.h"
#include "quickpresentation.h"
#include "recordinglink.h"
#include "rulesengine.h"
#include "savedgames.h"
#include "session.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace estatica;
using namespace estatica::test;

namespace {

// Breadth-first over the visual tree and the object tree (delegates and re-parented
// tokens live in one of them only). Null, with a test failure, when nothing has the name.
QQuickItem *find(QQuickWindow *window, const char *name)
{
    QList<QObject *> queue{window->contentItem()};
    queue << window->children();
    QSet<QObject *> seen;
    while (!queue.isEmpty()) {
        QObject *o = queue.takeFirst();
        if (!o || seen.contains(o))
            continue;
        seen.insert(o);
        if (o->objectName() == QLatin1String(name))
            if (auto *found = qobject_cast<QQuickItem *>(o))
                return found;
        queue << o->children();
        if (auto *it = qobject_cast<QQuickItem *>(o))
            for (QQuickItem *child : it->childItems())
                queue << child;
    }
    return nullptr;
}

QQuickItem *item(QQuickWindow *window, const char *name)
{
    QQuickItem *found = find(window, name);
    if (!found)
        ADD_FAILURE() << "no item " << name;
    static QQuickItem none;
    return found ? found : &none;
}

TEST(LoadedGameWindow, ShowsTheSavedGame)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(QDir(shippedDataDir()).filePath("Nedvijimost.txt"),
                            dir.filePath("Nedvijimost.txt")));
    ASSERT_FALSE(SaveGame(dir.path(), "evening", encodeSavedGame(gameInTheMiddle(), false, false)));

    VirtualClock clock;
    GameState state;
    state.reset();
    RecordingLink link;
    FakeTethering tethering(&clock);
    QuickPresentation pres(clock);
    Dice dice(1);
    Lobby lobby(state, link, tethering, clock, pres, 350);
    RulesEngine rules(state, link, pres, clock, dice);
    SessionEngine session(state, link, pres, lobby, rules, clock, dir.path());
    BoardWindow board(pres.board(), pres.players(), pres.screens(), &lobby.model());
    QQuickWindow *window = board.window();
    ASSERT_TRUE(window) << board.error().toStdString();
    window->resize(1920, 1080);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The board is made once the splash screen is on the screen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return find(window, "lPos39") != nullptr; }, 10000));

    // The menu is open when the load is asked for: the splash screen is the backdrop.
    ASSERT_TRUE(runTask(session.OpenMenu("1"), clock));
    EXPECT_TRUE(item(window, "Frame21")->isVisible());
    ASSERT_TRUE(runTask(session.LoadingGame("evening"), clock));
    EXPECT_TRUE(checkConsistency(state).isEmpty());
    // Both screens fade out (on the window's own animation clock).
    EXPECT_TRUE(QTest::qWaitFor([&] { return !item(window, "Frame21")->isVisible(); }, 5000));
    EXPECT_FALSE(item(window, "Frame11")->isVisible());

    // Owners in their colours, the unowned grey.
    EXPECT_EQ(item(window, "rPlCol1")->property("color").value<QColor>(), QColor(0xFFB73636));
    EXPECT_EQ(item(window, "rPlCol5")->property("color").value<QColor>(), QColor(0xFF344FB9));
    EXPECT_EQ(item(window, "rPlCol12")->property("color").value<QColor>(), QColor(0xFFB838AB));
    EXPECT_EQ(item(window, "rPlCol6")->property("color").value<QColor>(), QColor(0xFFC6C6C6));
    // The hotel alone on position 1, one house on 3, no pictures on the stations.
    EXPECT_TRUE(find(window, "hotelnapole1"));
    EXPECT_FALSE(find(window, "homenapole11"));
    EXPECT_TRUE(find(window, "homenapole31"));
    EXPECT_FALSE(find(window, "homenapole32"));
    EXPECT_FALSE(find(window, "hotelnapole5"));
    EXPECT_FALSE(find(window, "homenapole51"));
    // The prisoners in the cells their records name; player 1 on his field.
    QQuickItem *prison = item(window, "lPrison");
    for (const auto &[name, cell] :
         {std::pair{"imPlayer2", 2}, {"imPlayer3", 0}, {"imPlayer4", 1}}) {
        QQuickItem *token = item(window, name);
        EXPECT_EQ(token->parentItem(), prison) << name;
        EXPECT_DOUBLE_EQ(token->x(), (85 + 10) * cell + 15) << name;
        EXPECT_TRUE(token->isVisible()) << name;
    }
    QQuickItem *first = item(window, "imPlayer1");
    QQuickItem *field5 = item(window, "lPos5");
    const QPointF centre =
        first->mapToItem(field5, QPointF(first->width() / 2, first->height() / 2));
    EXPECT_NEAR(centre.x(), field5->width() / 2, 1);
    EXPECT_FALSE(item(window, "imPlayer5")->isVisible());
    EXPECT_EQ(item(window, "tPlayer2Name")->property("text").toString(),
              QStringLiteral("Борис Ёлкин"));

    QTest::qWait(100);
    const QImage shot = window->grabWindow();
    ASSERT_FALSE(shot.isNull());
    EXPECT_NE(shot.pixel(960, 80), shot.pixel(960, 535)); // drawn, not blank
    const QString out = QStringLiteral(ESTATICA_SCREENSHOT_DIR);
    QDir().mkpath(out);
    EXPECT_TRUE(shot.save(out + QStringLiteral("/loaded-game.png")));
}

} // namespace

int main(int argc, char **argv)
{
    // Listing the tests at build time needs no display.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
