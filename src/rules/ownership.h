// The two rules every change of ownership applies: the complete-group mark of
// the streets and the level of stations and utilities.
#pragma once

#include "gamestate.h"
#include "positiontext.h" // EncodeNedv, which the rules' messages carry

namespace estatica {

// Recomputes AllZOne for the group of `pos`: set on the owner's streets when
// the owner holds the whole group unmortgaged, else cleared on the whole group.
// Nothing happens for a position outside 0..39 or an owner below 1.
void CheckKvartal(GameState &state, int pos, int owner);

// Sets TekLevel of every station ("vokzal") or utility ("jkh") of `owner` to
// the number of them it holds. Nothing happens for owner 0 or another kind.
void CountPredpr(GameState &state, const QString &kind, int owner);

// The rent due on an owned street or station by its level (0 when the level is
// out of range); utilities are charged from a throw instead (see utilityFactor).
int rentDue(const TNedv &n);
// The multiplier of the dice for a utility's rent: 4 for one held, 10 for both.
int utilityFactor(const TNedv &n);

} // namespace estatica
