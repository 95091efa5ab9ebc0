// The presentation without a window or sound: board operations are no-ops,
// and every operation the table waits for waits its duration on the clock
// (which carries the time scale). The Qt Quick presentation derives from it
// and overrides what it shows, so anything not yet animated still takes its time.
#pragma once

#include "clock.h"
#include "presentation.h"

namespace estatica {

class HeadlessPresentation : public Presentation {
public:
    explicit HeadlessPresentation(Clock &clock) : m_clock(clock) {}

    void setOwnerColor(int, quint32) override {}
    void setBuildings(int, int) override {}
    void placeToken(int, int) override {}
    void placeTokenInPrison(int, int) override {}
    void setTokenVisible(int, bool) override {}
    void showPlayerPanel(int, bool) override {}
    void markStandIn(int, bool) override {}
    void setPlayerPanel(int, const QString &, int, quint32, int) override {}
    void setPlayerBalance(int, int) override {}

    // ---- rules: added by the rules engine below this line
    QCoro::Task<> fadeOutLobby() override;
    void restoreStatisticsPanel() override {}
    void fadeOutPosInfo() override {}
    void hidePosInfo() override {}
    QCoro::Task<> showPosInfo(int pos) override;
    void slideInfoPanel(int) override {}
    void setTokenBlinking(int, bool) override {}
    void bringTokenToFront(int) override {}
    QCoro::Task<> rollDice(TCube cube) override;
    void beginTokenWalk(int) override {}
    QCoro::Task<> tokenHop(int id, int pos) override;
    void endTokenWalk(int) override {}
    QCoro::Task<> moveTokenToPrison(int id, int cell) override;
    QCoro::Task<> moveTokenOutOfPrison(int id, int cell) override;
    QCoro::Task<> slidePrisonToken(int id, int toCell) override;
    QCoro::Task<> cardFlight(int cardNumber, int fromPos) override;
    QCoro::Task<> showAnnouncement(Announcement announcement) override;
    QCoro::Task<> showWinnerScreen(int winnerId) override;
    void closeWinnerScreen() override {}
    void countBalance(int, int, int) override {}
    void playSound(const QString &) override {}
    void stopSound() override {}

    // ---- dealings: added by the dealings engine below this line
    void loadPosInfo(int) override {}
    void fadeInPosInfo() override {}
    void setPosInfoOwner(int) override {}
    QCoro::Task<> showAuction(int lotPos, QString lotName, int kvartal) override;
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

    // ---- session: the menu backdrop, the lobby screen and the loading bar
    void showSplash() override {}
    QCoro::Task<> fadeOutSplash() override;
    QCoro::Task<> showLobbyScreen() override;
    QCoro::Task<> showLoadingBar() override;
    void setLoadingProgress(int) override {}
    QCoro::Task<> closeScreensAfterLoad() override;
    void showNotice(const QString &) override {}
    void setMusicVolume(double) override {}

protected:
    Clock &clock() { return m_clock; }

private:
    Clock &m_clock;
};

} // namespace estatica
