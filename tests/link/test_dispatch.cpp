// The dispatcher: the frame, the match kinds and their order, the routing of
// every title, the id rules, the seats, and one controller's messages handled
// one after another.
#include "inputs.h"
#include "linkfixture.h"
#include "positiontext.h"

#include <QLoggingCategory>

using namespace estatica;
using namespace estatica::test;

namespace {

// The link's log, debug included, while it lives.
class LinkLog {
public:
    // Only one instance may live at a time: the handler finds its list through a static pointer,
    // so a second instance would take over the lines and its destructor would cut off the first.
    LinkLog()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("estatica.link.debug=true"));
        // Set before the handler goes in, so the first captured message already has a list to land
        // in.
        s_lines = &m_lines;
        // A Qt message handler is a plain function pointer, so the lambda can capture nothing and
        // reaches the list through s_lines. Messages of other categories are dropped while it is
        // installed, since nothing is passed on to the previous handler.
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &context, const QString &text) {
                if (s_lines && QLatin1String(context.category) == QLatin1String("estatica.link"))
                    s_lines->append(text);
            });
    }
    ~LinkLog()
    {
        // The old handler goes back before the pointer is reset, so that messages follow their
        // former route again by the time the list is gone.
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
        QLoggingCategory::setFilterRules(QStringLiteral("estatica.link.debug=false"));
    }
    // A reference to the live list: it grows with later messages and clear() empties it.
    const QStringList &lines() const { return m_lines; }
    void clear() { m_lines.clear(); }

private:
    static inline QStringList *s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

TEST(DispatchFrame, IdIsTheSingleDigitAfterTheFirstBar)
{
    // One digit is read, so "Name|12" gives 1, and only the first bar counts, so "a|7|2" gives 7.
    // Without a bar the first character is read instead: "5abc" gives 5. A letter, a missing
    // character and an empty title all give 0, which is also what a written "0" gives.
    const std::vector<std::pair<const char *, int>> cases = {
        {"Brosok|3", 3}, {"Name|12", 1}, {"Ready|x", 0}, {"Ready", 0},    {"Ready|", 0},
        {"5abc", 5},     {"a|7|2", 7},   {"|4", 4},      {"Stavka|0", 0}, {"", 0},
    };
    for (const auto &[title, id] : cases)
        EXPECT_EQ(Dispatcher::idFromTitle(QString::fromLatin1(title)), id) << title;
}

TEST(DispatchFrame, MatchKindsAndTheOrderOfTheTests)
{
    const auto &b = Dispatcher::branches();
    // An assertion that stops the test, because the fixed indexes up to 42 below would read past a
    // shorter table.
    ASSERT_EQ(b.size(), 43u);
    // Every word in its own form matches its own branch and no other.
    for (int i = 0; i < int(b.size()); ++i) {
        const auto &branch = b[static_cast<size_t>(i)];
        // A prefix word matches only when a bar follows it, so "|2" is added for that kind; the
        // other kinds are tried with the bare word.
        QString title = QString::fromLatin1(branch.word);
        if (branch.match == Dispatcher::Match::Prefix)
            title += QStringLiteral("|2");
        // Comparing with a list of exactly one index also shows that no word is caught by a second
        // branch, for instance through the match that looks anywhere in the title.
        EXPECT_EQ(Dispatcher::matching(title), QList<int>{i}) << branch.word;
    }
    // These positions are pinned because the order of the table is the order in which matching
    // branches run. Moving an entry also shifts the indexes 8, 18, 28 and 29 expected further
    // down.
    EXPECT_EQ(QString::fromLatin1(b[0].word), QStringLiteral("AddManager2"));
    EXPECT_EQ(QString::fromLatin1(b[29].word), QStringLiteral("CancelObmenAll"));
    EXPECT_EQ(QString::fromLatin1(b[36].word), QStringLiteral("ObmenPred"));
    EXPECT_EQ(QString::fromLatin1(b[37].word), QStringLiteral("KickPlayer"));
    EXPECT_EQ(QString::fromLatin1(b[38].word), QStringLiteral("HouseRulesAsk"));
    EXPECT_EQ(QString::fromLatin1(b[39].word), QStringLiteral("HouseRule"));
    EXPECT_EQ(QString::fromLatin1(b[40].word), QStringLiteral("Smotret"));
    EXPECT_EQ(QString::fromLatin1(b[41].word), QStringLiteral("AddBot"));
    EXPECT_EQ(QString::fromLatin1(b[42].word), QStringLiteral("RemoveBot"));

    // Each list holds table indexes in ascending order. "Name|1CancelObmenAll" gives 18 because
    // "Name" stands whole before the bar, then 29 because the other word is contained in the
    // title.
    const std::vector<std::pair<const char *, QList<int>>> cases = {
        {"Ready", {}},     // a prefixed word needs its bar
        {"BuyNedv|1", {}}, // a whole title must stand alone
        {"BuyNedv", {8}},
        {"ready|1", {}},                    // case-sensitive
        {"NameX|1", {}},                    // the whole word before the bar
        {"xxCancelObmenAllyy", {29}},       // contained anywhere
        {"Name|1CancelObmenAll", {18, 29}}, // both tests are made, in order
        {"Auktion|0", {28}},
    };
    for (const auto &[title, expected] : cases)
        EXPECT_EQ(Dispatcher::matching(QString::fromLatin1(title)), expected) << title;
}

