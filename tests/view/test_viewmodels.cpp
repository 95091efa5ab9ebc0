// The board view's models behind the presentation port: what the engine's
// board operations change, and what they refuse without changing anything.
#include "boardfile.h"
#include "boardmodel.h"
#include "coro.h"
#include "gamestate.h"
#include "groupmark.h"
#include "playersmodel.h"
#include "quickpresentation.h"
#include "softeffects.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace estatica {
namespace {

class viewQuickPresentation : public ::testing::Test {
protected:
    VirtualClock clock;
    QuickPresentation view{clock};
    Presentation &port = view;
};

TEST_F(viewQuickPresentation, OwnerColourPaintsOnlyFieldsWithAStrip)
{
    port.setOwnerColor(1, 0xFFB73636);
    port.setOwnerColor(28, 0xFF344FB9);
    EXPECT_EQ(view.board()->ownerColor(1), 0xFFB73636u);
    EXPECT_EQ(view.board()->ownerColor(28), 0xFF344FB9u);
    port.setOwnerColor(1, 0);
    EXPECT_EQ(view.board()->ownerColor(1), kUnownedStripColor);

    QSignalSpy changed(view.board(), &QAbstractItemModel::dataChanged);
    for (const int pos : {0, 2, 4, 7, 10, 20, 30, 33, 38, -1, 40})
        port.setOwnerColor(pos, 0xFFB73636);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(view.board()->ownerColor(7), 0u);
    EXPECT_EQ(view.board()->field(40), nullptr);
}

TEST_F(viewQuickPresentation, BuildingsOnStreetsOnly)
{
    port.setBuildings(39, 4);
    EXPECT_EQ(view.board()->buildings(39), 4);
    port.setBuildings(39, 5);
    EXPECT_EQ(view.board()->buildings(39), 5);
    port.setBuildings(39, 7); // out of range: unchanged
    EXPECT_EQ(view.board()->buildings(39), 5);
    port.setBuildings(5, 2); // a station has no band
    EXPECT_EQ(view.board()->buildings(5), 0);
    port.setBuildings(39, 0);
    EXPECT_EQ(view.board()->buildings(39), 0);
}

TEST_F(viewQuickPresentation, PanelAndTokenFollowThePort)
{
    port.setPlayerPanel(3, QStringLiteral("Вера"), 1500, 0, 4);
    port.showPlayerPanel(3, true);
    port.placeToken(3, 17);
    port.setTokenVisible(3, true);
    const PlayerView *p = view.players()->player(3);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->panelVisible());
    EXPECT_EQ(p->name(), QStringLiteral("Вера"));
    EXPECT_EQ(p->balanceText(), QStringLiteral("1500$"));
    EXPECT_EQ(p->argb(), kPlayerColors[2]); // 0 keeps the player's own colour
    EXPECT_EQ(p->imageId(), 4);
    EXPECT_EQ(p->tokenPos(), 17);
    EXPECT_FALSE(p->inPrison());

    port.placeTokenInPrison(3, 2);
    EXPECT_TRUE(p->inPrison());
    EXPECT_EQ(p->prisonCell(), 2);
    port.setPlayerBalance(3, -25);
    EXPECT_EQ(p->balanceText(), QStringLiteral("-25$"));
    port.placeToken(3, 10);
    EXPECT_FALSE(p->inPrison());
    EXPECT_EQ(p->tokenPos(), 10);
}

TEST_F(viewQuickPresentation, BadIdsAndPlacesChangeNothing)
{
    QSignalSpy changed(view.players(), &QAbstractItemModel::dataChanged);
    port.setPlayerPanel(0, QStringLiteral("x"), 1, 1, 1);
    port.setPlayerPanel(7, QStringLiteral("x"), 1, 1, 1);
    port.showPlayerPanel(-1, true);
    port.placeToken(1, 40);
    port.placeToken(1, -1);
    port.placeTokenInPrison(1, 6);
    port.placeTokenInPrison(1, -1);
    port.setTokenVisible(0, true);
    port.setPlayerBalance(7, 5);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(view.players()->player(0), nullptr);
    EXPECT_EQ(view.players()->player(1)->tokenPos(), 0);
}

