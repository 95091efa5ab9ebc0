// The state push: everything a controller that claims a player needs to
// show that player's game, as a fixed sequence of ordinary messages. The
// link delivers in order, so the sequence goes out at once, without pauses.
#pragma once

#include "dealingsport.h"
#include "gamestate.h"
#include "link.h"

#include <functional>

namespace estatica {

// Sends the state of registered player `id` and marks its controller present
// (InNetwork, Error 0). Nothing for an id that is not a registered player.
// Besides the ordinary messages it tells whose turn it is ("TurnOf|id" = the id on
// turn, right after the turn state), which a controller that does not know it ignores.
// `utilityThrowDue`: the player on turn owes the throw for a utility's rent, which the
// turn's place then tells ("RentaJkh|id" = "1", then "Active" when a double's throw is due
// too) in place of "NextTurnOk": the turn may not end before it.
void SendDataToId(GameState &state, Link &link, int id, bool utilityThrowDue = false);

// The watch push: the whole game as it stands, to the onlooker whose game manager is
// `manager` alone (docs/protocol.md): whether a game runs, then every player's name, flag,
// figure, balance, prison, positions and stand-in, whose turn it is, the auction and the
// trade with the bids made so far (`bids`, as the auction panel lists them). `standIn(id)`
// tells whether the table's stand-in plays for player `id`. Changes nothing.
void SendWatchState(const GameState &state, Link &link, const QString &manager,
                    const std::function<bool(int)> &standIn, const QList<AuctionBid> &bids = {});

} // namespace estatica
