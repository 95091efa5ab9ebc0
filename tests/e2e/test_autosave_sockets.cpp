// The autosave over real sockets: after every completed turn the game is in
// the slot "Автосохранение", listed and loaded like any slot; --no-autosave
// writes nothing; a failed autosave is shown on the table's screen once and
// the game goes on.
#include "recordingpresentation.h"
#include "session.h"
#include "sockettable.h"

#include <QDir>

namespace estatica::test {
namespace {

class AutosaveOverSockets : public SocketTable {
protected:
    QString autosaveFile() const
    {
        return dir->filePath(QStringLiteral("Saves/") + SessionEngine::kAutosaveSlot + ".smg");
    }
    std::optional<SavedGame> autosaved() const
    {
        QFile f(autosaveFile());
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        auto parsed = parseSavedGame(f.readAll());
        if (!std::holds_alternative<SavedGame>(parsed))
            return std::nullopt;
        return std::get<SavedGame>(parsed);
    }
};

TEST_F(AutosaveOverSockets, EveryCompletedTurnIsSavedAndTheSlotLoadsLikeAnyOther)
{
    makeTable("1,3 3,4");
    startTable();
    auto body = [this]() -> QCoro::Task<> {
        CO_ASSERT_TRUE(co_await seatPlayers(2));
        CO_ASSERT_TRUE(!QFile::exists(autosaveFile())); // nothing before a turn is complete
        CO_ASSERT_TRUE(co_await order(1, "Brosok|1", "Peredv", "OutWaitPlayer", "111"));
        CO_ASSERT_TRUE(co_await order(1, "EndTurn|1", "", "Active", "2"));
        auto saved = autosaved();
        CO_ASSERT_TRUE(saved.has_value());
        CO_ASSERT_EQ(saved->ActivePlayer, 2);
        CO_ASSERT_EQ(saved->players[0].Money, 1300); // the tax of field 4
        CO_ASSERT_EQ(saved->players[0].Position, 4);
        CO_ASSERT_TRUE(co_await order(2, "Brosok|2", "Peredv", "OutWaitPlayer", "111"));
        CO_ASSERT_TRUE(co_await order(2, "EndTurn|2", "", "Active", "1"));
        saved = autosaved();
        CO_ASSERT_TRUE(saved.has_value());
        CO_ASSERT_EQ(saved->ActivePlayer, 1);
        CO_ASSERT_EQ(saved->players[1].Position, 7);
        // The menu lists it like any slot, and it loads.
        CO_ASSERT_TRUE(
            co_await order(1, "GameMenu", "1", "GameSave", SessionEngine::kAutosaveSlot));
        const qsizetype from = c(1).count();
        c(1).send("LoadingGame", SessionEngine::kAutosaveSlot);
        CO_ASSERT_TRUE(co_await c(1).waitFor("PlayerInGame", from, 10000));
        CO_ASSERT_EQ(st().CurrentPlayer.id, 1);
        CO_ASSERT_EQ(st().player(2).Position, 7);
    };
    ASSERT_TRUE(runTask(body(), 60000));
}

TEST_F(AutosaveOverSockets, NoAutosaveWritesNothing)
{
    makeTable("1,3 3,4", 1, "0", {"--no-autosave"});
    startTable();
    auto body = [this]() -> QCoro::Task<> {
        CO_ASSERT_TRUE(co_await seatPlayers(2));
        CO_ASSERT_TRUE(co_await order(1, "Brosok|1", "Peredv", "OutWaitPlayer", "111"));
        CO_ASSERT_TRUE(co_await order(1, "EndTurn|1", "", "Active", "2"));
        CO_ASSERT_TRUE(!QFile::exists(autosaveFile()));
    };
    ASSERT_TRUE(runTask(body(), 60000));
}

TEST_F(AutosaveOverSockets, AFailedAutosaveIsShownOnceAndTheGameGoesOn)
{
    makeTable("1,3 3,4 2,3");
    auto recording = std::make_unique<RecordingPresentation>(table->clock());
    RecordingPresentation *pres = recording.get();
    table->setPresentation(std::move(recording));
    // A file where the folder of the saved games should be: no save can be written.
    QFile blocker(dir->filePath("Saves"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    startTable();
    auto body = [this, pres]() -> QCoro::Task<> {
        CO_ASSERT_TRUE(co_await seatPlayers(2));
        CO_ASSERT_TRUE(co_await order(1, "Brosok|1", "Peredv", "OutWaitPlayer", "111"));
        CO_ASSERT_TRUE(co_await order(1, "EndTurn|1", "", "Active", "2"));
        CO_ASSERT_TRUE(co_await order(2, "Brosok|2", "Peredv", "OutWaitPlayer", "111"));
        CO_ASSERT_TRUE(co_await order(2, "EndTurn|2", "", "Active", "1"));
        const QStringList notices = pres->ops.filter(QStringLiteral("notice Автосохранение"));
        CO_ASSERT_EQ(notices.size(), 1);
        CO_ASSERT_EQ(st().CurrentPlayer.id, 1); // the game went on
    };
    ASSERT_TRUE(runTask(body(), 60000));
}

TEST_F(AutosaveOverSockets, ATableStartedAnewOffersTheFirstPhoneTheEveningUpToItsLastTurn)
{
    makeTable("1,3 3,4 2,2");
    startTable();
    auto evening = [this]() -> QCoro::Task<> {
        CO_ASSERT_TRUE(co_await seatPlayers(2));
        CO_ASSERT_TRUE(co_await order(1, "Brosok|1", "Peredv", "OutWaitPlayer", "111"));
        CO_ASSERT_TRUE(co_await order(1, "EndTurn|1", "", "Active", "2"));
        // Player 2's turn is under way when the table goes (no save on the way out).
        CO_ASSERT_TRUE(co_await order(2, "Brosok|2", "Peredv", "OutWaitPlayer", "111"));
    };
    ASSERT_TRUE(runTask(evening(), 60000));
    controllers.clear();
    stopTable(table);

    // The same folder, a table started anew.
    const auto parsed =
        parseSettings({"estatica", "--headless", "--time-scale", "0", "--bind", "127.0.0.1",
                       "--port", "0", "--game-password", gamePass, "--connect-password", peerPass});
    ASSERT_TRUE(std::holds_alternative<Settings>(parsed));
    table = std::make_unique<Table>(std::get<Settings>(parsed), dir->path());
    startTable();
    auto again = [this]() -> QCoro::Task<> {
        QUrl base;
        base.setScheme("ws");
        base.setHost("127.0.0.1");
        base.setPort(table->tableLink().port());
        for (int i = 0; i < 2; ++i) {
            controllers.push_back(std::make_unique<TestController>(base));
            CO_ASSERT_TRUE(co_await controllers.back()->pairBoth(gamePass, peerPass));
            CO_ASSERT_EQ(
                co_await controllers.back()->registerPlayer(i ? "Борис" : "Аня", i + 1, false),
                i + 1);
        }
        CO_ASSERT_TRUE(co_await order(1, "HouseRulesAsk|1", "", "AutosaveOffer|1",
                                      SessionEngine::kAutosaveSlot));
        const qsizetype asked = c(2).count();
        CO_ASSERT_TRUE(co_await order(2, "HouseRulesAsk|2", "", "HouseRules", HouseRules{}.text()));
        CO_ASSERT_TRUE(!gameLines(2, asked).join(',').contains("AutosaveOffer|2"));
        const qsizetype from = c(1).count();
        c(1).send("LoadingGame", SessionEngine::kAutosaveSlot);
        CO_ASSERT_TRUE(co_await c(1).waitFor("PlayerInGame", from, 10000));
        // Up to the last completed turn: player 2 to throw, player 1 after his tax.
        CO_ASSERT_EQ(st().CurrentPlayer.id, 2);
        CO_ASSERT_EQ(st().player(1).Money, 1300);
        CO_ASSERT_EQ(st().player(2).Position, 0);
    };
    ASSERT_TRUE(runTask(again(), 60000));
}

} // namespace
} // namespace estatica::test
