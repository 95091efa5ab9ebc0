// The golden cases of tests/golden that the table and the phone page must compute alike
// (tests/phone/logic/golden.test.mjs reads the same files): numbers, the dealings'
// arithmetic, what may be built, sold or mortgaged, and the encoded position text.
#include "dealingrules.h"
#include "decimal.h"
#include "positiontext.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace estatica;

namespace {

// A file that cannot be read or parsed is reported as a failure and yields an empty object. The
// failure does not end the test by itself, because a function that returns a value cannot use the
// ASSERT macros; the callers' checks for an empty array do that.
QJsonObject golden(const char *name)
{
    QFile file(QStringLiteral(ESTATICA_GOLDEN_DIR "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
        return {};
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return doc.object();
}

// JSON numbers are doubles, which hold every 32-bit integer exactly. The value must lie within the
// qint32 range, since the cast is undefined beyond it, and a missing key reads as 0.
qint32 int32(const QJsonValue &v)
{
    return static_cast<qint32>(v.toDouble());
}

} // namespace

TEST(Golden, DecimalNumbers)
{
    const QJsonArray cases = golden("arithmetic.json").value(QLatin1String("decimal")).toArray();
    ASSERT_FALSE(cases.isEmpty());
    for (const QJsonValue &c : cases) {
        // Each case is a pair of the text and its number, where null means that parseDecimal must
        // refuse the text. Null and 0 therefore have to stay distinct.
        const QString text = c[0].toString();
        const std::optional<qint32> expected =
            c[1].isNull() ? std::nullopt : std::optional<qint32>(int32(c[1]));
        EXPECT_EQ(parseDecimal(text), expected) << '"' << text.toStdString() << '"';
    }
}

TEST(Golden, RedemptionBuildingsAndTheBank)
{
    const QJsonObject doc = golden("arithmetic.json");
    const QJsonArray redemption = doc.value(QLatin1String("redemption")).toArray();
    ASSERT_FALSE(redemption.isEmpty());
    for (const QJsonValue &c : redemption)
        EXPECT_EQ(redemptionPrice(int32(c[0])), int32(c[1])) << int32(c[0]);
    const QJsonArray building = doc.value(QLatin1String("building")).toArray();
    ASSERT_FALSE(building.isEmpty());
    for (const QJsonValue &v : building) {
        const QJsonObject c = v.toObject();
        // The level and both costs go to price and refund alike, so one row fixes what a building
        // step costs and what selling it returns.
        const int level = c.value(QLatin1String("level")).toInt();
        const qint32 home = int32(c.value(QLatin1String("costHome")));
        const qint32 hotel = int32(c.value(QLatin1String("costHotel")));
        // The whole row is attached to any failure within this pass, as the rows carry no label of
        // their own.
        SCOPED_TRACE(QJsonDocument(c).toJson(QJsonDocument::Compact).toStdString());
        EXPECT_EQ(buildingPrice(level, home, hotel), int32(c.value(QLatin1String("price"))));
        EXPECT_EQ(buildingRefund(level, home, hotel), int32(c.value(QLatin1String("refund"))));
    }
    for (const QJsonValue &c : doc.value(QLatin1String("bankPrice")).toArray())
        EXPECT_EQ(bankPrice(int32(c[0])), int32(c[1])) << int32(c[0]);
}

TEST(Golden, WhatMayBeBuiltSoldOrMortgaged)
{
    const QJsonArray cases = golden("arithmetic.json").value(QLatin1String("holdings")).toArray();
    ASSERT_FALSE(cases.isEmpty());
    for (const QJsonValue &v : cases) {
        const QJsonObject c = v.toObject();
        // The holdings are rebuilt for each case, since the answer for one position depends on the
        // others of its group.
        QList<Holding> own;
        for (const QJsonValue &h : c.value(QLatin1String("own")).toArray()) {
            const QJsonObject o = h.toObject();
            // The values are matched to the members of Holding by order, so a change of order
            // there must be repeated here. The kind shrinks to street or not, which makes stations
            // and utilities look the same to the rules.
            own.append({o.value(QLatin1String("pos")).toInt(),
                        o.value(QLatin1String("kind")).toString() == kStreet,
                        o.value(QLatin1String("group")).toInt(),
                        o.value(QLatin1String("groupSize")).toInt(),
                        o.value(QLatin1String("level")).toInt(),
                        o.value(QLatin1String("mortgaged")).toBool(),
                        int32(o.value(QLatin1String("costHome"))),
                        int32(o.value(QLatin1String("costHotel")))});
        }
        const int pos = c.value(QLatin1String("pos")).toInt();
        // toInteger keeps amounts above 2147483647, which int32() could not represent.
        const qint64 money = c.value(QLatin1String("money")).toInteger();
        SCOPED_TRACE(c.value(QLatin1String("what")).toString().toStdString());
        // Building is the one answer that also depends on money; selling and mortgaging look at
        // the holdings and the position alone.
        EXPECT_EQ(mayBuild(own, pos, money), c.value(QLatin1String("build")).toBool());
        EXPECT_EQ(maySellBuilding(own, pos), c.value(QLatin1String("sellBuilding")).toBool());
        EXPECT_EQ(mayMortgage(own, pos), c.value(QLatin1String("mortgage")).toBool());
    }
}

TEST(Golden, TheEncoderWritesEachPositionText)
{
    const QJsonArray cases = golden("positions.json").value(QLatin1String("positions")).toArray();
    ASSERT_FALSE(cases.isEmpty());
    for (const QJsonValue &v : cases) {
        const QJsonObject f = v[QLatin1String("fields")].toObject();
        // Both helpers return a default for a missing key, 0 or false, so a misspelt field would
        // not show here; the count below guards against that.
        const auto num = [&f](const char *key) { return int32(f.value(QLatin1String(key))); };
        const auto flag = [&f](const char *key) { return f.value(QLatin1String(key)).toBool(); };
        TNedv n;
        n.name = f.value(QLatin1String("name")).toString();
        n.typeNedv = f.value(QLatin1String("typeNedv")).toString();
        n.Cost = num("Cost");
        n.CostHome = num("CostHome");
        n.CostHotel = num("CostHotel");
        n.Pole = num("Pole");
        n.Nalog = num("Nalog");
        n.TekLevel = num("TekLevel");
        n.LevelEmpty = num("LevelEmpty");
        n.Level1 = num("Level1");
        n.Level2 = num("Level2");
        n.Level3 = num("Level3");
        n.Level4 = num("Level4");
        n.LevelHotel = num("LevelHotel");
        n.AllZOne = flag("AllZOne");
        n.Zalog = num("Zalog");
        n.InZalog = flag("InZalog");
        n.SobstvennikId = num("SobstvennikId");
        n.Kvartal = num("Kvartal");
        n.StreetCount = num("StreetCount");
        // The 20 matches the assignments above. A new field of the record needs an assignment, a
        // higher count and an entry in each case of the golden file.
        EXPECT_EQ(f.size(), 20) << "every field of the record";
        // The text is compared as a whole, so order, separators and number format all have to
        // match the shared file.
        EXPECT_EQ(EncodeNedv(n), v[QLatin1String("text")].toString()) << n.Pole;
    }
}
