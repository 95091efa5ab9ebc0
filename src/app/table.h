// The table: the composition root. It owns the game state, the clock, the
// dice and the presentation, and wires the link, the rules engine and the view
// to them. Headless end-to-end tests create one in-process; main() creates one
// for the program.
#pragma once

#include "audio.h"
#include "clock.h"
#include "dice.h"
#include "gamestate.h"
#include "handlers.h"
#include "handlerset.h"
#include "presentation.h"
#include "settings.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace estatica {

class TableLink;
class RulesEngine;
class DealingsEngine;
class SessionEngine;
class BotSeats;
class StoryBook;
class StandIns;

class Table : public QObject {
    Q_OBJECT
public:
    // `workDir` is the data directory: Nedvijimost.txt, Music/ and Saves/ are found there.
    Table(Settings settings, QString workDir, QObject *parent = nullptr);
    // The board and sounds in `folders.data`, Saves/ in `folders.savesHome`.
    Table(Settings settings, DataFolders folders, QObject *parent = nullptr);
    ~Table() override;

    // The start-up sequence: flags, the board file, the lobby counters, the
    // buffers and the start music. An error (for the user, one line) when the
    // table cannot start; the table is then unusable.
    std::optional<QString> start();
    bool started() const { return m_started; }

    // Replaces the presentation; only before start(). The window mode gives
    // its Qt Quick presentation here; the default is the headless one.
    void setPresentation(std::unique_ptr<Presentation> presentation);

    const Settings &settings() const { return m_settings; }
    const QString &workDir() const { return m_workDir; }
    // The folder that holds Saves/.
    const QString &savesHome() const { return m_savesHome; }
    GameState &state() { return m_state; }
    RealClock &clock() { return m_clock; }
    Dice &dice() { return m_dice; }
    Presentation &presentation() { return *m_presentation; }
    // The bytes of Music/Start.mp3, loaded at start-up for the music channel.
    const QByteArray &musicBuffer() const { return m_musicBuffer; }
    // Sound effects are loaded into this buffer before they are played.
    QByteArray &soundBuffer() { return m_soundBuffer; }
    // The controller link: the server (listening from start() on), the lobby and its
    // model, the dispatcher, and the sender that is the engine's Link.
    TableLink &tableLink() { return *m_link; }

private:
    Settings m_settings;
    QString m_workDir;
    QString m_savesHome;
    GameState m_state;
    RealClock m_clock;
    Dice m_dice;
    // Before the presentation, which plays through it, so that it goes after it.
    std::unique_ptr<Audio> m_audio;
    std::unique_ptr<Presentation> m_presentation;
    QByteArray m_musicBuffer;
    QByteArray m_soundBuffer;
    bool m_started = false;
    bool m_stopping = false;

    // The controller link: the server on settings().bind/port with both passwords, the
    // sender that is the engine's Link, the lobby and the dispatcher. m_handlers wires the
    // link's handler ports to the engines that own the titles.
    NoHandlers m_noHandlers;
    HandlerSet m_handlers;
    std::unique_ptr<TableLink> m_link;
    // Between the engines and the link's sender; goes after the engines that send through it.
    std::unique_ptr<StoryBook> m_story;

public:
    RulesEngine &rules() { return *m_rules; }
    // The automated players of --bots and those the lobby's host added; null before start().
    BotSeats *bots() { return m_bots.get(); }

    // Stops the table (a signal): no message is taken any more, every wait ends at once so
    // that the steps under way run to their end, then `stopped` is called (at the latest
    // after kStopDeadlineMs).
    static constexpr int kStopDeadlineMs = 3000;
    void stop(std::function<void()> stopped);

private:
    // The rules engine, the dispatcher's handlers. Made with the presentation and the
    // link's sender, and made again when the presentation is replaced.
    std::unique_ptr<RulesEngine> m_rules;
    void makeRules();

public:
    DealingsEngine &dealings() { return *m_dealings; }

private:
    // The dealings engine, made alongside the rules engine whose money it moves.
    std::unique_ptr<DealingsEngine> m_dealings;

public:
    SessionEngine &session() { return *m_session; }

private:
    // The session engine: the state push, the game menu and the saved games. Made with
    // the rules engine, whose steps a load or a new game ends.
    std::unique_ptr<SessionEngine> m_session;
    void makeSession();
    // The dealings' panels as the session sees them: closed before a load or a new game,
    // shown again after a load.
    void resetDealings();
    // The game written to the autosave slot after every turn (--no-autosave: never). A
    // failure is shown once, until an autosave succeeds again; the game goes on.
    void autosave();
    bool m_autosaveFailShown = false;

public:
    // The table's sound (window mode); only before start(). Without one the table is
    // silent. start() plays the start music; the game start turns it down.
    void setAudio(std::unique_ptr<Audio> audio);
    Audio *audio() { return m_audio.get(); }

private:
    QMetaObject::Connection m_musicVolume;
    void startMusic();
    // The automated players, seated once the table listens.
    std::unique_ptr<BotSeats> m_bots;

public:
    // The story of the game: every engine message passes through it to the link.
    StoryBook &story() { return *m_story; }
    // The automated players that play for absent players; null when the setting is 0.
    StandIns *standIns() { return m_standIns.get(); }

private:
    std::unique_ptr<StandIns> m_standIns;
    // Whether the game waits for player `id`: his turn, his debt, an auction he may bid in,
    // a trade he is a side of.
    bool waitsFor(int id) const;
};

} // namespace estatica
