// The whole game: board, players, the working copy of the current player and
// the flags and counters of turn, prison, auction, trade and lobby. One object,
// owned by the composition root and handed by reference to the engine.
#pragma once

#include "houserules.h"
#include "records.h"

#include <QByteArray>
#include <QStringList>
#include <array>

namespace estatica {

struct GameState {
    std::array<TNedv, kBoardSize> Nedvij{};
    std::array<QString, 33> CardText{}; // 1..32; [0] unused
    // The working copy of the player on turn: his table entry, copied in when the turn begins
    // (ActivePlayer) and changed with it from then on (updatePlayer). The flags only the
    // table entry keeps (brosok, inTurn, Stavka, inAuktion, the connection's) are written
    // there alone.
    TPlayer CurrentPlayer{};
    std::array<TPlayer, kMaxPlayers + 1> Players{}; // 1..6; [0] unused

    bool StatusGameStart = false;
    bool MenuOnJoin = true;
    bool MoneyAnimBusy = false;
    qint32 PlayersCount = 0;
    qint32 inPrisonCount = 0;
    bool PlayerDouble = false;
    bool GameOver = false;
    bool TokenMoving = false;
    // The splash screen is on screen: from start-up, as the game menu's backdrop, and again
    // after the winner screen; not once a game plays on the board.
    bool SplashShown = true;

    qint32 PlayerAuktion = 0;
    qint32 LotAuktion = 0;
    qint32 LotVladel = 0;
    qint32 Pobeditel = 0;
    qint32 LotMaxStavka = 0;
    qint32 AuktionTimeLeft = 0;
    qint32 StavkaCount = 0;

    qint32 PlayerObmen1 = 0;
    qint32 PlayerObmen2 = 0;
    bool ObmenAgreed1 = false;
    bool ObmenAgreed2 = false;
    QByteArray ObmenStream1;
    QByteArray ObmenStream2;

    // The house rules of this game (the lobby's choice) and their state during it.
    HouseRules houseRules;
    HouseGame houseGame;
    // The debt each player has been told of ("Oplata") and has not paid or given up over
    // (creditor 0 = the bank): a controller that comes back is told it again. Not saved.
    struct Debt {
        qint32 creditor = 0;
        qint32 sum = 0;
        bool due = false;
    };
    std::array<Debt, kMaxPlayers + 1> Debts{}; // 1..6

    qint32 StartCountdown = 0;
    qint32 ReadyCount = 0;
    bool SendBusy = false;
    QStringList ListBuffer;

    // The start-up values: every record empty, then the flags of start-up.
    void reset();

    static bool validId(int id) { return id >= 1 && id <= kMaxPlayers; }
    static bool validPosition(int pos) { return pos >= 0 && pos < kBoardSize; }
    bool registeredId(int id) const { return id >= 1 && id <= PlayersCount; }

    TPlayer &player(int id) { return Players[static_cast<size_t>(id)]; }
    const TPlayer &player(int id) const { return Players[static_cast<size_t>(id)]; }
    TNedv &pos(int p) { return Nedvij[static_cast<size_t>(p)]; }

    // Changes registered player `id` through `change`, and the working copy with it while
    // that player is the current one: the one way an engine changes a player's record, so
    // that CurrentPlayer always agrees with its table entry. False, and nothing changes, for
    // an id that is no registered player.
    template <typename F> bool updatePlayer(int id, F &&change)
    {
        if (!registeredId(id))
            return false;
        change(player(id));
        if (CurrentPlayer.id == id)
            change(CurrentPlayer);
        return true;
    }
    const TNedv &pos(int p) const { return Nedvij[static_cast<size_t>(p)]; }
};

// Checks every invariant the rules rely on and returns a description of each
// one broken; empty when the state is consistent. Tests call it after any step.
QStringList checkConsistency(const GameState &state);

} // namespace estatica
