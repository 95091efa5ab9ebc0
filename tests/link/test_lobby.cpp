// Registration, the ready marks and the countdown; the heartbeat, departure,
// renumbering and the absent players of a running game.
#include "linkfixture.h"

using namespace estatica;
using namespace estatica::test;

namespace {

using LobbyTest = LinkFixture;

// Figures are numbered from 1 on the wire and from 0 in imageId: the message "3" is stored as 2.
// With no figure taken imageId is -1, and the announcement gives 0 as the previous figure.
TEST_F(LobbyTest, RegistrationAnswersWithTheIdAndReplaysTakenFigures)
{
    EXPECT_EQ(join(1), 1);
    // The answer uses the controller's own identifier as its title and the player's id as its
    // value. This is why an identifier equal to one of the table's titles has to be refused, as
    // the next test checks.
    EXPECT_EQ(link.lines(),
              (QStringList{mgr(1) + QStringLiteral("=1"), QStringLiteral("MenuVisible=true")}));
    const TPlayer &p = state.player(1);
    EXPECT_EQ(p.id, 1);
    EXPECT_EQ(p.name, QStringLiteral("Игрок 1"));
    EXPECT_EQ(p.imageId, -1);
    EXPECT_TRUE(p.inGame && p.InNetwork);
    EXPECT_EQ(p.IdManager, mgr(1));
    EXPECT_EQ(p.IdManager2, mgr2(1));
    ASSERT_EQ(lobby.model().count(), 1);
    EXPECT_EQ(lobby.model().row(0).name, QStringLiteral("Игрок 1"));
    EXPECT_EQ(lobby.model().row(0).figure, 0);
    EXPECT_TRUE(lobby.model().captionVisible());
    EXPECT_EQ(lobby.model().statusText(), QStringLiteral("Ожидание игроков..."));
    EXPECT_TRUE(presentation.ops.contains(QStringLiteral("setPlayerPanel 1 Игрок 1 1500 0")))
        << presentation.ops.join('\n').toStdString();

    // The announcement carries the previous figure and then the new one, here 0 and 3.
    msg(mgr(1), QStringLiteral("IconNumber|1"), QStringLiteral("3"));
    EXPECT_EQ(link.lines().last(), QStringLiteral("IconNumberReserved|1=0|3"));
    EXPECT_EQ(state.player(1).imageId, 2);

    state.MenuOnJoin = false;
    link.clear();
    EXPECT_EQ(join(2), 2);
    // The newcomer also learns which figures are gone. In this replay both numbers are the taken
    // figure, 3|3, since nothing changes hands.
    EXPECT_EQ(link.lines(),
              (QStringList{mgr(2) + QStringLiteral("=2"), QStringLiteral("MenuVisible=false"),
                           QStringLiteral("IconNumberReserved|1=3|3")}));
    EXPECT_TRUE(checkConsistency(state).isEmpty())
        << checkConsistency(state).join('\n').toStdString();
}

TEST_F(LobbyTest, RegistrationIsRefusedForAForeignOrTitleLikeIdentifierAndASeventhPlayer)
{
    tethering.addPeer(Channel::Game, mgr(1));
    // The sender is paired as mgr(1) but asks to be registered as mgr(7). The value must match the
    // sender, or one controller could take a seat in another's name.
    msg(mgr(1), QStringLiteral("AddPlayer"), mgr(7));
    EXPECT_EQ(state.PlayersCount, 0);
    EXPECT_TRUE(link.sent.isEmpty());
    // An identifier that is one of the table's own titles would answer as that title.
    for (const char *title : {"StartGame", "Active", "NextTurnOk", "tuk"}) {
        const QString id = QString::fromLatin1(title);
        tethering.addPeer(Channel::Game, id);
        msg(id, QStringLiteral("AddPlayer"), id);
    }
    EXPECT_EQ(state.PlayersCount, 0);
    EXPECT_TRUE(link.sent.isEmpty());
    for (int n = 1; n <= 6; ++n)
        join(n);
    link.clear();
    // The seventh registration gets no reply at all, and the count stays at six.
    EXPECT_EQ(join(7), 6);
    EXPECT_TRUE(link.sent.isEmpty());
    EXPECT_EQ(lobby.model().count(), 6);
}

// A value that is not one of the table's figures is neither announced nor taken (it would
// be echoed to every controller, and -2147483648 overflowed on the way to an index).
TEST_F(LobbyTest, AFigureNumberOutsideTheFiguresIsIgnored)
{
    join(1);
    // A valid figure is set first, so each bad value has something to spoil: imageId must still be
    // 1 after every one of them.
    msg(mgr(1), QStringLiteral("IconNumber|1"), QStringLiteral("2"));
    // The list covers both sides of the range 1 to 12, the lowest int and one above the highest,
    // and text such as " 3" or "+3" that a lenient number parser would accept.
    for (const char *bad : {"x5", "0", "13", "-1", "-2147483648", "2147483648", "", " 3", "+3",
                            "3.0", "99999999999999999999"}) {
        link.clear();
        msg(mgr(1), QStringLiteral("IconNumber|1"), QString::fromLatin1(bad));
        EXPECT_TRUE(link.lines().isEmpty()) << bad;
        EXPECT_EQ(state.player(1).imageId, 1) << bad;
    }
    // The upper end is still valid: figure 12 becomes index 11, and the previous figure is
    // announced as 2, so none of the bad values left a trace.
    msg(mgr(1), QStringLiteral("IconNumber|1"), QStringLiteral("12"));
    EXPECT_EQ(link.lines(), QStringList{QStringLiteral("IconNumberReserved|1=2|12")});
    EXPECT_EQ(state.player(1).imageId, 11);
}

// The countdown lasts ten seconds in steps of 100 ms. The text at index i shows 9.9 minus i
// tenths, so index 89 reads 1,0 and index 99 reads 0,0, the step on which the game starts.
TEST_F(LobbyTest, CountdownNeedsTwoReadyPlayersAndCountsDownInTenthsThenStarts)
{
    join(1);
    msg(mgr(1), QStringLiteral("Name|1"), QStringLiteral("Аня"));
    msg(mgr(1), QStringLiteral("IconNumber|1"), QStringLiteral("2"));
    msg(mgr(1), QStringLiteral("Ready|1"));
    EXPECT_FALSE(lobby.countdownActive()) << "one ready player does not start it";
    EXPECT_EQ(lobby.model().row(0),
              (LobbyModel::Row{QStringLiteral("Аня"), 1, LobbyModel::Mark::Ready,
                               LobbyModel::kReadyStroke, LobbyModel::kReadyFill}));
    join(2);
    msg(mgr(2), QStringLiteral("Ready|2"));
    ASSERT_TRUE(lobby.countdownActive());
    EXPECT_EQ(lobby.model().statusArgb(), LobbyModel::kCountdownText);
    EXPECT_EQ(lobby.model().glowArgb(), LobbyModel::kCountdownGlow);
    EXPECT_EQ(lobby.model().listOpacity(), 0.5);
    EXPECT_FALSE(lobby.model().statusPulsing());

    QStringList texts;
    QObject::connect(&lobby.model(), &LobbyModel::statusChanged, &lobby, [&] {
        // The signal may come without a new text, so repeats are skipped; otherwise the indexes
        // checked below would no longer match the steps.
        if (texts.isEmpty() || texts.last() != lobby.model().statusText())
            texts << lobby.model().statusText();
    });
    // Both controllers answer on every step, because nearly ten seconds of silence could let the
    // heartbeat remove them and stop the countdown.
    for (int i = 0; i < 99; ++i) {
        clock.advance(100);
        tuktuk(1);
        tuktuk(2);
    }
    EXPECT_TRUE(handlers.calls.isEmpty());
    EXPECT_FALSE(state.StatusGameStart);
    // The hundredth step shows 0,0 and starts the game at once; there is no further step after the
    // zero.
    clock.advance(100);
    ASSERT_EQ(texts.size(), 100);
    EXPECT_EQ(texts.first(), QStringLiteral("До начала игры 9,9 сек..."));
    EXPECT_EQ(texts[1], QStringLiteral("До начала игры 9,8 сек..."));
    EXPECT_EQ(texts[89], QStringLiteral("До начала игры 1,0 сек..."));
    EXPECT_EQ(texts.last(), QStringLiteral("До начала игры 0,0 сек..."));
    EXPECT_TRUE(state.StatusGameStart);
    EXPECT_FALSE(lobby.countdownActive());
    EXPECT_EQ(handlers.calls.value(0), QStringLiteral("StartGame"));
    EXPECT_EQ(state.PlayersCount, 2);
}

TEST_F(LobbyTest, ANewRegistrationOrNoReadyStopsTheCountdown)
{
    join(1);
    join(2);
    msg(mgr(1), QStringLiteral("Ready|1"));
    msg(mgr(2), QStringLiteral("Ready|2"));
    ASSERT_TRUE(lobby.countdownActive());
    clock.advance(500);
    // A new player is not ready yet, so the registration stops a countdown already running and
    // puts the waiting text, the pulsing and the full opacity back.
    join(3);
    EXPECT_FALSE(lobby.countdownActive());
    EXPECT_EQ(lobby.model().statusText(), QStringLiteral("Ожидание игроков..."));
    EXPECT_TRUE(lobby.model().statusPulsing());
    EXPECT_EQ(lobby.model().listOpacity(), 1);

    // Players 1 and 2 need not press again: their marks outlive the stopped countdown, and the
    // third one starts it anew.
    msg(mgr(3), QStringLiteral("Ready|3"));
    ASSERT_TRUE(lobby.countdownActive());
    // Two ready players remain, enough for a start by number, yet a NoReady stops the countdown by
    // itself.
    msg(mgr(2), QStringLiteral("NoReady|2"));
    EXPECT_FALSE(lobby.countdownActive());
    EXPECT_EQ(state.ReadyCount, 2);
    EXPECT_EQ(lobby.model().row(1).mark, LobbyModel::Mark::NoReady);
    EXPECT_EQ(lobby.model().row(1).stroke, LobbyModel::kNoReadyStroke);
    EXPECT_EQ(lobby.model().glowArgb(), LobbyModel::kNoReadyGlow);
    // Twice the length of a countdown passes, which shows that the timer was really stopped and
    // not just hidden.
    clock.advance(20000);
    EXPECT_FALSE(state.StatusGameStart);
}

TEST_F(LobbyTest, NoReadyFromANeverReadyPlayerLowersTheCountAndReadyRecounts)
{
    join(1);
    join(2);
    msg(mgr(1), QStringLiteral("Ready|1"));
    EXPECT_EQ(state.ReadyCount, 1);
    // NoReady simply takes one off the count, even from a player who never was ready: it falls to
    // 0 while player 1 still has his mark. The next Ready counts the marks afresh and arrives at
    // 2, so the count between the two need not equal the marks.
    msg(mgr(2), QStringLiteral("NoReady|2"));
    EXPECT_EQ(state.ReadyCount, 0);
    msg(mgr(2), QStringLiteral("Ready|2"));
    EXPECT_EQ(state.ReadyCount, 2);
    EXPECT_TRUE(lobby.countdownActive());
}

TEST_F(LobbyTest, ReadyMarksAreIgnoredWhileAGameRuns)
{
    join(1);
    join(2);
    // With the game flag set, two Ready messages that would otherwise start a countdown have no
    // effect, so a running game cannot be started a second time.
    state.StatusGameStart = true;
    msg(mgr(1), QStringLiteral("Ready|1"));
    msg(mgr(2), QStringLiteral("Ready|2"));
    EXPECT_FALSE(lobby.countdownActive());
}

TEST_F(LobbyTest, HeartbeatPingsOnlyWithPlayersAndASilentControllerGoesAtTheSixthSilentTick)
{
    for (int i = 0; i < 3; ++i)
        tick();
    EXPECT_TRUE(link.sent.isEmpty()) << "no ping without players";

    for (int n = 1; n <= 3; ++n)
        join(n);
    // Names and figures differ on purpose: a chosen name has to survive the renumbering, and
    // figure 5 has to be released when its owner goes.
    msg(mgr(3), QStringLiteral("Name|3"), QStringLiteral("Вера"));
    msg(mgr(2), QStringLiteral("IconNumber|2"), QStringLiteral("5"));
    link.clear();
    // One ping goes out per tick, not one per player.
    tick({1, 2, 3});
    EXPECT_EQ(link.lines(), QStringList{QStringLiteral("tuk=peer")});
    // Controller 2 falls silent; the others keep answering. The first tick after its
    // last answer still finds that answer; the ticks after it find it silent.
    tick({1, 3});
    EXPECT_EQ(state.player(2).Error, 0);
    // Error counts the silent ticks. It reaches 5 with the player still seated, and the next tick
    // removes him, so a controller lasts seven ticks after its last answer: one that finds the
    // answer and six silent ones.
    for (int silent = 1; silent <= 5; ++silent) {
        tick({1, 3});
        EXPECT_EQ(state.PlayersCount, 3) << "silent tick " << silent;
        EXPECT_EQ(state.player(2).Error, silent);
    }
    link.clear();
    tick({1, 3});
    EXPECT_EQ(state.PlayersCount, 2);
    // The order matters to the controllers: the freed figure is announced first, with 0 as the new
    // one, then the moved player learns his new id, and the ping comes last. The 32 in the figure
    // title stands where a player's id otherwise does, since the leaver's id passes to someone
    // else.
    EXPECT_EQ(link.lines(), (QStringList{QStringLiteral("IconNumberReserved|32=5|0"),
                                         QStringLiteral("NewId|3=2"), QStringLiteral("tuk=peer")}));
    // Both sockets of the silent controller are closed, connect before game.
    EXPECT_EQ(tethering.unpaired, (QStringList{QStringLiteral("connect ") + mgr2(2),
                                               QStringLiteral("game ") + mgr(2)}));
    EXPECT_EQ(state.player(2).name, QStringLiteral("Вера")) << "a chosen name stays";
    EXPECT_EQ(state.player(2).IdManager, mgr(3)) << "the seat moves with the record";
    EXPECT_EQ(state.player(2).id, 2);
    ASSERT_EQ(lobby.model().count(), 2);
    EXPECT_EQ(lobby.model().row(1).name, QStringLiteral("Вера"));
    // After the records move down, the vacated last place must equal a fresh player, or old values
    // would reach whoever takes it next.
    EXPECT_EQ(state.player(3), TPlayer{});
    EXPECT_TRUE(checkConsistency(state).isEmpty());

    // The moved controller answers for its record and acts for its new id only.
    for (int i = 0; i < 8; ++i)
        tick({1, 3});
    EXPECT_EQ(state.PlayersCount, 2);
    // The controller that registered as 3 now has to use 2 in its titles, since the dispatcher
    // checks the id against the seat's current owner.
    msg(mgr(3), QStringLiteral("Name|2"), QStringLiteral("Вера 2"));
    EXPECT_EQ(state.player(2).name, QStringLiteral("Вера 2"));
}

TEST_F(LobbyTest, DefaultNamesFollowTheirNumberAndTheLastLeavingRenumbersNothing)
{
    for (int n = 1; n <= 4; ++n)
        join(n);
    link.clear();
    lobby.departure(mgr(1));
    // The ids are handed out in rising order, each controller moving down by one into the place
    // just vacated.
    EXPECT_EQ(sentTitled(QStringLiteral("NewId|")),
              (QStringList{QStringLiteral("NewId|2=1"), QStringLiteral("NewId|3=2"),
                           QStringLiteral("NewId|4=3")}));
    EXPECT_EQ(link.lines().first(), QStringLiteral("IconNumberReserved|32=0|0"));
    // Default names are rebuilt from the new number, unlike a chosen name, so place i belongs to
    // controller i + 1 but is called after i.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(state.player(i).name, QStringLiteral("Игрок %1").arg(i));
        EXPECT_EQ(state.player(i).IdManager, mgr(i + 1));
        EXPECT_EQ(lobby.model().row(i - 1).name, QStringLiteral("Игрок %1").arg(i));
    }
    link.clear();
    // Controller 4 holds id 3 after the first departure. Nobody sits behind it, so only the figure
    // line goes out and no NewId.
    lobby.departure(mgr(4)); // now the last player
    EXPECT_EQ(link.lines(), QStringList{QStringLiteral("IconNumberReserved|32=0|0")});
    EXPECT_EQ(state.PlayersCount, 2);
    link.clear();
    // A departure from an identifier that holds no seat changes nothing and sends nothing.
    lobby.departure(QStringLiteral("{nobody}"));
    EXPECT_TRUE(link.sent.isEmpty());
    EXPECT_EQ(state.PlayersCount, 2);
}

