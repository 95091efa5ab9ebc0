// Automated players from the lobby over real sockets (time scale 0, scripted
// dice): the first player's phone adds bots of a level and removes one, the
// lobby list shows them with their levels, another player's attempts are
// refused, and in the game that starts an added bot plays its turn; a save
// keeps its seat like a player's.
#include "botseats.h"
#include "lobby.h"
#include "savefile.h"
#include "session.h"
#include "sockettable.h"

#include <QFile>

using namespace estatica;
using namespace estatica::test;

namespace {

class LobbyBotsOverSockets : public SocketTable {
protected:
    Lobby &lobby() { return table->tableLink().lobby(); }
    BotSeats &bots() { return *table->bots(); }

    // Registers the people, none of them ready.
    QCoro::Task<bool> register_(QStringList names)
    {
        for (int i = 0; i < names.size(); ++i) {
            controllers.push_back(std::make_unique<TestController>(tableUrl()));
            TestController &tc = *controllers.back();
            if (!co_await tc.pairBoth(gamePass, peerPass))
                co_return false;
            if (co_await tc.registerPlayer(names[i], i + 1, false) != i + 1)
                co_return false;
        }
        co_return true;
    }
    // Sends (title, value) from player `id` and waits for the list of bots `list` to reach it.
    QCoro::Task<bool> botsAfter(int id, QString title, QString value, QString list)
    {
        const qsizetype from = c(id).count();
        c(id).send(title, value);
        co_return bool(co_await c(id).waitFor("LobbyBots", from, 10000, list));
    }
};

TEST_F(LobbyBotsOverSockets, TheFirstPlayerAddsAndRemovesBotsAndOneOfThemPlays)
{
    makeTable("1,2 2,4 1,3");
    startTable();
    auto body = [this]() -> QCoro::Task<> {
        const bool seated = co_await register_(QString::fromUtf8("Аня,Борис").split(','));
        CO_ASSERT_TRUE(seated);
        CO_ASSERT_EQ(lobby().host(), 1);

        // Борис is not the first player: the dispatcher refuses his request, no bot comes.
        c(2).send("AddBot|2", QStringLiteral("сильный"));
        CO_ASSERT_TRUE(co_await sync(2));
        CO_ASSERT_TRUE(bots().added().empty());
        CO_ASSERT_EQ(lobby().model().count(), 2);

        // Аня adds a strong bot and an easy one: the next free numbers, the highest free
        // figures, the level on the lobby's row and in the list every phone gets.
        CO_ASSERT_TRUE(
            co_await botsAfter(1, "AddBot|1", QStringLiteral("сильный"), "3|Бот 1|сильный"));
        CO_ASSERT_TRUE(co_await botsAfter(1, "AddBot|1", QStringLiteral("лёгкий"),
                                          "3|Бот 1|сильный|4|Бот 2|лёгкий"));
        CO_ASSERT_TRUE(waitUntil(
            [&] { return st().player(3).imageId == 11 && st().player(4).imageId == 10; }, 5000));
        CO_ASSERT_EQ(lobby().model().row(2).botLevel, QString::fromUtf8("сильный"));
        CO_ASSERT_EQ(lobby().model().row(2).name, QString::fromUtf8("Бот 1"));
        CO_ASSERT_EQ(lobby().model().row(3).botLevel, QString::fromUtf8("лёгкий"));
        CO_ASSERT_EQ(lobby().model().row(0).botLevel, QString());
        CO_ASSERT_EQ(bots().added().size(), size_t(2));
        CO_ASSERT_TRUE(bots().added()[0]->options().level == BotLevel::Strong);
        CO_ASSERT_TRUE(bots().added()[1]->options().level == BotLevel::Easy);
        // Борис's list says the same.
        CO_ASSERT_TRUE(co_await c(2).waitFor("LobbyBots", 0, 5000,
                                             QStringLiteral("3|Бот 1|сильный|4|Бот 2|лёгкий")));

        // A level the table does not have, and a place that holds no bot, are refused with
        // a reason; Борис's removal is refused by the dispatcher.
        qsizetype from = c(1).count();
        c(1).send("AddBot|1", QStringLiteral("трудный"));
        CO_ASSERT_TRUE(co_await c(1).waitFor("BotRefused|1", from, 5000));
        from = c(1).count();
        c(1).send("RemoveBot|1", QStringLiteral("2"));
        CO_ASSERT_TRUE(co_await c(1).waitFor("BotRefused|1", from, 5000));
        c(2).send("RemoveBot|2", QStringLiteral("3"));
        CO_ASSERT_TRUE(co_await sync(2));
        CO_ASSERT_EQ(lobby().model().count(), 4);

        // Аня removes the strong one: its figure is free, the easy one moves up to place 3.
        from = c(1).count();
        CO_ASSERT_TRUE(co_await botsAfter(1, "RemoveBot|1", QStringLiteral("3"), "3|Бот 2|лёгкий"));
        CO_ASSERT_TRUE(
            co_await c(1).waitFor("IconNumberReserved|32", from, 5000, QStringLiteral("12|0")));
        CO_ASSERT_EQ(lobby().model().count(), 3);
        CO_ASSERT_TRUE(waitUntil([&] { return bots().added().size() == 1; }, 5000));
        CO_ASSERT_TRUE(waitUntil([&] { return bots().added()[0]->id() == 3; }, 5000));

        // The bot waits for the people; once they are ready the game starts, and the bot
        // plays its own turn: it throws 1 and 3 to the tax field, pays, and ends it.
        CO_ASSERT_TRUE(!(bots().added()[0]->markedReady()));
        c(1).send("Ready|1");
        c(2).send("Ready|2");
        CO_ASSERT_TRUE(co_await c(1).waitFor("Active", 0, 10000, QStringLiteral("1")));
        CO_ASSERT_EQ(st().PlayersCount, 3);
        CO_ASSERT_TRUE(co_await order(1, "Brosok|1", "Peredv", "OutWaitPlayer", "111"));
        CO_ASSERT_TRUE(co_await order(1, "EndTurn|1", "", "Active", "2"));
        CO_ASSERT_TRUE(co_await order(2, "Brosok|2", "Peredv", "OutWaitPlayer", "111"));
        const qsizetype botTurn = c(1).count();
        CO_ASSERT_TRUE(co_await order(2, "EndTurn|2", "", "Active", "3"));
        CO_ASSERT_TRUE(co_await c(1).waitFor("Active", botTurn, 10000, QStringLiteral("1")));
        CO_ASSERT_EQ(st().player(3).Position, 4);
        CO_ASSERT_EQ(st().player(3).name, QString::fromUtf8("Бот 2"));
        CO_ASSERT_TRUE(bots().added()[0]->stats().throws >= 1);

        // A save keeps the bot's seat like a player's: its name, its figure, its identifier.
        CO_ASSERT_TRUE(!(table->session().SaveGame(QStringLiteral("withbot")).has_value()));
        QFile file(QDir(table->savesHome()).filePath(QStringLiteral("Saves/withbot.smg")));
        CO_ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const auto saved = parseSavedGame(file.readAll());
        CO_ASSERT_TRUE(std::holds_alternative<SavedGame>(saved));
        const TPlayer &seat = std::get<SavedGame>(saved).players.value(2);
        CO_ASSERT_EQ(seat.name, QString::fromUtf8("Бот 2"));
        CO_ASSERT_EQ(seat.imageId, 10);
        CO_ASSERT_EQ(seat.IdManager, bots().added()[0]->managerId(Channel::Game));
        expectConsistent();
    };
    ASSERT_TRUE(runTask(body(), 60000));
}

// Without any person before it, the first person is the host: with --bots the table's own
// players take the first places, and they are marked with the level of --bot-level.
TEST_F(LobbyBotsOverSockets, WithBotsTheFirstPersonIsTheHost)
{
    makeTable("", 1, "0", {"--bots", "1", "--bot-level", "strong"});
    startTable();
    auto body = [this]() -> QCoro::Task<> {
        CO_ASSERT_TRUE(waitUntil([&] { return lobby().model().count() == 1; }, 5000));
        CO_ASSERT_EQ(lobby().model().row(0).botLevel, QString::fromUtf8("сильный"));
        CO_ASSERT_TRUE(bots().bots().front()->options().level == BotLevel::Strong);
        controllers.push_back(std::make_unique<TestController>(tableUrl()));
        CO_ASSERT_TRUE(co_await c(1).pairBoth(gamePass, peerPass));
        CO_ASSERT_EQ(co_await c(1).registerPlayer(QString::fromUtf8("Аня"), 1, false), 2);
        CO_ASSERT_EQ(lobby().host(), 2);
        CO_ASSERT_TRUE(
            co_await c(1).waitFor("LobbyBots", 0, 5000, QStringLiteral("1|Бот 1|сильный")));
        const qsizetype from = c(1).count();
        c(1).send("AddBot|2", QStringLiteral("средний"));
        CO_ASSERT_TRUE(co_await c(1).waitFor("LobbyBots", from, 5000,
                                             QStringLiteral("1|Бот 1|сильный|3|Бот 2|средний")));
        // The bot of --bots may go too; Аня moves up to place 1.
        const qsizetype before = c(1).count();
        c(1).send("RemoveBot|2", QStringLiteral("1"));
        CO_ASSERT_TRUE(co_await c(1).waitFor("NewId|2", before, 5000, QStringLiteral("1")));
        CO_ASSERT_EQ(lobby().host(), 1);
        CO_ASSERT_EQ(c(1).id(), 1);
        CO_ASSERT_TRUE(
            co_await c(1).waitFor("LobbyBots", before, 5000, QStringLiteral("2|Бот 2|средний")));
    };
    ASSERT_TRUE(runTask(body(), 30000));
}

} // namespace
