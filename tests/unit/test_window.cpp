// The table's window: caption, borderless full screen, and Escape closes it
// at once (closing the last window is what ends the program's event loop); it is
// drawn by the scene graph that `--render auto` chooses.
#include "renderchoice.h"
#include "table.h"
#include "window.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>
#include <QWindow>

using namespace estatica;

class TableWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void escapeCloses()
    {
        Settings settings;
        Table table(settings, QString());
        auto window = createTableWindow(table);
        QVERIFY(window);
        QVERIFY(QGuiApplication::topLevelWindows().size() == 1);
        QWindow *shown = QGuiApplication::topLevelWindows().first();
        QVERIFY2(!shown->isVisible(), "the window stays hidden until the table has started");

        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        QCOMPARE(shown->title(), QStringLiteral("Estatica"));
        QVERIFY(shown->flags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(shown->windowState(), Qt::WindowFullScreen);
        // Drawn by the scene graph the automatic choice takes on this display.
        const auto *quick = qobject_cast<QQuickWindow *>(shown);
        QVERIFY(quick && quick->rendererInterface());
        const bool software = decideRender(RenderChoice::Automatic, openGlRenderer).backend ==
                              RenderBackend::Software;
        QCOMPARE(quick->rendererInterface()->graphicsApi(),
                 software ? QSGRendererInterface::Software : QSGRendererInterface::OpenGL);

        QTest::keyClick(shown, Qt::Key_A);
        QVERIFY(shown->isVisible());
        QTest::keyClick(shown, Qt::Key_Escape);
        QVERIFY(!shown->isVisible());
    }

    // A table that cannot start keeps its error on screen until it is closed.
    void startupErrorStaysUntilClosed()
    {
        for (const auto key : {Qt::Key_Escape, Qt::Key_Return}) {
            auto window = createStartupErrorWindow(
                QStringLiteral("cannot open the board file /x/Nedvijimost.txt"));
            QVERIFY(window);
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            QCOMPARE(window->title(), QStringLiteral("Estatica"));
            QTest::keyClick(window.get(), Qt::Key_A);
            QVERIFY2(window->isVisible(), "another key leaves the message");
            QTest::keyClick(window.get(), key);
            QVERIFY(!window->isVisible());
        }
    }
};

QTEST_MAIN(TableWindowTest)
#include "test_window.moc"
