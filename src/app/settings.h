// The table's settings, from the command line. With no arguments the table
// runs full screen in the working directory with the defaults below.
#pragma once

#include "records.h"

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

namespace estatica {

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
};

// The command line asked for something other than running the table: help,
// the version, or it was wrong. `status` is the process exit status.
struct SettingsExit {
    QString text; // for stdout when status is 0, else for stderr
    int status = 0;
};

// `args` includes the program name first, as QCoreApplication::arguments().
std::variant<Settings, SettingsExit> parseSettings(const QStringList &args);

} // namespace estatica
