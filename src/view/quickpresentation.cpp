/*
 * Carries out the game's presentation calls by passing them to the stage and the view models.
 * Calls that take time start their animation first and then co_await, either on the stage with the
 * ticket it returned or on the HeadlessPresentation coroutine of the same name, so the caller
 * resumes when that wait ends. m_shownPos and m_posInfoVisible track the information panel and
 * decide whether a call refills, slides or fades it. Balance counts and the coin sound both depend
 * on m_counter, so code that starts or cancels a count calls coinSoundWhileCounting afterwards.
 */
#include "quickpresentation.h"

#include "gamestate.h"

#include <QTimer>

namespace estatica {

// The counter reports balances through this callback, which also rechecks the coin sound. The
// stage is given pointers to m_players, m_board and the clock, so these must stay alive while it
// uses them.
QuickPresentation::QuickPresentation(Clock &clock, double timeScale)
    : HeadlessPresentation(clock), m_counter(clock, [this](int id, int balance) {
          m_players.setBalance(id, balance);
          coinSoundWhileCounting();
      })
{
    m_stage.setPlayers(&m_players);
    m_stage.setBoard(&m_board);
    m_stage.setClock(&clock);
    m_stage.setTimeScale(timeScale);
    m_screens.showSplash();
}

void QuickPresentation::setOwnerColor(int pos, quint32 argb)
{
    m_board.setOwnerColor(pos, argb);
    // The refill is put off to a later pass of the event loop and reads the game state as it
    // stands then.
    refreshLater(pos);
}

void QuickPresentation::setBuildings(int pos, int level)
{
    m_board.setBuildings(pos, level);
    refreshLater(pos);
}

void QuickPresentation::placeToken(int id, int pos)
{
    m_players.placeToken(id, pos);
}

void QuickPresentation::placeTokenInPrison(int id, int cell)
{
    m_players.placeInPrison(id, cell);
}

void QuickPresentation::setTokenVisible(int id, bool visible)
{
    m_players.setTokenVisible(id, visible);
}

void QuickPresentation::showPlayerPanel(int id, bool visible)
{
    m_players.showPanel(id, visible);
}

void QuickPresentation::markStandIn(int id, bool on)
{
    m_players.setStandIn(id, on);
}

void QuickPresentation::setPlayerPanel(int id, const QString &name, int balance, quint32 argb,
                                       int imageId)
{
    // A count still running would write its own amounts over the new balance, so it is cancelled
    // first. The sound check has to follow the cancel to see that the count is gone.
    m_counter.cancel(id);
    coinSoundWhileCounting();
    // Before the game starts the panel shows the balance as the lobby writes it.
    m_players.setLobbyBalance(id, m_state != nullptr && !m_state->StatusGameStart);
    m_players.setPanel(id, name, balance, argb, imageId);
}

void QuickPresentation::setPlayerBalance(int id, int balance)
{
    m_counter.cancel(id);
    coinSoundWhileCounting();
    m_players.setBalance(id, balance);
}

// ---------------------------------------------------------------- information panel

void QuickPresentation::restoreStatisticsPanel()
{
    m_stage.restoreStatistics();
}

// An auction or a trade that opens hides the panel in 0.1 s; a move, 0.5 s.
bool QuickPresentation::dealingsOpening() const
{
    if (m_state == nullptr)
        return dealingsPanelUp();
    // A player can be flagged for an auction or a trade while its panel is not up yet, so the
    // flags of all six are checked before the panel.
    for (int id = 1; id <= 6; ++id)
        if (m_state->player(id).inAuktion || m_state->player(id).inObmen)
            return true;
    return dealingsPanelUp();
}

void QuickPresentation::fadeOutPosInfo()
{
    // Cleared as the fade begins, so a loadPosInfo or fadeInPosInfo during the fade brings the
    // panel back.
    m_posInfoVisible = false;
    // Two constants share this name: the unqualified one is the short fade for dealings, Stage's
    // the longer one for a move.
    m_stage.fadeOutPosInfo(dealingsOpening() ? kPosInfoFadeMs : Stage::kPosInfoFadeMs);
}

void QuickPresentation::hidePosInfo()
{
    m_posInfoVisible = false;
    m_stage.hidePosInfo();
}

void QuickPresentation::fillPosInfo(int pos)
{
    // Without a game state the panel keeps its last contents.
    if (m_state != nullptr)
        m_stage.posInfo()->fill(PosInfoModel::inputFor(*m_state, pos));
}

QCoro::Task<> QuickPresentation::showPosInfo(int pos)
{
    if (!GameState::validPosition(pos))
        co_return;
    m_shownPos = pos;
    fillPosInfo(pos);
    // In an auction or a trade the panel is refreshed but not slid in.
    const bool slide = !dealingsPanelUp() &&
                       (m_state == nullptr ||
                        !(m_state->CurrentPlayer.inAuktion || m_state->CurrentPlayer.inObmen));
    // Left as it was when the panel is not slid, because a refresh does not change whether it is
    // in view.
    if (slide)
        m_posInfoVisible = true;
    const int ticket = m_stage.showPosInfo(pos, slide);
    // A mere refresh returns without waiting.
    if (slide)
        co_await m_stage.wait(ticket, kInfoSlideMs);
}

void QuickPresentation::slideInfoPanel(int pos)
{
    // Places the panel without filling it or changing m_shownPos, so later refreshes still follow
    // the position that was filled last.
    if (GameState::validPosition(pos))
        m_stage.placePosInfo(pos);
}

void QuickPresentation::refreshPosInfo(int pos)
{
    // A change at another position needs no refill, since showing that position later fills the
    // panel afresh.
    if (pos == m_shownPos && GameState::validPosition(pos))
        fillPosInfo(pos);
}

// The dealings fill the panel for a position (slid in unless it already shows it, and
// never over an open auction or trade), fade it back in after a trade, and change the
// owner it shows.
void QuickPresentation::loadPosInfo(int pos)
{
    if (!GameState::validPosition(pos))
        return;
    // Read before m_shownPos is overwritten. With 5 in view, loading 5 just refills the panel,
    // while loading 8 refills it and slides it in.
    const bool shown = pos == m_shownPos && m_posInfoVisible;
    m_shownPos = pos;
    fillPosInfo(pos);
    if (shown || dealingsPanelUp())
        return;
    m_posInfoVisible = true;
    // The ticket is dropped: this method is not a coroutine, and the slide goes on after it
    // returns.
    m_stage.showPosInfo(pos, true);
}

void QuickPresentation::fadeInPosInfo()
{
    // Needs a valid position from an earlier showPosInfo or loadPosInfo. The contents are not
    // refilled here.
    if (!GameState::validPosition(m_shownPos) || m_posInfoVisible)
        return;
    m_posInfoVisible = true;
    m_stage.fadeInPosInfo(kPosInfoFadeMs);
}

void QuickPresentation::setPosInfoOwner(int)
{
    // The owner passed in is ignored. The refill takes it from the game state, which must hold the
    // new owner by the time the queued refresh runs.
    refreshLater(m_shownPos);
}

void QuickPresentation::refreshLater(int pos)
{
    // One queued refresh serves several changes: recolouring and building on the shown position
    // before the timer fires fills the panel once.
    if (pos != m_shownPos || m_refreshQueued)
        return;
    m_refreshQueued = true;
    // With m_stage as context the call is dropped if the stage is destroyed first. m_shownPos is
    // read when the timer fires, so a panel moved to another position in between is refreshed for
    // that one.
    QTimer::singleShot(0, &m_stage, [this] {
        m_refreshQueued = false;
        refreshPosInfo(m_shownPos);
    });
}

// ---------------------------------------------------------------- tokens and dice

void QuickPresentation::setTokenBlinking(int id, bool blinking)
{
    m_players.setBlinking(id, blinking);
}

void QuickPresentation::bringTokenToFront(int id)
{
    m_players.raiseToken(id);
}

QCoro::Task<> QuickPresentation::rollDice(TCube cube)
{
    // The ticket ties the wait to this roll. The token moves below follow the same pattern, each
    // with its own duration.
    const int ticket = m_stage.rollDice(cube.One, cube.Two);
    co_await m_stage.wait(ticket, kDiceRollMs);
}

void QuickPresentation::beginTokenWalk(int id)
{
    m_stage.beginWalk(id);
}

QCoro::Task<> QuickPresentation::tokenHop(int id, int pos)
{
    const int ticket = m_stage.hop(id, pos);
    co_await m_stage.wait(ticket, kTokenHopMs);
}

void QuickPresentation::endTokenWalk(int id)
{
    m_stage.endWalk(id);
}

QCoro::Task<> QuickPresentation::moveTokenToPrison(int id, int cell)
{
    const int ticket = m_stage.toPrison(id, cell);
    co_await m_stage.wait(ticket, kToPrisonMs);
}

QCoro::Task<> QuickPresentation::moveTokenOutOfPrison(int id, int)
{
    // The cell argument is not used; the stage is told just which player leaves.
    const int ticket = m_stage.outOfPrison(id);
    co_await m_stage.wait(ticket, kOutOfPrisonMs);
}

QCoro::Task<> QuickPresentation::slidePrisonToken(int id, int toCell)
{
    const int ticket = m_stage.prisonSlide(id, toCell);
    co_await m_stage.wait(ticket, kPrisonSlideMs);
}

// ---------------------------------------------------------------- overlays

QCoro::Task<> QuickPresentation::cardFlight(int cardNumber, int fromPos)
{
    const int ticket = m_stage.cardFlight(cardNumber, fromPos);
    co_await m_stage.wait(ticket, kCardFlightMs);
}

QCoro::Task<> QuickPresentation::showAnnouncement(Announcement a)
{
    const int ticket = m_stage.announce(static_cast<int>(a.kind), a.title, a.text, a.figureId,
                                        a.picture, a.cardNumber);
    // The length of the wait depends on the kind of announcement.
    co_await m_stage.wait(ticket, announcementMs(a.kind));
}

QCoro::Task<> QuickPresentation::showWinnerScreen(int winnerId)
{
    const int ticket = m_stage.showWinner(winnerId);
    co_await m_stage.wait(ticket, kWinnerFadeMs);
}

void QuickPresentation::closeWinnerScreen()
{
    m_screens.setGameRunning(false);
    m_stage.closeWinner();
    // The splash screen fades back in over the board.
    m_screens.showSplash(ScreensModel::kSplashReturnMs);
}

void QuickPresentation::countBalance(int id, int from, int to)
{
    // An id outside 1..6 has no player object and starts no count. The sound check comes after the
    // count is started so that it sees it.
    if (m_players.player(id) != nullptr)
        m_counter.count(id, from, to);
    coinSoundWhileCounting();
}

void QuickPresentation::playSound(const QString &name)
{
    // Without an audio object the call does nothing; stopSound and setMusicVolume behave the same
    // way.
    if (m_audio)
        m_audio->playEffect(name);
}

void QuickPresentation::stopSound()
{
    if (m_audio)
        m_audio->stopEffect();
}

void QuickPresentation::setMusicVolume(double volume)
{
    if (m_audio)
        m_audio->setMusicVolume(float(volume));
}

QCoro::Task<> QuickPresentation::fadeOutLobby()
{
    m_screens.setGameRunning(true);
    m_screens.setMenuOpener({});
    m_screens.hideLobby(ScreensModel::kFadeMs);
    m_screens.houseRules()->setLobbyOpen(false);
    // A game never plays under the splash screen, whoever showed it last.
    m_screens.hideSplash(ScreensModel::kFadeMs);
    // The calls above only start the fades, which run side by side; the wait is the base class's.
    co_await HeadlessPresentation::fadeOutLobby();
}

void QuickPresentation::showSplash()
{
    m_screens.showSplash(kSplashFadeMs);
}

QCoro::Task<> QuickPresentation::fadeOutSplash()
{
    m_screens.setMenuOpener({});
    m_screens.hideSplash(kSplashFadeMs);
    co_await HeadlessPresentation::fadeOutSplash();
    // Cleared after the wait, so the notice stays while the splash screen fades.
    m_screens.setNotice({});
}

QCoro::Task<> QuickPresentation::showLobbyScreen()
{
    m_screens.setGameRunning(false);
    m_screens.setMenuOpener({});
    // The lobby fades in over the splash screen, which then goes; its panel is made
    // once the fade-in is over.
    m_screens.showLobby(ScreensModel::kFadeMs);
    m_screens.houseRules()->setLobbyOpen(true);
    co_await HeadlessPresentation::showLobbyScreen();
    m_screens.hideSplash();
    m_screens.setNotice({});
}

QCoro::Task<> QuickPresentation::showLoadingBar()
{
    // The bar takes the notice's place: an earlier notice ("Игра сохранена") goes.
    m_screens.setNotice({});
    // The bar has to be opened here, because setLoadingProgress ignores percentages while no bar
    // is shown.
    m_screens.showLoading(0);
    // A winner screen of the game before goes under the splash screen with it.
    m_stage.closeWinner();
    co_await HeadlessPresentation::showLoadingBar();
}

void QuickPresentation::setLoadingProgress(int percent)
{
    if (m_screens.loadingShown())
        m_screens.showLoading(percent / 100.0);
}

QCoro::Task<> QuickPresentation::closeScreensAfterLoad()
{
    m_screens.setGameRunning(true);
    m_screens.setMenuOpener({});
    m_screens.hideLobby(ScreensModel::kFadeMs);
    m_screens.hideSplash(ScreensModel::kFadeMs);
    m_screens.houseRules()->setLobbyOpen(false);
    co_await HeadlessPresentation::closeScreensAfterLoad();
    // The bar goes after the wait, so it stays up while the lobby and the splash screen fade out.
    m_screens.hideLoading();
    m_screens.setNotice({});
}

void QuickPresentation::showNotice(const QString &text)
{
    m_screens.setNotice(text);
}

void QuickPresentation::setMenuOpener(const QString &name)
{
    m_screens.setMenuOpener(name);
}

// The coin sound plays from the start of a count until no count is left.
void QuickPresentation::coinSoundWhileCounting()
{
    // Acts on a change only: a second count started during the first does not restart the sound,
    // which stops once both are over.
    if (m_coinSound == m_counter.counting())
        return;
    // Recorded even without audio, so the comparison above stays in step with the counter.
    m_coinSound = m_counter.counting();
    if (!m_audio)
        return;
    if (m_coinSound)
        m_audio->playMoney();
    else
        m_audio->stopMoney();
}

// ---- dealings: the panels fade in QML over the durations the engine waits here

void QuickPresentation::restoreHouses(int pos)
{
    m_board.restoreHouses(pos);
}

// The name is taken by value because a reference parameter could dangle once the coroutine is
// suspended.
QCoro::Task<> QuickPresentation::showAuction(int lotPos, QString lotName, int kvartal)
{
    // The panel is told first, so its fade runs during the wait that follows; hideAuction and the
    // trade pair keep the same order.
    m_dealings.showAuction(lotPos, lotName, kvartal);
    co_await HeadlessPresentation::showAuction(lotPos, lotName, kvartal);
}

void QuickPresentation::setAuctionRing(int endAngle, int ms)
{
    m_dealings.setRing(endAngle, ms);
}

void QuickPresentation::setAuctionTimerText(const QString &text)
{
    m_dealings.setTimerText(text);
}

void QuickPresentation::setAuctionAwaited(const QStringList &names, int secondsLeft)
{
    m_dealings.setAwaited(names, secondsLeft);
}

void QuickPresentation::setBid(const AuctionBid &bid)
{
    m_dealings.bids()->setBid(bid.playerId, bid.name, bid.imageId, bid.bid);
}

void QuickPresentation::removeBid(int playerId)
{
    m_dealings.bids()->removeBid(playerId);
}

void QuickPresentation::clearBids()
{
    m_dealings.bids()->clear();
}

QCoro::Task<> QuickPresentation::hideAuction()
{
    m_dealings.hideAuction();
    co_await HeadlessPresentation::hideAuction();
}

QCoro::Task<> QuickPresentation::showTrade(int side1, int side2)
{
    m_dealings.setTradeShown(true);
    co_await HeadlessPresentation::showTrade(side1, side2);
}

QCoro::Task<> QuickPresentation::hideTrade()
{
    m_dealings.setTradeShown(false);
    co_await HeadlessPresentation::hideTrade();
}

void QuickPresentation::setTradePlayer(int side, int playerId, const QString &name, int imageId)
{
    // A side other than 1 or 2 is ignored, here and in the two methods below, and never reaches
    // trade()->side.
    if (side == 1 || side == 2)
        m_dealings.trade()->side(side)->setPlayer(playerId, name, imageId);
}

void QuickPresentation::setTradeOffer(int side, qint32 money, const QList<TradeItem> &items)
{
    if (side == 1 || side == 2)
        m_dealings.trade()->side(side)->setOffer(money, items);
}

void QuickPresentation::setTradeMark(int side, bool agreed)
{
    if (side == 1 || side == 2)
        m_dealings.trade()->side(side)->setAgreed(agreed);
}

void QuickPresentation::setHouseRules(const HouseRules &rules)
{
    // The rules, the limit, the notice and the jackpot go to the same houseRules object whose
    // lobby flag the screen changes above switch.
    m_screens.houseRules()->setRules(rules);
}

void QuickPresentation::setGameLimit(HouseRules::Limit kind, int left)
{
    m_screens.houseRules()->setLimit(kind, left);
}

void QuickPresentation::showGameNotice(const QString &text)
{
    m_screens.houseRules()->showGameNotice(text);
}

void QuickPresentation::setJackpot(bool shown, int amount)
{
    m_screens.houseRules()->setJackpot(shown, amount);
}

} // namespace estatica
