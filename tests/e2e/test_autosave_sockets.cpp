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
    makeTable("1,3 3,4", 1, {"--no-autosave"});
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

} // namespace
} // namespace estatica::test
