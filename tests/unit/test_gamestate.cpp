/*
 * Builds a small consistent game and changes it in single steps to see what checkConsistency
 * reports. CurrentPlayer is a working copy of the record of the player on turn, so the state holds
 * that player twice and the two must agree. updatePlayer is the way to change both at once, and
 * its test ends by running the same consistency check.
 */
#include "gamestate.h"

#include <gtest/gtest.h>

using namespace estatica;

namespace {

// The untouched result must pass checkConsistency, since the broken cases below are judged against
// it. Stations are placed at 5 and 15 and a street at 1, all unowned with level -1.
GameState twoPlayerGame()
{
    GameState s;
    s.reset();
    for (int p = 0; p < kBoardSize; ++p) {
        s.pos(p).Pole = p;
        s.pos(p).TekLevel = -1;
    }
    s.pos(5).typeNedv = kVokzal;
    s.pos(15).typeNedv = kVokzal;
    s.pos(1).typeNedv = kStreet;
    s.PlayersCount = 2;
    for (int id = 1; id <= 2; ++id) {
        s.player(id).id = id;
        s.player(id).Money = kStartMoney;
        s.player(id).inGame = true;
    }
    s.StatusGameStart = true;
    // The copy is taken last, after the id, money and inGame are set; taken earlier it would
    // differ from the record.
    s.CurrentPlayer = s.player(1);
    return s;
}

} // namespace

TEST(GameState, StartUpValues)
{
    GameState s;
    // These fields get values other than the start-up ones, so the checks show that reset() really
    // writes them.
    s.PlayersCount = 4;
    s.MenuOnJoin = false;
    s.TokenMoving = true;
    s.reset();
    EXPECT_TRUE(s.MenuOnJoin);
    EXPECT_FALSE(s.TokenMoving);
    EXPECT_FALSE(s.StatusGameStart);
    EXPECT_EQ(s.PlayersCount, 0);
    EXPECT_EQ(s.player(3), TPlayer{});
}

TEST(GameState, ConsistencyCheckFindsEachBrokenInvariant)
{
    EXPECT_TRUE(checkConsistency(twoPlayerGame()).isEmpty())
        << checkConsistency(twoPlayerGame()).join(QLatin1Char('\n')).toStdString();

    struct Case {
        const char *what;
        std::function<void(GameState &)> breakIt;
    };
    // Each case starts from its own fresh game. The check below asks only whether anything is
    // reported, not which rule, so a case should break just the rule it names.
    const Case cases[] = {
        {"Pole", [](GameState &s) { s.pos(7).Pole = 8; }},
        {"unowned level", [](GameState &s) { s.pos(1).TekLevel = 2; }},
        {"owner not a player", [](GameState &s) { s.pos(1).SobstvennikId = 3; }},
        {"street level",
         [](GameState &s) {
             s.pos(1).SobstvennikId = 1;
             s.pos(1).TekLevel = 6;
         }},
        {"station count",
         [](GameState &s) {
             // One owner holds two stations, so each must have level 2; the level of 1 set here is
             // right for a single station.
             s.pos(5).SobstvennikId = 1;
             s.pos(5).TekLevel = 1;
             s.pos(15).SobstvennikId = 1;
             s.pos(15).TekLevel = 1;
         }},
        {"current money", [](GameState &s) { s.CurrentPlayer.Money = 1; }},
        {"current position", [](GameState &s) { s.player(1).Position = 7; }},
        {"current prison card", [](GameState &s) { ++s.CurrentPlayer.CardOutPrison; }},
        {"current doubles", [](GameState &s) { s.player(1).DoubleCount = 2; }},
        {"player id", [](GameState &s) { s.player(2).id = 5; }},
        {"position", [](GameState &s) { s.player(2).Position = 40; }},
        {"prison count", [](GameState &s) { s.player(2).Prison = true; }},
        {"mortgaged unowned", [](GameState &s) { s.pos(1).InZalog = true; }},
        {"group mark on an incomplete group",
         [](GameState &s) {
             s.pos(1).SobstvennikId = 1;
             s.pos(1).TekLevel = 0;
             s.pos(1).AllZOne = true;
         }},
        {"complete group without its mark",
         [](GameState &s) {
             // Both streets of group 1 go to player 2 while AllZOne stays unset, the reverse of
             // the case before.
             for (int p : {1, 3}) {
                 s.pos(p).typeNedv = kStreet;
                 s.pos(p).Kvartal = 1;
                 s.pos(p).SobstvennikId = 2;
                 s.pos(p).TekLevel = 0;
             }
         }},
        {"in a trade without being a side", [](GameState &s) { s.player(2).inObmen = true; }},
        {"a trade with itself",
         [](GameState &s) {
             s.PlayerObmen1 = 1;
             s.PlayerObmen2 = 1;
         }},
    };
    for (const Case &c : cases) {
        GameState s = twoPlayerGame();
        c.breakIt(s);
        EXPECT_FALSE(checkConsistency(s).isEmpty()) << c.what;
    }
}

// A player's record changes with its working copy while he is on turn, alone otherwise, and
// not at all for an id that is no registered player.
TEST(GameState, UpdatePlayerKeepsTheWorkingCopyInStep)
{
    GameState s = twoPlayerGame();
    // Player 1 is on turn, so the change must arrive in the record and in CurrentPlayer.
    EXPECT_TRUE(s.updatePlayer(1, [](TPlayer &p) {
        p.Position = 12;
        ++p.CardOutPrison;
    }));
    EXPECT_EQ(s.player(1).Position, 12);
    EXPECT_EQ(s.CurrentPlayer.Position, 12);
    EXPECT_EQ(s.CurrentPlayer.CardOutPrison, 1);

    EXPECT_TRUE(s.updatePlayer(2, [](TPlayer &p) { p.Money -= 100; }));
    EXPECT_EQ(s.player(2).Money, kStartMoney - 100);
    EXPECT_EQ(s.CurrentPlayer.Money, kStartMoney);
    EXPECT_EQ(s.CurrentPlayer.id, 1);

    // Slot 3 exists in the state, but with PlayersCount at 2 it is not a registered player and is
    // refused like 0, 7 and -1.
    for (int id : {0, 3, 7, -1})
        EXPECT_FALSE(s.updatePlayer(id, [](TPlayer &p) { p.Money = 0; })) << id;
    EXPECT_EQ(s.player(3), TPlayer{});
    EXPECT_TRUE(checkConsistency(s).isEmpty()) << checkConsistency(s).join(u'\n').toStdString();
}

TEST(GameState, StationLevelsOfOneOwnerAgree)
{
    GameState s = twoPlayerGame();
    s.pos(5).SobstvennikId = 1;
    s.pos(5).TekLevel = 2;
    s.pos(15).SobstvennikId = 1;
    s.pos(15).TekLevel = 2;
    EXPECT_TRUE(checkConsistency(s).isEmpty());
}
