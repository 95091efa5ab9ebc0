#include "session.h"

#include "boardfile.h"
#include "decimal.h"
#include "statepush.h"
#include "storyevents.h"

namespace estatica {

Q_LOGGING_CATEGORY(lcSaves, "estatica.saves", QtInfoMsg)

namespace {

const QString kOutWait = QStringLiteral("OutWaitPlayer");
const QString kOutWaitValue = QStringLiteral("111");
// How often a save or a load that waits for a walk looks whether it is over (the walk is
// the rules' own step; nothing else needs to know when it ends).
constexpr int kWalkPollMs = 20;

} // namespace

SessionEngine::SessionEngine(GameState &state, Link &link, Ports ports, Lobby &lobby,
                             RulesEngine &rules, Clock &clock, QString workDir)
    : m_state(state), m_link(link), m_board(ports.get<BoardPort>()),
      m_info(ports.get<InfoPanelPort>()), m_screens(ports.get<ScreensPort>()),
      m_sound(ports.get<SoundPort>()), m_lobby(lobby), m_rules(rules), m_clock(clock),
      m_workDir(std::move(workDir)), m_savesHome(m_workDir)
{
    setPanels({});
}

SessionEngine::~SessionEngine() = default;

void SessionEngine::setPanels(Panels panels)
{
    m_panels = std::move(panels);
    if (!m_panels.auctionOpen)
        m_panels.auctionOpen = [this] {
            for (int k = 1; k <= m_state.PlayersCount; ++k)
                if (m_state.player(k).inAuktion)
                    return true;
            return false;
        };
    if (!m_panels.tradeOpen)
        m_panels.tradeOpen = [this] {
            return m_state.registeredId(m_state.PlayerObmen1) &&
                   m_state.player(m_state.PlayerObmen1).inObmen;
        };
    if (!m_panels.reset)
        m_panels.reset = [] {};
    if (!m_panels.reopen)
        m_panels.reopen = [](bool, bool) -> QCoro::Task<> { co_return; };
}

QCoro::Task<> SessionEngine::untilNoTokenWalks()
{
    while (m_state.TokenMoving)
        co_await m_clock.sleep(kWalkPollMs, Clock::Scaling::Fixed);
}

void SessionEngine::fail(const QString &text)
{
    qCWarning(lcSaves) << text;
    m_screens.showNotice(text);
}

// ---- the state push

QCoro::Task<> SessionEngine::SendDataToId(int id)
{
    estatica::SendDataToId(m_state, m_link, id, m_rules.utilityThrowDue(id));
    co_return;
}

// ---- the menu

QCoro::Task<> SessionEngine::OpenMenu(QString value)
{
    // Nor while a load or a new game is under way: it ends with the menu closed.
    if (m_state.TokenMoving || m_state.SplashShown || m_switching.locked())
        co_return;
    const std::optional<qint32> asking = parseDecimal(value);
    for (int i = 1; i <= m_state.PlayersCount; ++i)
        if (!asking || i != *asking)
            m_link.SendMess(QStringLiteral("WaitPlayer"), QString::number(i));
    m_state.SplashShown = true;
    m_screens.showSplash();
    // The room sees who paused the game.
    m_screens.setMenuOpener(asking && m_state.registeredId(*asking) ? m_state.player(*asking).name
                                                                    : QString());
}

QCoro::Task<> SessionEngine::CloseMenu()
{
    m_state.SplashShown = false;
    co_await m_screens.fadeOutSplash();
    m_link.SendMess(kOutWait, kOutWaitValue);
}

QCoro::Task<> SessionEngine::GameMenu(QString choice)
{
    const std::optional<qint32> c = parseDecimal(choice);
    if (!c)
        co_return;
    switch (*c) {
    case 0:
        if (const auto error = co_await NewGame())
            fail(*error);
        break;
    case 1:
        m_state.GameOver = false;
        listSaves();
        break;
    case 2:
        listSaves();
        break;
    case 4:
        m_link.SendMess(kOutWait, kOutWaitValue);
        // Before a game the splash screen stays: it is the table's screen until then.
        if (m_state.StatusGameStart) {
            m_state.SplashShown = false;
            co_await m_screens.fadeOutSplash();
        }
        m_link.SendMess(QStringLiteral("tuk"), QStringLiteral("123"));
        break;
    default:
        break;
    }
}

void SessionEngine::listSaves()
{
    if (!m_slots)
        m_slots = listSlots(m_savesHome);
    for (const QString &name : *m_slots)
        m_link.SendMess(QStringLiteral("GameSave"), name);
}

QCoro::Task<> SessionEngine::DeleteGame(QString name)
{
    if (const auto error = deleteSlot(m_savesHome, name))
        qCInfo(lcSaves) << "delete of a slot failed:" << slotErrorText(*error);
    m_slots = listSlots(m_savesHome);
    co_return;
}

QCoro::Task<> SessionEngine::SavingGame(QString name)
{
    // What is saved is a game between two steps: not in the middle of a load, a new game
    // or a move.
    const auto switching = co_await m_switching.lock();
    co_await untilNoTokenWalks();
    const std::optional<QString> error = SaveGame(name);
    if (error)
        fail(*error);
    else
        m_screens.showNotice(kSavedText);
    if (error && validSlotName(name) && m_state.StatusGameStart && !m_state.GameOver)
        ++m_savesFailed;
    m_link.SendMess(QStringLiteral("MessSave"), error ? QStringLiteral("0") : QStringLiteral("1"));
}

QCoro::Task<> SessionEngine::LoadingGame(QString name)
{
    if (const auto error = co_await LoadGame(name)) {
        fail(*error);
        co_await endFailedLoad();
    }
}

QCoro::Task<> SessionEngine::endFailedLoad()
{
    // The asking controller closed its menu when it asked: the table's closes too, as when
    // going back to the game, and the game (or the lobby) goes on as it was.
    m_link.SendMess(kOutWait, kOutWaitValue);
    m_link.SendMess(QStringLiteral("MessLoad"), QStringLiteral("0"));
    if (m_state.StatusGameStart && m_state.SplashShown) {
        m_state.SplashShown = false;
        co_await m_screens.fadeOutSplash();
    }
}

// ---- saving

std::optional<QString> SessionEngine::SaveGame(const QString &name)
{
    if (!validSlotName(name))
        return slotErrorText(SlotError::BadName);
    // A finished game has one player left in it: loaded again, he would play alone for ever.
    if (!m_state.StatusGameStart || m_state.GameOver || m_state.PlayersCount < 1)
        return kNoGameText;
    // A seat an automated player holds for its absent player is saved as his own.
    GameState saved = m_state;
    for (int k = 1; k <= saved.PlayersCount; ++k)
        if (m_lobby.standIn(k))
            saved.player(k).IdManager = m_lobby.seatOwner(k);
    SavedGame game = snapshotGame(saved, m_panels.auctionOpen(), m_panels.tradeOpen());
    for (const Section &section : m_sections)
        game.sections << section.write();
    const QByteArray bytes = encodeSavedGame(game);
    // What is written must load again: a state the reader would refuse is not saved.
    const auto check = parseSavedGame(bytes);
    if (const auto *bad = std::get_if<SaveFileError>(&check)) {
        qCWarning(lcSaves) << "the running game cannot be saved:" << bad->message;
        return slotErrorText(SlotError::CannotWrite);
    }
    const auto error = estatica::SaveGame(m_savesHome, name, bytes);
    m_slots = listSlots(m_savesHome);
    if (error)
        return slotErrorText(*error);
    tellStory(m_link, QStringLiteral("Sohranenie"), {name});
    return std::nullopt;
}

// ---- loading

QCoro::Task<std::optional<QString>> SessionEngine::LoadGame(QString name)
{
    const auto switching = co_await m_switching.lock();
    co_await untilNoTokenWalks();
    const auto bytes = readSlot(m_savesHome, name);
    if (const auto *error = std::get_if<SlotError>(&bytes))
        co_return slotErrorText(*error);
    auto parsed = parseSavedGame(std::get<QByteArray>(bytes));
    if (const auto *error = std::get_if<SaveFileError>(&parsed)) {
        qCWarning(lcSaves) << "saved game" << name << "refused:" << error->message;
        co_return QStringLiteral("Сохранение повреждено: ") + error->message;
    }
    const SavedGame game = std::move(std::get<SavedGame>(parsed));

    // The file is good: from here the game follows it, its loading bar on the splash screen
    // (shown here when the load was asked for with the menu closed).
    m_link.SendMess(kOutWait, kOutWaitValue);
    if (!m_state.SplashShown) {
        m_state.SplashShown = true;
        m_screens.showSplash();
    }
    co_await m_screens.showLoadingBar();
    // A throw made meanwhile has its walk and landing first: the load must not cut a move.
    co_await untilNoTokenWalks();
    applyLoaded(game);
    for (const Section &section : m_sections)
        section.read(game.sections);
    tellStory(m_link, QStringLiteral("Zagruzka"), {name});

    const int P = m_state.PlayersCount;
    for (int id = 1; id <= P; ++id)
        if (m_state.player(id).inGame)
            m_link.SendMess(QStringLiteral("GameInProgress"), QString::number(id));
    int infoPos = -1;
    for (int id = 1; id <= P; ++id) {
        const TPlayer &p = m_state.player(id);
        if (p.inGame && !p.InNetwork)
            m_link.SendMess(QStringLiteral("PlayerInGame"),
                            QString::number(id) + QLatin1Char('|') + p.name);
        if (p.inTurn && !m_state.pos(p.Position).name.isEmpty() && !game.Obmen)
            infoPos = p.Position;
    }
    m_sound.setMusicVolume(kLoadedMusicVolume);
    if (infoPos >= 0)
        co_await m_info.showPosInfo(infoPos);
    co_await m_panels.reopen(game.Auktion, game.Obmen);
    co_await m_screens.closeScreensAfterLoad();
    m_state.SplashShown = false;
    qCInfo(lcSaves) << "loaded" << name;
    co_return std::nullopt;
}

void SessionEngine::applyLoaded(const SavedGame &game)
{
    GameState &s = m_state;
    // Every step of the game before the load ends at its next wait; the lobby stops.
    m_rules.abortSteps();
    m_panels.reset();
    m_lobby.clear();
    s = withSavedGame(game, s);
    s.Debts = {}; // a loaded game starts between two steps
    s.StavkaCount = 0;
    s.TokenMoving = false;
    // The loaded game is not over, whatever the game before it was.
    s.GameOver = false;
    for (int k = 1; k <= kMaxPlayers; ++k)
        s.player(k).Color = kPlayerColors[k - 1];
    for (int k = 1; k <= s.PlayersCount; ++k) {
        TPlayer &p = s.player(k);
        // Nobody's controller is known after a load: every player waits for a claim.
        p.InNetwork = false;
        p.Error = Lobby::kGone;
        p.IdManager2.clear();
    }
    // Each seat waits a while for the controller the file names, before any may claim it.
    m_lobby.seatsLoaded();
    if (game.Obmen) {
        // The trade goes on with its offers emptied.
        s.ObmenAgreed1 = false;
        s.ObmenAgreed2 = false;
        s.ObmenStream1.clear();
        s.ObmenStream2.clear();
        for (int party : {s.PlayerObmen1, s.PlayerObmen2})
            s.updatePlayer(party, [](TPlayer &pl) { pl.inObmen = true; });
    }
    rebuildBoardView();

    // A game saved while the turn was passing on has nobody on turn who can play: nobody
    // (the next turn's announcement showing), or a player on turn who has just gone
    // bankrupt (his farewell showing, the hand-over after it). The hand-over is completed,
    // to the next player in the game after the one who had the turn, or nobody could ever
    // move again (both found by the soak run).
    bool onTurn = false;
    int lastOnTurn = s.registeredId(game.ActivePlayer) ? game.ActivePlayer : s.PlayersCount;
    for (int k = 1; k <= s.PlayersCount; ++k) {
        TPlayer &p = s.player(k);
        if (p.inTurn && !p.inGame) {
            p.inTurn = false;
            p.brosok = false;
            lastOnTurn = k;
        }
        onTurn = onTurn || p.inTurn;
    }
    if (!onTurn && s.StatusGameStart && !s.GameOver && s.PlayersCount > 0) {
        int n = lastOnTurn;
        for (int tries = 0; tries < s.PlayersCount; ++tries) {
            n = n % s.PlayersCount + 1;
            if (s.player(n).inGame) {
                s.player(n).inTurn = true;
                s.player(n).brosok = true;
                break;
            }
        }
    }

    // The player on turn becomes current again; what the new turn would reset (the
    // doubles of this turn) stays as saved.
    for (int k = 1; k <= s.PlayersCount; ++k) {
        const TPlayer p = s.player(k);
        if (!p.inTurn)
            continue;
        m_rules.ActivePlayer(p);
        s.PlayerDouble = game.PlayerDouble;
        s.updatePlayer(k, [&p](TPlayer &q) { q.DoubleCount = p.DoubleCount; });
        m_info.slideInfoPanel(p.Position);
    }
}

void SessionEngine::rebuildBoardView()
{
    const GameState &s = m_state;
    for (int k = 1; k <= kMaxPlayers; ++k) {
        const TPlayer &p = s.player(k);
        const bool shown = k <= s.PlayersCount && p.inGame;
        if (shown) {
            m_board.setPlayerPanel(k, p.name, p.Money, p.Color, p.imageId);
            // A prisoner sits in the cell his record names, so the rules and the screen agree.
            if (p.Prison)
                m_board.placeTokenInPrison(k, p.PrisonNumber);
            else
                m_board.placeToken(k, p.Position);
        }
        m_board.showPlayerPanel(k, shown);
        m_board.setTokenVisible(k, shown);
    }
    m_screens.setLoadingProgress(20);
    for (int k = 0; k < kBoardSize; ++k) {
        const TNedv &n = s.pos(k);
        const bool owned = s.registeredId(n.SobstvennikId);
        m_board.setOwnerColor(k, owned ? s.player(n.SobstvennikId).Color : 0);
        m_board.setBuildings(k, owned && n.typeNedv == kStreet ? std::clamp(n.TekLevel, 0, 5) : 0);
        m_screens.setLoadingProgress(20 + 2 * (k + 1));
    }
}

// ---- a new game

QCoro::Task<std::optional<QString>> SessionEngine::NewGame()
{
    const auto switching = co_await m_switching.lock();
    co_await untilNoTokenWalks();
    // The board file is read into a copy: a file that went bad changes nothing.
    GameState fresh;
    fresh.reset();
    if (const auto error = NedvijLoading(fresh, m_workDir))
        co_return error->message;

    GameState &s = m_state;
    m_rules.abortSteps();
    m_panels.reset();
    s.Nedvij = fresh.Nedvij;
    for (int k = 0; k < kBoardSize; ++k) {
        m_board.setBuildings(k, 0);
        m_board.setOwnerColor(k, 0);
    }
    m_info.restoreStatisticsPanel();
    s.GameOver = false;
    m_info.hidePosInfo();

    // The players of the old game are gone from the table; their controllers register again.
    m_lobby.clear();
    s.MenuOnJoin = false;
    s.StatusGameStart = false;
    s.ReadyCount = 0;
    s.CurrentPlayer = TPlayer{};
    for (int k = 1; k <= kMaxPlayers; ++k) {
        s.player(k) = TPlayer{};
        m_board.setTokenVisible(k, false);
        m_board.showPlayerPanel(k, false);
    }
    s.inPrisonCount = 0;
    s.PlayerDouble = false;
    s.TokenMoving = false;
    s.PlayerAuktion = s.LotAuktion = s.LotVladel = s.Pobeditel = s.LotMaxStavka = 0;
    s.AuktionTimeLeft = s.StavkaCount = 0;
    s.PlayerObmen1 = s.PlayerObmen2 = 0;
    s.ObmenAgreed1 = s.ObmenAgreed2 = false;
    s.ObmenStream1.clear();
    s.ObmenStream2.clear();
    m_lobby.model().setStatusColors(LobbyModel::kWaitingText, LobbyModel::kNoReadyGlow, 1);

    co_await m_screens.showLobbyScreen();
    s.SplashShown = false;
    s.MenuOnJoin = false;
    m_link.SendMess(QStringLiteral("NewGame"), QStringLiteral("Start"));
    co_return std::nullopt;
}

} // namespace estatica