// Starts each test with three players seated, where mgr(n) is the controller of player n. A
// controller such as mgr(9) therefore belongs to nobody.
class DispatchTest : public LinkFixture {
protected:
    void SetUp() override
    {
        // The base fixture has to be set up first, since join works on what it prepares.
        LinkFixture::SetUp();
        for (int n = 1; n <= 3; ++n)
            join(n);
        // Joining produces traffic of its own. Dropping it lets a test read an empty list as proof
        // that its own messages caused nothing.
        link.clear();
        presentation.clear();
    }
};

TEST_F(DispatchTest, EveryEngineTitleReachesItsHandlerFromItsOwnController)
{
    // Titles without an id, such as "BuyNedv" and "Shance", are accepted only from the current
    // player's controller, so their rows below are sent by controller 2.
    state.CurrentPlayer.id = 2;
    struct Case {
        int from;
        const char *title;
        const char *value;
        // The expected record, written as title(id,value). A title without a bar is recorded with
        // id 0.
        const char *call;
    };
    // A row with an id from 1 to 3 comes from that player's own controller. "Auktion|0" names no
    // seat, so here controller 2 may send it and the handler still receives 0.
    const std::vector<Case> cases = {
        {1, "OpenMenu", "1", "OpenMenu(0,1)"},
        {1, "CloseMenu", "", "CloseMenu(0,)"},
        {1, "LoadingGame", "save1", "LoadingGame(0,save1)"},
        {1, "DeleteGame", "save1", "DeleteGame(0,save1)"},
        {1, "SavingGame", "save2", "SavingGame(0,save2)"},
        {1, "GameMenu", "4", "GameMenu(0,4)"},
        {2, "BuyNedv", "200", "BuyNedv(0,200)"},
        {2, "Shance", "", "Shance(0,)"},
        {2, "Shtraf", "", "Shtraf(0,)"},
        {1, "SellPredpr|1", "5", "SellPredpr(1,5)"},
        {2, "SellStreet|2", "6", "SellStreet(2,6)"},
        {3, "InZalog|3", "7", "InZalog(3,7)"},
        {1, "OutZalog|1", "8", "OutZalog(1,8)"},
        {1, "BuyHome|1", "9|2", "BuyHome(1,9|2)"},
        {1, "SellHome|1", "9|1", "SellHome(1,9|1)"},
        {2, "EndTurn|2", "", "EndTurn(2,)"},
        {3, "Brosok|3", "Peredv", "Brosok(3,Peredv)"},
        {3, "MoneyChange|3", "-20", "MoneyChange(3,-20)"},
        {3, "OplataDolga|3", "0|100", "OplataDolga(3,0|100)"},
        {3, "GoOutOfPrison|3", "50", "GoOutOfPrison(3,50)"},
        {1, "Stavka|1", "120", "Stavka(1,120)"},
        {1, "Auktion|1", "11", "Auktion(1,11)"},
        {2, "Auktion|0", "12", "Auktion(0,12)"},
        {1, "CancelObmenAll", "", "CancelObmenAll(0,)"},
        {1, "ObmenQuestion|1", "2", "ObmenQuestion(1,2)"},
        {1, "ObmenExit|1", "", "ObmenExit(1,)"},
        {2, "ObmenAnsver|2", "1", "ObmenAnsver(2,1)"},
        {2, "ObmenAtHandsYes|2", "", "ObmenAtHandsYes(2,)"},
        {2, "ObmenAtHandsNo|2", "", "ObmenAtHandsNo(2,)"},
        {3, "Bankrot|3", "", "Bankrot(3,)"},
        {1, "ObmenPred|1", "line1\r\nline2", "ObmenPred(1,line1\r\nline2)"},
    };
    for (const auto &c : cases) {
        handlers.calls.clear();
        msg(mgr(c.from), QString::fromLatin1(c.title), QString::fromLatin1(c.value));
        // The recorder notes a call when it starts and again with "end " when it finishes.
        // Requiring exactly this pair shows that one handler ran, once, and was done before msg
        // returned.
        EXPECT_EQ(handlers.calls,
                  (QStringList{QString::fromLatin1(c.call),
                               QStringLiteral("end ") + QString::fromLatin1(c.call)}))
            << c.title;
    }
    EXPECT_TRUE(link.sent.isEmpty());
}

