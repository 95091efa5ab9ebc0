// The game state with the shipped board file, read once: the start of every
// run of the targets that play on a board.
#pragma once

#include "boardfile.h"
#include "gamestate.h"

#include <QString>
#include <cstdio>
#include <cstdlib>

namespace estatica::fuzz {

inline const GameState &startState()
{
    static const GameState state = [] {
        GameState s;
        s.reset();
        if (NedvijLoading(s, QStringLiteral(ESTATICA_DATA_DIR))) {
            std::fprintf(stderr, "cannot read the shipped board file\n");
            std::abort();
        }
        return s;
    }();
    return state;
}

} // namespace estatica::fuzz
