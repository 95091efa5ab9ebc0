// The data the table ships with: the board file and the sound set in data/.
#include "boardfile.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

using namespace estatica;

namespace {

QString dataDir()
{
    return QString::fromLocal8Bit(qgetenv("ESTATICA_DATA_DIR"));
}

class ShippedBoard : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dataDir().isEmpty()) << "ESTATICA_DATA_DIR is not set";
        state.reset();
        const auto error = NedvijLoading(state, dataDir());
        ASSERT_FALSE(error) << error->message.toStdString();
    }
    GameState state;
};

struct Printed {
    int pos;
    const char16_t *name;
    int cost;
};

// The names and prices printed on the board's fields.
const Printed kPrinted[] = {
    {1, u"Улица Затонская", 60},
    {3, u"Улица Тургенева", 60},
    {5, u"Южный вокзал", 200},
    {6, u"Улица Кутузова", 100},
    {8, u"Улица Луговая", 100},
    {9, u"Улица Щорса", 120},
    {11, u"Улица Павлова", 140},
    {12, u"Электрическая компания", 150},
    {13, u"Улица 60 лет Октября", 140},
    {14, u"Улица Семафорная", 160},
    {15, u"Западный вокзал", 200},
    {16, u"Улица Вавилова", 180},
    {18, u"Улица Побежимова", 180},
    {19, u"Проспект Красноярский Рабочий", 200},
    {21, u"Улица Лучистая", 220},
    {23, u"Шоссе Северное", 220},
    {24, u"Улица Караульная", 240},
    {25, u"Северный вокзал", 200},
    {26, u"Улица Мужества", 260},
    {27, u"Улица Березина", 260},
    {28, u"Котельная", 150},
    {29, u"Улица Республики", 280},
    {31, u"Улица Ады Лебедевой", 300},
    {32, u"Улица Красной Армии", 300},
    {34, u"Улица Ленина", 320},
    {35, u"Восточный вокзал", 200},
    {37, u"Улица Карла Маркса", 350},
    {39, u"Проспект Мира", 400},
};

} // namespace

TEST_F(ShippedBoard, KindsAndGroupsAtTheirPositions)
{
    const std::map<int, QString> special = {{5, kVokzal},  {15, kVokzal}, {25, kVokzal},
                                            {35, kVokzal}, {12, kJkh},    {28, kJkh}};
    const std::set<int> nonProperty = {0, 2, 4, 7, 10, 17, 20, 22, 30, 33, 36, 38};
    const std::map<int, std::vector<int>> groups = {
        {1, {1, 3}},          {2, {6, 8, 9}},    {3, {11, 13, 14}}, {4, {16, 18, 19}},
        {5, {21, 23, 24}},    {6, {26, 27, 29}}, {7, {31, 32, 34}}, {8, {37, 39}},
        {9, {5, 15, 25, 35}}, {10, {12, 28}}};
    for (int p = 0; p < kBoardSize; ++p) {
        const TNedv &n = state.pos(p);
        SCOPED_TRACE(p);
        EXPECT_EQ(n.Pole, p);
        if (nonProperty.count(p)) {
            EXPECT_FALSE(n.isProperty()) << n.typeNedv.toStdString();
            EXPECT_FALSE(n.typeNedv.isEmpty());
            continue;
        }
        const auto it = special.find(p);
        EXPECT_EQ(n.typeNedv, it == special.end() ? kStreet : it->second);
    }
    for (const auto &[kvartal, members] : groups) {
        std::vector<int> found;
        for (int p = 0; p < kBoardSize; ++p)
            if (state.pos(p).Kvartal == kvartal && state.pos(p).isProperty())
                found.push_back(p);
        EXPECT_EQ(found, members) << "group " << kvartal;
        for (int p : members)
            EXPECT_EQ(state.pos(p).StreetCount, static_cast<int>(members.size())) << p;
    }
    EXPECT_TRUE(checkConsistency(state).isEmpty())
        << checkConsistency(state).join(u'\n').toStdString();
}

