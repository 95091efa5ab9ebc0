// A game in the middle, for the saved-game tests: the shipped board, four
// players with Cyrillic names, owners, houses, a hotel, a mortgage, stations,
// three prisoners and a running trade. Consistent by construction.
#pragma once

#include "boardfile.h"
#include "gamestate.h"
#include "ownership.h"

#include <QString>
#include <gtest/gtest.h>

namespace estatica::test {

inline QString shippedDataDir()
{
    return QString::fromLocal8Bit(qgetenv("ESTATICA_DATA_DIR"));
}

inline GameState gameInTheMiddle()
{
    GameState s;
    s.reset();
    const auto error = NedvijLoading(s, shippedDataDir());
    EXPECT_FALSE(error) << (error ? error->message.toStdString() : std::string());
    const QStringList names{QStringLiteral("Аня"), QStringLiteral("Борис Ёлкин"),
                            QStringLiteral("Вера"), QStringLiteral("Глеб")};
    s.PlayersCount = 4;
    s.StatusGameStart = true;
    s.MenuOnJoin = false;
    s.SplashShown = false; // the game plays on the board
    for (int id = 1; id <= 4; ++id) {
        TPlayer &p = s.player(id);
        p.id = id;
        p.name = names[id - 1];
        p.Money = 1500 - 37 * id;
        p.inGame = true;
        p.InNetwork = true;
        p.imageId = id + 2;
        p.Color = kPlayerColors[id - 1];
        p.IdManager = QStringLiteral("{ctl-%1}").arg(id);
        p.Position = 5 * id;
    }
    // Player 1 owns group 1 with a hotel and a house; player 2 two stations and a mortgage.
    const auto own = [&s](int pos, int owner, int level) {
        TNedv &n = s.pos(pos);
        n.SobstvennikId = owner;
        n.TekLevel = level;
    };
    own(1, 1, 5);
    own(3, 1, 1);
    CheckKvartal(s, 1, 1);
    own(5, 2, 0);
    own(15, 2, 0);
    CountPredpr(s, kVokzal, 2);
    own(11, 2, 0);
    s.pos(11).InZalog = true;
    own(12, 3, 0);
    CountPredpr(s, kJkh, 3);
    // Three prisoners, in cells 2, 0, 1 by the order they went in.
    for (const auto &[id, cell] : {std::pair{2, 2}, {3, 0}, {4, 1}}) {
        TPlayer &p = s.player(id);
        p.Prison = true;
        p.PrisonCount = 1 + cell;
        p.PrisonNumber = cell;
        p.Position = 10;
    }
    s.player(4).CardOutPrison = 1;
    s.inPrisonCount = 3;
    // Player 1's turn, with the dice still to throw; a trade between 1 and 3 is open.
    s.player(1).inTurn = true;
    s.player(1).brosok = true;
    s.player(1).inObmen = true;
    s.player(3).inObmen = true;
    s.PlayerObmen1 = 1;
    s.PlayerObmen2 = 3;
    s.CurrentPlayer = s.player(1);
    s.LotAuktion = 0;
    return s;
}

} // namespace estatica::test
