/*
 * Feeds board text to NedvijParse, and files on disk to NedvijLoading, then compares the resulting
 * GameState position by position. A result that tests false means the load succeeded; otherwise it
 * holds the kind, the line and the message of the failure. Success cases start from a board full
 * of leftovers or from a reset one, so both what a line writes and what it leaves alone become
 * visible. Failure cases check that lines before the bad one stay stored, and encoding cases pass
 * one text through several byte forms that must give the same name.
 */
#include "boardfile.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cctype>

using namespace estatica;

namespace {

// Goes in as the source argument of each direct NedvijParse call; the tests that need a real path
// in the message go through NedvijLoading.
const QString kSource = QStringLiteral("board");

// A position as an owned, built-up, mortgaged one, to see what a load resets.
TNedv dirty(int pos)
{
    // The filler 7 is neither zero nor a number in the street, station and utility lines parsed
    // over this board. A field that still reads 7 was therefore not touched, which tells it apart
    // from one that was forced to 0.
    TNedv n;
    n.name = QStringLiteral("old");
    n.typeNedv = QStringLiteral("old");
    n.Pole = pos;
    n.Cost = n.CostHome = n.CostHotel = n.Nalog = n.Zalog = 7;
    n.LevelEmpty = n.Level1 = n.Level2 = n.Level3 = n.Level4 = n.LevelHotel = 7;
    n.Kvartal = n.StreetCount = 7;
    n.TekLevel = 3;
    n.AllZOne = true;
    n.InZalog = true;
    n.SobstvennikId = 2;
    return n;
}

GameState dirtyBoard()
{
    GameState s;
    // The reset comes first, because the loop replaces only the positions and leaves the rest of
    // the state at its start-up values.
    s.reset();
    for (int p = 0; p < kBoardSize; ++p)
        s.pos(p) = dirty(p);
    return s;
}

QByteArray cp1251(const QString &text)
{
    // The encoder is looked up by name, so this needs a Qt build that knows windows-1251. The
    // encoding runs lazily, when the result turns into the returned QByteArray, which still
    // happens while the encoder is alive.
    QStringEncoder encoder("windows-1251");
    return encoder(text);
}

// A test name from a case label: letters and digits, the rest as '_'.
std::string caseName(const char *label)
{
    // GoogleTest rejects spaces and punctuation in parameter names, and duplicates too, so two
    // labels of one suite must still differ after the replacement: "position 40" becomes
    // position_40 and "position -1" becomes position__1. The cast keeps a negative char from
    // reaching isalnum, where it would be undefined behaviour.
    std::string name(label);
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// An unowned position has owner 0 and level -1, not level 0, which an owned street without
// buildings has. Nalog belongs to the same reset, although no line carries a value for it.
void expectBank(const TNedv &n)
{
    EXPECT_FALSE(n.AllZOne);
    EXPECT_FALSE(n.InZalog);
    EXPECT_EQ(n.SobstvennikId, 0);
    EXPECT_EQ(n.Nalog, 0);
    EXPECT_EQ(n.TekLevel, -1);
}

} // namespace

TEST(BoardFile, StreetColumns)
{
    GameState s = dirtyBoard();
    // Twelve numbers follow the name: Cost, LevelEmpty, Level1 to Level4, LevelHotel, CostHome,
    // CostHotel, Zalog, Kvartal and StreetCount. Here 60 is the Cost, 4 the LevelEmpty and 450 the
    // LevelHotel. The field after the last colon is empty and is not an error.
    ASSERT_FALSE(NedvijParse(
        s, cp1251(u"3:street:Улица Тургенева:60:4:20:60:180:320:450:50:50:30:1:2:\r\n"_qs),
        kSource));
    const TNedv &n = s.pos(3);
    EXPECT_EQ(n.Pole, 3);
    EXPECT_EQ(n.typeNedv, kStreet);
    EXPECT_EQ(n.name, u"Улица Тургенева"_qs);
    EXPECT_EQ(n.Cost, 60);
    EXPECT_EQ(n.LevelEmpty, 4);
    EXPECT_EQ(n.Level1, 20);
    EXPECT_EQ(n.Level2, 60);
    EXPECT_EQ(n.Level3, 180);
    EXPECT_EQ(n.Level4, 320);
    EXPECT_EQ(n.LevelHotel, 450);
    EXPECT_EQ(n.CostHome, 50);
    EXPECT_EQ(n.CostHotel, 50);
    EXPECT_EQ(n.Zalog, 30);
    EXPECT_EQ(n.Kvartal, 1);
    EXPECT_EQ(n.StreetCount, 2);
    expectBank(n);
    EXPECT_EQ(s.pos(4), dirty(4)) << "a position no line names keeps its content";
}

TEST(BoardFile, StationColumnsAndForcedZeros)
{
    GameState s = dirtyBoard();
    // A station line has eight numbers, without the columns for building costs, the empty level
    // and the hotel level. The parser must write 0 to those four itself, or the 7 from dirty()
    // would survive.
    ASSERT_FALSE(NedvijParse(s, "5:vokzal:South:200:25:50:100:200:100:9:4:\n", kSource));
    const TNedv &n = s.pos(5);
    EXPECT_EQ(n.typeNedv, kVokzal);
    EXPECT_EQ(n.name, QStringLiteral("South"));
    EXPECT_EQ(n.Cost, 200);
    EXPECT_EQ(n.Level1, 25);
    EXPECT_EQ(n.Level2, 50);
    EXPECT_EQ(n.Level3, 100);
    EXPECT_EQ(n.Level4, 200);
    EXPECT_EQ(n.Zalog, 100);
    EXPECT_EQ(n.Kvartal, 9);
    EXPECT_EQ(n.StreetCount, 4);
    EXPECT_EQ(n.CostHome, 0);
    EXPECT_EQ(n.CostHotel, 0);
    EXPECT_EQ(n.LevelEmpty, 0);
    EXPECT_EQ(n.LevelHotel, 0);
    expectBank(n);
}

TEST(BoardFile, UtilityColumnsAndForcedZeros)
{
    GameState s = dirtyBoard();
    // A utility line is shorter still, with six numbers: Cost, Level1, Level2, Zalog, Kvartal and
    // StreetCount. Level3 and Level4 thus join the fields that must be forced to 0.
    ASSERT_FALSE(NedvijParse(s, "12:jkh:Power:150:4:10:75:10:2:\n", kSource));
    const TNedv &n = s.pos(12);
    EXPECT_EQ(n.typeNedv, kJkh);
    EXPECT_EQ(n.name, QStringLiteral("Power"));
    EXPECT_EQ(n.Cost, 150);
    EXPECT_EQ(n.Level1, 4);
    EXPECT_EQ(n.Level2, 10);
    EXPECT_EQ(n.Zalog, 75);
    EXPECT_EQ(n.Kvartal, 10);
    EXPECT_EQ(n.StreetCount, 2);
    EXPECT_EQ(n.Level3, 0);
    EXPECT_EQ(n.Level4, 0);
    EXPECT_EQ(n.CostHome, 0);
    EXPECT_EQ(n.CostHotel, 0);
    EXPECT_EQ(n.LevelEmpty, 0);
    EXPECT_EQ(n.LevelHotel, 0);
    expectBank(n);
}

// Lines of other kinds: fields 1 and 2 only; the name and the numbers stay.
struct OtherKindCase {
    const char *label;
    QByteArray line;
    int pos;
    QString kind;
};

class OtherKinds : public testing::TestWithParam<OtherKindCase> {};

TEST_P(OtherKinds, SetPoleAndKindOnly)
{
    // The owner, level and cost are set beforehand to show the split: even a line that gives just
    // a position and a kind returns the position to the bank, while the cost of 99 survives.
    const OtherKindCase &c = GetParam();
    GameState s;
    s.reset();
    s.pos(c.pos).SobstvennikId = 3;
    s.pos(c.pos).TekLevel = 2;
    s.pos(c.pos).Cost = 99;
    ASSERT_FALSE(NedvijParse(s, c.line, kSource));
    const TNedv &n = s.pos(c.pos);
    EXPECT_EQ(n.Pole, c.pos);
    EXPECT_EQ(n.typeNedv, c.kind);
    EXPECT_TRUE(n.name.isEmpty());
    EXPECT_EQ(n.Cost, 99);
    expectBank(n);
}

// A field counts only when a colon ends it, so "7:chance" stores an empty kind and "9:street" is
// not read as a street, which would fail for want of numbers. "Street" and "street " do not match
// the street kind either, so their "x" is never parsed as a price.
INSTANTIATE_TEST_SUITE_P(
    BoardFile, OtherKinds,
    testing::Values(
        OtherKindCase{"parking", "20:parking:\n", 20, QStringLiteral("parking")},
        OtherKindCase{"fields after the kind ignored", "4:tax:Taxi:abc:200:\n", 4,
                      QStringLiteral("tax")},
        OtherKindCase{"kind without colon is empty", "7:chance\n", 7, QString()},
        OtherKindCase{"street line whose kind lacks its colon", "9:street\n", 9, QString()},
        OtherKindCase{"kind words are case-sensitive", "1:Street:Name:x:\n", 1,
                      QStringLiteral("Street")},
        OtherKindCase{"kind words are not trimmed", "1:street :Name:x:\n", 1,
                      QStringLiteral("street ")},
        OtherKindCase{"no line break at the end", "0:start:", 0, QStringLiteral("start")}),
    [](const auto &info) { return caseName(info.param.label); });

TEST(BoardFile, FieldsAreTakenUntrimmed)
{
    GameState s;
    s.reset();
    // Blanks around a name are kept as part of it, unlike a blank before a number, which fails the
    // load.
    ASSERT_FALSE(
        NedvijParse(s, "1:street:  Main St :60:2:10:30:90:160:250:50:50:30:1:2:\n", kSource));
    EXPECT_EQ(s.pos(1).name, QStringLiteral("  Main St "));
}

TEST(BoardFile, LaterLinesOverwriteFieldByField)
{
    GameState s;
    s.reset();
    // Both lines name position 1 within one load. The second replaces the kind and leaves the
    // street's numbers, so Cost is still 60 and Kvartal still 1.
    ASSERT_FALSE(NedvijParse(s,
                             "1:street:Main:60:2:10:30:90:160:250:50:50:30:1:2:\n"
                             "1:tax:\n",
                             kSource));
    const TNedv &n = s.pos(1);
    EXPECT_EQ(n.typeNedv, QStringLiteral("tax"));
    EXPECT_EQ(n.name, QStringLiteral("Main")) << "an other-kind line leaves the name";
    EXPECT_EQ(n.Cost, 60);
    EXPECT_EQ(n.Kvartal, 1);

    // This load goes into the same state without a reset. The station line rewrites its own
    // columns and clears LevelEmpty, which was 2 from the street line.
    ASSERT_FALSE(NedvijParse(s, "1:vokzal:Depot:200:25:50:100:200:100:9:4:\n", kSource));
    EXPECT_EQ(s.pos(1).name, QStringLiteral("Depot"));
    EXPECT_EQ(s.pos(1).LevelEmpty, 0) << "the station's forced zero replaces the street value";
    EXPECT_EQ(s.pos(1).Level4, 200);
}

// Failures: where the load stops, what it quotes, what is already stored.
struct FailureCase {
    const char *label;
    QByteArray text;
    BoardFileError::Kind kind;
    int line;
    QString quoted; // must appear in the message
};

class Failures : public testing::TestWithParam<FailureCase> {};

TEST_P(Failures, StopAtTheBadLine)
{
    // Each row runs on a fresh state, and the error's line number counts from 1, with blank lines
    // included.
    const FailureCase &c = GetParam();
    GameState s;
    s.reset();
    const auto error = NedvijParse(s, c.text, kSource);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, c.kind);
    EXPECT_EQ(error->line, c.line);
    EXPECT_TRUE(error->message.contains(c.quoted)) << error->message.toStdString();
    EXPECT_TRUE(error->message.contains(QStringLiteral("line %1").arg(c.line)))
        << error->message.toStdString();
    // The line before the bad one is stored, the one after is not.
    if (c.line > 1) {
        EXPECT_EQ(s.pos(0).typeNedv, QStringLiteral("start"));
    }
    EXPECT_TRUE(s.pos(39).typeNedv.isEmpty());
    // The half-read line leaves its position the bank's, so the state stays whole
    // (found by the board file fuzzer: a street stopped at its price kept level 0).
    EXPECT_TRUE(checkConsistency(s).isEmpty()) << checkConsistency(s).join("; ").toStdString();
    // The street rows that fail on a number all use position 1, which is why it is fixed here. A
    // new row with a street elsewhere would have to keep to that position or change this check.
    if (c.kind == BoardFileError::Kind::BadNumber && c.text.contains(":street:"))
        expectBank(s.pos(1));
}