// The waiting operations keep their headless durations and leave the board
// in their end state: the token on its field or cell, the dice faces, the balance.
TEST_F(viewQuickPresentation, WaitsShowTheirEndState)
{
    const PlayerView *p = view.players()->player(2);
    port.placeToken(2, 12);
    const auto walk = [this, p]() -> QCoro::Task<> {
        const qint64 t0 = clock.nowMs();
        co_await port.tokenHop(2, 13);
        CO_ASSERT_EQ(clock.nowMs() - t0, qint64{StepsPort::kTokenHopMs});
        CO_ASSERT_EQ(p->tokenPos(), 13);
        CO_ASSERT_TRUE(p->walked());

        co_await port.rollDice(TCube{6, 2});
        CO_ASSERT_EQ(clock.nowMs() - t0, qint64{StepsPort::kTokenHopMs + StepsPort::kDiceRollMs});
        CO_ASSERT_EQ(view.board()->cubeOne(), 6);
        CO_ASSERT_EQ(view.board()->cubeTwo(), 2);

        co_await port.moveTokenToPrison(2, 1);
        CO_ASSERT_EQ(p->prisonCell(), 1);
        co_await port.slidePrisonToken(2, 0);
        CO_ASSERT_EQ(p->prisonCell(), 0);
        co_await port.moveTokenOutOfPrison(2, 0);
        CO_ASSERT_TRUE(!p->inPrison());
        CO_ASSERT_EQ(p->tokenPos(), 10);
    };
    EXPECT_TRUE(test::runTask(walk(), clock));

    // Placed directly (a restored game), the token is centred again.
    port.placeToken(2, 16);
    EXPECT_FALSE(p->walked());
}

TEST_F(viewQuickPresentation, BalancesCountOneDollarPer3msOneCountAtATime)
{
    port.setPlayerPanel(1, QStringLiteral("Аня"), 1500, 0, 0);
    port.setPlayerPanel(2, QStringLiteral("Борис"), 1500, 0, 1);
    const PlayerView *anya = view.players()->player(1);
    const PlayerView *boris = view.players()->player(2);

    // Anya pays Boris 30: her count runs first, his waits for it.
    port.countBalance(1, 1500, 1470);
    port.countBalance(2, 1500, 1530);
    clock.advance(45); // 15 dollars at 3 ms each
    EXPECT_EQ(anya->balance(), 1485);
    EXPECT_EQ(boris->balance(), 1500);
    clock.advance(45);
    EXPECT_EQ(anya->balance(), 1470);
    EXPECT_EQ(boris->balance(), 1500);
    clock.advance(90);
    EXPECT_EQ(boris->balance(), 1530);
    EXPECT_EQ(clock.pending(), 0u);

    // An odd amount ends exactly on the new balance; a balance set outright drops the count.
    port.countBalance(1, 1470, 1463);
    clock.advance(60);
    EXPECT_EQ(anya->balance(), 1463);
    port.countBalance(2, 1530, 100);
    clock.advance(30);
    port.setPlayerBalance(2, 777);
    clock.advance(10000);
    EXPECT_EQ(boris->balance(), 777);
    port.countBalance(9, 0, 100); // no such player
    EXPECT_EQ(clock.pending(), 0u);
}

// The engine's effect sounds reach the table's audio; without one they are silent.
TEST_F(viewQuickPresentation, SoundsGoToTheTableAudio)
{
    struct RecordingAudio final : Audio {
        QStringList calls;
        void startMusic(const QByteArray &) override { calls << QStringLiteral("music"); }
        void setMusicVolume(float) override { calls << QStringLiteral("volume"); }
        void playEffect(const QString &name) override { calls << name; }
        void stopEffect() override { calls << QStringLiteral("stop"); }
        void playMoney() override { calls << QStringLiteral("money"); }
        void stopMoney() override { calls << QStringLiteral("nomoney"); }
    } audio;
    port.playSound(QStringLiteral("buy.wav")); // no audio yet: nothing, no failure
    port.stopSound();
    view.setAudio(&audio);
    port.playSound(QStringLiteral("Jump.wav"));
    port.playSound(QStringLiteral("Jump.wav"));
    port.stopSound();
    EXPECT_EQ(audio.calls, (QStringList{QStringLiteral("Jump.wav"), QStringLiteral("Jump.wav"),
                                        QStringLiteral("stop")}));
    view.setAudio(nullptr);
    port.playSound(QStringLiteral("buy.wav"));
    EXPECT_EQ(audio.calls.size(), 3);

    // The coin sound: from the start of a count until the last queued count is done,
    // or until a balance set outright drops the counts.
    view.setAudio(&audio);
    audio.calls.clear();
    port.setPlayerPanel(1, QStringLiteral("Аня"), 1500, 0, 0);
    port.setPlayerPanel(2, QStringLiteral("Борис"), 1500, 0, 1);
    port.countBalance(1, 1500, 1470);
    port.countBalance(2, 1500, 1530);
    EXPECT_EQ(audio.calls, QStringList{QStringLiteral("money")});
    clock.advance(90);
    EXPECT_EQ(audio.calls, QStringList{QStringLiteral("money")}); // Борис still counts
    clock.advance(90);
    EXPECT_EQ(audio.calls, (QStringList{QStringLiteral("money"), QStringLiteral("nomoney")}));
    port.countBalance(1, 1470, 100);
    clock.advance(30);
    port.setPlayerBalance(1, 100);
    EXPECT_EQ(audio.calls.size(), 4);
    EXPECT_EQ(audio.calls.back(), QStringLiteral("nomoney"));
    port.countBalance(9, 0, 100); // no such player: no count, no sound
    EXPECT_EQ(audio.calls.size(), 4);
}

