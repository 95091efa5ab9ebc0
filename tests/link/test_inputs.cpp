// Values checked where they enter: names, the size of any value, and one seat
// per controller, fed to the dispatcher as the server would.
#include "inputs.h"
#include "linkfixture.h"

using namespace estatica;
using namespace estatica::test;

namespace {

using InputsTest = LinkFixture;

// The cases go straight to inputs::playerName, with no player or link involved, so they show the
// cleaning rules on their own; the fixture tests below send names through the dispatcher.
TEST(PlayerName, ControlCharactersGoAndTheLengthIsCapped)
{
    // One code point outside the basic plane takes two UTF-16 units, so this tells a cap on
    // characters from a cap on units: 23 letters plus the smile are 25 units and stay whole, while
    // after 24 letters the smile is dropped entirely, never cut in half.
    const QString smile = QString::fromUcs4(U"\U0001F600");
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("Аня"), QStringLiteral("Аня")},
        {QStringLiteral("  Боря  "), QStringLiteral("Боря")},
        {QStringLiteral("Вера Павловна"), QStringLiteral("Вера Павловна")},
        {QString(30, QLatin1Char('a')), QString(24, QLatin1Char('a'))},
        {QStringView(u"A\u0000B\nC\tD\rE\u001bF\u007f", 12).toString(), QStringLiteral("ABCDEF")},
        {QString::fromUtf16(u"\u202Eevil\u2066x\u2069\u2028"), QStringLiteral("evilx")},
        {QString(23, QLatin1Char('a')) + smile, QString(23, QLatin1Char('a')) + smile},
        {QString(24, QLatin1Char('a')) + smile, QString(24, QLatin1Char('a'))},
        {QString(QChar(0xD800)) + QStringLiteral("x"), QStringLiteral("x")},
        {QStringLiteral("\n\t "), QString()},
    };
    // The raw text goes to the failure message because several cases differ only in invisible
    // characters.
    for (const auto &[raw, kept] : cases)
        EXPECT_EQ(inputs::playerName(raw), kept) << raw.toStdString();
}

TEST_F(InputsTest, NamesAreKeptCleanAndBoundedAndAnEmptyOneChangesNothing)
{
    join(1);
    msg(mgr(1), QStringLiteral("Name|1"), QStringLiteral("Аня\r\nStartGame"));
    EXPECT_EQ(state.player(1).name, QStringLiteral("АняStartGame"));
    // A hundred two-byte letters end as 24, so the cap counts characters and not encoded bytes.
    msg(mgr(1), QStringLiteral("Name|1"), QString(100, QChar(0x0416)));
    EXPECT_EQ(state.player(1).name, QString(24, QChar(0x0416)));
    // Once the control character and the space are removed nothing is left, and an empty result
    // must not overwrite the name set before.
    msg(mgr(1), QStringLiteral("Name|1"), QStringLiteral("\u0007 "));
    EXPECT_EQ(state.player(1).name, QString(24, QChar(0x0416)));
}

TEST_F(InputsTest, AValueOverTheSizeAnyTitleNeedsIsIgnored)
{
    join(1);
    // One character over the limit drops the whole message, so the default name remains; exactly
    // at the limit the value is taken and only then cut to the length of a name.
    msg(mgr(1), QStringLiteral("Name|1"), QString(inputs::kMaxValueChars + 1, QLatin1Char('b')));
    EXPECT_EQ(state.player(1).name, QStringLiteral("Игрок 1"));
    msg(mgr(1), QStringLiteral("Name|1"), QString(inputs::kMaxValueChars, QLatin1Char('b')));
    EXPECT_EQ(state.player(1).name, QString(inputs::kMaxNameChars, QLatin1Char('b')));

    Resource offer;
    offer.hint = QStringLiteral("ObmenPred|1");
    offer.isStream = true;
    // Stream values have a limit of their own, counted in bytes. The first offer is one byte too
    // long; chop(1) brings the same offer to exactly the limit, and that text is the one looked
    // for among the handler calls.
    offer.bytes = QByteArray(inputs::kMaxStreamBytes + 1, 'o');
    dispatcher.receive(Channel::Game, mgr(1), offer);
    offer.bytes.chop(1);
    dispatcher.receive(Channel::Game, mgr(1), offer);
    EXPECT_EQ(handlers.calls.count(QStringLiteral("ObmenPred(1,") +
                                   QString::fromLatin1(offer.bytes) + QLatin1Char(')')),
              1)
        << handlers.calls.size();
}