// Numbers must be plain decimal text: blanks, a plus sign, an exponent and an empty field are all
// refused and quoted as they stand. 4294967356 is 2^32 + 60, so a parser that cut it to 32 bits
// would quietly store a price of 60. Positions outside the board parse as numbers but fail with a
// kind of their own.
INSTANTIATE_TEST_SUITE_P(
    BoardFile, Failures,
    testing::Values(
        FailureCase{"letters", "0:start:\n1:street:A:6O:\n39:tax:\n",
                    BoardFileError::Kind::BadNumber, 2, QStringLiteral("\"6O\"")},
        FailureCase{"empty number", "0:start:\n1:street:A::\n39:tax:\n",
                    BoardFileError::Kind::BadNumber, 2, QStringLiteral("\"\"")},
        FailureCase{"blank line", "0:start:\r\n\r\n39:tax:\r\n", BoardFileError::Kind::BadNumber, 2,
                    QStringLiteral("\"\"")},
        FailureCase{"blank line at the end", "0:start:\n\n", BoardFileError::Kind::BadNumber, 2,
                    QStringLiteral("\"\"")},
        FailureCase{"position without colon", "0:start:\n12\n39:tax:\n",
                    BoardFileError::Kind::BadNumber, 2, QStringLiteral("\"\"")},
        FailureCase{"blank before a number", "0:start:\n 1:tax:\n39:tax:\n",
                    BoardFileError::Kind::BadNumber, 2, QStringLiteral("\" 1\"")},
        FailureCase{"street stopped at its price", "0:start:\n1:street:X:1e3:\n",
                    BoardFileError::Kind::BadNumber, 2, QStringLiteral("\"1e3\"")},
        FailureCase{"a plus sign", "0:start:\n1:street:A:+60:\n39:tax:\n",
                    BoardFileError::Kind::BadNumber, 2, QStringLiteral("\"+60\"")},
        FailureCase{"beyond 32 bits", "0:start:\n1:street:A:4294967356:\n39:tax:\n",
                    BoardFileError::Kind::BadNumber, 2, QStringLiteral("\"4294967356\"")},
        FailureCase{"position 40", "0:start:\n40:tax:\n39:tax:\n",
                    BoardFileError::Kind::BadPosition, 2, QStringLiteral("position 40")},
        FailureCase{"position -1", "-1:tax:\n39:tax:\n", BoardFileError::Kind::BadPosition, 1,
                    QStringLiteral("position -1")}),
    [](const auto &info) { return caseName(info.param.label); });

