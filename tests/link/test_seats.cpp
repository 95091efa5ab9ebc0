// Seats against a hostile controller on the same network: only a seat's own
// controller learns the identifier it is bound to and always gets it back; a
// gone or loaded seat waits for its own controller first; departures that come
// in while one is being carried out leave no ghost; one address holds two seats
// at most; and the first player removes a lobby seat that is not ready.
#include "linkfixture.h"

using namespace estatica;
using namespace estatica::test;

namespace {

class Seats : public LinkFixture {
protected:
    // Whether a message from `from` for seat `id` is carried out (a balance change).
    bool actsFor(const QString &from, int id)
    {
        handlers.calls.clear();
        msg(from, QStringLiteral("MoneyChange|%1").arg(id), QStringLiteral("-1400"));
        return handlers.calls.contains(RecordingHandlers::c("MoneyChange", id, "-1400"));
    }
    bool claims(const QString &from, int id)
    {
        msg(from, QStringLiteral("RequestId|%1").arg(id), from);
        return state.player(id).IdManager == from;
    }
    // The lobby model and the records agree, and no place is marked gone.
    void expectWholeLobby()
    {
        EXPECT_EQ(state.PlayersCount, lobby.model().count());
        for (int k = 1; k <= state.PlayersCount; ++k) {
            EXPECT_NE(state.player(k).Error, Lobby::kGone) << k;
            EXPECT_EQ(state.player(k).id, k);
            EXPECT_EQ(lobby.seatOwner(k), state.player(k).IdManager) << k;
        }
    }
};

TEST_F(Seats, TheRegistrationAnswerGoesToItsOwnControllerOnly)
{
    join(1);
    join(2);
    for (int n : {1, 2}) {
        const auto answers = link.withTitle(mgr(n));
        ASSERT_EQ(answers.size(), 1) << n;
        EXPECT_EQ(answers[0].to, mgr(n));
        EXPECT_EQ(answers[0].value, QString::number(n));
    }
    // Nothing else the table sends names an identifier.
    for (const auto &m : link.sent)
        if (m.to.isEmpty())
            for (int n : {1, 2}) {
                EXPECT_FALSE(m.title.contains(mgr(n))) << m.title.toStdString();
                EXPECT_FALSE(m.value.contains(mgr(n))) << m.value.toStdString();
            }
}

TEST_F(Seats, AGoneSeatWaitsForItsOwnerWhoAlwaysGetsItBack)
{
    join(1);
    join(2);
    state.StatusGameStart = true;
    const QString other = QStringLiteral("{other}");
    tethering.addPeer(Channel::Game, other);
    EXPECT_FALSE(claims(other, 2)) << "the seat's controller is there";

    // Player 2's phone locks its screen and misses the heartbeat.
    for (int i = 0; i < 7; ++i)
        tick({1});
    ASSERT_EQ(state.player(2).Error, Lobby::kGone);
    ASSERT_TRUE(lobby.seatReserved(2));
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(claims(other, 2)) << "within the grace";
    EXPECT_FALSE(actsFor(other, 2));

    // The grace is over and nobody came: another controller may stand in (a friend's phone).
    passGrace({1});
    EXPECT_FALSE(lobby.seatReserved(2));
    ASSERT_TRUE(claims(other, 2));
    EXPECT_TRUE(actsFor(other, 2));
    EXPECT_EQ(lobby.seatOwner(2), mgr(2)) << "a stand-in does not own the seat";

    // The owner's phone comes back with its stored identifier: the seat is his again, at once,
    // and the stand-in acts for it no more and cannot take it back while he is there.
    tethering.addPeer(Channel::Game, mgr(2));
    handlers.calls.clear();
    ASSERT_TRUE(claims(mgr(2), 2));
    EXPECT_EQ(handlers.calls.value(0), QStringLiteral("SendDataToId(2,)"));
    EXPECT_TRUE(actsFor(mgr(2), 2));
    EXPECT_FALSE(actsFor(other, 2));
    EXPECT_FALSE(claims(other, 2));

    // Gone again: the grace starts afresh.
    lobby.departure(mgr(2));
    EXPECT_TRUE(lobby.seatReserved(2));
    EXPECT_FALSE(claims(other, 2));
}

TEST_F(Seats, ALoadedSeatGoesFirstToTheControllerTheFileNames)
{
    // As a load leaves the seats: the identifiers of the file, nobody present.
    join(1);
    join(2);
    join(3);
    state.StatusGameStart = true;
    for (int k = 1; k <= 3; ++k) {
        state.player(k).Error = Lobby::kGone;
        state.player(k).InNetwork = false;
    }
    state.player(3).inGame = false; // out of the game: waits for nobody
    lobby.seatsLoaded();
    EXPECT_TRUE(lobby.seatReserved(1));
    EXPECT_TRUE(lobby.seatReserved(2));
    EXPECT_FALSE(lobby.seatReserved(3));

    // A second device asks for seat 1 every 25 ms; the owner answers after 30 ms.
    const QString thief = QStringLiteral("{thief}");
    tethering.addPeer(Channel::Game, thief);
    for (int i = 0; i < 40; ++i) {
        clock.advance(25);
        EXPECT_FALSE(claims(thief, 1)) << i;
        if (i == 1) {
            ASSERT_TRUE(claims(mgr(1), 1));
        }
    }
    EXPECT_EQ(state.player(1).IdManager, mgr(1));
    EXPECT_FALSE(lobby.seatReserved(1)) << "claimed";
    // Seat 2's controller never comes: after the grace anyone may take it up.
    tethering.UnPairManager(Channel::Game, mgr(2));
    passGrace({1});
    EXPECT_TRUE(claims(thief, 2));
}

TEST_F(Seats, DeparturesThatComeInDuringADepartureLeaveNoGhost)
{
    for (int n = 1; n <= 6; ++n)
        join(n);
    msg(mgr(3), QStringLiteral("Ready|3"));
    // Six phones close at once: each socket the table writes to (or closes) on the way
    // reports its end from inside that call, so every departure comes in during another.
    // The last player's departure comes first, so each later one would find the places
    // behind it moved.
    QStringList leaving{mgr(5), mgr(4), mgr(3), mgr(2), mgr(1)};
    const auto next = [&] {
        if (!leaving.isEmpty())
            lobby.departure(leaving.takeFirst());
    };
    link.onSend = [&](const SentMessage &) { next(); };
    tethering.onUnpaired = [&](Channel, const QString &) { next(); };
    lobby.departure(mgr(6));
    link.onSend = nullptr;
    EXPECT_EQ(state.PlayersCount, 0);
    EXPECT_EQ(lobby.model().count(), 0);
    EXPECT_TRUE(tethering.remoteManagers(Channel::Game).isEmpty());
    expectWholeLobby();

    // The lobby is whole again: six new controllers take all six seats.
    tethering.onUnpaired = nullptr;
    for (int n = 11; n <= 16; ++n)
        EXPECT_EQ(join(n), n - 10);
    expectWholeLobby();
    tick({11, 12, 13, 14, 15, 16});
    EXPECT_EQ(state.PlayersCount, 6);

    // Some leave together while the others stay: the others move up in order.
    tethering.onUnpaired = [this](Channel channel, const QString &manager) {
        if (channel == Channel::Game && manager == mgr(15))
            lobby.departure(mgr(12));
    };
    lobby.departure(mgr(15));
    ASSERT_EQ(state.PlayersCount, 4);
    const QStringList expected{mgr(11), mgr(13), mgr(14), mgr(16)};
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(state.player(k).IdManager, expected[k - 1]) << k;
    expectWholeLobby();
}

TEST_F(Seats, OneAddressHoldsTwoSeatsButTheTablesOwnMachineAny)
{
    const auto joinFrom = [&](int n, const char *host) {
        tethering.hosts[mgr(n)] = QString::fromLatin1(host);
        tethering.hosts[mgr2(n)] = QString::fromLatin1(host);
        return join(n);
    };
    EXPECT_EQ(joinFrom(1, "10.0.0.5"), 1);
    EXPECT_EQ(joinFrom(2, "10.0.0.5"), 2);
    link.clear();
    EXPECT_EQ(joinFrom(3, "::ffff:10.0.0.5"), 2) << "a third seat from the same host";
    EXPECT_TRUE(link.withTitle(mgr(3)).isEmpty()) << "no answer";
    EXPECT_EQ(joinFrom(4, "10.0.0.6"), 3);
    for (int n = 5; n <= 7; ++n)
        joinFrom(n, "127.0.0.1");
    EXPECT_EQ(state.PlayersCount, 6) << "loopback has no limit";

    // A host whose seat went may take one again.
    state.StatusGameStart = true;
    lobby.departure(mgr(4));
    passGrace({1, 2, 5, 6, 7});
    tethering.hosts[QStringLiteral("{x}")] = QStringLiteral("10.0.0.5");
    tethering.addPeer(Channel::Game, QStringLiteral("{x}"));
    EXPECT_FALSE(claims(QStringLiteral("{x}"), 3)) << "10.0.0.5 holds two";
    tethering.hosts[QStringLiteral("{y}")] = QStringLiteral("10.0.0.6");
    tethering.addPeer(Channel::Game, QStringLiteral("{y}"));
    EXPECT_TRUE(claims(QStringLiteral("{y}"), 3));
}

TEST_F(Seats, TheFirstPlayerRemovesALobbySeatThatIsNotReady)
{
    for (int n = 1; n <= 4; ++n)
        join(n);
    msg(mgr(2), QStringLiteral("Ready|2"));
    const auto kick = [&](const QString &from, const QString &title, const QString &value) {
        msg(from, title, value);
        return state.PlayersCount;
    };
    EXPECT_EQ(kick(mgr(1), "KickPlayer|1", "2"), 4) << "ready";
    EXPECT_EQ(kick(mgr(3), "KickPlayer|3", "4"), 4) << "not the first player";
    EXPECT_EQ(kick(mgr(2), "KickPlayer|1", "4"), 4) << "not player 1's controller";
    for (const char *bad : {"1", "7", "0", "", "3x", "+3", "33"})
        EXPECT_EQ(kick(mgr(1), "KickPlayer|1", bad), 4) << bad;

    link.clear();
    EXPECT_EQ(kick(mgr(1), "KickPlayer|1", "3"), 3);
    EXPECT_TRUE(tethering.unpaired.contains("game " + mgr(3)));
    EXPECT_TRUE(tethering.unpaired.contains("connect " + mgr2(3)));
    EXPECT_EQ(link.lines(), (QStringList{"IconNumberReserved|32=0|0", "NewId|4=3"}));
    EXPECT_EQ(state.player(3).IdManager, mgr(4));
    expectWholeLobby();

    // Not while a game runs.
    state.StatusGameStart = true;
    EXPECT_EQ(kick(mgr(1), "KickPlayer|1", "3"), 3);
    EXPECT_EQ(state.player(3).Error, 0);
}

} // namespace

