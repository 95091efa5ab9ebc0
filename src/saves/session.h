// The session engine: the game menu a controller opens (the other players
// wait, a new game, the listing, saving, loading and deleting of saved games,
// back to the game) and the state push for a controller that claims a
// player. It carries out those incoming titles as MenuHandlers and
// LobbyHandlers.
//
// A load is checked whole before anything changes; then the state, the board
// view and the controllers follow the saved game. A failed save or load is
// shown on the table's screen and never reported as success: the controllers
// hear "MessSave" "0" or "MessLoad" "0".
//
// One load or new game at a time: a later one (and a save) waits until it is
// done. Saving, loading and a new game also wait until a token's walk and its
// landing are over, so that none of them lands between the steps of a move.
#pragma once

#include "asyncmutex.h"
#include "boardport.h"
#include "clock.h"
#include "gamestate.h"
#include "handlers.h"
#include "infopanelport.h"
#include "link.h"
#include "lobby.h"
#include "portset.h"
#include "rulesengine.h"
#include "savefile.h"
#include "screensport.h"
#include "soundport.h"

#include <QLoggingCategory>
#include <functional>
#include <optional>
#include <vector>

namespace estatica {

Q_DECLARE_LOGGING_CATEGORY(lcSaves)

class SessionEngine : public LobbyHandlers, public MenuHandlers, public HouseRuleHandlers {
public:
    static constexpr double kLoadedMusicVolume = 0.07;
    static inline const QString kNoGameText = QStringLiteral("Нет идущей игры для сохранения");
    static inline const QString kSavedText = QStringLiteral("Игра сохранена");
    // The slot the table writes after every turn; listed and loaded like any other.
    static inline const QString kAutosaveSlot = QStringLiteral("Автосохранение");

    // What the dealings own of a running game: whether the auction and trade panels are
    // open, ending them before a load or a new game, and showing them again after a load.
    // Until set, a panel counts as open while its players are marked in it, and nothing is
    // ended or reopened on screen.
    struct Panels {
        std::function<bool()> auctionOpen;
        std::function<bool()> tradeOpen;
        // Before a load or a new game: the dealings' steps end, their panels close.
        std::function<void()> reset;
        // After a load: the auction of LotAuktion and the trade of PlayerObmen1/2 (its offers
        // empty) are shown again, each when the saved game had it open.
        std::function<QCoro::Task<>(bool auction, bool trade)> reopen;
    };

    // What the menu, the saves and a loaded game show and play.
    using Ports = PortSet<BoardPort, InfoPanelPort, ScreensPort, SoundPort>;

    SessionEngine(GameState &state, Link &link, Ports ports, Lobby &lobby, RulesEngine &rules,
                  Clock &clock, QString workDir);
    ~SessionEngine() override;

    void setPanels(Panels panels);
    // A section of the saved game after the positions, kept by another part of the table:
    // `write` gives its lines (from its "[Header]" on), `read` gets every section line of a
    // loaded file (it finds its own header; none when the file has no section).
    struct Section {
        std::function<QStringList()> write;
        std::function<void(const QStringList &)> read;
    };
    void addSection(Section section) { m_sections.push_back(std::move(section)); }
    // The folder that holds Saves/ when it is not the working directory (an
    // installed table keeps saved games in the user's data folder).
    void setSavesHome(QString dir)
    {
        m_savesHome = std::move(dir);
        m_slots.reset();
    }
    // The splash screen, the game menu's backdrop, is on screen ("OpenMenu" does nothing then).
    bool menuShown() const { return m_state.SplashShown; }
    // Saves of a running game under a good slot name that wrote no file: a state the reader
    // would refuse, or the folder or file could not be written.
    int savesFailed() const { return m_savesFailed; }

    // ---- incoming titles
    QCoro::Task<> SendDataToId(int id) override;
    QCoro::Task<> OpenMenu(QString value) override;
    QCoro::Task<> CloseMenu() override;
    QCoro::Task<> GameMenu(QString choice) override;
    QCoro::Task<> LoadingGame(QString name) override;
    QCoro::Task<> DeleteGame(QString name) override;
    QCoro::Task<> SavingGame(QString name) override;
    // The first phone in the lobby of a table started anew is offered the autosave
    // ("AutosaveOffer|1" = the slot), when there is one (autosaveoffer.cpp).
    QCoro::Task<> HouseRulesAsk(int id) override;

    // ---- operations
    // Writes the running game into slot `name`; the error text for the screen on failure.
    std::optional<QString> SaveGame(const QString &name);
    // Loads slot `name` into the running table; the error text when the slot cannot be
    // read or its file is refused (nothing has changed then).
    QCoro::Task<std::optional<QString>> LoadGame(QString name);
    // A new game: the board read again, the board emptied, the lobby open. The error text
    // when the board file cannot be read (nothing has changed then).
    QCoro::Task<std::optional<QString>> NewGame();

private:
    // Returns once no token walks (the walk and its landing are over).
    QCoro::Task<> untilNoTokenWalks();
    // A load that changed nothing: the others' wait ends, the menu closes, and the asking
    // controller hears that nothing was loaded.
    QCoro::Task<> endFailedLoad();
    void listSaves();
    void applyLoaded(const SavedGame &game);
    void rebuildBoardView();
    void fail(const QString &text);

    GameState &m_state;
    Link &m_link;
    BoardPort &m_board;
    InfoPanelPort &m_info;
    ScreensPort &m_screens;
    SoundPort &m_sound;
    Lobby &m_lobby;
    RulesEngine &m_rules;
    Clock &m_clock;
    QString m_workDir;   // the board file, read again for a new game
    QString m_savesHome; // holds Saves/
    Panels m_panels;
    AsyncMutex m_switching; // held by a load or a new game from its start to its last step
    int m_savesFailed = 0;
    // The slots of the Saves folder, read at the first listing and again after each
    // save and delete, so that a listing answers from memory.
    std::optional<QStringList> m_slots;
    std::vector<Section> m_sections;
};

} // namespace estatica