TEST_F(LobbyTest, APlaceLeftByADepartedPlayerIsWatchedAgainWhenTaken)
{
    join(1);
    join(2);
    join(3);
    lobby.departure(mgr(3));
    // The newcomer lands in the place just vacated and must start with a clean silence count and
    // its own connect identifier, not those of the player who left.
    EXPECT_EQ(join(4), 3);
    EXPECT_EQ(state.player(3).Error, 0);
    EXPECT_EQ(state.player(3).IdManager2, mgr2(4));
    // Seven ticks are enough to remove a controller that never answers, which proves that the
    // reused place is watched again.
    for (int i = 0; i < 7; ++i)
        tick({1, 2});
    EXPECT_EQ(state.PlayersCount, 2) << "the silent newcomer in place 3 has gone";
}

TEST_F(LobbyTest, CountdownStopsWhenADepartureLeavesFewerThanTwo)
{
    join(1);
    join(2);
    msg(mgr(1), QStringLiteral("Ready|1"));
    msg(mgr(2), QStringLiteral("Ready|2"));
    ASSERT_TRUE(lobby.countdownActive());
    // The leaver's ready mark goes with his record, so the count falls from 2 to 1, below what a
    // countdown needs.
    lobby.departure(mgr(2));
    EXPECT_FALSE(lobby.countdownActive());
    EXPECT_EQ(state.ReadyCount, 1);
    // This is longer than the ten seconds of a countdown, so a timer left running would have
    // started the game.
    clock.advance(11000);
    EXPECT_FALSE(state.StatusGameStart);
    EXPECT_TRUE(handlers.calls.isEmpty());
}

