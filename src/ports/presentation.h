// Everything the table shows or plays, as the engine asks for it: meaning
// (which player, which field, which announcement), never geometry. Operations
// that the table waits for return a task; the rest return at once.
// Implementations: the Qt Quick view, the headless one (waits the scaled
// durations) and the recording double of the tests.
#pragma once

#include "houserules.h"
#include "records.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

namespace estatica {

class Presentation {
public:
    virtual ~Presentation() = default;

    // ---- board (owner strips, buildings, tokens, player panels)
    // Paints the owner strip of a position; 0 = unowned (grey). Fields without a strip: no effect.
    virtual void setOwnerColor(int pos, quint32 argb) = 0;
    // Shows `level` buildings on a street: 0 none, 1..4 houses, 5 the hotel.
    virtual void setBuildings(int pos, int level) = 0;
    // Places a player's token on a field at once (centred on it).
    virtual void placeToken(int id, int pos) = 0;
    // Places a player's token in a prison cell (0 = leftmost), behind the bars.
    virtual void placeTokenInPrison(int id, int cell) = 0;
    virtual void setTokenVisible(int id, bool visible) = 0;
    // Player panel: shown or hidden, its name, balance, colour and token picture.
    virtual void showPlayerPanel(int id, bool visible) = 0;
    virtual void setPlayerPanel(int id, const QString &name, int balance, quint32 argb,
                                int imageId) = 0;
    // Sets the displayed balance at once (no count).
    virtual void setPlayerBalance(int id, int balance) = 0;
    // An automated player plays for this absent player, or no longer does: his panel says so.
    virtual void markStandIn(int id, bool on) = 0;

    // ---- rules: added by the rules engine below this line
    // Durations (ms, before the time scale) of the waiting operations below.
    static constexpr int kLobbyFadeMs = 300;
    static constexpr int kDiceRollMs = 2200;
    static constexpr int kTokenHopMs = 400;
    static constexpr int kInfoSlideMs = 500;
    static constexpr int kToPrisonMs = 500;
    static constexpr int kOutOfPrisonMs = 400;
    static constexpr int kPrisonSlideMs = 400;
    static constexpr int kCardFlightMs = 2100;
    static constexpr int kWinnerFadeMs = 500;
    // The announcement overlay: fade in, drop, hold, fade out.
    static constexpr int kSoobFadeInMs = 300;
    static constexpr int kSoobCardFadeInMs = 100;
    static constexpr int kSoobDropMs = 500;
    static constexpr int kSoobHoldMs = 3900;
    static constexpr int kSoobTurnHoldMs = 750;
    static constexpr int kSoobFadeOutMs = 300;

    // One announcement as the overlay shows it.
    struct Announcement {
        TStatus kind = TStatus::Turn;
        QString title;
        QString text;
        int figureId = 0;   // whose token picture is shown
        int picture = 0;    // illustration 2..11 (0 and 1 are the two card faces)
        int cardNumber = 0; // 1..32 for a card, else 0
        bool operator==(const Announcement &) const = default;
    };
    static int announcementMs(TStatus kind)
    {
        const int fadeIn = kind == TStatus::Card ? kSoobCardFadeInMs : kSoobFadeInMs;
        const int hold = kind == TStatus::Turn ? kSoobTurnHoldMs : kSoobHoldMs;
        return fadeIn + kSoobDropMs + hold + kSoobFadeOutMs;
    }

    // Fades the lobby screen out and hides it, and the splash screen with it when shown: a
    // game never plays under either.
    virtual QCoro::Task<> fadeOutLobby() = 0;
    // The player statistics panel goes back to its home place in the board's centre.
    virtual void restoreStatisticsPanel() = 0;
    // The property information panel: fade out (not waited for), made transparent at
    // once, or filled for a position and slid in (waited for).
    virtual void fadeOutPosInfo() = 0;
    virtual void hidePosInfo() = 0;
    virtual QCoro::Task<> showPosInfo(int pos) = 0;
    // The panel's resting place follows the walking token to field `pos`.
    virtual void slideInfoPanel(int pos) = 0;

    // The active player's token blinks (or stops blinking and is fully opaque).
    virtual void setTokenBlinking(int id, bool blinking) = 0;
    virtual void bringTokenToFront(int id) = 0;
    // The dice roll on screen and come to rest showing the two values.
    virtual QCoro::Task<> rollDice(TCube cube) = 0;
    // A walk: its start (no blink, no shadow), one hop to the next field, its end (shadow back).
    virtual void beginTokenWalk(int id) = 0;
    virtual QCoro::Task<> tokenHop(int id, int pos) = 0;
    virtual void endTokenWalk(int id) = 0;
    // Prison: the token moves into cell `cell` behind the bars, out of it onto field 10,
    // or slides left into cell `toCell` when the prisoners close up.
    virtual QCoro::Task<> moveTokenToPrison(int id, int cell) = 0;
    virtual QCoro::Task<> moveTokenOutOfPrison(int id, int cell) = 0;
    virtual QCoro::Task<> slidePrisonToken(int id, int toCell) = 0;

    // The card flies from field `fromPos` to the middle of the screen and spins.
    virtual QCoro::Task<> cardFlight(int cardNumber, int fromPos) = 0;
    // The announcement overlay from its fade-in to its fade-out.
    virtual QCoro::Task<> showAnnouncement(Announcement announcement) = 0;
    // The winner screen with the winner's token fades in; closing it shows the splash screen.
    virtual QCoro::Task<> showWinnerScreen(int winnerId) = 0;
    virtual void closeWinnerScreen() = 0;

