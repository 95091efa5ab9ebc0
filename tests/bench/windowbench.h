// What the window benchmarks share: the table's window, the bare Qt Quick
// window they measure it against (black, turning one rectangle for ever) and
// their entry point.
#pragma once

#include "benchentry.h"
#include "boardwindow.h"
#include "clock.h"
#include "gamestate.h"
#include "quickpresentation.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <memory>

namespace estatica::bench {

// Loads the bare window into `engine`; nullptr if it did not load.
inline QQuickWindow *loadBareWindow(QQmlApplicationEngine &engine)
{
    engine.loadData("import QtQuick\n"
                    "Window { color: 'black'\n"
                    "  Rectangle { x: 200; y: 200; width: 300; height: 300; color: 'steelblue'\n"
                    "    NumberAnimation on rotation { from: 0; to: 360; duration: 2000;"
                    " loops: Animation.Infinite } } }");
    return qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
}

// The table's window on an empty game: the board under its splash screen.
struct TableWindow {
    RealClock clock{1.0};
    GameState game;
    QuickPresentation view{clock};
    std::unique_ptr<BoardWindow> window;

    TableWindow() { game.reset(); }
    // Loads the window; nullptr if it did not load.
    QQuickWindow *load()
    {
        view.setGameState(&game);
        window = std::make_unique<BoardWindow>(view, nullptr, nullptr);
        return window->window();
    }
};

inline int runWindowBenchmarks(int argc, char **argv)
{
    return runBenchmarks<QGuiApplication>(argc, argv);
}

} // namespace estatica::bench