TEST(BoardFile, StreetWithoutLastColonKeepsEarlierFields)
{
    GameState s;
    s.reset();
    // Only the colon after the last number is absent. Fields are stored as they are read, so
    // everything up to Kvartal is in place when the load stops.
    const auto error =
        NedvijParse(s, "1:street:Main:60:2:10:30:90:160:250:50:50:30:1:2\r\n", kSource);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, BoardFileError::Kind::BadNumber);
    EXPECT_EQ(error->line, 1);
    const TNedv &n = s.pos(1);
    EXPECT_EQ(n.typeNedv, kStreet);
    EXPECT_EQ(n.name, QStringLiteral("Main"));
    EXPECT_EQ(n.Zalog, 30);
    EXPECT_EQ(n.Kvartal, 1);
    EXPECT_EQ(n.StreetCount, 0) << "the last field has no colon and is not taken";
    // The quoted text is "2" without the carriage return, so the line end is gone before the
    // message is built.
    EXPECT_TRUE(error->message.contains(QStringLiteral("no colon after \"2\"")))
        << error->message.toStdString();
}

// The same line in every encoding and line end the file may use.
struct EncodingCase {
    const char *label;
    QByteArray bytes;
};

class Encodings : public testing::TestWithParam<EncodingCase> {};

TEST_P(Encodings, DecodeTheName)
{
    GameState s;
    s.reset();
    // One set of expectations serves all the rows: a wrong decoder garbles the Cyrillic name, and
    // a mark or carriage return left in the text would upset the fields at the edges of a line.
    ASSERT_FALSE(NedvijParse(s, GetParam().bytes, kSource));
    EXPECT_EQ(s.pos(39).name, u"Проспект Мира"_qs);
    EXPECT_EQ(s.pos(39).Cost, 400);
    EXPECT_EQ(s.pos(39).StreetCount, 2);
    EXPECT_EQ(s.pos(0).typeNedv, QStringLiteral("start"));
}