TEST_F(DispatchTest, AStreamValueIsReadAsUtf8Text)
{
    // Built by hand, because msg carries its value as text while this one has to arrive as bytes.
    // The word is not Latin, so decoding it with a one-byte encoding would give a different
    // string.
    Resource r;
    r.hint = QStringLiteral("Stavka|1");
    r.isStream = true;
    r.bytes = QStringLiteral("Игрок").toUtf8();
    dispatcher.receive(Channel::Game, mgr(1), r);
    EXPECT_EQ(handlers.calls.value(0), QStringLiteral("Stavka(1,Игрок)"));
}

TEST_F(DispatchTest, IdsAndSeatsThatDoNotFitAreIgnored)
{
    state.CurrentPlayer.id = 2;
    struct Case {
        int from;
        const char *title;
    };
    // Each row fails on its title or its sender alone. The value sent with all of them is the one
    // that "Brosok|3" is carried out with in the test above.
    const std::vector<Case> cases = {
        {1, "Brosok|2"},  // another player's seat
        {3, "EndTurn|1"}, // another player's seat
        {1, "Brosok|0"},  // no player
        {1, "Brosok|4"},  // not registered
        {9, "Brosok|1"},  // an unknown controller
        {1, "Brosok|x"},  // a letter gives id 0
        {1, "BuyNedv"},   // only the current player's controller
        {3, "Shtraf"},    // only the current player's controller
        {9, "Auktion|0"}, // id 0 needs a registered player's controller
        {1, "Brosok"},    // no bar: no prefixed match
        {2, "BuyNedv|2"}, // whole title with a bar: no match
    };
    for (const auto &c : cases) {
        handlers.calls.clear();
        msg(mgr(c.from), QString::fromLatin1(c.title), QStringLiteral("Peredv"));
        EXPECT_TRUE(handlers.calls.isEmpty())
            << c.title << ": " << handlers.calls.join(' ').toStdString();
    }
}

