// One throw and one whole game on the headless presentation and the real clock
// at time scale 0, with the shipped board, as a headless table runs them; the
// messages are the ones every controller receives, in order.
#include "boardfile.h"
#include "coro.h"
#include "gamedriver.h"
#include "headlesspresentation.h"
#include "ownership.h"
#include "recordinglink.h"
#include "rulesengine.h"

#include <gtest/gtest.h>

namespace estatica::test {
namespace {

class HeadlessGame : public ::testing::Test {
protected:
    GameState st;
    RealClock clock{0.0};
    RecordingLink link;
    HeadlessPresentation pres{clock};
    Dice dice{99};
    RulesEngine eng{st, link, pres, clock, dice};

    void SetUp() override
    {
        st.reset();
        ASSERT_FALSE(NedvijLoading(st, QString::fromLocal8Bit(qgetenv("ESTATICA_DATA_DIR"))));
        st.PlayersCount = 4;
        const char *names[] = {"Аня", "Борис", "Вера", "Глеб"};
        for (int i = 1; i <= 4; ++i) {
            st.player(i).id = i;
            st.player(i).name = QString::fromUtf8(names[i - 1]);
            st.player(i).inGame = true;
        }
        st.StatusGameStart = true;
    }
    void step(QCoro::Task<> task)
    {
        ASSERT_TRUE(runTask(std::move(task), 20000));
        const QStringList broken = checkConsistency(st);
        EXPECT_TRUE(broken.isEmpty()) << broken.join("; ").toStdString();
    }
};

TEST_F(HeadlessGame, RoadOfOneThrow)
{
    step(eng.StartGame());
    // Players 1 and 2 throw plain throws onto free fields and end their turns.
    dice.script({{1, 2}, {2, 4}});
    step(eng.Brosok(1, "Peredv"));
    step(eng.EndTurn(1));
    step(eng.Brosok(2, "Peredv"));
    step(eng.EndTurn(2));
    ASSERT_EQ(st.CurrentPlayer.id, 3);
    // Player 3 stands on 37; player 1 owns "Улица Тургенева" (3).
    st.player(3).Position = 37;
    st.CurrentPlayer.Position = 37;
    st.pos(3).SobstvennikId = 1;
    st.pos(3).TekLevel = 0;
    CheckKvartal(st, 3, 1);
    const int rent = st.pos(3).LevelEmpty;
    link.clear();
    dice.script({{2, 4}});
    step(eng.Brosok(3, "Peredv"));
    EXPECT_EQ(
        link.lines(),
        (QStringList{"WaitPlayer=1", "WaitPlayer=2", "WaitPlayer=4", "BrosokOk=3", "Money|3=200",
                     QStringLiteral("Money|3=-%1").arg(rent),
                     QStringLiteral("Money|1=%1").arg(rent), "NextTurnOk=3", "OutWaitPlayer=111"}));
    EXPECT_EQ(st.CurrentPlayer.Position, 3);
    EXPECT_EQ(st.player(3).Money, 1500 + 200 - rent);
    EXPECT_EQ(st.player(1).Money, 1500 + rent);
    link.clear();
    step(eng.EndTurn(3));
    EXPECT_EQ(link.lines(), QStringList{"Active=4"});
}

TEST_F(HeadlessGame, ScriptedGameToTheWinnerScreen)
{
    step(eng.StartGame());
    GameDriver driver(st, eng, link);
    driver.afterStep = [&] {
        const QStringList broken = checkConsistency(st);
        EXPECT_TRUE(broken.isEmpty()) << broken.join("; ").toStdString();
    };
    ASSERT_TRUE(runTask(driver.playGame(5000), 120000));
    ASSERT_TRUE(st.GameOver);
    // The winner screen's ten seconds are scaled to nothing.
    ASSERT_TRUE(waitUntil(
        [&] { return !link.sent.isEmpty() && link.sent.last().title == "MenuVisible"; }, 5000));
    EXPECT_EQ(link.sent.last().value, "true");
}

} // namespace
} // namespace estatica::test
