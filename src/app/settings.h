// The table's settings, from the command line, and the folders it works in.
// With no arguments the table runs full screen with the defaults below.
#pragma once

#include "botlevel.h"
#include "houserules.h"
#include "records.h"

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

namespace estatica {

// How the window is drawn: on the OpenGL scene graph, on Qt Quick's software
// scene graph, or chosen at start-up by the OpenGL driver found (renderchoice.h).
enum class RenderChoice { Automatic, Software, OpenGl };

struct Settings {
    bool headless = false; // no window, no sound
    quint16 port = 52020;  // HTTP + WebSocket channels + UDP discovery; 0 = any free port
    QHostAddress bind = QHostAddress(QHostAddress::Any);
    QString gamePassword = QStringLiteral("4827");    // game channel, four digits
    QString connectPassword = QStringLiteral("6150"); // connect channel, four digits
    double timeScale = 1.0;      // multiplies animations, pauses and game timers; 0 = instant
    int heartbeatMs = 350;       // not scaled
    QList<TCube> diceScript;     // thrown first, then random
    std::optional<quint64> seed; // fixed seed of the dice; random when absent
    int bots = 0;                // automated players that take seats, 0..6
    BotLevel botLevel = BotLevel::Medium; // how well the --bots players play
    HouseRules houseRules;                // the lobby's defaults; the plain game when untouched
    bool autosave = true; // the game is written to the autosave slot after every turn
    // An automated player plays for a player whose controller has been gone this long
    // (seconds, scaled by the time scale) while the game waits for him; 0 = never.
    int standInSeconds = 60;
    RenderChoice render = RenderChoice::Automatic;
    // Connections may pair to watch the game without a seat (the page at /watch).
    bool onlookers = true;
};

// The command line asked for something other than running the table: help,
// the version, or it was wrong. `status` is the process exit status.
struct SettingsExit {
    QString text; // for stdout when status is 0, else for stderr
    int status = 0;
};

// `args` includes the program name first, as QCoreApplication::arguments().
std::variant<Settings, SettingsExit> parseSettings(const QStringList &args);

// Where the table reads its board file and sounds, and where it keeps Saves/.
struct DataFolders {
    QString data;      // Nedvijimost.txt and Music/
    QString savesHome; // the folder that holds Saves/
};

// What the choice of the folders depends on.
struct DataPlaces {
    QString workDir;
    bool workDirHasBoard = false;
    QString installedData; // the board and sounds installed with the program
    bool installedHasBoard = false;
    QString xdgDataHome; // $XDG_DATA_HOME as it stands: may be unset, empty or relative
    QString home;        // $HOME
};

// A working directory that holds a board file is the data directory for
// everything, saved games included (a checkout: scripts/run.sh starts the table
// in data/). Otherwise an installed table reads its installed board and sounds
// and keeps its saved games in the user's data folder: $XDG_DATA_HOME/estatica,
// else ~/.local/share/estatica (a relative XDG_DATA_HOME is ignored, as the XDG
// base directory rules say). With neither board file the working directory
// stays, and start-up names the board file missing there.
DataFolders chooseDataFolders(const DataPlaces &places);

// The places of this process: `programDir` is the folder of the executable,
// the installed data lies beside it (../share/estatica from bin/).
DataPlaces dataPlaces(const QString &workDir, const QString &programDir);

} // namespace estatica