TEST_F(DispatchTest, WhatIsRefusedOrIgnoredIsLoggedWithTheTitleAndTheReason)
{
    state.CurrentPlayer.id = 2;
    struct Case {
        int from;
        const char *title;
        const char *reason;
    };
    // The reasons also fix the order of the checks. "AddBot|2" from controller 2 passes the seat
    // check and fails on not being first in the lobby, while the same title from controller 1
    // already stops at the seat check.
    const std::vector<Case> cases = {
        {1, "Brosok|2", "not that player's controller"},
        {1, "Brosok|4", "no registered player"},
        {9, "Auktion|0", "plays no registered player"},
        {1, "BuyNedv", "not the current player's controller"},
        {9, "CloseMenu", "plays no registered player"},
        {1, "Hello", "no such title"},
        {1, "Ready", "no such title"},
        {2, "AddBot|2", "not the lobby's first player"},
        {3, "RemoveBot|3", "not the lobby's first player"},
        {1, "AddBot|2", "not that player's controller"},
    };
    LinkLog log;
    for (const auto &c : cases) {
        log.clear();
        msg(mgr(c.from), QString::fromLatin1(c.title), QStringLiteral("Peredv"));
        // Exactly one line for each refused message; the assertion also guards the index 0 used
        // right after it.
        ASSERT_EQ(log.lines().size(), 1) << c.title;
        // The " :" after the title makes sure that the title is logged to its end, so "Brosok|2"
        // cannot pass as a bare "Brosok".
        EXPECT_TRUE(log.lines()[0].contains(QString::fromLatin1(c.title) + QStringLiteral(" :")))
            << log.lines()[0].toStdString();
        EXPECT_TRUE(log.lines()[0].contains(QLatin1String(c.reason)))
            << c.title << ": " << log.lines()[0].toStdString();
    }
    log.clear();
    // Controller 1 plays a registered player, so the moving token is the only thing left that can
    // refuse the menu.
    state.TokenMoving = true;
    msg(mgr(1), QStringLiteral("OpenMenu"), QStringLiteral("1"));
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].contains(QLatin1String("a token moves")))
        << log.lines()[0].toStdString();
    log.clear();
    Resource other;
    other.hint = QStringLiteral("Tuk");
    dispatcher.receive(Channel::Connect, mgr2(1), other);
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].contains(QLatin1String("Tuk on the connect channel")));
    log.clear();
    // One character above the limit, the smallest value that has to be refused.
    msg(mgr(1), QStringLiteral("Name|1"), QString(inputs::kMaxValueChars + 1, QLatin1Char('x')));
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].contains(QLatin1String("over the size")));
    log.clear();
    // The counter-check: without it, a dispatcher that logged every message would pass all the
    // cases above.
    msg(mgr(1), QStringLiteral("Brosok|1"), QStringLiteral("Peredv"));
    EXPECT_TRUE(log.lines().isEmpty()) << "what is carried out is not logged as refused";
}

TEST_F(DispatchTest, LobbyTitlesActOnlyForTheSendersOwnSeat)
{
    // Controller 2 aims three titles at seat 1. The name, the picture and the ready mark must all
    // stay as they were, and no message may go out in reply.
    msg(mgr(2), QStringLiteral("Name|1"), QStringLiteral("Spoof"));
    msg(mgr(2), QStringLiteral("IconNumber|1"), QStringLiteral("4"));
    msg(mgr(2), QStringLiteral("Ready|1"));
    EXPECT_EQ(state.player(1).name, QStringLiteral("Игрок 1"));
    EXPECT_EQ(state.player(1).imageId, -1);
    EXPECT_EQ(lobby.model().row(0).mark, LobbyModel::Mark::None);
    EXPECT_TRUE(link.sent.isEmpty());

    msg(mgr(1), QStringLiteral("Name|1"), QStringLiteral("Аня"));
    EXPECT_EQ(state.player(1).name, QStringLiteral("Аня"));
    // A title read as id 1 ("Name|12") is player 1's and only its controller's.
    msg(mgr(1), QStringLiteral("Name|12"), QStringLiteral("Аня 2"));
    EXPECT_EQ(state.player(1).name, QStringLiteral("Аня 2"));

    // "AddManager2" lands on the sender's own player only.
    msg(mgr(1), QStringLiteral("AddManager2"), QStringLiteral("{own}"));
    EXPECT_EQ(state.player(3).IdManager2, mgr2(3));
    EXPECT_EQ(state.player(1).IdManager2, QStringLiteral("{own}"));
    msg(mgr(3), QStringLiteral("AddManager2"), QStringLiteral("{fresh}"));
    EXPECT_EQ(state.player(3).IdManager2, QStringLiteral("{fresh}"));
}