TEST_F(InputsTest, OneSeatPerController)
{
    join(1);
    join(2);
    link.clear();
    // A second registration from a controller that holds a seat is ignored.
    msg(mgr(1), QStringLiteral("AddPlayer"), mgr(1));
    EXPECT_EQ(state.PlayersCount, 2);
    EXPECT_TRUE(link.lines().isEmpty());

    join(3);
    // Setting the flag by hand skips the countdown. It has to come before the departure, because
    // outside a game a departure removes the record instead of marking it absent.
    state.StatusGameStart = true;
    lobby.departure(mgr(3));
    ASSERT_EQ(state.player(3).Error, Lobby::kGone);
    // While a game runs, a controller with a live seat is not offered the absent players
    // and cannot claim one.
    link.clear();
    msg(mgr(1), QStringLiteral("AddPlayer"), mgr(1));
    EXPECT_TRUE(link.lines().isEmpty());
    msg(mgr(1), QStringLiteral("RequestId|3"), mgr(1));
    EXPECT_EQ(state.player(3).IdManager, mgr(3));
    EXPECT_EQ(state.player(1).IdManager, mgr(1));
    // The absent player's own controller, paired again, may look for its player and claim it.
    tethering.addPeer(Channel::Game, mgr(3));
    msg(mgr(3), QStringLiteral("AddPlayer"), mgr(3));
    EXPECT_EQ(link.lines(), (QStringList{QStringLiteral("GameInProgress=3"),
                                         QStringLiteral("PlayerInGame=3|Игрок 3")}));
    // The seat's own controller gets it back with no clock advance, unlike the newcomer further
    // down.
    msg(mgr(3), QStringLiteral("RequestId|3"), mgr(3));
    EXPECT_EQ(state.player(3).Error, 0);
    // A newcomer claims one absent player, and then no other.
    lobby.departure(mgr(2));
    lobby.departure(mgr(3));
    // A controller new to the table claims a seat only after the grace time has been let pass.
    clock.advance(Lobby::kSeatGraceMs);
    tethering.addPeer(Channel::Game, mgr(9));
    msg(mgr(9), QStringLiteral("RequestId|2"), mgr(9));
    EXPECT_EQ(state.player(2).IdManager, mgr(9));
    // By now mgr(9) holds seat 2, so the rule of one seat applies to it as well, although player 3
    // is absent and past the grace.
    msg(mgr(9), QStringLiteral("RequestId|3"), mgr(9));
    EXPECT_EQ(state.player(3).IdManager, mgr(3));
}

TEST_F(InputsTest, TheAbsentPlayersAreOfferedToOneControllerOnceASecond)
{
    join(1);
    join(2);
    state.StatusGameStart = true;
    // A name of the full 24 characters makes the offer as long as it can get: "PlayerInGame=2|" is
    // 15 characters, 39 with the name, within the 64 checked at the end.
    state.player(2).name = QString(24, QLatin1Char('n'));
    lobby.departure(mgr(2));
    tethering.addPeer(Channel::Game, mgr(9));
    link.clear();
    const auto offers = [&] { return sentTitled(QStringLiteral("PlayerInGame")).size(); };
    // The clock stands still during the fifty requests, so they all fall within one offer interval
    // and a single offer goes out.
    for (int i = 0; i < 50; ++i)
        msg(mgr(9), QStringLiteral("AddPlayer"), mgr(9));
    EXPECT_EQ(offers(), 1);
    clock.advance(Lobby::kOfferIntervalMs);
    msg(mgr(9), QStringLiteral("AddPlayer"), mgr(9));
    EXPECT_EQ(offers(), 2);
    // Everything sent is bounded by the names' cap.
    for (const auto &line : link.lines())
        EXPECT_LE(line.size(), 64);
}

} // namespace
