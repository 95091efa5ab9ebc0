// One soak game: a headless table in this process (time scale 0 unless asked) on a free
// loopback port, and automated players over real sockets that play it to the
// end while the driver makes trouble: it drops connections, silences
// controllers until the heartbeat takes them for gone, and has them come back
// and claim their seats, and has a bot save the game and load it again. The whole-state check runs
// whenever the table has handled every message it was sent.
#pragma once

#include "botlevel.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace estatica::soak {

struct GameOptions {
    quint64 seed = 1;
    int players = 4; // 2..6 automated players
    // Each bot gives up after a random number of turns up to this (0: never).
    int maxTurns = 150;
    int chaosEveryMs = 500; // each bot meets trouble about this often (0 = never)
    int saveEveryMs = 800;  // a bot saves the game and loads it again about this often
    int timeoutMs = 120000; // wall time for one game
    // The table's --time-scale: 0 makes every wait instant; a small one (0.02) opens the
    // windows in which messages arrive while an animation or an announcement is under way.
    QString timeScale = QStringLiteral("0");
    QString dataDir; // board file and Music/Start.mp3
    // What the bots do on their own.
    int tradeChance = 10; // percent of turns that end with a trade proposal
    int menuChance = 3;   // percent of turns that end in the game menu (save, delete, load)
    int stallMs = 400;    // 0: the bots never act on the table's silence
    // For a game that replays: the table's seed (0 = `seed`), the bots' (0 = `seed`) and the
    // dice thrown first, as for --dice.
    quint64 tableSeed = 0;
    quint64 botSeed = 0;
    QString dice;
    // The level of each seat in order (the list repeats when it is shorter; empty: medium).
    QList<BotLevel> levels;
    // The table's --game-rounds (0: none): the game ends after that many rounds and the
    // player with the greatest worth wins.
    int gameRounds = 0;
};

struct GameResult {
    bool finished = false; // the winner screen closed
    int winner = 0;        // the last player in the game, or the richest at the rounds' end
    BotLevel winnerLevel = BotLevel::Medium;
    int turns = 0;      // turns taken by all bots
    int drops = 0;      // connections dropped
    int silences = 0;   // controllers silenced until taken for gone
    int reconnects = 0; // seats claimed back
    int saves = 0;      // saves and loads of the running game by the driver
    int botSaves = 0;   // saves, deletes and loads from the bots' own menu use
    int botDeletes = 0;
    int botLoads = 0;
    // Saves of the running game that wrote no file ("MessSave" "0"): each is an error.
    int savesRefused = 0;
    int trades = 0;                 // trades the bots proposed
    int tradesAgreed = 0;           // proposals a bot agreed to
    int sales = 0;                  // buildings sold for a debt
    int stalls = 0;                 // bot moves the table did not answer within the stall time
    int checks = 0;                 // whole-state checks made
    QStringList broken;             // invariant breaks, one line each (the first few)
    int firstBreak = 0;             // the check that first failed (from 1), 0 when none did
    QStringList events;             // the driver's chaos steps, "check N: what", in order
    QList<int> brokenPositions;     // the positions the first failed check names
    QString error;                  // the table did not start, a bot could not join, a timeout
    QList<QStringList> transcripts; // what each bot sent, in seat order
    // What each bot heard on the game channel, in seat order, one line per message: the
    // title, a tab, and the value ("s:" text or "b:" the stream's bytes), both escaped so
    // that the line holds every byte (see escapedMessage()).
    QList<QStringList> heard;
};

// One message as a line of the record: control characters and the backslash escaped, a
// stream's bytes in hexadecimal.
QString escapedMessage(const QString &title, const QString &value, const QByteArray &bytes,
                       bool isStream);

// The game that replays: two bots, scripted dice, no trouble, no stall timer and no menu,
// so that nothing in it depends on wall time (a load has every bot claim its seat at once:
// their order is a race). The same options play the same game, message for message.
GameOptions replayOptions(const QString &dataDir, quint64 botSeed = 10);

// Plays one game; returns when it is over or timed out.
GameResult playGame(const GameOptions &options);

// The resident and peak memory of this process, in KiB (from /proc/self/status).
qint64 residentKiB();
qint64 peakResidentKiB();

} // namespace estatica::soak
