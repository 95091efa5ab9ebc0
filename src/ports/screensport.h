// The screens around a game: the lobby and the splash screen, the game menu
// with its loading bar and notices, the winner screen, and what the house
// rules show (the rules in the lobby, what is left of a limited game, the
// jackpot). Waiting steps have their durations beside them (ms, before the
// time scale).
#pragma once

#include "houserules.h"

#include <QCoroTask>
#include <QString>

namespace estatica {

class ScreensPort {
public:
    virtual ~ScreensPort() = default;

    static constexpr int kLobbyFadeMs = 300;
    static constexpr int kWinnerFadeMs = 500;
    static constexpr int kSplashFadeMs = 300;
    static constexpr int kLoadingBarInMs = 350;

    // Fades the lobby screen out and hides it, and the splash screen with it when shown: a
    // game never plays under either.
    virtual QCoro::Task<> fadeOutLobby() = 0;
    // A new game: the lobby screen fades in, then the splash screen is hidden and its blur runs.
    virtual QCoro::Task<> showLobbyScreen() = 0;
    // The splash screen fades in over the board as the menu's backdrop (not waited for).
    virtual void showSplash() = 0;
    // The splash screen fades out and is hidden.
    virtual QCoro::Task<> fadeOutSplash() = 0;
    // The player whose controller opened the game menu, named on the splash screen
    // while the menu is open; empty: nobody named.
    virtual void setMenuOpener(const QString &name) { (void)name; }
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

    // The winner screen with the winner's token fades in; closing it shows the splash screen.
    virtual QCoro::Task<> showWinnerScreen(int winnerId) = 0;
    virtual void closeWinnerScreen() = 0;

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
