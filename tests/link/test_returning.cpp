// What a returning or new controller meets in the link: its connect
// identifier lands on its own player, the menu and trade-cancel titles need a
// registered player's controller, names cannot carry field separators, and a
// heartbeat answer counts only from the host of the player's own controller.
#include "linkfixture.h"

using namespace estatica;
using namespace estatica::test;

namespace {

class Returning : public LinkFixture {};

TEST_F(Returning, TwoQuickRegistrationsKeepBothConnectIdentifiers)
{
    // Both controllers register before either sends its connect identifier.
    for (int n : {1, 2}) {
        tethering.addPeer(Channel::Game, mgr(n));
        tethering.addPeer(Channel::Connect, mgr2(n));
        msg(mgr(n), QStringLiteral("AddPlayer"), mgr(n));
    }
    msg(mgr(1), QStringLiteral("AddManager2"), mgr2(1));
    msg(mgr(2), QStringLiteral("AddManager2"), mgr2(2));
    EXPECT_EQ(state.player(1).IdManager2, mgr2(1));
    EXPECT_EQ(state.player(2).IdManager2, mgr2(2));
    // A paired socket that registered nothing stores nothing.
    tethering.addPeer(Channel::Game, QStringLiteral("{stranger}"));
    msg(QStringLiteral("{stranger}"), QStringLiteral("AddManager2"), QStringLiteral("{x}"));
    EXPECT_EQ(state.player(2).IdManager2, mgr2(2));
    // Its departure closes both of its own sockets.
    lobby.departure(mgr(1));
    EXPECT_TRUE(tethering.unpaired.contains("connect " + mgr2(1)));
    EXPECT_FALSE(tethering.unpaired.contains("connect " + mgr2(2)));
}

TEST_F(Returning, MenuAndCancelTitlesNeedARegisteredPlayersController)
{
    join(1);
    const QString stranger = QStringLiteral("{stranger}");
    tethering.addPeer(Channel::Game, stranger);
    const QStringList titles{"OpenMenu",   "CloseMenu", "LoadingGame",    "DeleteGame",
                             "SavingGame", "GameMenu",  "CancelObmenAll", "xCancelObmenAll|1"};
    for (const QString &t : titles)
        msg(stranger, t, QStringLiteral("1"));
    EXPECT_TRUE(handlers.calls.isEmpty()) << handlers.calls.join(' ').toStdString();
    for (const QString &t : titles)
        msg(mgr(1), t, QStringLiteral("1"));
    EXPECT_EQ(handlers.calls.size(), 2 * titles.size()) << handlers.calls.join(' ').toStdString();
}

TEST_F(Returning, NamesLoseBarsAndLineBreaks)
{
    join(1);
    msg(mgr(1), QStringLiteral("Name|1"), QStringLiteral("А|ня\r\nВ"));
    EXPECT_EQ(state.player(1).name, QStringLiteral("АняВ"));
}

TEST_F(Returning, AHeartbeatAnswerCountsOnlyFromThePlayersOwnHost)
{
    join(1);
    join(2);
    state.StatusGameStart = true;
    // Player 2's phone has vanished without closing its sockets; a device elsewhere answers
    // with his identifier, which every controller has seen.
    const QString other = QStringLiteral("{elsewhere}");
    tethering.addPeer(Channel::Connect, other);
    tethering.hosts[other] = QStringLiteral("10.0.0.9");
    const auto spoof = [&] {
        Resource r;
        r.hint = QStringLiteral("Tuktuk");
        r.text = mgr(2);
        dispatcher.receive(Channel::Connect, other, r);
    };
    for (int i = 0; i < 8; ++i) {
        tick({1});
        spoof();
    }
    EXPECT_EQ(state.player(2).Error, Lobby::kGone);
    EXPECT_EQ(state.player(1).Error, 0);
    // The newcomer is offered him.
    link.clear();
    tethering.addPeer(Channel::Game, mgr(9));
    msg(mgr(9), QStringLiteral("AddPlayer"), mgr(9));
    EXPECT_EQ(link.lines(), (QStringList{"GameInProgress=2", "PlayerInGame=2|Игрок 2"}));
}

} // namespace