TEST_F(DispatchTest, ClaimOnlyForAGoneControllerOrByTheSameOne)
{
    state.StatusGameStart = true;
    const QString newcomer = QStringLiteral("{new}");
    // The newcomer is a known peer on the game channel but is bound to no seat yet.
    tethering.addPeer(Channel::Game, newcomer);

    msg(newcomer, QStringLiteral("RequestId|2"), newcomer);
    EXPECT_TRUE(handlers.calls.isEmpty()) << "player 2's controller is still there";
    EXPECT_EQ(state.player(2).IdManager, mgr(2));

    // The seat's own controller may ask at any time, with no departure and no waiting.
    msg(mgr(2), QStringLiteral("RequestId|2"), mgr(2));
    EXPECT_EQ(handlers.calls.value(0), QStringLiteral("SendDataToId(2,)"));

    // Departure marks the seat as gone, which is what opens it to a claim by another controller;
    // it also starts the grace period.
    lobby.departure(mgr(2));
    EXPECT_EQ(state.player(2).Error, Lobby::kGone);
    handlers.calls.clear();
    // The seat waits for its own controller first.
    msg(newcomer, QStringLiteral("RequestId|2"), newcomer);
    EXPECT_TRUE(handlers.calls.isEmpty()) << "claimed within the grace";
    // Advancing by exactly the grace period is enough, so the limit itself already counts as
    // expired.
    clock.advance(Lobby::kSeatGraceMs);
    // Tried once the grace is over, so that only the mismatched value can be the cause of the
    // refusal.
    msg(newcomer, QStringLiteral("RequestId|2"), QStringLiteral("{someone-else}"));
    EXPECT_TRUE(handlers.calls.isEmpty()) << "the value must be the sender's own identifier";

    msg(newcomer, QStringLiteral("RequestId|2"), newcomer);
    EXPECT_EQ(handlers.calls.value(0), QStringLiteral("SendDataToId(2,)"));
    // A successful claim rebinds the seat, marks it as connected and clears the error left by the
    // departure.
    EXPECT_EQ(state.player(2).IdManager, newcomer);
    EXPECT_TRUE(state.player(2).InNetwork);
    EXPECT_EQ(state.player(2).Error, 0);

    // The binding moved with the claim: the newcomer now plays seat 2, the old one nothing.
    handlers.calls.clear();
    msg(mgr(2), QStringLiteral("Brosok|2"), QStringLiteral("Peredv"));
    msg(newcomer, QStringLiteral("Brosok|2"), QStringLiteral("Peredv"));
    EXPECT_EQ(handlers.calls.value(0), QStringLiteral("Brosok(2,Peredv)"));
    // Two entries are the start and the end of a single call, so the old controller's message
    // added nothing.
    EXPECT_EQ(handlers.calls.size(), 2);
}

TEST_F(DispatchTest, OpenMenuOnlyWhileNoTokenMovesAndTheMenuIsNotShown)
{
    bool shown = false;
    // The variable is captured by reference, so each change below is seen by the next "OpenMenu".
    dispatcher.setMenuShown([&] { return shown; });
    state.TokenMoving = true;
    msg(mgr(1), QStringLiteral("OpenMenu"), QStringLiteral("1"));
    // Each condition is tried alone: first a moving token with the menu hidden, then a shown menu
    // with the token at rest.
    state.TokenMoving = false;
    shown = true;
    msg(mgr(1), QStringLiteral("OpenMenu"), QStringLiteral("1"));
    EXPECT_TRUE(handlers.calls.isEmpty());
    shown = false;
    msg(mgr(1), QStringLiteral("OpenMenu"), QStringLiteral("1"));
    EXPECT_EQ(handlers.calls.value(0), QStringLiteral("OpenMenu(0,1)"));
}

TEST_F(DispatchTest, TitleMatchingTwoBranchesRunsBoth)
{
    msg(mgr(1), QStringLiteral("Name|1CancelObmenAll"), QStringLiteral("N"));
    EXPECT_EQ(state.player(1).name, QStringLiteral("N"));
    // The second branch takes neither the id nor the value of the message: it is called with 0 and
    // an empty string although the title holds a 1 and the value is "N".
    EXPECT_EQ(handlers.calls.value(0), QStringLiteral("CancelObmenAll(0,)"));
}

