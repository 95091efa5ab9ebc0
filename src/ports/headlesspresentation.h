// The presentation without a window or sound: board operations are no-ops,
// and every operation the table waits for waits its duration on the clock
// (which carries the time scale). The Qt Quick presentation derives from it
// and overrides what it shows, so anything not yet animated still takes its time.
#pragma once

#include "clock.h"
#include "presentation.h"

namespace estatica {

// The overrides fall into two groups: those returning a task hold up the awaiting caller for a
// clock sleep, while the void ones have empty bodies and take no clock time. refreshPosInfo and
// setAuctionAwaited are not overridden because their ports already give them empty defaults. A
// derived class that overrides a task replaces its wait too, so it must spend the time itself or
// await this version.
class HeadlessPresentation : public Presentation {
public:
    // Keeps a reference, not a copy: the clock must outlive this object.
    explicit HeadlessPresentation(Clock &clock) : m_clock(clock) {}

    // ---- BoardPort
    void setOwnerColor(int, quint32) override {}
    void setBuildings(int, int) override {}
    void placeToken(int, int) override {}
    void placeTokenInPrison(int, int) override {}
    void setTokenVisible(int, bool) override {}
    void setTokenBlinking(int, bool) override {}
    void bringTokenToFront(int) override {}
    void showPlayerPanel(int, bool) override {}
    void setPlayerPanel(int, const QString &, int, quint32, int) override {}
    void setPlayerBalance(int, int) override {}
    void countBalance(int, int, int) override {}
    void markStandIn(int, bool) override {}

    // ---- StepsPort
    QCoro::Task<> rollDice(TCube cube) override;
    void beginTokenWalk(int) override {}
    QCoro::Task<> tokenHop(int id, int pos) override;
    void endTokenWalk(int) override {}
    QCoro::Task<> moveTokenToPrison(int id, int cell) override;
    QCoro::Task<> moveTokenOutOfPrison(int id, int cell) override;
    QCoro::Task<> slidePrisonToken(int id, int toCell) override;
    QCoro::Task<> cardFlight(int cardNumber, int fromPos) override;
    QCoro::Task<> showAnnouncement(Announcement announcement) override;

    // ---- InfoPanelPort
    QCoro::Task<> showPosInfo(int pos) override;
    // Unlike showPosInfo, the port declares this as not waited for, so it must return without
    // spending clock time.
    void loadPosInfo(int) override {}
    void fadeOutPosInfo() override {}
    void hidePosInfo() override {}
    void fadeInPosInfo() override {}
    void slideInfoPanel(int) override {}
    void setPosInfoOwner(int) override {}
    void restoreStatisticsPanel() override {}

    // ---- DealingsPort
    QCoro::Task<> showAuction(int lotPos, QString lotName, int kvartal) override;
    // The duration is dropped: setAuctionRing(-360, 1000) returns at once and starts no timer, so
    // nothing here paces the countdown.
    void setAuctionRing(int, int) override {}
    void setAuctionTimerText(const QString &) override {}
    void setBid(const AuctionBid &) override {}
    void removeBid(int) override {}
    void clearBids() override {}
    QCoro::Task<> hideAuction() override;
    QCoro::Task<> showTrade(int side1, int side2) override;
    QCoro::Task<> hideTrade() override;
    void setTradePlayer(int, int, const QString &, int) override {}
    void setTradeOffer(int, qint32, const QList<TradeItem> &) override {}
    void setTradeMark(int, bool) override {}

    // ---- ScreensPort
    QCoro::Task<> fadeOutLobby() override;
    QCoro::Task<> showLobbyScreen() override;
    void showSplash() override {}
    QCoro::Task<> fadeOutSplash() override;
    QCoro::Task<> showLoadingBar() override;
    void setLoadingProgress(int) override {}
    QCoro::Task<> closeScreensAfterLoad() override;
    void showNotice(const QString &) override {}
    QCoro::Task<> showWinnerScreen(int winnerId) override;
    void closeWinnerScreen() override {}

    // ---- SoundPort
    void playSound(const QString &) override {}
    void stopSound() override {}
    void setMusicVolume(double) override {}

protected:
    // Lets a derived presentation time its own steps on the same clock, so that they share one
    // time scale and, under VirtualClock, one virtual time.
    Clock &clock() { return m_clock; }

private:
    Clock &m_clock;
};

} // namespace estatica