namespace {
const QString kEncLines =
    u"0:start:\r\n39:street:Проспект Мира:400:50:200:600:1400:1700:2000:200:200:200:8:2:\r\n"_qs;

QByteArray utf16(const QString &text, bool bigEndian)
{
    // The byte order mark comes first, in the same order as the units after it. The letter U+041F
    // is written as 04 1F in big-endian form and as 1F 04 in little-endian form.
    QByteArray out = bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
    for (const QChar c : text) {
        const char hi = static_cast<char>(c.unicode() >> 8);
        const char lo = static_cast<char>(c.unicode() & 0xFF);
        out.append(bigEndian ? hi : lo).append(bigEndian ? lo : hi);
    }
    return out;
}

QString lf(QString text)
{
    // Removing each carriage return turns the CRLF text into its LF twin, so both forms come from
    // one constant.
    return text.remove(QLatin1Char('\r'));
}
} // namespace

INSTANTIATE_TEST_SUITE_P(BoardFile, Encodings,
                         testing::Values(EncodingCase{"cp1251_crlf", cp1251(kEncLines)},
                                         EncodingCase{"cp1251_lf", cp1251(lf(kEncLines))},
                                         EncodingCase{"utf8_bom", QByteArray("\xEF\xBB\xBF") +
                                                                      kEncLines.toUtf8()},
                                         EncodingCase{"utf8_bom_lf", QByteArray("\xEF\xBB\xBF") +
                                                                         lf(kEncLines).toUtf8()},
                                         EncodingCase{"utf16le_bom", utf16(kEncLines, false)},
                                         EncodingCase{"utf16be_bom", utf16(kEncLines, true)}),
                         [](const auto &info) { return std::string(info.param.label); });