TEST_F(DispatchTest, OneControllersMessagesRunOneAfterAnotherOthersInterleave)
{
    // Keeps every handler open for 100 ms, long enough for the later messages to arrive while the
    // first ones still run.
    handlers.waitMs = 100;
    msg(mgr(1), QStringLiteral("Brosok|1"), QStringLiteral("a"));
    msg(mgr(1), QStringLiteral("EndTurn|1"));
    msg(mgr(2), QStringLiteral("Brosok|2"), QStringLiteral("b"));
    EXPECT_FALSE(dispatcher.idle());
    ASSERT_TRUE(waitUntil([&] { return dispatcher.idle(); }, 5000, &clock));
    // Both Brosok calls start at once because they come from different controllers. EndTurn of
    // player 1 has to wait until its own controller's Brosok ends at about 100 ms, and then starts
    // before player 2's call has ended; it finishes last, at about 200 ms.
    EXPECT_EQ(handlers.calls,
              (QStringList{QStringLiteral("Brosok(1,a)"), QStringLiteral("Brosok(2,b)"),
                           QStringLiteral("end Brosok(1,a)"), QStringLiteral("EndTurn(1,)"),
                           QStringLiteral("end Brosok(2,b)"), QStringLiteral("end EndTurn(1,)")}));
}

TEST_F(DispatchTest, AFloodingControllerHasABoundedQueue)
{
    state.StatusGameStart = true; // nobody answers the heartbeat here; keep the seats
    // The delay holds the first message open, so the rest of the flood piles up behind it instead
    // of being handled one by one.
    handlers.waitMs = 10;
    for (int i = 0; i < Dispatcher::kMaxQueued + 100; ++i)
        msg(mgr(1), QStringLiteral("Stavka|1"), QString::number(i));
    // Sent while controller 1's queue is full, to show that the bound is kept per controller.
    msg(mgr(2), QStringLiteral("Stavka|2"), QStringLiteral("other"));
    ASSERT_TRUE(waitUntil([&] { return dispatcher.idle(); }, 20000, &clock));
    // Of the kMaxQueued + 100 messages exactly kMaxQueued are carried out, so the 100 that did not
    // fit are dropped rather than delayed.
    EXPECT_EQ(handlers.calls.filter(QStringLiteral("end Stavka(1,")).size(),
              Dispatcher::kMaxQueued);
    EXPECT_TRUE(handlers.calls.contains(QStringLiteral("end Stavka(2,other)")));
    handlers.calls.clear();
    // Once the queue has drained the same controller is served again; hitting the bound does not
    // shut it out.
    msg(mgr(1), QStringLiteral("Stavka|1"), QStringLiteral("later"));
    ASSERT_TRUE(waitUntil([&] { return dispatcher.idle(); }, 5000, &clock));
    EXPECT_TRUE(handlers.calls.contains(QStringLiteral("end Stavka(1,later)")));
}

TEST_F(DispatchTest, AFailingHandlerEndsOnlyItsOwnMessage)
{
    handlers.throwOn = QStringLiteral("Brosok");
    LinkLog log;
    msg(mgr(1), QStringLiteral("Brosok|1"), QStringLiteral("Peredv"));
    EXPECT_TRUE(log.lines().join('\n').contains(QLatin1String("handler failure")))
        << "the exception's text is logged: " << log.lines().join('\n').toStdString();
    msg(mgr(1), QStringLiteral("EndTurn|1"));
    // Brosok has a start but no "end " entry, because the exception left it halfway. EndTurn from
    // the same controller then runs in full, so the failure did not block that controller's queue.
    EXPECT_EQ(handlers.calls,
              (QStringList{QStringLiteral("Brosok(1,Peredv)"), QStringLiteral("EndTurn(1,)"),
                           QStringLiteral("end EndTurn(1,)")}));
    EXPECT_TRUE(dispatcher.idle());
}

