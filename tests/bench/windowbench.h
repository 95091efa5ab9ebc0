// What the window benchmarks share: the table's window, the bare Qt Quick
// window they measure it against (black, turning one rectangle for ever) and
// their entry point, which takes `--render software|gl|auto` as the table does
// (default auto) and draws both windows with the scene graph it chooses.
#pragma once

#include "benchentry.h"
#include "boardwindow.h"
#include "clock.h"
#include "gamestate.h"
#include "quickpresentation.h"
#include "renderchoice.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstring>
#include <memory>
#include <optional>
#include <string>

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

// The value of `--name V` in the arguments, taken out of them; nothing when absent.
inline std::optional<std::string> takeOption(int &argc, char **argv, const char *name)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) {
            std::string value = argv[i + 1];
            for (int j = i; j + 2 <= argc; ++j)
                argv[j] = argv[j + 2];
            argc -= 2;
            return value;
        }
    return std::nullopt;
}

// Whether the windows are drawn by the software scene graph (1) or OpenGL (0).
inline double &softwareSceneGraph()
{
    static double software = 0;
    return software;
}

inline int runWindowBenchmarks(int argc, char **argv)
{
    RenderChoice choice = RenderChoice::Automatic;
    if (const auto render = takeOption(argc, argv, "--render")) {
        if (*render == "software")
            choice = RenderChoice::Software;
        else if (*render == "gl")
            choice = RenderChoice::OpenGl;
        else if (*render != "auto")
            return 1;
    }
    return runBenchmarks<QGuiApplication>(argc, argv, [choice] {
        const bool software = applyRenderChoice(choice).backend == RenderBackend::Software;
        softwareSceneGraph() = software ? 1 : 0;
    });
}

} // namespace estatica::bench
