// The presentation on the Qt Quick board: the board operations change the
// board and players models that the QML binds to. Operations the table waits
// for keep the headless timed waits until they are animated; those that move
// a token or roll the dice show their end state at once, so the board is right
// while they are not yet animated. Balances count like a till.
#pragma once

#include "audio.h"
#include "balancecounter.h"
#include "boardmodel.h"
#include "dealingspanels.h"
#include "headlesspresentation.h"
#include "playersmodel.h"
#include "screensmodel.h"

namespace estatica {

class QuickPresentation : public HeadlessPresentation {
public:
    explicit QuickPresentation(Clock &clock);

    void setOwnerColor(int pos, quint32 argb) override;
    void setBuildings(int pos, int level) override;
    void placeToken(int id, int pos) override;
    void placeTokenInPrison(int id, int cell) override;
    void setTokenVisible(int id, bool visible) override;
    void showPlayerPanel(int id, bool visible) override;
    void setPlayerPanel(int id, const QString &name, int balance, quint32 argb,
                        int imageId) override;
    void setPlayerBalance(int id, int balance) override;

    QCoro::Task<> rollDice(TCube cube) override;
    QCoro::Task<> tokenHop(int id, int pos) override;
    QCoro::Task<> moveTokenToPrison(int id, int cell) override;
    QCoro::Task<> moveTokenOutOfPrison(int id, int cell) override;
    QCoro::Task<> slidePrisonToken(int id, int toCell) override;
    void countBalance(int id, int from, int to) override;
    void bringTokenToFront(int id) override;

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

    // ---- dealings: the auction and trade panels
    void setDealingsModels(QObject *bids, QObject *trade) override;
    void restoreHouses(int pos) override;
    QCoro::Task<> showAuction(int lotPos, QString lotName, int kvartal) override;
    void setAuctionRing(int endAngle, int ms) override;
    void setAuctionTimerText(const QString &text) override;
    QCoro::Task<> hideAuction() override;
    QCoro::Task<> showTrade(int side1, int side2) override;
    QCoro::Task<> hideTrade() override;
    DealingsPanels *dealingsPanels() { return &m_dealings; }

    BoardModel *board() { return &m_board; }
    PlayersModel *players() { return &m_players; }

private:
    static constexpr int kPrisonField = 10;
    BoardModel m_board;
    PlayersModel m_players;
    BalanceCounter m_counter;
    Audio *m_audio = nullptr;
    bool m_coinSound = false;
    void coinSoundWhileCounting();
    ScreensModel m_screens;
    DealingsPanels m_dealings;
};

} // namespace estatica