TEST_F(DispatchTest, UnknownTitlesAreIgnoredAndTheConnectChannelTakesOnlyTuktuk)
{
    // Set to false so that an answer wrongly accepted would show as a change to true.
    state.player(1).InNetwork = false;
    msg(mgr(1), QStringLiteral("Hello"), QStringLiteral("1"));
    msg(mgr(1), QStringLiteral("Tuktuk"), mgr(1)); // on the game channel it is no answer
    EXPECT_FALSE(state.player(1).InNetwork);
    Resource other;
    other.hint = QStringLiteral("Tuk");
    // The value and the sender are those of a real answer and only the title differs, so the title
    // alone must be what gets it refused.
    other.text = mgr(1);
    dispatcher.receive(Channel::Connect, mgr2(1), other);
    EXPECT_FALSE(state.player(1).InNetwork);
    // The proper answer on the connect channel does set the flag, which shows that the refusals
    // above were not due to the setup.
    tuktuk(1);
    EXPECT_TRUE(state.player(1).InNetwork);
    EXPECT_TRUE(handlers.calls.isEmpty());
    EXPECT_TRUE(link.sent.isEmpty());
}

// An onlooker holds no seat whatever identifier it paired with: every title of the table
// is refused from it but the one that asks for the watch push, which no player may send.
TEST_F(DispatchTest, AnOnlookerSendsNoGameTitleAndOnlyItAsksForTheWatchPush)
{
    // Player 1 is also the current player, so titles reserved for the current player's controller
    // cannot be refused merely for the wrong turn.
    state.CurrentPlayer.id = 1;
    // The worst case: an onlooker that knows player 1's identifier.
    tethering.watchers << mgr(1);
    // Walks the dispatcher's own table, so a branch added later is covered without touching this
    // test.
    for (const auto &b : Dispatcher::branches()) {
        const QString word = QString::fromLatin1(b.word);
        if (word == QStringLiteral("Smotret"))
            continue;
        const QString title =
            b.match == Dispatcher::Match::Prefix ? word + QStringLiteral("|1") : word;
        handlers.calls.clear();
        link.clear();
        // The sender's own identifier is the value that "RequestId" demands, so a claim is not
        // refused for its value. "Name" gets a text of its own, and the check after the loop shows
        // that it was not taken over.
        msg(mgr(1), title, word == QStringLiteral("Name") ? QStringLiteral("x") : mgr(1));
        EXPECT_TRUE(handlers.calls.isEmpty())
            << b.word << ": " << handlers.calls.join(' ').toStdString();
        EXPECT_TRUE(link.sent.isEmpty()) << b.word << ": " << link.lines().join(' ').toStdString();
    }
    EXPECT_EQ(state.player(1).name, QStringLiteral("Игрок 1"));

    // A player's controller does not get it.
    link.clear();
    msg(mgr(2), QStringLiteral("Smotret"));
    EXPECT_TRUE(link.sent.isEmpty());
    msg(mgr(1), QStringLiteral("Smotret"));
    ASSERT_EQ(link.sent.size(), 1);
    // The value is "0" here, where the test has not started a game; with StatusGameStart set, the
    // push in the last test opens with "1".
    EXPECT_EQ(link.sent[0], (SentMessage{"Smotret", "0", {}, false, mgr(1)}));
}

// An onlooker's titles behind a waiting watch push are not kept for whoever holds its
// identifier next: the player's own controller taking it over does not run them.
TEST_F(DispatchTest, AnOnlookersTitlesAreNotQueuedForTheControllerThatTakesItsIdentifierOver)
{
    tethering.watchers << mgr(1);
    msg(mgr(1), QStringLiteral("Smotret"));
    // The first request is answered at once, so this second one stays pending and keeps the
    // controller busy while the next two titles arrive.
    msg(mgr(1), QStringLiteral("Smotret")); // waits a second for its turn
    msg(mgr(1), QStringLiteral("Bankrot|1"));
    msg(mgr(1), QStringLiteral("EndTurn|1"));
    EXPECT_FALSE(dispatcher.idle());
    // From here on the identifier is simply that of player 1's controller, for whom both
    // "Bankrot|1" and "EndTurn|1" would be valid. Had they been queued, they would now run.
    tethering.watchers.clear();
    ASSERT_TRUE(waitUntil([&] { return dispatcher.idle(); }, 5000, &clock));
    EXPECT_TRUE(handlers.calls.isEmpty()) << handlers.calls.join(' ').toStdString();
}

