/*
 * Each awaited step shows nothing and suspends on the shared clock for that step's duration, so
 * the awaiting caller resumes only once the time has passed. The sleeps use the default Scaled
 * mode: RealClock multiplies them by its time scale, while VirtualClock ignores the scale and
 * completes them as it is advanced.
 */
#include "headlesspresentation.h"

namespace estatica {

// ---- the waits of the rules' steps

QCoro::Task<> HeadlessPresentation::rollDice(TCube)
{
    co_await m_clock.sleep(kDiceRollMs);
}

QCoro::Task<> HeadlessPresentation::tokenHop(int, int)
{
    co_await m_clock.sleep(kTokenHopMs);
}

QCoro::Task<> HeadlessPresentation::moveTokenToPrison(int, int)
{
    co_await m_clock.sleep(kToPrisonMs);
}

QCoro::Task<> HeadlessPresentation::moveTokenOutOfPrison(int, int)
{
    co_await m_clock.sleep(kOutOfPrisonMs);
}

QCoro::Task<> HeadlessPresentation::slidePrisonToken(int, int)
{
    co_await m_clock.sleep(kPrisonSlideMs);
}

QCoro::Task<> HeadlessPresentation::cardFlight(int, int)
{
    co_await m_clock.sleep(kCardFlightMs);
}

QCoro::Task<> HeadlessPresentation::showAnnouncement(Announcement announcement)
{
    // The one wait here that depends on an argument: the announcement's kind selects its length.
    co_await m_clock.sleep(announcementMs(announcement.kind));
}

// ---- the waits of the information panel, the auction and trade panels

QCoro::Task<> HeadlessPresentation::showPosInfo(int)
{
    co_await m_clock.sleep(kInfoSlideMs);
}

QCoro::Task<> HeadlessPresentation::showAuction(int, QString, int)
{
    // With a RealClock at time scale 0.5, the 300 ms become lround(300 * 0.5) = 150 ms.
    co_await m_clock.sleep(kAuctionFadeInMs);
}

QCoro::Task<> HeadlessPresentation::hideAuction()
{
    co_await m_clock.sleep(kAuctionFadeOutMs);
}

QCoro::Task<> HeadlessPresentation::showTrade(int, int)
{
    co_await m_clock.sleep(kTradeFadeMs);
}

QCoro::Task<> HeadlessPresentation::hideTrade()
{
    co_await m_clock.sleep(kTradeFadeMs);
}

// ---- the waits of the screens around a game

QCoro::Task<> HeadlessPresentation::fadeOutLobby()
{
    co_await m_clock.sleep(kLobbyFadeMs);
}

QCoro::Task<> HeadlessPresentation::showWinnerScreen(int)
{
    co_await m_clock.sleep(kWinnerFadeMs);
}

QCoro::Task<> HeadlessPresentation::fadeOutSplash()
{
    co_await m_clock.sleep(kSplashFadeMs);
}

QCoro::Task<> HeadlessPresentation::showLobbyScreen()
{
    // Shares the splash constant with fadeOutSplash and closeScreensAfterLoad, so changing it
    // shifts all three waits.
    co_await m_clock.sleep(kSplashFadeMs);
}

QCoro::Task<> HeadlessPresentation::showLoadingBar()
{
    co_await m_clock.sleep(kLoadingBarInMs);
}

QCoro::Task<> HeadlessPresentation::closeScreensAfterLoad()
{
    co_await m_clock.sleep(kSplashFadeMs);
}

} // namespace estatica
