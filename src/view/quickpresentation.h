// The presentation on the Qt Quick board: the board operations change the
// board and players models that the QML binds to; the operations the table
// waits for go through the stage, which sets their end state, has the board
// animate them and completes their task when the animation has finished (or,
// with no board shown, after the scaled duration the headless table waits).
// Balances count like a till, each count asking for the coin sound. The
// information panel reads the position it shows from the game state.
#pragma once

#include "audio.h"
#include "balancecounter.h"
#include "boardmodel.h"
#include "dealingspanels.h"
#include "headlesspresentation.h"
#include "playersmodel.h"
#include "screensmodel.h"

#include "stage.h"

namespace estatica {

struct GameState;

class QuickPresentation : public HeadlessPresentation {
public:
    explicit QuickPresentation(Clock &clock, double timeScale = 1.0);

    // The game the information panel shows positions of; without one it shows nothing.
    void setGameState(const GameState *state) { m_state = state; }

    void setOwnerColor(int pos, quint32 argb) override;
    void setBuildings(int pos, int level) override;
    void placeToken(int id, int pos) override;
    void placeTokenInPrison(int id, int cell) override;
    void setTokenVisible(int id, bool visible) override;
    void showPlayerPanel(int id, bool visible) override;
    void markStandIn(int id, bool on) override;
    void setPlayerPanel(int id, const QString &name, int balance, quint32 argb,
                        int imageId) override;
    void setPlayerBalance(int id, int balance) override;

    void restoreStatisticsPanel() override;
    void fadeOutPosInfo() override;
    void hidePosInfo() override;
    QCoro::Task<> showPosInfo(int pos) override;
    void slideInfoPanel(int pos) override;
    void refreshPosInfo(int pos) override;
    void loadPosInfo(int pos) override;
    void fadeInPosInfo() override;
    void setPosInfoOwner(int id) override;
    void setTokenBlinking(int id, bool blinking) override;
    void bringTokenToFront(int id) override;
    QCoro::Task<> rollDice(TCube cube) override;
    void beginTokenWalk(int id) override;
    QCoro::Task<> tokenHop(int id, int pos) override;
    void endTokenWalk(int id) override;
    QCoro::Task<> moveTokenToPrison(int id, int cell) override;
    QCoro::Task<> moveTokenOutOfPrison(int id, int cell) override;
    QCoro::Task<> slidePrisonToken(int id, int toCell) override;
    QCoro::Task<> cardFlight(int cardNumber, int fromPos) override;
    QCoro::Task<> showAnnouncement(Announcement announcement) override;
    QCoro::Task<> showWinnerScreen(int winnerId) override;
    void closeWinnerScreen() override;
    void countBalance(int id, int from, int to) override;

    // ---- sound: the effects go to the table's audio (none: silent)
    void setAudio(Audio *audio) { m_audio = audio; }
    void playSound(const QString &name) override;
    void stopSound() override;
    void setMusicVolume(double volume) override;

    // ---- the splash and lobby screens (the splash is shown from the start)
    QCoro::Task<> fadeOutLobby() override;
    ScreensModel *screens() { return &m_screens; }
    // The game menu's and the saved games' screens.
    void showSplash() override;
    QCoro::Task<> fadeOutSplash() override;
    QCoro::Task<> showLobbyScreen() override;
    QCoro::Task<> showLoadingBar() override;
    void setLoadingProgress(int percent) override;
    QCoro::Task<> closeScreensAfterLoad() override;
    void showNotice(const QString &text) override;
    void setMenuOpener(const QString &name) override;

    // ---- house rules: the lobby's list, what is left of a limited game, the jackpot
    void setHouseRules(const HouseRules &rules) override;
    void setGameLimit(HouseRules::Limit kind, int left) override;
    void setJackpot(bool shown, int amount) override;
    void showGameNotice(const QString &text) override;

    // ---- dealings: the auction and trade panels
    void restoreHouses(int pos) override;
    QCoro::Task<> showAuction(int lotPos, QString lotName, int kvartal) override;
    void setAuctionRing(int endAngle, int ms) override;
    void setAuctionTimerText(const QString &text) override;
    void setAuctionAwaited(const QStringList &names, int secondsLeft) override;
    void setBid(const AuctionBid &bid) override;
    void removeBid(int playerId) override;
    void clearBids() override;
    QCoro::Task<> hideAuction() override;
    QCoro::Task<> showTrade(int side1, int side2) override;
    QCoro::Task<> hideTrade() override;
    void setTradePlayer(int side, int playerId, const QString &name, int imageId) override;
    void setTradeOffer(int side, qint32 money, const QList<TradeItem> &items) override;
    void setTradeMark(int side, bool agreed) override;
    DealingsPanels *dealingsPanels() { return &m_dealings; }

    BoardModel *board() { return &m_board; }
    PlayersModel *players() { return &m_players; }
    Stage *stage() { return &m_stage; }

private:
    // The panel shows `pos` again with the state as it is once the current step has run.
    void refreshLater(int pos);
    void fillPosInfo(int pos);

    BoardModel m_board;
    PlayersModel m_players;
    Stage m_stage;
    BalanceCounter m_counter;
    Audio *m_audio = nullptr;
    bool m_coinSound = false;
    void coinSoundWhileCounting();
    ScreensModel m_screens;
    DealingsPanels m_dealings;

    const GameState *m_state = nullptr;
    int m_shownPos = -1;
    // Whether the information panel is (or is fading) in; a fade-out clears it.
    bool m_posInfoVisible = false;
    // An auction or a trade panel is up: the information panel under it is
    // refreshed but never slid in.
    bool dealingsPanelUp() const { return m_dealings.auctionShown() || m_dealings.tradeShown(); }
    bool dealingsOpening() const;
    bool m_refreshQueued = false;
};

} // namespace estatica