TEST_F(DispatchTest, TheWatchPushTellsTheWholeGameToTheOnlookerAlone)
{
    const QString eye = QStringLiteral("{eye}");
    tethering.addPeer(Channel::Game, eye);
    tethering.watchers << eye;
    state.StatusGameStart = true;
    for (int k = 1; k <= 3; ++k) {
        state.player(k).inGame = true;
        state.player(k).imageId = k + 3;
        // The push tells the amount less 1500: player 1 holds 1600 and is reported as 100, player
        // 3 holds 1800 and is reported as 300.
        state.player(k).Money = 1500 + 100 * k;
    }
    state.player(2).name = QStringLiteral("Борис");
    // A player who is out is still reported, with False after the name and with figure and money
    // as for the others.
    state.player(3).inGame = false;
    state.player(1).Prison = true;
    state.player(2).inTurn = true;
    state.pos(1).SobstvennikId = 1;
    state.pos(3).SobstvennikId = 1;
    state.pos(5).SobstvennikId = 2;
    // An auction of field 6 and an open trade between players 1 and 2.
    state.LotAuktion = 6;
    state.player(1).inAuktion = state.player(2).inAuktion = true;
    // The two ids differ, so mixing them up would show in "ObmenTo|1=2".
    state.PlayerObmen1 = 2;
    state.PlayerObmen2 = 1;
    state.player(1).inObmen = state.player(2).inObmen = true;
    state.pos(6).name = QStringLiteral("Улица Лесная");
    // The bids are sent in the order of this list, each as name and amount, and a bid of 0 is sent
    // as well.
    lobby.setAuctionBids([] {
        return QList<AuctionBid>{{2, QStringLiteral("Борис"), 4, 120}, {1, "Игрок 1", 3, 0}};
    });
    // Collects what went to the onlooker as title=value in sending order, so the comparisons below
    // check the order too.
    const auto toEye = [&] {
        QStringList out;
        for (const auto &m : link.sent)
            if (m.to == eye)
                out << m.title + QLatin1Char('=') + m.value;
        return out;
    };
    link.clear();
    msg(eye, QStringLiteral("Smotret"));
    // The order is the state of the game, then one block for each player, then whose turn it is,
    // the auction and the trade. "InPrison" carries no id and stands within the block of player 1.
    // The lots are encoded with the same EncodeNedv from the same fields, so this list pins their
    // place and owner but not their format.
    QStringList expected{"Smotret=1",
                         "AddObmenPlayer|1=Игрок 1|True",
                         "PlayerFigure|1=4",
                         "Money|1=100",
                         "InPrison=1",
                         "AddLot|1=" + EncodeNedv(state.pos(1)),
                         "AddLot|1=" + EncodeNedv(state.pos(3)),
                         "AddObmenPlayer|2=Борис|True",
                         "PlayerFigure|2=5",
                         "Money|2=200",
                         "AddLot|2=" + EncodeNedv(state.pos(5)),
                         "AddObmenPlayer|3=Игрок 3|False",
                         "PlayerFigure|3=6",
                         "Money|3=300",
                         "Active=2",
                         "StartAuktion|false=Улица Лесная",
                         "ChatStavka=Борис|120",
                         "ChatStavka=Игрок 1|0",
                         "ObmenTo|1=2",
                         "ObmenOk|1=1"};
    EXPECT_EQ(toEye(), expected);
    // Nothing of it went to the players.
    for (const auto &m : link.sent)
        EXPECT_TRUE(m.to == eye || m.title == QStringLiteral("tuk")) << m.title.toStdString();

    // A second request within the second waits for it; nothing is lost.
    link.clear();
    msg(eye, QStringLiteral("Smotret"));
    EXPECT_TRUE(toEye().isEmpty());
    // Advancing the clock by exactly the interval releases the waiting request, and the complete
    // list is sent again rather than only what changed.
    clock.advance(Lobby::kWatchIntervalMs);
    EXPECT_EQ(toEye(), expected);
}

} // namespace