// The splash screen is shown from the start; the game start fades the lobby out and
// never leaves the splash screen over the game.
TEST_F(viewQuickPresentation, SplashFromTheStartAndNoScreenOverTheGame)
{
    ScreensModel &screens = *view.screens();
    EXPECT_TRUE(screens.splashShown());
    EXPECT_EQ(screens.splashFadeMs(), 0);
    EXPECT_FALSE(screens.lobbyShown());
    screens.showLobby(ScreensModel::kFadeMs);
    EXPECT_EQ(screens.lobbyShowings(), 1);
    const auto start = [&]() -> QCoro::Task<> { co_await port.fadeOutLobby(); };
    EXPECT_TRUE(test::runTask(start(), clock));
    EXPECT_EQ(clock.nowMs(), ScreensPort::kLobbyFadeMs);
    EXPECT_FALSE(screens.lobbyShown());
    EXPECT_EQ(screens.lobbyFadeMs(), ScreensModel::kFadeMs);
    EXPECT_FALSE(screens.splashShown());
}

// The game menu and the saved games on the screens: the splash screen as the menu's
// backdrop, a new game's lobby over it, a load's bar and the screens closing after it.
TEST_F(viewQuickPresentation, MenuNewGameAndLoadOnTheScreens)
{
    ScreensModel &screens = *view.screens();
    const auto waited = [&](QCoro::Task<> task) {
        const qint64 before = clock.nowMs();
        EXPECT_TRUE(test::runTask(std::move(task), clock));
        return clock.nowMs() - before;
    };
    const auto run = [](auto operation) -> QCoro::Task<> { co_await operation(); };

    EXPECT_EQ(waited(run([&] { return port.fadeOutSplash(); })), ScreensPort::kSplashFadeMs);
    EXPECT_FALSE(screens.splashShown());
    EXPECT_EQ(screens.splashFadeMs(), ScreensPort::kSplashFadeMs);
    port.showSplash(); // the menu opens: not waited for
    EXPECT_TRUE(screens.splashShown());
    EXPECT_EQ(screens.splashFadeMs(), ScreensPort::kSplashFadeMs);

    // A new game: the lobby fades in, then the splash screen goes at once.
    const auto newGame = [&]() -> QCoro::Task<> {
        auto shown = port.showLobbyScreen();
        CO_ASSERT_TRUE(screens.lobbyShown());
        CO_ASSERT_TRUE(screens.splashShown());
        co_await std::move(shown);
    };
    EXPECT_EQ(waited(newGame()), ScreensPort::kSplashFadeMs);
    EXPECT_TRUE(screens.lobbyShown());
    EXPECT_EQ(screens.lobbyFadeMs(), ScreensModel::kFadeMs);
    EXPECT_EQ(screens.lobbyShowings(), 1);
    EXPECT_FALSE(screens.splashShown());
    EXPECT_EQ(screens.splashFadeMs(), 0);

    // A load: the bar shows (in the place of a save's notice), fills, and goes with both screens.
    port.showSplash();
    port.showNotice(QStringLiteral("Игра сохранена"));
    port.setLoadingProgress(40); // no bar yet: nothing
    EXPECT_FALSE(screens.loadingShown());
    EXPECT_EQ(waited(run([&] { return port.showLoadingBar(); })), ScreensPort::kLoadingBarInMs);
    EXPECT_TRUE(screens.loadingShown());
    EXPECT_TRUE(screens.notice().isEmpty());
    EXPECT_DOUBLE_EQ(screens.loadingProgress(), 0);
    for (const auto &[percent, share] : {std::pair{25, 0.25}, {100, 1.0}, {130, 1.0}, {-5, 0.0}}) {
        port.setLoadingProgress(percent);
        EXPECT_DOUBLE_EQ(screens.loadingProgress(), share) << percent;
    }
    port.setLoadingProgress(100);
    EXPECT_EQ(waited(run([&] { return port.closeScreensAfterLoad(); })),
              ScreensPort::kSplashFadeMs);
    EXPECT_FALSE(screens.lobbyShown());
    EXPECT_FALSE(screens.splashShown());
    EXPECT_FALSE(screens.loadingShown());
    EXPECT_DOUBLE_EQ(screens.loadingProgress(), 0);

    port.showNotice(QStringLiteral("Игра не загружена"));
    EXPECT_EQ(screens.notice(), QStringLiteral("Игра не загружена"));
    port.showNotice(QString());
    EXPECT_TRUE(screens.notice().isEmpty());
}

