// Whole games on the shipped board with seeded dice: the state stays
// consistent after every handled message, and the game ends with a winner.
#include "boardfile.h"
#include "gamedriver.h"
#include "rulesfixture.h"

namespace estatica::test {
namespace {

using WholeGame = RulesTest;

TEST_F(WholeGame, FourPlayersPlayToTheWinnerScreen)
{
    for (quint64 seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        Dice seeded(seed);
        RulesEngine engine(st, link, pres, clock, seeded);
        ASSERT_TRUE(registerOnShippedBoard(st, 4));
        run(engine.StartGame());
        GameDriver driver(st, engine, link);
        int broken = 0;
        driver.afterStep = [&] {
            const QStringList errors = checkConsistency(st);
            if (!errors.isEmpty() && broken++ < 3)
                ADD_FAILURE() << errors.join("; ").toStdString();
            // A player in the game is never left without a turn holder.
            if (!st.GameOver && !st.player(st.CurrentPlayer.id).inTurn && broken++ < 3)
                ADD_FAILURE() << "no player holds the turn";
        };
        ASSERT_TRUE(runTask(driver.playGame(5000), clock, 120000));
        EXPECT_EQ(broken, 0);
        EXPECT_TRUE(st.GameOver) << driver.turns << " turns";
        int left = 0;
        for (int i = 1; i <= 4; ++i)
            left += st.player(i).inGame;
        EXPECT_EQ(left, 1);
        EXPECT_TRUE(pres.ops.contains(QStringLiteral("winner %1").arg([&] {
            for (int i = 1; i <= 4; ++i)
                if (st.player(i).inGame)
                    return i;
            return 0;
        }())));
        clock.advance(10000);
        EXPECT_EQ(link.sent.last().title, "MenuVisible");
        link.clear();
        pres.clear();
    }
}

TEST_F(WholeGame, ShippedBoardRents)
{
    st.reset();
    ASSERT_FALSE(NedvijLoading(st, QString::fromLocal8Bit(qgetenv("ESTATICA_DATA_DIR"))));
    for (int p = 0; p < kBoardSize; ++p)
        EXPECT_EQ(st.pos(p).Pole, p);
    // The rent table on real numbers: street 1 (group with 3), stations, utility factors.
    own(1, 2);
    EXPECT_EQ(rentDue(st.pos(1)), st.pos(1).LevelEmpty);
    own(3, 2);
    EXPECT_EQ(rentDue(st.pos(1)), 2 * st.pos(1).LevelEmpty);
    own(5, 2);
    own(15, 2);
    EXPECT_EQ(rentDue(st.pos(5)), st.pos(5).Level2);
    own(12, 3);
    EXPECT_EQ(utilityFactor(st.pos(12)), 4);
    own(28, 3);
    EXPECT_EQ(utilityFactor(st.pos(12)), 10);
}

} // namespace
} // namespace estatica::test
