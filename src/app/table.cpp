/*
 * Builds the game's objects and takes them from construction through start and stop to
 * destruction. The constructor makes the link and the story, then makeRules() builds the rules and
 * dealings engines and ends in makeSession(), so the three engines work on one m_state, m_clock
 * and presentation. Replacing the presentation before start() runs that chain again, while the
 * link stays and is pointed at the new board. The engines reach one another partly through
 * callbacks installed here, some of which capture raw pointers, so the order of clearing and
 * rebuilding matters.
 */
#include "table.h"

#include "boardfile.h"
#include "botseats.h"
#include "dealingsengine.h"
#include "guard.h"
#include "headlesspresentation.h"
#include "rulesengine.h"
#include "session.h"
#include "standins.h"
#include "storybook.h"
#include "tablelink.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <random>

namespace estatica {

namespace {

quint64 diceSeed(const Settings &settings)
{
    // The test is for a seed being present, not for its value, so a configured 0 still gives
    // repeatable dice.
    if (settings.seed)
        return *settings.seed;
    std::random_device device;
    // The first draw is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined. An upper draw of 1 and a lower draw of 2 give 0x100000002.
    return (quint64{device()} << 32) ^ device();
}

} // namespace

Table::Table(Settings settings, QString workDir, QObject *parent)
    : Table(std::move(settings), DataFolders{workDir, workDir}, parent)
{
}

// The clock, the dice and the default presentation are built from members initialised before them.
// That order comes from the declarations in the header, not from this list, so moving a field
// there can make one of them read an unbuilt member.
Table::Table(Settings settings, DataFolders folders, QObject *parent)
    : QObject(parent), m_settings(std::move(settings)), m_workDir(std::move(folders.data)),
      m_savesHome(std::move(folders.savesHome)), m_clock(m_settings.timeScale),
      m_dice(diceSeed(m_settings)), m_presentation(std::make_unique<HeadlessPresentation>(m_clock))
{
    m_state.reset();
    // Set after the reset, so the configured house rules stand whatever the reset does to the
    // state.
    m_state.houseRules = m_settings.houseRules;
    m_dice.script(m_settings.diceScript);

    TableLink::Options link;
    link.server.bind = m_settings.bind;
    link.server.port = m_settings.port;
    link.server.gamePassword = m_settings.gamePassword;
    link.server.connectPassword = m_settings.connectPassword;
    link.server.onlookers = m_settings.onlookers;
    link.heartbeatMs = m_settings.heartbeatMs;
    m_link = std::make_unique<TableLink>(link, m_state, m_clock, *m_presentation);
    // Whatever ports the handler set passes to this function become the link's handlers, so
    // engines can be swapped without the link knowing them.
    m_handlers.wireTo([this](const GameHandlers &ports) { m_link->setHandlers(ports); });
    m_story = std::make_unique<StoryBook>(m_link->link(), m_state);
    makeRules();
}

// Tears down the engines, then builds new ones, and serves both the constructor, where there is
// nothing to tear down yet, and setPresentation(). References taken earlier from rules(),
// dealings() or session() are dead afterwards.
void Table::makeRules()
{
    // The engines that lean on the rules engine go before it.
    m_handlers.clearSession();
    m_session.reset();
    m_handlers.clearDealings();
    m_link->lobby().setAuctionBids({});
    // These callbacks hold a raw pointer to the dealings engine destroyed just below, so they are
    // emptied first. On the first call there is no rules engine yet.
    if (m_rules) {
        m_rules->setOnAbort({});
        m_rules->setOnPlayerOut({});
    }
    // The old dealings engine was built on the old rules engine, so it goes before m_rules is
    // assigned.
    m_dealings.reset();
    // Each engine takes from the presentation only the ports of its own Ports.
    m_rules = std::make_unique<RulesEngine>(m_state, *m_story, *m_presentation, m_clock, m_dice);
    m_handlers.setRules(*m_rules);
    m_dealings = std::make_unique<DealingsEngine>(m_state, *m_story, *m_presentation, m_clock,
                                                  m_dice, *m_rules);
    m_handlers.setDealings(*m_dealings);
    // A new or loaded game ends the auction and trade of the last one with the rules' steps.
    m_rules->setOnAbort([dealings = m_dealings.get()] { dealings->reset(); });
    m_rules->setOnPlayerOut([dealings = m_dealings.get()](int id) { dealings->playerLeft(id); });
    if (m_settings.autosave)
        m_rules->setOnTurnPassed([this] { autosave(); });
    // The dealings engine needs the rules engine in its constructor, so the way back can only be a
    // callback set afterwards.
    m_rules->setAuctionLot(
        [dealings = m_dealings.get()](int pos) { return dealings->auctionFromBank(pos); });
    m_link->lobby().setAuctionBids([dealings = m_dealings.get()] { return dealings->bids(); });
    makeSession();
}

void Table::makeSession()
{
    m_session = std::make_unique<SessionEngine>(m_state, *m_story, *m_presentation, m_link->lobby(),
                                                *m_rules, m_clock, m_workDir);
    m_session->setSavesHome(m_savesHome);
    // Adds the story's lines to the saved game as a pair of functions: one yields them on saving,
    // the other takes them back on loading.
    m_session->addSection({[this] { return m_story->saveSection(); },
                           [this](const QStringList &lines) { m_story->loaded(lines); }});
    m_handlers.setSession(*m_session);
    // Captures the table rather than the session and checks for null, since m_session is empty for
    // a while during a rebuild.
    m_link->dispatcher().setMenuShown([this] { return m_session && m_session->menuShown(); });
    SessionEngine::Panels panels;
    panels.auctionOpen = [this] { return m_dealings->auctionOpen(); };
    panels.tradeOpen = [this] { return m_dealings->tradeOpen(); };
    panels.reset = [this] { resetDealings(); };
    panels.reopen = [this](bool auction, bool trade) {
        return m_dealings->reopenPanels(auction, trade);
    };
    m_session->setPanels(std::move(panels));
}

void Table::resetDealings()
{
    // Both flags are read before the reset, so the hiding goes by what was open when the call
    // came.
    const bool auction = m_dealings->auctionOpen();
    const bool trade = m_dealings->tradeOpen();
    m_dealings->reset();
    if (auction)
        guarded(m_presentation->hideAuction());
    if (trade)
        guarded(m_presentation->hideTrade());
}

void Table::autosave()
{
    // The rules engine gets its autosave callback before the session exists, so a missing session
    // means there is nothing to save yet.
    if (!m_session)
        return;
    if (const auto error = m_session->SaveGame(SessionEngine::kAutosaveSlot)) {
        // One notice per run of failures: three failed turns show it once, and a success followed
        // by another failure shows it again.
        if (!m_autosaveFailShown)
            m_presentation->showGameNotice(QStringLiteral("Автосохранение не удалось: ") + *error);
        m_autosaveFailShown = true;
        return;
    }
    m_autosaveFailShown = false;
}

Table::~Table()
{
    // The bots leave first, while the table still listens.
    m_standIns.reset();
    m_bots.reset();
    // The engine goes before the link: the link must not reach it on the way out.
    if (m_link) {
        // Members are destroyed in reverse order of declaration, so the engines die before the
        // link does. The link's ports into them are therefore swapped for m_noHandlers, which is
        // declared earlier and outlives the link.
        m_handlers.wireTo({});
        m_link->setHandlers(m_noHandlers);
        m_link->dispatcher().setMenuShown([] { return false; });
        m_link->lobby().setAuctionBids({});
    }
}

void Table::setPresentation(std::unique_ptr<Presentation> presentation)
{
    Q_ASSERT(!m_started);
    // The assertion vanishes in release builds, so the condition repeats it; a null presentation
    // is ignored as well. After the swap the parameter holds the old presentation, which dies on
    // leaving this function, once makeRules() has replaced the engines built on it.
    if (presentation && !m_started) {
        // The old presentation stays alive until nothing refers to it any more.
        std::swap(m_presentation, presentation);
        m_link->setBoard(*m_presentation);
        makeRules();
    }
}

std::optional<QString> Table::start()
{
    // A second call changes nothing and reports success.
    if (m_started)
        return std::nullopt;
    GameState &s = m_state;
    s.MenuOnJoin = true;
    s.TokenMoving = false;
    s.SendBusy = false;
    s.StatusGameStart = false;
    s.MoneyAnimBusy = false;
    s.GameOver = false;

    // The board and the music are read before the link starts, so an error in either leaves no
    // port listening.
    if (const auto error = NedvijLoading(s, m_workDir))
        return error->message;

    s.PlayersCount = 0;
    s.ReadyCount = 0;

    s.ListBuffer.clear();
    s.ObmenStream1.clear();
    s.ObmenStream2.clear();
    m_soundBuffer.clear();

    const QString music = QDir(m_workDir).absoluteFilePath(QStringLiteral("Music/Start.mp3"));
    QFile file(music);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot open the start music %1: %2").arg(music, file.errorString());
    m_musicBuffer = file.readAll();
    // readAll() returns only bytes, so a read that broke off midway shows up only in the file's
    // error state.
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("cannot read the start music %1: %2").arg(music, file.errorString());

    // The controller link: both channels on one port, the heartbeat from now on.
    if (const auto error = m_link->start())
        return *error;

    // From here setPresentation() and setAudio() refuse changes. The players below need the port
    // number, which is why they are made after the link has started.
    m_started = true;
    m_presentation->setHouseRules(m_state.houseRules);
    startMusic();
    // Always: the lobby's host may add automated players even without --bots.
    m_bots = std::make_unique<BotSeats>(m_settings, m_link->port(), m_link->lobby(), m_state);
    if (m_settings.standInSeconds > 0)
        m_standIns =
            std::make_unique<StandIns>(m_settings, m_link->port(), m_state, m_link->lobby(),
                                       [this](int id) { return waitsFor(id); });
    m_link->server().setOwnControllers(
        [bots = QPointer<BotSeats>(m_bots.get()),
         standIns = QPointer<StandIns>(m_standIns.get())](Channel channel, const QString &manager) {
            return (bots && bots->isOwn(channel, manager)) ||
                   (standIns && standIns->isOwn(channel, manager));
        });
    // Started only after the function above is in place, so the bots' own connections can be
    // recognised.
    m_bots->start();
    return std::nullopt;
}

bool Table::waitsFor(int id) const
{
    const GameState &s = m_state;
    // Guards the player lookup and the Debts index below against an id that is not registered.
    if (!s.registeredId(id))
        return false;
    const TPlayer &p = s.player(id);
    if (p.inTurn || s.CurrentPlayer.id == id || s.Debts[static_cast<size_t>(id)].due)
        return true;
    // The player's auction flag counts only while an auction is open, so a leftover flag does not
    // make the game seem to wait.
    if (p.inAuktion && m_dealings->auctionOpen())
        return true;
    return m_dealings->tradeOpen() && (s.PlayerObmen1 == id || s.PlayerObmen2 == id);
}

void Table::setAudio(std::unique_ptr<Audio> audio)
{
    Q_ASSERT(!m_started);
    if (m_started)
        return;
    m_audio = std::move(audio);
    // Drops the link to a previously set audio, so replacing it does not leave two connections,
    // and a null audio leaves no lambda that would dereference it.
    disconnect(m_musicVolume);
    if (m_audio)
        m_musicVolume = connect(&m_link->lobby(), &Lobby::gameStarting, this,
                                [this] { m_audio->setMusicVolume(Audio::kMusicGameVolume); });
}

void Table::startMusic()
{
    if (m_audio)
        m_audio->startMusic(m_musicBuffer);
}

void Table::stop(std::function<void()> stopped)
{
    // Only the first call counts; the `stopped` of a later one is not called.
    if (m_stopping)
        return;
    m_stopping = true;
    // New messages are shut out before the waits are ended, so that no fresh step begins behind
    // the ones being finished.
    m_link->stopTaking();
    if (m_standIns)
        m_standIns->stopStarting();
    m_clock.finishWaits();
    auto *poll = new QTimer(this);
    QElapsedTimer since;
    since.start();
    // Idle twice in a row: a step that has just left a wait gets to its next one first.
    auto quiet = std::make_shared<int>(0);
    connect(poll, &QTimer::timeout, this, [this, poll, since, quiet, stopped] {
        // Checked every 5 ms. The sequence idle, busy, idle, idle counts 1, 0, 1, 2 and ends at
        // the fourth check. The counter sits behind a shared pointer because the lambda's own
        // copies are const.
        const bool idle = m_clock.pendingSleeps() == 0 && m_link->idle();
        *quiet = idle ? *quiet + 1 : 0;
        if (*quiet < 2 && since.elapsed() < kStopDeadlineMs)
            return;
        // Stopped before the callback, so it runs once even if it spins an event loop. The timer
        // is deleted later because this code runs inside its own signal.
        poll->stop();
        poll->deleteLater();
        stopped();
    });
    poll->start(5);
}

} // namespace estatica