TEST_F(LobbyTest, DuringAGameALeavingControllerKeepsItsPlayerAndIsOfferedToNewcomers)
{
    for (int n = 1; n <= 3; ++n)
        join(n);
    state.StatusGameStart = true;
    msg(mgr(2), QStringLiteral("Name|2"), QStringLiteral("Боря"));
    link.clear();
    // Controller 2 goes silent; controller 3 shuts down.
    for (int i = 0; i < 7; ++i)
        tick({1, 3});
    // Both ways of leaving, silence and an explicit departure, end in the same state during a
    // game: the record, the id and the figure stay, and only Error and InNetwork show the absence.
    // Renumbering here would change the players' ids in the middle of play.
    lobby.departure(mgr(3));
    EXPECT_EQ(state.PlayersCount, 3);
    EXPECT_EQ(state.player(2).Error, Lobby::kGone);
    EXPECT_EQ(state.player(3).Error, Lobby::kGone);
    EXPECT_FALSE(state.player(2).InNetwork);
    EXPECT_TRUE(sentTitled(QStringLiteral("NewId")).isEmpty());
    EXPECT_TRUE(sentTitled(QStringLiteral("IconNumberReserved")).isEmpty());
    EXPECT_EQ(lobby.model().count(), 3);

    state.player(3).inGame = false; // bankrupt: never offered
    link.clear();
    tethering.addPeer(Channel::Game, mgr(9));
    msg(mgr(9), QStringLiteral("AddPlayer"), mgr(9));
    // The number after GameInProgress is that of all players, 3, the bankrupt one included, while
    // the offers list only those who can be taken over.
    EXPECT_EQ(link.lines(), (QStringList{QStringLiteral("GameInProgress=3"),
                                         QStringLiteral("PlayerInGame=2|Боря")}));
    EXPECT_EQ(state.PlayersCount, 3);
    // The absent player stays absent: no further counting.
    for (int i = 0; i < 3; ++i)
        tick({1});
    EXPECT_EQ(state.player(2).Error, Lobby::kGone);
}

