#include "quickpresentation.h"

namespace estatica {

QuickPresentation::QuickPresentation(Clock &clock)
    : HeadlessPresentation(clock), m_counter(clock, [this](int id, int balance) {
          m_players.setBalance(id, balance);
          coinSoundWhileCounting();
      })
{
    m_screens.showSplash();
}

void QuickPresentation::setOwnerColor(int pos, quint32 argb)
{
    m_board.setOwnerColor(pos, argb);
}

void QuickPresentation::setBuildings(int pos, int level)
{
    m_board.setBuildings(pos, level);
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

void QuickPresentation::setPlayerPanel(int id, const QString &name, int balance, quint32 argb,
                                       int imageId)
{
    m_counter.cancel(id);
    coinSoundWhileCounting();
    m_players.setPanel(id, name, balance, argb, imageId);
}

void QuickPresentation::setPlayerBalance(int id, int balance)
{
    m_counter.cancel(id);
    coinSoundWhileCounting();
    m_players.setBalance(id, balance);
}

QCoro::Task<> QuickPresentation::rollDice(TCube cube)
{
    co_await HeadlessPresentation::rollDice(cube);
    m_board.setDice(cube.One, cube.Two);
}

QCoro::Task<> QuickPresentation::tokenHop(int id, int pos)
{
    m_players.walkToken(id, pos);
    co_await HeadlessPresentation::tokenHop(id, pos);
}

QCoro::Task<> QuickPresentation::moveTokenToPrison(int id, int cell)
{
    m_players.placeInPrison(id, cell);
    co_await HeadlessPresentation::moveTokenToPrison(id, cell);
}

QCoro::Task<> QuickPresentation::moveTokenOutOfPrison(int id, int cell)
{
    m_players.placeToken(id, kPrisonField);
    co_await HeadlessPresentation::moveTokenOutOfPrison(id, cell);
}

QCoro::Task<> QuickPresentation::slidePrisonToken(int id, int toCell)
{
    m_players.placeInPrison(id, toCell);
    co_await HeadlessPresentation::slidePrisonToken(id, toCell);
}

void QuickPresentation::countBalance(int id, int from, int to)
{
    if (m_players.player(id) != nullptr)
        m_counter.count(id, from, to);
    coinSoundWhileCounting();
}

void QuickPresentation::bringTokenToFront(int id)
{
    m_players.raiseToken(id);
}

void QuickPresentation::playSound(const QString &name)
{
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
    m_screens.hideLobby(ScreensModel::kFadeMs);
    // A game never plays under the splash screen, whoever showed it last.
    m_screens.hideSplash(ScreensModel::kFadeMs);
    co_await HeadlessPresentation::fadeOutLobby();
}

void QuickPresentation::showSplash()
{
    m_screens.showSplash(kSplashFadeMs);
}

QCoro::Task<> QuickPresentation::fadeOutSplash()
{
    m_screens.hideSplash(kSplashFadeMs);
    co_await HeadlessPresentation::fadeOutSplash();
    m_screens.setNotice({});
}

QCoro::Task<> QuickPresentation::showLobbyScreen()
{
    // The lobby fades in over the splash screen, which then goes; its panel is made
    // once the fade-in is over.
    m_screens.showLobby(ScreensModel::kFadeMs);
    co_await HeadlessPresentation::showLobbyScreen();
    m_screens.hideSplash();
    m_screens.setNotice({});
}

QCoro::Task<> QuickPresentation::showLoadingBar()
{
    m_screens.showLoading(0);
    co_await HeadlessPresentation::showLoadingBar();
}

void QuickPresentation::setLoadingProgress(int percent)
{
    if (m_screens.loadingShown())
        m_screens.showLoading(percent / 100.0);
}

QCoro::Task<> QuickPresentation::closeScreensAfterLoad()
{
    m_screens.hideLobby(ScreensModel::kFadeMs);
    m_screens.hideSplash(ScreensModel::kFadeMs);
    co_await HeadlessPresentation::closeScreensAfterLoad();
    m_screens.hideLoading();
    m_screens.setNotice({});
}

void QuickPresentation::showNotice(const QString &text)
{
    m_screens.setNotice(text);
}

// The coin sound plays from the start of a count until no count is left.
void QuickPresentation::coinSoundWhileCounting()
{
    if (m_coinSound == m_counter.counting())
        return;
    m_coinSound = m_counter.counting();
    if (!m_audio)
        return;
    if (m_coinSound)
        m_audio->playMoney();
    else
        m_audio->stopMoney();
}

// ---- dealings: the panels fade in QML over the durations the engine waits here

void QuickPresentation::setDealingsModels(QObject *bids, QObject *trade)
{
    m_dealings.setModels(bids, trade);
}

void QuickPresentation::restoreHouses(int pos)
{
    m_board.restoreHouses(pos);
}

QCoro::Task<> QuickPresentation::showAuction(int lotPos, QString lotName, int kvartal)
{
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

} // namespace estatica
