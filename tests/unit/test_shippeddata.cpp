// The data the table ships with: the board file and the sound set in data/.
#include "boardfile.h"
#include "boardlayout.h"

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

// Loads the shipped board afresh for each test, so a test may change the state without affecting
// the others.
class ShippedBoard : public testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT that fails in SetUp() keeps the test body from running. Without this one, an
        // unset variable would be an empty path, which means the current directory.
        ASSERT_FALSE(dataDir().isEmpty()) << "ESTATICA_DATA_DIR is not set";
        state.reset();
        const auto error = NedvijLoading(state, dataDir());
        ASSERT_FALSE(error) << error->message.toStdString();
    }
    GameState state;
};

} // namespace

// The board as the players know it, which the shipped file (and so the board's layout the
// rules, the dealings and the view read, boardlayout.h) must name position by position:
// S start, s street, T treasury, X tax, R station, C chance, P prison, U utility,
// F free parking, G go to prison.
TEST_F(ShippedBoard, KindsAndGroupsAtTheirPositions)
{
    const char board[] = "SsTsXRsCssPsUssRsTssFsCssRssUsGssTsRCsXs";
    const std::map<char, FieldKind> kinds = {
        {'S', FieldKind::Start},     {'s', FieldKind::Street},  {'T', FieldKind::Treasury},
        {'X', FieldKind::Tax},       {'R', FieldKind::Station}, {'C', FieldKind::Chance},
        {'P', FieldKind::Prison},    {'U', FieldKind::Utility}, {'F', FieldKind::Parking},
        {'G', FieldKind::GoToPrison}};
    const std::map<FieldKind, QString> propertyWords = {
        {FieldKind::Street, kStreet}, {FieldKind::Station, kVokzal}, {FieldKind::Utility, kJkh}};
    // Groups 1 to 8 are the 22 streets, 9 the four stations and 10 the two utilities: 28
    // properties on 40 positions.
    const std::map<int, std::vector<int>> groups = {
        {1, {1, 3}},          {2, {6, 8, 9}},    {3, {11, 13, 14}}, {4, {16, 18, 19}},
        {5, {21, 23, 24}},    {6, {26, 27, 29}}, {7, {31, 32, 34}}, {8, {37, 39}},
        {9, {5, 15, 25, 35}}, {10, {12, 28}}};
    // The array's size includes the closing zero, hence 41 - 1 = 40. It is asserted before the
    // loop, which indexes the string by position.
    ASSERT_EQ(sizeof board - 1, size_t(kBoardSize));
    for (int p = 0; p < kBoardSize; ++p) {
        const TNedv &n = state.pos(p);
        const FieldKind kind = kinds.at(board[p]);
        SCOPED_TRACE(p);
        EXPECT_EQ(n.Pole, p);
        EXPECT_EQ(fieldKind(p), kind);
        EXPECT_EQ(fieldKindOfWord(n.typeNedv), kind) << n.typeNedv.toStdString();
        EXPECT_EQ(n.isProperty(), isPropertyKind(kind));
        if (isPropertyKind(kind)) {
            EXPECT_EQ(n.typeNedv, propertyWords.at(kind));
        }
        // The layout compiled into the program and the data file must agree in every compared
        // field, so a change to one has to be made in the other.
        EXPECT_EQ(shippedField(p), n) << "the layout is the shipped file's";
    }
    for (const auto &[kvartal, members] : groups) {
        // The group is gathered from the board in rising order, so the comparison finds missing
        // members as well as extra ones.
        std::vector<int> found;
        for (int p = 0; p < kBoardSize; ++p)
            if (state.pos(p).Kvartal == kvartal && state.pos(p).isProperty())
                found.push_back(p);
        EXPECT_EQ(found, members) << "group " << kvartal;
        // Each member carries the size of its whole group: positions 6, 8 and 9 all hold 3.
        for (int p : members)
            EXPECT_EQ(state.pos(p).StreetCount, static_cast<int>(members.size())) << p;
    }
    EXPECT_EQ(firstField(FieldKind::Prison), 10);
    EXPECT_EQ(firstField(FieldKind::Parking), 20);
    // A position outside 0 to 39 gives Start instead of failing, so a caller cannot tell it from
    // position 0 by the kind alone.
    EXPECT_EQ(fieldKind(-1), FieldKind::Start) << "off the board";
    EXPECT_EQ(fieldKind(kBoardSize), FieldKind::Start) << "off the board";
    EXPECT_TRUE(checkConsistency(state).isEmpty())
        << checkConsistency(state).join(u'\n').toStdString();
}