    // The displayed balance counts from `from` to `to`, one dollar per 3 ms with the coin
    // sound; counts run one at a time in the order they were asked for.
    virtual void countBalance(int id, int from, int to) = 0;
    // The effect sound: a file of Music/ by name, played from its start; stop ends it.
    virtual void playSound(const QString &name) = 0;
    virtual void stopSound() = 0;

    // ---- dealings: added by the dealings engine below this line
    // Durations (ms, before the time scale) of the dealings' panels.
    static constexpr int kPosInfoFadeMs = 100;
    static constexpr int kAuctionFadeInMs = 300;
    static constexpr int kAuctionFadeOutMs = 200;
    static constexpr int kAuctionRingBidMs = 100;
    static constexpr int kAuctionRingTickMs = 1000;
    static constexpr int kTradeFadeMs = 300;

    // The engine's models the dealings panels show: the bid list and the two trade sides
    // (QObjects of the dealings engine; the view binds to them, the engine owns them).
    virtual void setDealingsModels(QObject * /*bids*/, QObject * /*trade*/) {}
    // The information panel: filled for `pos` and slid in (not waited for); faded back in.
    virtual void loadPosInfo(int pos) = 0;
    virtual void fadeInPosInfo() = 0;
    // The owner picture of the information panel shows the token of player `id`.
    virtual void setPosInfoOwner(int id) = 0;
    // A hotel sold back: the hotel goes and the four houses come back, in the left and right
    // columns at the band's edge rather than 3 units in as when built.
    virtual void restoreHouses(int pos) { setBuildings(pos, 4); }

    // The auction panel fades in over the board for the lot (name in its group's colour).
    virtual QCoro::Task<> showAuction(int lotPos, QString lotName, int kvartal) = 0;
    // The countdown ring animates, linear, to `endAngle` degrees (-360 a full ring) over
    // `ms`; the countdown text shows `text`.
    virtual void setAuctionRing(int endAngle, int ms) = 0;
    virtual void setAuctionTimerText(const QString &text) = 0;
    // The bidders the auction still waits for (names; empty: nobody, the line goes) and the
    // seconds left before they are taken as passing.
    virtual void setAuctionAwaited(const QStringList &names, int secondsLeft)
    {
        (void)names;
        (void)secondsLeft;
    }
    // The auction panel fades out and is hidden.
    virtual QCoro::Task<> hideAuction() = 0;

    // The trade panel fades in with both sides' tokens and names, empty offers and both marks
    // "not agreed"; a side's mark; the panel fades out and is hidden.
    virtual QCoro::Task<> showTrade(int side1, int side2) = 0;
    virtual void setTradeMark(int side, bool agreed) = 0;
    virtual QCoro::Task<> hideTrade() = 0;

    // ---- session: the game menu and saved games, added by the session engine below this line
    static constexpr int kSplashFadeMs = 300;
    static constexpr int kLoadingBarInMs = 350;
    // The splash screen fades in over the board as the menu's backdrop (not waited for).
    virtual void showSplash() = 0;
    // The splash screen fades out and is hidden.
    virtual QCoro::Task<> fadeOutSplash() = 0;
    // A new game: the lobby screen fades in, then the splash screen is hidden and its blur runs.
    virtual QCoro::Task<> showLobbyScreen() = 0;
    // Loading a saved game: the loading bar appears on the splash screen (waited for) and
    // fills to `percent` of its track as the load goes on.
    virtual QCoro::Task<> showLoadingBar() = 0;
    virtual void setLoadingProgress(int percent) = 0;
    // The load is done: the lobby and splash screens fade out and hide (waited for), the
    // loading bar is reset.
    virtual QCoro::Task<> closeScreensAfterLoad() = 0;
    // A short notice on the table's screen: what went wrong with a save or a load.
    virtual void showNotice(const QString &text) = 0;
    // The same during a game, over the board (a failed autosave); it goes by itself.
    virtual void showGameNotice(const QString &text) { showNotice(text); }
    // The background music's volume, 0..1.
    virtual void setMusicVolume(double volume) = 0;

    // ---- show: added by the board's animations below this line
    // Something of position `pos` changed (owner, buildings, mortgage): the information
    // panel shows it again if it is showing that position, without sliding or fading.
    virtual void refreshPosInfo(int pos) { (void)pos; }
    // The player whose controller opened the game menu, named on the splash screen
    // while the menu is open; empty: nobody named.
    virtual void setMenuOpener(const QString &name) { (void)name; }

    // ---- house rules: added by the rules engine's house rules below this line
    // The rules of the coming game, shown read-only on the lobby screen.
    virtual void setHouseRules(const HouseRules &rules) { (void)rules; }
    // What is left of a limited game: rounds, or seconds of a game of minutes; Limit::None
    // hides it.
    virtual void setGameLimit(HouseRules::Limit kind, int left)
    {
        (void)kind;
        (void)left;
    }
    // The jackpot on the parking field; hidden when `shown` is false.
    virtual void setJackpot(bool shown, int amount)
    {
        (void)shown;
        (void)amount;
    }
};

} // namespace estatica