TEST_F(viewQuickPresentation, ClosingTheWinnerScreenFadesTheSplashScreenBackIn)
{
    view.screens()->hideSplash();
    port.closeWinnerScreen();
    EXPECT_TRUE(view.screens()->splashShown());
    EXPECT_EQ(view.screens()->splashFadeMs(), ScreensModel::kSplashReturnMs);
}

TEST(viewScreensModel, VersionTextHasFourNumbers)
{
    const std::pair<const char *, const char *> cases[] = {
        {"0.1.0", "Версия: 0.1.0.0 Beta"},
        {"1.0.1.157", "Версия: 1.0.1.157 Beta"},
        {"2", "Версия: 2.0.0.0 Beta"},
        {"1.02.3", "Версия: 1.2.3.0 Beta"},
        // not a version: the design text
        {"", "Версия: 1.0.1.157"},
        {"1.2.3.4.5", "Версия: 1.0.1.157"},
        {"1.x", "Версия: 1.0.1.157"},
        {"1..2", "Версия: 1.0.1.157"},
        {"-1.2", "Версия: 1.0.1.157"},
        {"+1.2", "Версия: 1.0.1.157"},
    };
    for (const auto &[version, text] : cases)
        EXPECT_EQ(ScreensModel::versionText(QString::fromUtf8(version)), QString::fromUtf8(text))
            << version;
    EXPECT_EQ(ScreensModel().versionText(),
              ScreensModel::versionText(QStringLiteral(ESTATICA_VERSION)));
    EXPECT_TRUE(ScreensModel().versionText().endsWith(QStringLiteral(" Beta")));
}

TEST(viewBoardModel, DiceFacesOutOfRangeAreRefused)
{
    BoardModel board;
    EXPECT_TRUE(board.setDice(1, 6));
    EXPECT_FALSE(board.setDice(0, 3));
    EXPECT_FALSE(board.setDice(3, 7));
    EXPECT_EQ(board.cubeOne(), 1);
    EXPECT_EQ(board.cubeTwo(), 6);
}

TEST(viewBoardModel, PrintedFieldsMatchTheBoard)
{
    BoardModel board;
    ASSERT_EQ(board.rowCount(), 40);
    int streets = 0;
    int strips = 0;
    for (int pos = 0; pos < 40; ++pos) {
        const BoardField *f = board.field(pos);
        streets += f->hasBand() ? 1 : 0;
        strips += f->hasStrip() ? 1 : 0;
        EXPECT_EQ(f->hasBand(), f->kind() == QStringLiteral("street")) << pos;
        EXPECT_EQ(board.data(board.index(pos), BoardModel::NameRole).toString(), f->name());
    }
    EXPECT_EQ(streets, 22);
    EXPECT_EQ(strips, 28);
    EXPECT_EQ(board.field(19)->name(), QStringLiteral("Проспект Красноярский Рабочий"));
    EXPECT_EQ(board.field(38)->priceText(), QStringLiteral("-$200"));
    EXPECT_EQ(board.field(0)->name(), QString());
    EXPECT_EQ(board.field(14)->side(), QStringLiteral("left"));
    EXPECT_EQ(board.field(33)->side(), QStringLiteral("top"));
    EXPECT_EQ(board.field(34)->side(), QStringLiteral("right"));
    EXPECT_DOUBLE_EQ(board.field(13)->bandOpacity(), 0.8);
    EXPECT_DOUBLE_EQ(board.field(16)->bandOpacity(), 0.9);
}

// What the board prints is what the board file says: every property's name and price, a
// strip where a player can hold the field, a band of its group's letter on every street.
TEST(viewBoardModel, PrintsTheNamesAndPricesOfTheBoardFile)
{
    GameState state;
    state.reset();
    const auto error = NedvijLoading(state, QString::fromLocal8Bit(qgetenv("ESTATICA_DATA_DIR")));
    ASSERT_FALSE(error) << error->message.toStdString();
    BoardModel board;
    for (int pos = 0; pos < kBoardSize; ++pos) {
        const TNedv &n = state.pos(pos);
        const BoardField *f = board.field(pos);
        SCOPED_TRACE(pos);
        EXPECT_EQ(f->hasStrip(), n.isProperty());
        EXPECT_EQ(f->hasBand(), n.typeNedv == kStreet);
        if (n.isProperty()) {
            EXPECT_EQ(f->name(), n.name);
            EXPECT_EQ(f->priceText(), QStringLiteral("$%1").arg(n.Cost));
        } else {
            EXPECT_TRUE(n.name.isEmpty()) << "the file names only what can be held";
        }
        EXPECT_EQ(f->groupMark(), n.typeNedv == kStreet ? groupMark(n.Kvartal) : QString());
    }
}