// Turns each kind into its word and back. An unknown or empty word gives no kind at all, unlike a
// position off the board, which falls back to Start.
TEST(BoardLayout, EveryKindHasItsWordOfTheBoardFile)
{
    for (FieldKind kind : {FieldKind::Start, FieldKind::Street, FieldKind::Treasury, FieldKind::Tax,
                           FieldKind::Station, FieldKind::Chance, FieldKind::Prison,
                           FieldKind::Utility, FieldKind::Parking, FieldKind::GoToPrison}) {
        const QString word = fieldKindWord(kind);
        EXPECT_FALSE(word.isEmpty());
        EXPECT_EQ(fieldKindOfWord(word), kind) << word.toStdString();
    }
    EXPECT_EQ(fieldKindWord(FieldKind::Station), kVokzal);
    EXPECT_EQ(fieldKindOfWord(QStringLiteral("Kazna")), std::nullopt) << "case-sensitive";
    EXPECT_EQ(fieldKindOfWord(QString()), std::nullopt);
}

TEST_F(ShippedBoard, PricesRentsAndMortgages)
{
    for (int pos = 0; pos < kBoardSize; ++pos) {
        const TNedv &n = state.pos(pos);
        if (!isPropertyKind(fieldKind(pos)))
            continue;
        SCOPED_TRACE(pos);
        EXPECT_FALSE(n.name.isEmpty());
        EXPECT_GT(n.Cost, 0);
        // The mortgage is half the price in whole numbers, so a price of 400 must go with 200.
        EXPECT_EQ(n.Zalog, n.Cost / 2);
        if (n.typeNedv == kStreet) {
            const int rents[] = {n.LevelEmpty, n.Level1, n.Level2,
                                 n.Level3,     n.Level4, n.LevelHotel};
            EXPECT_GT(rents[0], 0);
            // Starts at 1 because each rent is compared with the one before it, from the empty
            // street up to the hotel.
            for (int i = 1; i < 6; ++i)
                EXPECT_GT(rents[i], rents[i - 1]) << "level " << i;
            EXPECT_GE(n.Level1, 4 * n.LevelEmpty) << "the first house multiplies the rent";
            // Integer division gives the side of the board: position 9 gives 50 * (0 + 1) = 50,
            // position 11 gives 100 and position 39 gives 200.
            EXPECT_EQ(n.CostHome, 50 * (pos / 10 + 1)) << "house price by side";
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
        // Owners run from 1 to 3 (position 5 gets 1 + 5 % 3 = 3) and never 0, which stands for the
        // bank, so every property is really changed before the reload.
        n.SobstvennikId = 1 + p % 3;
        n.TekLevel = n.typeNedv == kStreet ? 5 : 2;
        n.InZalog = p % 2 == 0;
        n.AllZOne = true;
    }
    GameState fresh;
    fresh.reset();
    ASSERT_FALSE(NedvijLoading(fresh, dataDir()));
    // Unlike in SetUp(), there is no reset() before this load: the loader itself has to clear
    // owners, levels and mortgages.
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
    // Equal counts mean that every line feed has a carriage return before it, and 40 of them give
    // one line end for each position.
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
        // This has to be an ASSERT, and to come first, because the checks below index fixed
        // offsets up to byte 34.
        ASSERT_GT(bytes.size(), 1000);
        if (QByteArray(name).endsWith(".wav")) {
            EXPECT_TRUE(bytes.startsWith("RIFF"));
            EXPECT_EQ(bytes.mid(8, 4), QByteArray("WAVE"));
            EXPECT_EQ(bytes.mid(12, 4), QByteArray("fmt "));
            // In a WAV file whose "fmt " chunk comes first, as just checked, bytes 20 and 34 are
            // the low bytes of the little-endian format tag and sample size.
            EXPECT_EQ(static_cast<quint8>(bytes[20]), 1) << "PCM";
            EXPECT_EQ(static_cast<quint8>(bytes[34]), 16) << "bits per sample";
        } else {
            // An MPEG audio frame opens with eleven set bits: 0xFF, then the top three of the next
            // byte. 0xFB passes, as 0xFB & 0xE0 is 0xE0.
            const bool frame = static_cast<quint8>(bytes[0]) == 0xFF &&
                               (static_cast<quint8>(bytes[1]) & 0xE0) == 0xE0;
            EXPECT_TRUE(bytes.startsWith("ID3") || frame);
        }
    }
    // The start music is the background loop: about a minute of it.
    const QFileInfo start(QDir(dataDir()).filePath(QStringLiteral("Music/Start.mp3")));
    // At 128 kbit/s a second takes 16,000 bytes, so a minute is about 960,000; the bound of
    // 500,000 is reached after some 31 seconds and leaves room for a shorter or smaller encoding.
    EXPECT_GT(start.size(), 500 * 1000) << "128 kbit/s for about 60 s";
}
