// The board mirror: the position text read back, and who holds what as the
// table's messages to every controller tell it.
#include "boardmirror.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace estatica;

namespace {

// The position text of a street at `pos` held by `owner`, as the table encodes it.
QString positionText(int pos, int owner, int level = 0, bool mortgaged = false)
{
    // One value per line, each closed by CR LF: name, kind, price, house cost, hotel cost,
    // position, a 0, level, six rents, a -1, the mortgage sum, the mortgage flag (-1 for
    // mortgaged, 0 for not), owner, group and group size. So positionText(6, 3, 2) has 6 on its
    // sixth line, 2 on its eighth and 3 on the third from the end.
    return QStringLiteral("Улица Кутузова\r\nstreet\r\n100\r\n50\r\n50\r\n%1\r\n0\r\n%2\r\n"
                          "8\r\n40\r\n120\r\n320\r\n440\r\n560\r\n-1\r\n50\r\n%3\r\n%4\r\n"
                          "2\r\n3\r\n")
        .arg(pos)
        .arg(level)
        .arg(mortgaged ? QStringLiteral("-1") : QStringLiteral("0"))
        .arg(owner);
}

// One good text is checked field by field, then damaged in one way at a time, so that each refusal
// has a single cause.
TEST(BoardMirror, PositionTextReadsBack)
{
    const QString text = positionText(6, 3, 2);
    const auto lot = parseLot(text);
    // Stops the test here, since the checks below dereference the result.
    ASSERT_TRUE(lot);
    EXPECT_EQ(lot->name, QStringLiteral("Улица Кутузова"));
    EXPECT_EQ(lot->pos, 6);
    EXPECT_EQ(lot->cost, 100);
    EXPECT_EQ(lot->level, 2);
    EXPECT_EQ(lot->zalog, 50);
    EXPECT_FALSE(lot->mortgaged);
    EXPECT_TRUE(parseLot(positionText(6, 3, 0, true))->mortgaged);
    EXPECT_EQ(lot->owner, 3);
    EXPECT_EQ(lot->group, 2);
    EXPECT_EQ(lot->groupSize, 3);
    EXPECT_TRUE(lot->isStreet());
    EXPECT_FALSE(parseLot(QStringLiteral("a\r\nb\r\n"))) << "too few lines";
    EXPECT_FALSE(parseLot(positionText(40, 3))) << "a position off the board";
    QString badNumber = text;
    // The line breaks in the pattern tie it to a whole line, and only the price is 100, so every
    // other field stays readable.
    badNumber.replace(QStringLiteral("\r\n100\r\n"), QStringLiteral("\r\n1x0\r\n"));
    EXPECT_FALSE(parseLot(badNumber)) << "a number that does not read";
    QString plus = text;
    // QString::toInt would take "+100" as 100, so the parser has to be stricter than Qt's own
    // conversion.
    plus.replace(QStringLiteral("\r\n100\r\n"), QStringLiteral("\r\n+100\r\n"));
    EXPECT_FALSE(parseLot(plus)) << "numbers are plain decimal, as the table writes them";
}

// The position texts the table's encoder writes (tests/golden/positions.json, checked
// against EncodeNedv in tests/unit/test_golden.cpp) read back field by field.
TEST(BoardMirror, TheEncodersPositionTextsReadBack)
{
    QFile file(QStringLiteral(ESTATICA_GOLDEN_DIR "/positions.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray cases = QJsonDocument::fromJson(file.readAll())
                                 .object()
                                 .value(QLatin1String("positions"))
                                 .toArray();
    // Unreadable JSON would also give an empty array here, and the loop would then pass without
    // checking anything.
    ASSERT_FALSE(cases.isEmpty());
    for (const QJsonValue &v : cases) {
        const QJsonObject f = v[QLatin1String("fields")].toObject();
        // A key that is missing reads as 0, so a field renamed in the JSON shows up as a mismatch
        // wherever the lot holds another value.
        const auto num = [&f](const char *key) { return f.value(QLatin1String(key)).toInt(); };
        const auto lot = parseLot(v[QLatin1String("text")].toString());
        ASSERT_TRUE(lot) << num("Pole");
        EXPECT_EQ(lot->name, f.value(QLatin1String("name")).toString());
        EXPECT_EQ(lot->kind, f.value(QLatin1String("typeNedv")).toString());
        EXPECT_EQ(lot->cost, num("Cost"));
        EXPECT_EQ(lot->costHome, num("CostHome"));
        EXPECT_EQ(lot->costHotel, num("CostHotel"));
        EXPECT_EQ(lot->pos, num("Pole"));
        EXPECT_EQ(lot->level, num("TekLevel"));
        EXPECT_EQ(lot->zalog, num("Zalog"));
        EXPECT_EQ(lot->mortgaged, f.value(QLatin1String("InZalog")).toBool());
        EXPECT_EQ(lot->owner, num("SobstvennikId"));
        EXPECT_EQ(lot->group, num("Kvartal"));
        EXPECT_EQ(lot->groupSize, num("StreetCount"));
    }
}

// The first argument of hear is the listener's own player number, here 1; the number after the bar
// in the title is the player the message concerns.
TEST(BoardMirror, APurchaseCountsOnlyOnceItsPriceIsPaid)
{
    BoardMirror mirror;
    mirror.hear(1, "NedvijBuy|2", positionText(6, 0));
    mirror.hear(1, "Money|2", "-90"); // not the price: a rent, say
    EXPECT_TRUE(mirror.board().isEmpty());

    // This is the exact price, yet it buys nothing: the payment of 90 has already closed the
    // offer.
    mirror.hear(1, "Money|2", "-100");
    EXPECT_TRUE(mirror.board().isEmpty()) << "the offer ended with the buyer's next payment";

    mirror.hear(1, "NedvijBuy|2", positionText(6, 0));
    mirror.hear(1, "Money|3", "-100"); // somebody else's payment leaves the offer open
    mirror.hear(1, "Money|2", "-100");
    ASSERT_TRUE(mirror.board().contains(6));
    // The text said owner 0, so the new owner comes from the buyer named in the offer's title.
    EXPECT_EQ(mirror.board()[6].owner, 2);
    EXPECT_TRUE(mirror.mine().isEmpty());

    mirror.hear(1, "NedvijBuy|1", positionText(8, 0));
    mirror.hear(1, "Money|1", "-100");
    EXPECT_TRUE(mirror.mine().contains(8)) << "its own purchase";
}

TEST(BoardMirror, LotsTradesAndAuctionsMoveHoldings)
{
    BoardMirror mirror;
    mirror.hear(1, "AddLot|1", positionText(6, 1));
    mirror.hear(1, "AddLot|2", positionText(8, 2));
    EXPECT_EQ(mirror.mine().keys(), QList<int>{6});
    // The parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(mirror.board().keys(), (QList<int>{6, 8}));

    // The text still names player 1 as owner; the receiver in the title has to win.
    mirror.hear(1, "NedvijObmen|2", positionText(6, 1)); // given to player 2 in a trade
    EXPECT_TRUE(mirror.mine().isEmpty());
    EXPECT_EQ(mirror.board()[6].owner, 2);

    // The value here is a bare position number, not a position text.
    mirror.hear(1, "DeleteLotAuk|2", "8"); // auctioned off: the winner's lot follows
    EXPECT_FALSE(mirror.board().contains(8));
    mirror.hear(1, "AddLot|1", "not a position");
    EXPECT_TRUE(mirror.mine().isEmpty());
}

TEST(BoardMirror, TheViewTakesItsOwnHoldingsAsItKeepsThem)
{
    BoardMirror mirror;
    mirror.hear(1, "AddLot|1", positionText(6, 1));
    mirror.hear(1, "AddLot|2", positionText(8, 2));
    // Written through mine() alone: the message heard for this lot had level 0, so the 3 expected
    // below shows that the view prefers the player's own copy.
    mirror.mine()[6].level = 3; // a building it has ordered
    const QMap<int, Lot> view = mirror.view(1);
    EXPECT_EQ(view[6].level, 3);
    EXPECT_EQ(view[8].owner, 2);

    // Player 1's lot has to leave the shared board as well as mine(), which is why only position 8
    // remains.
    mirror.forgetMine(1);
    EXPECT_TRUE(mirror.mine().isEmpty());
    EXPECT_EQ(mirror.board().keys(), QList<int>{8}) << "the others' holdings stay";
    mirror.forgetBoard();
    EXPECT_TRUE(mirror.board().isEmpty());
}

// hear returns the number of a player who has just left the game, and 0 when nobody has.
TEST(BoardMirror, PlayersInAndOutOfTheGame)
{
    BoardMirror mirror;
    EXPECT_EQ(mirror.hear(1, "AddObmenPlayer|2", "Маша|True"), 0);
    // "-1" counts as true just as "True" does, and the name itself contains a bar, so splitting at
    // the first one would cut it short.
    EXPECT_EQ(mirror.hear(1, "AddObmenPlayer|3", "Петя|Пётр|-1"), 0);
    EXPECT_EQ(mirror.names()[3], QStringLiteral("Петя|Пётр")) << "the flag is after the last bar";
    EXPECT_EQ(mirror.inGame(), (QSet<int>{2, 3}));
    EXPECT_EQ(mirror.hear(1, "AddObmenPlayer|2", "Маша|False"), 2) << "player 2 has left";
    EXPECT_EQ(mirror.inGame(), QSet<int>{3});
}

} // namespace