TEST(viewBoardModel, ClearGreysEveryStripAndRemovesBuildings)
{
    BoardModel board;
    board.setOwnerColor(3, 0xFF34B73D);
    board.setBuildings(3, 5);
    board.clear();
    EXPECT_EQ(board.ownerColor(3), kUnownedStripColor);
    EXPECT_EQ(board.buildings(3), 0);
}

// ---- dealings: the panels' state as the engine's operations leave it

TEST_F(viewQuickPresentation, AuctionAndTradePanelsFollowTheOperationsAndTakeTheirTime)
{
    DealingsPanels &panels = *view.dealingsPanels();
    EXPECT_EQ(panels.property("bids").value<BidListModel *>(), panels.bids());
    const qint64 t0 = clock.nowMs();
    EXPECT_TRUE(test::runTask(port.showAuction(21, QStringLiteral("Улица Лучистая"), 5), clock));
    EXPECT_EQ(clock.nowMs() - t0, DealingsPort::kAuctionFadeInMs);
    EXPECT_TRUE(panels.auctionShown());
    EXPECT_EQ(panels.lotName(), QStringLiteral("Улица Лучистая"));
    port.setAuctionRing(-289, 1000);
    port.setAuctionTimerText(QStringLiteral("9"));
    EXPECT_EQ(panels.ringAngle(), -289);
    EXPECT_EQ(panels.timerText(), QStringLiteral("9"));
    EXPECT_TRUE(test::runTask(port.hideAuction(), clock));
    EXPECT_FALSE(panels.auctionShown());
    EXPECT_TRUE(test::runTask(port.showTrade(1, 2), clock));
    EXPECT_TRUE(panels.tradeShown());
    EXPECT_TRUE(test::runTask(port.hideTrade(), clock));
    EXPECT_FALSE(panels.tradeShown());
    EXPECT_EQ(clock.nowMs() - t0, DealingsPort::kAuctionFadeInMs + DealingsPort::kAuctionFadeOutMs +
                                      2 * DealingsPort::kTradeFadeMs);
}

TEST_F(viewQuickPresentation, BidListAndTradeSidesAreBuiltFromThePortsCalls)
{
    DealingsPanels &panels = *view.dealingsPanels();
    port.setBid({2, QStringLiteral("Борис"), 1, 150});
    port.setBid({3, QStringLiteral("Вера"), 2, 200});
    // A later bid changes the bid of the bidder's entry only, where it stands.
    port.setBid({2, QStringLiteral("?"), 5, 250});
    EXPECT_EQ(panels.bids()->bids(), (QList<AuctionBid>{{2, QStringLiteral("Борис"), 1, 250},
                                                        {3, QStringLiteral("Вера"), 2, 200}}));
    port.removeBid(4); // never bid: nothing goes
    port.removeBid(2);
    EXPECT_EQ(panels.bids()->bids(), (QList<AuctionBid>{{3, QStringLiteral("Вера"), 2, 200}}));
    port.clearBids();
    EXPECT_EQ(panels.bids()->count(), 0);

    TradeSideModel &side1 = *panels.trade()->side1();
    port.setTradePlayer(1, 1, QStringLiteral("Аня"), 4);
    port.setTradeOffer(1, 70, {{QStringLiteral("Улица Луговая"), 8, 2}, {QString(), -1, 0}});
    port.setTradeMark(1, true);
    EXPECT_EQ(side1.playerName(), QStringLiteral("Аня"));
    EXPECT_EQ(side1.imageId(), 4);
    EXPECT_EQ(side1.moneyText(), QStringLiteral("70$"));
    EXPECT_EQ(side1.lineCount(), 3);
    EXPECT_TRUE(side1.agreed());
    EXPECT_FALSE(panels.trade()->side2()->agreed());
    // No third side: nothing changes.
    port.setTradeOffer(3, 5, {});
    port.setTradeMark(0, false);
    EXPECT_EQ(side1.money(), 70);
    EXPECT_TRUE(side1.agreed());
    port.setTradeOffer(1, 0, {});
    EXPECT_EQ(side1.lineCount(), 1);
}

// ---- the waited operations and what the presentation asks for