TEST_F(LobbyTest, AGonePlayerComesBackOnlyThroughAGamePairingNotByConnectAnswersAlone)
{
    join(1);
    join(2);
    state.StatusGameStart = true;
    lobby.departure(mgr(2));
    // A newcomer claims player 2; it sends no "AddManager2", so player 2 keeps the old
    // connect identifier.
    const QString game = QStringLiteral("{new}");
    const QString peer = QStringLiteral("{new-peer}");
    tethering.addPeer(Channel::Game, game);
    tethering.addPeer(Channel::Connect, peer);
    // The seat has to outlast its grace time before a stranger may claim it; player 1 is kept
    // answering meanwhile so that he does not go as well.
    passGrace({1});
    msg(game, QStringLiteral("RequestId|2"), game);
    ASSERT_EQ(state.player(2).IdManager, game);
    ASSERT_EQ(state.player(2).Error, 0);

    // Its game socket goes; its connect socket, unknown to the table, stays and answers.
    tethering.UnPairManager(Channel::Game, game);
    // The departure cannot close the newcomer's connect socket, because the record still names the
    // old one. That leaves a socket able to answer for a player who is gone.
    lobby.departure(game);
    ASSERT_EQ(state.player(2).Error, Lobby::kGone);
    EXPECT_TRUE(tethering.remoteManagers(Channel::Connect).contains(peer));
    // The answer arrives on the connect channel and names the player by his game identifier in the
    // text, so it matches the record even though the sending socket is not the one stored there.
    const auto answer = [&] {
        Resource r;
        r.hint = QStringLiteral("Tuktuk");
        r.text = game;
        dispatcher.receive(Channel::Connect, peer, r);
    };
    for (int i = 0; i < 3; ++i) {
        tick({1});
        answer();
    }
    // Three matching answers do not revive him: while his game identifier is unpaired they do not
    // count, and he stays on offer to newcomers.
    EXPECT_EQ(state.player(2).Error, Lobby::kGone);
    EXPECT_FALSE(state.player(2).InNetwork);
    link.clear();
    tethering.addPeer(Channel::Game, mgr(9));
    msg(mgr(9), QStringLiteral("AddPlayer"), mgr(9));
    EXPECT_EQ(link.lines(), (QStringList{QStringLiteral("GameInProgress=2"),
                                         QStringLiteral("PlayerInGame=2|Игрок 2")}));

    // Paired again on the game channel with the same identifier, its answers count again.
    tethering.addPeer(Channel::Game, game);
    // One answer is enough now, with no new RequestId, because the seat still carries this game
    // identifier.
    answer();
    EXPECT_EQ(state.player(2).Error, 0);
    EXPECT_TRUE(state.player(2).InNetwork);
}

TEST_F(LobbyTest, CountdownTextUsesOneDecimalWithAComma)
{
    // The argument is in milliseconds: 9900 gives 9,9 and 100 gives 0,1. The zero before the comma
    // and the one after it are both kept.
    EXPECT_EQ(Lobby::countdownText(9900), QStringLiteral("До начала игры 9,9 сек..."));
    EXPECT_EQ(Lobby::countdownText(100), QStringLiteral("До начала игры 0,1 сек..."));
    EXPECT_EQ(Lobby::countdownText(0), QStringLiteral("До начала игры 0,0 сек..."));
}

} // namespace
