// The trade's stream formats: offers in every encoding a controller may use,
// the refusal of malformed money, the offer list sent back.
#include "offerstream.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

namespace estatica {
namespace {

const QString kOffer = QString::fromUtf8("Аня|100\r\nУлица Луговая|8\nКарточка|-1\rЮжный вокзал|5");

QByteArray utf16(const QString &text, QStringConverter::Encoding e, const QByteArray &bom)
{
    QStringEncoder enc(e);
    return bom + QByteArray(enc(text));
}

TEST(OfferStream, EveryEncodingGivesTheSameOffer)
{
    QStringEncoder cp1251("windows-1251");
    ASSERT_TRUE(cp1251.isValid());
    const QList<std::pair<const char *, QByteArray>> cases{
        {"utf-8 with mark", "\xEF\xBB\xBF" + kOffer.toUtf8()},
        {"utf-16le", utf16(kOffer, QStringConverter::Utf16LE, "\xFF\xFE")},
        {"utf-16be", utf16(kOffer, QStringConverter::Utf16BE, "\xFE\xFF")},
        {"windows-1251", QByteArray(cp1251(kOffer))},
    };
    for (const auto &[what, bytes] : cases) {
        SCOPED_TRACE(what);
        const auto offer = parseOffer(bytes);
        ASSERT_TRUE(offer);
        EXPECT_EQ(offer->money, 100);
        ASSERT_EQ(offer->items.size(), 3);
        EXPECT_EQ(offer->items[0].name, QString::fromUtf8("Улица Луговая"));
        EXPECT_EQ(offer->items[0].position, 8);
        EXPECT_EQ(offer->items[1].position, -1);
        EXPECT_EQ(offer->items[2].name, QString::fromUtf8("Южный вокзал"));
        EXPECT_EQ(offer->items[2].position, 5);
    }
}

TEST(OfferStream, MoneyMustBeADecimalOfZeroOrMore)
{
    for (const char *bad :
         {"Аня|-5", "Аня|abc", "Аня|", "Аня 100", "", "Аня|1.5", "Аня| 5", "Аня|99999999999"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseOffer(QByteArray("\xEF\xBB\xBF") + bad));
    }
    const auto zero = parseOffer("\xEF\xBB\xBF|0\r\n");
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->money, 0);
    EXPECT_TRUE(zero->items.isEmpty());
    // The text before the first bar is anything, and the money ends the line.
    const auto bars = parseOffer("x|y|3");
    EXPECT_FALSE(bars);
}

TEST(OfferStream, ItemsOutOfRangeAreLeftOutOnTheirOwn)
{
    const auto offer =
        parseOffer("\xEF\xBB\xBFm|10\r\nA|40\r\nB|-2\r\nC\r\nD|x\r\nE|39\r\nF|0\r\n\r\n");
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->rejectedItems, 4);
    ASSERT_EQ(offer->items.size(), 2);
    EXPECT_EQ(offer->items[0].name, "E");
    EXPECT_EQ(offer->items[1].position, 0);
}

TEST(OfferStream, TheOfferListIsAsciiLinesEndedByCrLf)
{
    EXPECT_EQ(encodeOfferList(1, {8, -1, 5}), QByteArray("Obmen1\r\n8\r\n-1\r\n5\r\n"));
    EXPECT_EQ(encodeOfferList(2, {}), QByteArray("Obmen2\r\n"));
}

} // namespace
} // namespace estatica
