/*
 * Puts the game back to its start-up values and audits a state for contradictions.
 * checkConsistency runs three passes, over the board, the players and the dealings, which append
 * their findings to one list and leave the state as it is. A pass carries on after a broken rule,
 * so one call can report several. The prison totals and the working copy are compared only while
 * StatusGameStart is set.
 */
#include "gamestate.h"

#include <algorithm>

namespace estatica {

// Replaces the whole object, so the loaded board, the card texts and the house rules go back to
// their defaults too and must be filled again before play.
void GameState::reset()
{
    *this = GameState{};
    // These values repeat the member initialisers in the header. A start-up value changed only
    // there would be overwritten here.
    MenuOnJoin = true;
    TokenMoving = false;
    SplashShown = true;
    StatusGameStart = false;
    GameOver = false;
    MoneyAnimBusy = false;
    SendBusy = false;
    PlayersCount = 0;
    ReadyCount = 0;
}

namespace {

QString at(int pos)
{
    return QStringLiteral("position %1").arg(pos);
}

// Checks each position by itself: first its number and owner, then the rules for a field that
// cannot be owned, an unowned property, or an owned one.
void checkBoard(const GameState &s, QStringList &errors)
{
    for (int p = 0; p < kBoardSize; ++p) {
        const TNedv &n = s.pos(p);
        // Position 0 is left out of this test because its Pole is 0 when loaded as well, so that
        // number cannot tell the two cases apart.
        if (n.typeNedv.isEmpty() && n.name.isEmpty() && n.Pole == 0 && p != 0)
            continue; // never loaded
        if (n.Pole != p)
            errors << at(p) + QStringLiteral(": Pole is %1").arg(n.Pole);
        // Owner 0 is the bank; player ids run from 1 to PlayersCount.
        if (n.SobstvennikId < 0 || n.SobstvennikId > s.PlayersCount)
            errors << at(p) + QStringLiteral(": owner %1 is not a player").arg(n.SobstvennikId);
        if (!n.isProperty()) {
            if (n.SobstvennikId != 0)
                errors << at(p) + QStringLiteral(": a non-property field has an owner");
            continue;
        }
        if (n.SobstvennikId == 0) {
            // -1 until first bought, 0 once sold back to the bank.
            if (n.TekLevel != -1 && n.TekLevel != 0)
                errors << at(p) + QStringLiteral(": unowned with level %1").arg(n.TekLevel);
            if (n.InZalog)
                errors << at(p) + QStringLiteral(": unowned and mortgaged");
            if (n.AllZOne)
                errors << at(p) + QStringLiteral(": unowned with a complete-group mark");
            continue;
        }
        if (n.typeNedv == kStreet) {
            if (n.TekLevel < 0 || n.TekLevel > 5)
                errors << at(p) + QStringLiteral(": street level %1").arg(n.TekLevel);
            // The same rule that mayMortgage applies beforehand: buildings have to go before a
            // street is mortgaged.
            if (n.InZalog && n.TekLevel > 0)
                errors << at(p) + QStringLiteral(": mortgaged with buildings");
        } else {
            // Every station (utility) of one owner carries the count of them that owner holds.
            int held = 0;
            // Mortgaged positions count too. If a player holds two of a kind, both records must
            // show level 2, so buying or losing one means updating the others.
            for (const TNedv &o : s.Nedvij)
                if (o.typeNedv == n.typeNedv && o.SobstvennikId == n.SobstvennikId)
                    ++held;
            if (n.TekLevel != held)
                errors << at(p) + QStringLiteral(": level %1 but the owner holds %2")
                                      .arg(n.TekLevel)
                                      .arg(held);
        }
    }
}

void checkPlayers(const GameState &s, QStringList &errors)
{
    if (s.PlayersCount < 0 || s.PlayersCount > kMaxPlayers)
        errors << QStringLiteral("PlayersCount %1").arg(s.PlayersCount);
    int inPrison = 0;
    // The second bound keeps the index inside Players when PlayersCount itself is the broken
    // value.
    for (int id = 1; id <= s.PlayersCount && id <= kMaxPlayers; ++id) {
        const TPlayer &p = s.player(id);
        const QString who = QStringLiteral("player %1").arg(id);
        if (p.id != id)
            errors << who + QStringLiteral(": id is %1").arg(p.id);
        if (!GameState::validPosition(p.Position))
            errors << who + QStringLiteral(": position %1").arg(p.Position);
        if (p.PrisonCount < 0 || p.PrisonCount > 4)
            errors << who + QStringLiteral(": PrisonCount %1").arg(p.PrisonCount);
        if (p.CardOutPrison < 0)
            errors << who + QStringLiteral(": CardOutPrison %1").arg(p.CardOutPrison);
        // A player who is out of the game does not count as a prisoner, even with the Prison flag
        // still set; the cell list below applies the same test.
        if (p.Prison && p.inGame)
            ++inPrison;
        if (!p.Prison && p.PrisonNumber != 0)
            errors << who + QStringLiteral(": free with prison cell %1").arg(p.PrisonNumber);
    }
    if (!s.StatusGameStart)
        return;
    if (s.inPrisonCount != inPrison)
        errors << QStringLiteral("inPrisonCount %1 but %2 players in prison")
                      .arg(s.inPrisonCount)
                      .arg(inPrison);
    // The prisoners occupy cells 0..inPrisonCount-1, one each.
    QList<int> cells;
    for (int id = 1; id <= s.PlayersCount; ++id)
        if (s.player(id).Prison && s.player(id).inGame)
            cells << s.player(id).PrisonNumber;
    std::sort(cells.begin(), cells.end());
    // After sorting, each cell must equal its index. Cells 0 and 2 fail at index 1, and so do 0
    // and 0, so gaps and shared cells are both found. One message is enough, as later cells would
    // fail for the same reason.
    for (int i = 0; i < cells.size(); ++i)
        if (cells[i] != i) {
            errors << QStringLiteral("prison cells are not 0..%1").arg(cells.size() - 1);
            break;
        }
    // The working copy and its table entry agree on every game field both records carry.
    const TPlayer &cur = s.CurrentPlayer;
    // A working copy whose id is not registered, such as 0, has no table entry to compare with.
    if (s.registeredId(cur.id)) {
        const TPlayer &entry = s.player(cur.id);
        // Takes numbers and flags alike. A difference here usually means that a record was changed
        // without updatePlayer, which applies a change to both copies.
        const auto differs = [&](const char *field, auto a, auto b) {
            if (a != b)
                errors << QStringLiteral("CurrentPlayer %1 is %2, its table entry %3")
                              .arg(QLatin1String(field))
                              .arg(a)
                              .arg(b);
        };
        differs("Money", cur.Money, entry.Money);
        differs("Position", cur.Position, entry.Position);
        differs("DoubleCount", cur.DoubleCount, entry.DoubleCount);
        differs("PrisonCount", cur.PrisonCount, entry.PrisonCount);
        differs("Prison", cur.Prison, entry.Prison);
        differs("PrisonNumber", cur.PrisonNumber, entry.PrisonNumber);
        differs("CardOutPrison", cur.CardOutPrison, entry.CardOutPrison);
        differs("inGame", cur.inGame, entry.inGame);
        differs("inObmen", cur.inObmen, entry.inObmen);
    }
}

// The dealings' invariants: the complete-group mark of every street, and the trade's sides.
void checkDealings(const GameState &s, QStringList &errors)
{
    for (int p = 0; p < kBoardSize; ++p) {
        const TNedv &n = s.pos(p);
        if (n.typeNedv != kStreet)
            continue;
        // A group is complete when one player owns all of it and none of it is mortgaged.
        // Mortgaging one street of three therefore takes the mark from all three.
        bool complete = n.SobstvennikId != 0;
        // Compares every record of the board, not just streets, so a street group's Kvartal number
        // must not occur on any other kind of field.
        for (const TNedv &k : s.Nedvij)
            if (k.Kvartal == n.Kvartal && (k.SobstvennikId != n.SobstvennikId || k.InZalog))
                complete = false;
        if (n.AllZOne != complete)
            errors << at(p) + (complete ? QStringLiteral(": complete group without its mark")
                                        : QStringLiteral(": group mark on an incomplete group"));
    }
    // Works in one direction only: a flagged player must be a side of the trade, but a side
    // without the flag is not reported.
    for (int id = 1; id <= s.PlayersCount && id <= kMaxPlayers; ++id)
        if (s.player(id).inObmen && id != s.PlayerObmen1 && id != s.PlayerObmen2)
            errors << QStringLiteral("player %1: in a trade it is no side of").arg(id);
    // Both sides are 0 when there is no trade, so equal zeros are fine.
    if (s.PlayerObmen1 != 0 && s.PlayerObmen1 == s.PlayerObmen2)
        errors << QStringLiteral("a trade with player %1 on both sides").arg(s.PlayerObmen1);
}

} // namespace

// The passes do not depend on each other; their order only sets the order of the messages.
QStringList checkConsistency(const GameState &state)
{
    QStringList errors;
    checkBoard(state, errors);
    checkPlayers(state, errors);
    checkDealings(state, errors);
    return errors;
}

} // namespace estatica