// The lobby's host (its first person) adds the table's automated players of a level and
// removes them; the bots' places are marked with their level, every controller is told the
// bots of the lobby, and anything the lobby cannot do is refused with a reason.
TEST_F(Seats, TheHostAddsAndRemovesTheTablesBots)
{
    QList<BotLevel> asked;
    QStringList removed;
    int next = 0;
    // A bot "{ctl-N}" registers as soon as the host asks for it, as the table's own do.
    lobby.setBotHost({[&](BotLevel level) {
                          asked << level;
                          return mgr(10 + ++next);
                      },
                      [&](const QString &manager) { removed << manager; }});
    const auto botJoins = [&](int k) { return join(10 + k); };
    join(1);
    join(2);
    EXPECT_EQ(lobby.host(), 1);

    link.clear();
    msg(mgr(1), QStringLiteral("AddBot|1"), QStringLiteral("сильный"));
    ASSERT_EQ(asked, QList<BotLevel>{BotLevel::Strong});
    EXPECT_EQ(botJoins(1), 3);
    EXPECT_EQ(lobby.botLevel(3), BotLevel::Strong);
    EXPECT_FALSE(lobby.botLevel(1));
    EXPECT_EQ(lobby.model().row(2).botLevel, QStringLiteral("сильный"));
    msg(mgr(11), QStringLiteral("Name|3"), QStringLiteral("Бот 1"));
    EXPECT_EQ(lobby.model().row(2).name, QStringLiteral("Бот 1")) << "shown at once";
    EXPECT_EQ(link.withTitle("LobbyBots").last().value, QStringLiteral("3|Бот 1|сильный"));

    // Refusals: another player (the dispatcher), a level the table lacks, a full lobby, a
    // place that holds no bot, and anything once the game runs.
    msg(mgr(2), QStringLiteral("AddBot|2"), QStringLiteral("лёгкий"));
    EXPECT_EQ(asked.size(), 1);
    link.clear();
    msg(mgr(1), QStringLiteral("AddBot|1"), QStringLiteral("трудный"));
    msg(mgr(1), QStringLiteral("RemoveBot|1"), QStringLiteral("2"));
    msg(mgr(1), QStringLiteral("RemoveBot|1"), QStringLiteral("33"));
    EXPECT_EQ(link.withTitle("BotRefused|1").size(), 3);
    EXPECT_EQ(asked.size(), 1);
    for (BotLevel level : {BotLevel::Easy, BotLevel::Medium, BotLevel::Easy})
        msg(mgr(1), QStringLiteral("AddBot|1"), botLevelName(level));
    EXPECT_EQ(asked.size(), 4) << "three registering besides the three seated: full";
    link.clear();
    msg(mgr(1), QStringLiteral("AddBot|1"), QStringLiteral("лёгкий"));
    EXPECT_EQ(asked.size(), 4);
    EXPECT_EQ(link.withTitle("BotRefused|1").size(), 1);
    botJoins(2);
    botJoins(3);
    lobby.forgetBot(mgr(14)); // it could not join after all
    EXPECT_EQ(state.PlayersCount, 5);

    // The host removes the strong one: its place goes as if it had left, the one behind it
    // moves up with its level.
    link.clear();
    msg(mgr(1), QStringLiteral("RemoveBot|1"), QStringLiteral("3"));
    EXPECT_EQ(removed, QStringList{mgr(11)});
    EXPECT_EQ(state.PlayersCount, 4);
    EXPECT_TRUE(tethering.unpaired.contains("game " + mgr(11)));
    EXPECT_EQ(lobby.botLevel(3), BotLevel::Easy);
    EXPECT_EQ(lobby.botLevel(4), BotLevel::Medium);
    EXPECT_EQ(link.withTitle("LobbyBots").last().value,
              QStringLiteral("3|Игрок 3|лёгкий|4|Игрок 4|средний"));
    expectWholeLobby();

    state.StatusGameStart = true;
    link.clear();
    msg(mgr(1), QStringLiteral("AddBot|1"), QStringLiteral("лёгкий"));
    msg(mgr(1), QStringLiteral("RemoveBot|1"), QStringLiteral("3"));
    EXPECT_EQ(link.withTitle("BotRefused|1").size(), 2);
    EXPECT_EQ(asked.size(), 4);
    EXPECT_EQ(state.PlayersCount, 4);
}

// The first places taken by the table's own players, the host is the first person; a lobby
// of bots alone has none, and nobody may add more.
TEST_F(Seats, TheHostIsTheFirstPerson)
{
    lobby.expectBot(mgr(1), BotLevel::Medium);
    join(1);
    EXPECT_EQ(lobby.host(), 0);
    join(2);
    EXPECT_EQ(lobby.host(), 2);
    link.clear();
    msg(mgr(1), QStringLiteral("AddBot|1"), QStringLiteral("лёгкий"));
    EXPECT_TRUE(link.withTitle("BotRefused|1").isEmpty()) << "refused by the dispatcher";
    msg(mgr(2), QStringLiteral("AddBot|2"), QStringLiteral("лёгкий"));
    EXPECT_EQ(link.withTitle("BotRefused|2").size(), 1) << "no host of bots: a reason";
}