TEST(BoardFile, Utf8WithoutBomIsReadAsWindows1251)
{
    GameState s;
    s.reset();
    // Without a mark the bytes are taken as windows-1251, one character per byte. The four letters
    // take 8 bytes in UTF-8, so the load succeeds with a wrong name of 8 characters instead of
    // failing.
    ASSERT_FALSE(NedvijParse(s, u"1:street:Мира:1:1:1:1:1:1:1:1:1:1:1:1:\n"_qs.toUtf8(), kSource));
    EXPECT_NE(s.pos(1).name, u"Мира"_qs);
    EXPECT_EQ(s.pos(1).name.size(), 8) << "two bytes per letter, each one a cp1251 letter";
}

TEST(BoardFile, CannotOpenNamesTheFullPath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    GameState s;
    s.reset();
    const auto error = NedvijLoading(s, dir.path());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, BoardFileError::Kind::CannotOpen);
    // The file name is spelled out here rather than taken from kBoardFileName, so a change of that
    // constant fails this check.
    EXPECT_TRUE(error->message.contains(dir.path() + QStringLiteral("/Nedvijimost.txt")))
        << error->message.toStdString();

    // A directory of that name cannot be read as the file either.
    ASSERT_TRUE(QDir(dir.path()).mkdir(kBoardFileName));
    const auto again = NedvijLoading(s, dir.path());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->kind, BoardFileError::Kind::CannotOpen);
}

TEST(BoardFile, ErrorsOfAFileNameItsPath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(kBoardFileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0:start:\r\n1:street:A:sixty:\r\n");
    // Closing flushes the buffered bytes to disk; NedvijLoading opens the file separately and
    // could otherwise find it empty.
    file.close();
    GameState s;
    s.reset();
    const auto error = NedvijLoading(s, dir.path());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->line, 2);
    EXPECT_TRUE(error->message.contains(file.fileName())) << error->message.toStdString();
    EXPECT_TRUE(error->message.contains(QStringLiteral("\"sixty\"")))
        << error->message.toStdString();
}