TEST(viewStage, WithoutABoardEveryWaitTakesTheHeadlessDuration)
{
    VirtualClock clock;
    QuickPresentation view{clock};
    Presentation &port = view;
    Presentation::Announcement turn;
    turn.kind = TStatus::Turn;
    Presentation::Announcement card;
    card.kind = TStatus::Card;
    const struct {
        const char *what;
        std::function<QCoro::Task<>()> run;
        qint64 ms;
    } cases[] = {
        {"dice",
         [&] {
             return port.rollDice({2, 3});
         },
         StepsPort::kDiceRollMs},
        {"hop", [&] { return port.tokenHop(1, 5); }, StepsPort::kTokenHopMs},
        {"to prison", [&] { return port.moveTokenToPrison(1, 0); }, StepsPort::kToPrisonMs},
        {"out of prison", [&] { return port.moveTokenOutOfPrison(1, 0); },
         StepsPort::kOutOfPrisonMs},
        {"card", [&] { return port.cardFlight(3, 2); }, StepsPort::kCardFlightMs},
        {"turn", [&] { return port.showAnnouncement(turn); }, 1850},
        {"card announcement", [&] { return port.showAnnouncement(card); }, 4800},
        {"winner", [&] { return port.showWinnerScreen(1); }, ScreensPort::kWinnerFadeMs},
        {"info", [&] { return port.showPosInfo(6); }, InfoPanelPort::kInfoSlideMs},
    };
    for (const auto &c : cases) {
        const qint64 start = clock.nowMs();
        EXPECT_TRUE(test::runTask(c.run(), clock)) << c.what;
        EXPECT_EQ(clock.nowMs() - start, c.ms) << c.what;
    }
    // The end states are set although nothing was shown.
    EXPECT_EQ(view.board()->cubeOne(), 2);
    EXPECT_EQ(view.players()->player(1)->tokenPos(), 10);
    EXPECT_TRUE(view.players()->player(1)->releasedFromPrison());
}

TEST(viewStage, ShownBoardEndsTheWaitWhenItsAnimationReports)
{
    VirtualClock clock;
    QuickPresentation view{clock};
    QObject board;
    view.stage()->attach(&board);
    // The board reports the hop's end 120 ms in: the task ends then, not at 400 ms.
    QObject::connect(view.stage(), &Stage::tokenHopping, view.stage(), [&](int ticket, int, int) {
        clock.startTimer(120, false, [&, ticket] { view.stage()->done(ticket); });
    });
    EXPECT_TRUE(test::runTask(view.tokenHop(2, 7), clock));
    EXPECT_EQ(clock.nowMs(), 120);

    // A board that never reports: the wait ends after the duration and the grace.
    const qint64 start = clock.nowMs();
    EXPECT_TRUE(test::runTask(view.rollDice({1, 1}), clock));
    EXPECT_EQ(clock.nowMs() - start, StepsPort::kDiceRollMs + Stage::kGraceMs);
}

// Records when the coin sound starts and stops.
class CoinAudio : public Audio {
public:
    void startMusic(const QByteArray &) override {}
    void setMusicVolume(float) override {}
    void playEffect(const QString &) override {}
    void stopEffect() override {}
    void playMoney() override { calls << QStringLiteral("play"); }
    void stopMoney() override { calls << QStringLiteral("stop"); }
    QStringList calls;
};

TEST(viewStage, TheCoinSoundPlaysFromTheFirstCountUntilTheLastEnds)
{
    VirtualClock clock;
    QuickPresentation view{clock};
    CoinAudio audio;
    view.setAudio(&audio);
    view.setPlayerPanel(1, QStringLiteral("Аня"), 1500, 0, 0);
    view.countBalance(1, 1500, 1450);
    view.countBalance(1, 1450, 1500);
    EXPECT_EQ(audio.calls, QStringList{QStringLiteral("play")});
    clock.advance(150); // the first count is done, the second runs
    EXPECT_EQ(audio.calls, QStringList{QStringLiteral("play")});
    clock.runUntilIdle();
    EXPECT_EQ(view.players()->player(1)->balance(), 1500);
    EXPECT_EQ(audio.calls, (QStringList{QStringLiteral("play"), QStringLiteral("stop")}));
}

TEST(viewStage, LobbyPanelsShowTheBalanceWithoutTheDollar)
{
    VirtualClock clock;
    GameState state;
    state.reset();
    QuickPresentation view{clock};
    view.setGameState(&state);
    view.setPlayerPanel(3, QStringLiteral("Игрок 3"), 1500, 0, 0);
    EXPECT_EQ(view.players()->player(3)->balanceText(), QStringLiteral("1500"));
    state.StatusGameStart = true;
    view.setPlayerPanel(3, QStringLiteral("Вера"), 1500, 0, 2);
    EXPECT_EQ(view.players()->player(3)->balanceText(), QStringLiteral("1500$"));
}