TEST_F(ShippedBoard, PricesRentsAndMortgages)
{
    for (const Printed &printed : kPrinted) {
        const TNedv &n = state.pos(printed.pos);
        SCOPED_TRACE(printed.pos);
        EXPECT_EQ(n.name, QString::fromUtf16(printed.name));
        EXPECT_EQ(n.Cost, printed.cost);
        EXPECT_EQ(n.Zalog, n.Cost / 2);
        if (n.typeNedv == kStreet) {
            const int rents[] = {n.LevelEmpty, n.Level1, n.Level2,
                                 n.Level3,     n.Level4, n.LevelHotel};
            EXPECT_GT(rents[0], 0);
            for (int i = 1; i < 6; ++i)
                EXPECT_GT(rents[i], rents[i - 1]) << "level " << i;
            EXPECT_GE(n.Level1, 4 * n.LevelEmpty) << "the first house multiplies the rent";
            EXPECT_EQ(n.CostHome, 50 * (printed.pos / 10 + 1)) << "house price by side";
            EXPECT_GT(n.CostHotel, 0);
        } else if (n.typeNedv == kVokzal) {
            EXPECT_EQ((std::vector<int>{n.Level1, n.Level2, n.Level3, n.Level4}),
                      (std::vector<int>{25, 50, 100, 200}));
        } else {
            EXPECT_EQ(n.typeNedv, kJkh);
            EXPECT_GT(n.Level1, 0);
            EXPECT_GT(n.Level2, n.Level1);
        }
    }
}

TEST_F(ShippedBoard, LoadingAgainReturnsEveryPositionToTheBank)
{
    for (int p = 0; p < kBoardSize; ++p) {
        TNedv &n = state.pos(p);
        if (!n.isProperty())
            continue;
        n.SobstvennikId = 1 + p % 3;
        n.TekLevel = n.typeNedv == kStreet ? 5 : 2;
        n.InZalog = p % 2 == 0;
        n.AllZOne = true;
    }
    GameState fresh;
    fresh.reset();
    ASSERT_FALSE(NedvijLoading(fresh, dataDir()));
    ASSERT_FALSE(NedvijLoading(state, dataDir()));
    for (int p = 0; p < kBoardSize; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(state.pos(p), fresh.pos(p));
        EXPECT_EQ(state.pos(p).SobstvennikId, 0);
        EXPECT_EQ(state.pos(p).TekLevel, -1);
        EXPECT_FALSE(state.pos(p).InZalog);
        EXPECT_FALSE(state.pos(p).AllZOne);
    }
}

TEST(ShippedFiles, BoardFileIsWindows1251WithCrLf)
{
    QFile file(QDir(dataDir()).filePath(kBoardFileName));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(bytes.count("\r\n"), 40);
    EXPECT_EQ(bytes.count('\n'), 40);
}

// Every sound the table plays is shipped; WAVs are 16-bit PCM (the effect
// player rejects 32-bit), MP3s start with a tag or a frame header.
TEST(ShippedFiles, EverySoundIsThere)
{
    const char *sounds[] = {"Start.mp3",    "Brosok.mp3",  "Jump.wav", "Money.mp3",
                            "buy.wav",      "Auktion.mp3", "Card.mp3", "cardgo.wav",
                            "cardlose.wav", "cardwin.wav", "Mess.mp3"};
    for (const char *name : sounds) {
        SCOPED_TRACE(name);
        QFile file(QDir(dataDir()).filePath(QStringLiteral("Music/") + QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        ASSERT_GT(bytes.size(), 1000);
        if (QByteArray(name).endsWith(".wav")) {
            EXPECT_TRUE(bytes.startsWith("RIFF"));
            EXPECT_EQ(bytes.mid(8, 4), QByteArray("WAVE"));
            EXPECT_EQ(bytes.mid(12, 4), QByteArray("fmt "));
            EXPECT_EQ(static_cast<quint8>(bytes[20]), 1) << "PCM";
            EXPECT_EQ(static_cast<quint8>(bytes[34]), 16) << "bits per sample";
        } else {
            const bool frame = static_cast<quint8>(bytes[0]) == 0xFF &&
                               (static_cast<quint8>(bytes[1]) & 0xE0) == 0xE0;
            EXPECT_TRUE(bytes.startsWith("ID3") || frame);
        }
    }
    // The start music is the background loop: about a minute of it.
    const QFileInfo start(QDir(dataDir()).filePath(QStringLiteral("Music/Start.mp3")));
    EXPECT_GT(start.size(), 500 * 1000) << "128 kbit/s for about 60 s";
}
