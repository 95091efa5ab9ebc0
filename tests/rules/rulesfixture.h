// A table for the rules tests: a board with rent numbers the tests control,
// registered players, the engine on a virtual clock with scripted dice, and
// the recording link and presentation. Every step is run to completion and
// followed by the whole-state check.
#pragma once

#include "boardlayout.h"
#include "coro.h"
#include "gamestate.h"
#include "ownership.h"
#include "recordinglink.h"
#include "recordingpresentation.h"
#include "rulesengine.h"

#include <gtest/gtest.h>

namespace estatica::test {

inline void fillFixtureBoard(GameState &st)
{
    // The board's layout and names (boardlayout.h), with prices and rents of the tests' own.
    for (int p = 0; p < kBoardSize; ++p) {
        TNedv &n = st.pos(p);
        n = TNedv{};
        n.Pole = p;
        n.TekLevel = -1;
        n.typeNedv = QStringLiteral("special");
        const FieldKind kind = fieldKind(p);
        if (!isPropertyKind(kind))
            continue;
        n.name = shippedField(p).name;
        n.Kvartal = shippedField(p).Kvartal;
        n.StreetCount = shippedField(p).StreetCount;
        if (kind == FieldKind::Street) {
            n.typeNedv = kStreet;
            n.Cost = 100 + 10 * p;
            n.CostHome = 50;
            n.CostHotel = 50;
            n.LevelEmpty = 10 + p;
            n.Level1 = 100 + p;
            n.Level2 = 200 + p;
            n.Level3 = 300 + p;
            n.Level4 = 400 + p;
            n.LevelHotel = 500 + p;
            n.Zalog = n.Cost / 2;
        } else if (kind == FieldKind::Station) {
            n.typeNedv = kVokzal;
            n.Cost = 200;
            n.Level1 = 25;
            n.Level2 = 50;
            n.Level3 = 100;
            n.Level4 = 200;
            n.Zalog = 100;
        } else {
            n.typeNedv = kJkh;
            n.Cost = 150;
            n.Level1 = 4;
            n.Level2 = 10;
            n.Zalog = 75;
        }
    }
}

// A fresh state on the fixture board with `players` registered players ("Аня", "Борис", ...)
// and the game started.
inline void seatFixturePlayers(GameState &st, int players)
{
    static const char *names[] = {"Аня", "Борис", "Вера", "Глеб", "Дина", "Егор"};
    st.reset();
    fillFixtureBoard(st);
    st.PlayersCount = players;
    for (int i = 1; i <= players; ++i) {
        TPlayer &p = st.player(i);
        p.id = i;
        p.name = QString::fromUtf8(names[i - 1]);
        p.inGame = true;
        p.imageId = i - 1;
    }
    st.StatusGameStart = true;
}

class RulesTest : public ::testing::Test {
protected:
    GameState st;
    VirtualClock clock;
    RecordingLink link;
    RecordingPresentation pres{clock};
    Dice dice{12345};
    RulesEngine eng{st, link, pres, clock, dice};

    // Registers `players` players (names "Аня", "Борис", ...) and starts the game.
    void startGame(int players = 3)
    {
        seatFixturePlayers(st, players);
        run(eng.StartGame());
        link.clear();
        pres.clear();
    }

    // Runs one step to its end on the virtual clock, then checks the whole state.
    void run(QCoro::Task<> task)
    {
        ASSERT_TRUE(runTask(std::move(task), clock, 20000));
        const QStringList broken = checkConsistency(st);
        EXPECT_TRUE(broken.isEmpty()) << broken.join(QStringLiteral("; ")).toStdString();
    }

    void throws(std::initializer_list<std::pair<int, int>> list)
    {
        QList<TCube> cubes;
        for (auto [a, b] : list)
            cubes.append(TCube{a, b});
        dice.script(cubes);
    }

    // Writes a player's field in both records, as a loaded game would have it.
    void setMoney(int id, int money)
    {
        st.player(id).Money = money;
        if (st.CurrentPlayer.id == id)
            st.CurrentPlayer.Money = money;
    }
    void setPosition(int id, int pos)
    {
        st.player(id).Position = pos;
        if (st.CurrentPlayer.id == id)
            st.CurrentPlayer.Position = pos;
    }
    // Gives a position to `owner` with a street level, keeping the ownership rules.
    void own(int pos, int owner, int level = 0)
    {
        TNedv &n = st.pos(pos);
        n.SobstvennikId = owner;
        n.TekLevel = n.typeNedv == kStreet ? level : 0;
        if (n.typeNedv == kStreet)
            CheckKvartal(st, pos, owner);
        else
            CountPredpr(st, n.typeNedv, owner);
    }
    // Makes player `id` current as a turn handed over would.
    void makeCurrent(int id)
    {
        st.player(st.CurrentPlayer.id).inTurn = false;
        st.player(id).inTurn = true;
        st.player(id).brosok = true;
        eng.ActivePlayer(st.player(id));
        link.clear();
        pres.clear();
    }

    // The current player's throw is over and its controller told "NextTurnOk": the turn may
    // end.
    void stepsDone()
    {
        eng.nextTurnOkRule();
        link.clear();
    }

    int money(int id) const { return st.player(id).Money; }
    QStringList sent() const { return link.lines(); }
    bool wasSent(const QString &line) const { return link.lines().contains(line); }
    static QString s(const char *utf8) { return QString::fromUtf8(utf8); }
};

} // namespace estatica::test