TEST(viewPosInfo, FilledFromTheGameState)
{
    VirtualClock clock;
    GameState state;
    state.reset();
    state.PlayersCount = 2;
    state.player(2).Color = 0xFF344FB9;
    state.player(2).imageId = 6;
    for (const int p : {5, 15, 25}) {
        state.pos(p).typeNedv = kVokzal;
        state.pos(p).SobstvennikId = 2;
    }
    TNedv &station = state.pos(15);
    station.name = QStringLiteral("Западный вокзал");
    station.Level1 = 25;
    station.Level3 = 100;
    station.Kvartal = 9;
    station.TekLevel = 1; // the count held, as the panel does not trust it
    QuickPresentation view{clock};
    view.setGameState(&state);
    EXPECT_TRUE(test::runTask(view.showPosInfo(15), clock));
    const PosInfoModel *info = view.stage()->posInfo();
    EXPECT_EQ(info->name(), QStringLiteral("Западный вокзал"));
    EXPECT_EQ(info->table(), kVokzal);
    EXPECT_EQ(info->stationRow(), 2); // three stations
    EXPECT_EQ(info->stationValues().at(2), QStringLiteral("100$"));
    EXPECT_EQ(info->ownerColor(), QColor::fromRgba(0xFF344FB9));
    EXPECT_EQ(info->ownerImageId(), 6);

    // A change to the shown position is shown once the step that made it has run.
    station.InZalog = true;
    view.setOwnerColor(15, 0xFF344FB9);
    EXPECT_FALSE(info->mortgaged());
    EXPECT_TRUE(test::waitUntil([&] { return info->mortgaged(); }));
    // Another position's change leaves the panel alone.
    state.pos(5).InZalog = true;
    state.pos(15).InZalog = false;
    view.refreshPosInfo(5);
    EXPECT_TRUE(info->mortgaged());
    view.refreshPosInfo(15);
    EXPECT_FALSE(info->mortgaged());

    // In a trade the panel is refreshed without its slide: nothing to wait for.
    state.CurrentPlayer.inObmen = true;
    const qint64 start = clock.nowMs();
    EXPECT_TRUE(test::runTask(view.showPosInfo(5), clock));
    EXPECT_EQ(clock.nowMs(), start);
    EXPECT_EQ(info->pos(), 5);
}

// The information panel around the dealings: an opening auction or trade hides it
// in 0.1 s, the end of an auction slides it back in (even for the position it
// showed before), and over an open trade it is refreshed but never slid or faded.
TEST(viewPosInfo, HidesForTheDealingsComesBackAfterAnAuctionAndStaysStillOverATrade)
{
    VirtualClock clock;
    GameState state;
    state.reset();
    state.PlayersCount = 2;
    state.pos(6).typeNedv = kStreet;
    state.pos(8).typeNedv = kStreet;
    QuickPresentation view{clock};
    view.setGameState(&state);
    Presentation &port = view;
    Stage &stage = *view.stage();
    QSignalSpy showing(&stage, &Stage::posInfoShowing);
    QSignalSpy fadingOut(&stage, &Stage::posInfoFadingOut);
    QSignalSpy fadingIn(&stage, &Stage::posInfoFadingIn);

    EXPECT_TRUE(test::runTask(port.showPosInfo(6), clock));
    ASSERT_EQ(showing.size(), 1);
    EXPECT_TRUE(showing.at(0).at(2).toBool());

    // A walk hides it over 0.5 s.
    port.fadeOutPosInfo();
    ASSERT_EQ(fadingOut.size(), 1);
    EXPECT_EQ(fadingOut.at(0).at(0).toInt(), Stage::kPosInfoFadeMs);
    EXPECT_TRUE(test::runTask(port.showPosInfo(6), clock));

    // An auction: hidden in 0.1 s, back with its slide once the auction has closed.
    state.player(1).inAuktion = true;
    port.fadeOutPosInfo();
    EXPECT_EQ(fadingOut.at(1).at(0).toInt(), InfoPanelPort::kPosInfoFadeMs);
    EXPECT_TRUE(test::runTask(port.showAuction(6, QStringLiteral("Лот"), 2), clock));
    showing.clear();
    port.loadPosInfo(6);
    EXPECT_TRUE(showing.isEmpty()) << "no slide over the open auction";
    state.player(1).inAuktion = false;
    EXPECT_TRUE(test::runTask(port.hideAuction(), clock));
    port.loadPosInfo(6);
    ASSERT_EQ(showing.size(), 1) << "the same position comes back after the auction";
    EXPECT_EQ(showing.at(0).at(1).toInt(), 6);
    EXPECT_TRUE(showing.at(0).at(2).toBool());
    port.loadPosInfo(6);
    EXPECT_EQ(showing.size(), 1) << "a shown position is only refreshed";

    // A trade between the two others: still under it, whatever is shown or loaded.
    state.player(2).inObmen = true;
    port.fadeOutPosInfo();
    EXPECT_EQ(fadingOut.at(2).at(0).toInt(), InfoPanelPort::kPosInfoFadeMs);
    EXPECT_TRUE(test::runTask(port.showTrade(1, 2), clock));
    showing.clear();
    port.loadPosInfo(8);
    EXPECT_TRUE(test::runTask(port.showPosInfo(8), clock));
    for (const QList<QVariant> &call : showing)
        EXPECT_FALSE(call.at(2).toBool()) << "no slide over the open trade";
    EXPECT_EQ(view.stage()->posInfo()->pos(), 8) << "but its contents follow";
    // The trade's end fades it back in 0.1 s where it stands.
    port.fadeInPosInfo();
    ASSERT_EQ(fadingIn.size(), 1);
    EXPECT_EQ(fadingIn.at(0).at(0).toInt(), InfoPanelPort::kPosInfoFadeMs);
    port.fadeInPosInfo();
    EXPECT_EQ(fadingIn.size(), 1) << "a shown panel is not faded again";
}

} // namespace
} // namespace estatica

namespace estatica {
namespace {

TEST_F(viewQuickPresentation, HouseRulesReachTheLobbyCardAndTheGameLimit)
{
    HouseRulesModel &m = *view.screens()->houseRules();
    EXPECT_TRUE(m.plain());
    HouseRules rules;
    ASSERT_FALSE(rules.set(QStringLiteral("GameMinutes"), QStringLiteral("45")));
    ASSERT_FALSE(rules.set(QStringLiteral("FreeParkingJackpot"), QStringLiteral("-1")));
    QSignalSpy changed(&m, &HouseRulesModel::rulesChanged);
    port.setHouseRules(rules);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_FALSE(m.plain());
    EXPECT_EQ(m.ruleLines().size(), HouseRules::keys().size());
    EXPECT_EQ(m.ruleLines()[0], QStringLiteral("Стартовые деньги: 1500$"));
    EXPECT_EQ(m.ruleLines()[2], QStringLiteral("Джекпот на стоянке: вкл."));
    EXPECT_EQ(m.ruleLines()[5], QStringLiteral("Кругов в игре: без предела"));
    EXPECT_EQ(m.ruleLines()[6], QStringLiteral("Длительность игры: 45 мин"));
    EXPECT_EQ(m.explanations().size(), m.ruleLines().size());

    EXPECT_FALSE(m.limitShown());
    port.setGameLimit(HouseRules::Limit::Minutes, 125);
    EXPECT_TRUE(m.limitShown());
    EXPECT_EQ(m.limitText(), QStringLiteral("До конца игры: 2:05"));
    port.setGameLimit(HouseRules::Limit::Rounds, 3);
    EXPECT_EQ(m.limitText(), QStringLiteral("Осталось кругов: 3"));
    port.setJackpot(true, 350);
    EXPECT_TRUE(m.jackpotShown());
    EXPECT_EQ(m.jackpotText(), QStringLiteral("Джекпот стоянки: 350$"));
    port.setGameLimit(HouseRules::Limit::None, 0);
    port.setJackpot(false, 0);
    EXPECT_FALSE(m.limitShown() || m.jackpotShown());
}

} // namespace
} // namespace estatica

// The soft effects' blur: a Gaussian-like spread that keeps the picture's
// weight, stays symmetric, and leaves a picture alone below half a pixel.
TEST(viewSoftEffects, BlurSpreadsEvenlyAndKeepsTheWeight)
{
    QImage point(41, 41, QImage::Format_ARGB32_Premultiplied);
    point.fill(Qt::transparent);
    QImage square = point;
    point.setPixel(20, 20, qRgba(255, 255, 255, 255));
    for (int y = 16; y <= 24; ++y)
        for (int x = 16; x <= 24; ++x)
            square.setPixel(x, y, qRgba(255, 255, 255, 255));
    auto weight = [](const QImage &image) {
        long sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                sum += qAlpha(image.pixel(x, y));
        return double(sum);
    };
    for (const double sigma : {1.0, 3.0, 6.0}) {
        const QImage blurred = estatica::blurredImage(point, sigma);
        ASSERT_EQ(blurred.size(), point.size());
        const int peak = qAlpha(blurred.pixel(20, 20));
        EXPECT_LT(peak, 255) << sigma;
        for (const auto &[dx, dy] : {std::pair{3, 0}, std::pair{0, 3}, std::pair{2, 2}}) {
            EXPECT_EQ(qAlpha(blurred.pixel(20 + dx, 20 + dy)),
                      qAlpha(blurred.pixel(20 - dx, 20 - dy)))
                << sigma;
            EXPECT_LE(qAlpha(blurred.pixel(20 + dx, 20 + dy)), peak) << sigma;
        }
        // Only the last rounding to eight bits loses a little of the weight.
        EXPECT_NEAR(weight(estatica::blurredImage(square, sigma)), weight(square),
                    weight(square) * 0.05)
            << sigma;
    }
    // Wider blurs reach farther: 8 pixels beyond the edge of the square.
    EXPECT_GT(qAlpha(estatica::blurredImage(square, 6).pixel(32, 20)), 10);
    EXPECT_EQ(qAlpha(estatica::blurredImage(square, 1).pixel(32, 20)), 0);
    EXPECT_EQ(estatica::blurredImage(point, 0.3), point);
}
