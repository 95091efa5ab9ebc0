// The saved-game file on bytes: layout, encoding, the round trip, the field
// cutter, and a table of bad files that the reader refuses whole.
#include "savedgames.h"
#include "savefile.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace estatica;
using namespace estatica::test;
using Kind = SaveFileError::Kind;

namespace {

// Position 1 of the shipped board as the fixture leaves it: player 1's hotel, group complete.
const QString kZatonskaya =
    QStringLiteral("|Улица Затонская|street|60|50|50|1|0|5|5|25|75|200|275|350|-1|30|0|1|1|2|");

// Characters that Windows-1251 lacks come out as "?", and every Cyrillic letter becomes one byte.
// The cases edit a file as QString text and pass it through here, so that the parser gets raw
// bytes as it would from disk.
QByteArray cp1251(const QString &text)
{
    QStringEncoder encoder("windows-1251");
    return encoder(text);
}

QString fromCp1251(const QByteArray &bytes)
{
    QStringDecoder decoder("windows-1251");
    return decoder(bytes);
}

// Gives null when the parse succeeded. The pointer looks into the variant passed in, so callers
// keep the result in a named local for as long as they read the error; a temporary would leave it
// dangling.
const SaveFileError *errorOf(const std::variant<SavedGame, SaveFileError> &r)
{
    return std::get_if<SaveFileError>(&r);
}

TEST(SaveFile, LayoutOfTheFile)
{
    const GameState s = gameInTheMiddle();
    // The two flags become the Auktion and Obmen lines: false is written as 0 and true as -1,
    // which the expected head below shows.
    const QByteArray bytes = encodeSavedGame(s, false, true);
    ASSERT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    // Every line ends with CR LF: as many CRs as LFs, each right before its LF.
    EXPECT_EQ(bytes.count('\r'), bytes.count('\n'));
    // Equal counts of CR and LF would also fit a file with LF before CR. Counting the pair as well
    // leaves no room for a stray CR or a bare LF.
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));
    const QStringList lines = fromCp1251(bytes).split(QStringLiteral("\r\n"));
    // For four players: 16 head lines, 4 player lines, the [BuildingsInfo] line and 40 positions
    // make 61, which is 57 + 4. The split adds one empty string after the last CR LF, so 62.
    ASSERT_EQ(lines.size(), 57 + 4 + 1); // the last CR LF leaves an empty tail
    EXPECT_EQ(
        lines.mid(0, 16),
        (QStringList{"[GameInfo]", "PlayersCount=4", "Auktion=0", "Obmen=-1", "ActivePlayer=1",
                     "StatusGameStart=-1", "inPrisonCount=3", "PlayerAuktion=0", "LotAuktion=0",
                     "LotVladel=0", "Pobeditel=0", "LotMaxStavka=0", "PlayerDouble=0",
                     "PlayerObmen1=1", "PlayerObmen2=3", "[PlayersInfo]"}));
    EXPECT_EQ(lines[16], "|Аня|1|1463|5|0|0|0|0|0|3|-1|-1|0|0|-1|-1|{ctl-1}|");
    EXPECT_EQ(lines[17], "|Борис Ёлкин|2|1426|10|0|3|-1|2|0|4|0|-1|0|0|0|0|{ctl-2}|");
    EXPECT_EQ(lines[20], "[BuildingsInfo]");
    EXPECT_EQ(lines[21], "||start|0|0|0|0|0|-1|0|0|0|0|0|0|0|0|0|0|0|0|");
    // The start field has no name, so its line opens with two bars: an empty field is still
    // written and the field count stays the same for each position.
    EXPECT_EQ(lines[22], kZatonskaya);
    // Cyrillic goes out as Windows-1251 bytes: "Аня" is C0 ED FF.
    EXPECT_TRUE(bytes.contains("|\xC0\xED\xFF|1|"));
}

TEST(SaveFile, RoundTripIsByteIdentical)
{
    const GameState s = gameInTheMiddle();
    // Both flags are on here, so a reader that dropped either of them would fail the comparison
    // with the snapshot and the byte comparison after it.
    const QByteArray first = encodeSavedGame(s, true, true);
    const auto parsed = parseSavedGame(first);
    ASSERT_FALSE(errorOf(parsed)) << errorOf(parsed)->message.toStdString();
    const SavedGame &g = std::get<SavedGame>(parsed);
    EXPECT_EQ(g, snapshotGame(s, true, true));
    // Encoding the parsed game, not the original state, shows that the SavedGame alone holds what
    // is needed to write the file again.
    EXPECT_EQ(encodeSavedGame(g), first);
    // The state it describes is the saved one, field by stored field.
    const GameState loaded = withSavedGame(g, GameState{});
    // The game is laid over an empty GameState, so a value that matches the saved state must have
    // come from the file or been rebuilt from it.
    EXPECT_TRUE(checkConsistency(loaded).isEmpty());
    EXPECT_EQ(loaded.Nedvij, s.Nedvij);
    EXPECT_EQ(loaded.player(2).name, QStringLiteral("Борис Ёлкин"));
    // CurrentPlayer has no line of its own in the file; it must be filled from ActivePlayer=1 and
    // that player's line, money included.
    EXPECT_EQ(loaded.CurrentPlayer.id, 1);
    EXPECT_EQ(loaded.CurrentPlayer.Money, s.player(1).Money);
}

TEST(SaveFile, EmptyNameAndUnwritableCharacters)
{
    GameState s = gameInTheMiddle();
    s.player(2).name.clear();
    s.player(3).name = QStringLiteral("Вера 🙂 и Ёж");
    const auto parsed = parseSavedGame(encodeSavedGame(s));
    ASSERT_FALSE(errorOf(parsed));
    const SavedGame &g = std::get<SavedGame>(parsed);
    // The players list counts from 0 while player() counts from 1, so players[1] is the player
    // whose name was cleared as player(2).
    EXPECT_EQ(g.players[1].name, QString());
    // Windows-1251 has no emoji: it is written as "?".
    EXPECT_EQ(g.players[2].name, QStringLiteral("Вера ? и Ёж"));
}

TEST(SaveFile, ReaderTakesLfAndTrueFalse)
{
    QString text = fromCp1251(encodeSavedGame(gameInTheMiddle()));
    // The order matters little here, but each pattern must occur in the text: replace() does
    // nothing when it finds no match. Obmen=0 is there because the game is encoded without the
    // flags.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QStringLiteral("StatusGameStart=-1"), QStringLiteral("StatusGameStart=True"));
    // A boolean takes any of several spellings: True as a word, and a number other than 0, so 7
    // reads as true just as -1 does.
    text.replace(QStringLiteral("Obmen=0"), QStringLiteral("Obmen=7"));
    const auto parsed = parseSavedGame(cp1251(text));
    ASSERT_FALSE(errorOf(parsed)) << errorOf(parsed)->message.toStdString();
    EXPECT_TRUE(std::get<SavedGame>(parsed).StatusGameStart);
    EXPECT_TRUE(std::get<SavedGame>(parsed).Obmen);
}

TEST(SaveFile, LoadParCutsOneField)
{
    // Field n is the text between the n-th bar and the next one, and field 0 is what stands before
    // the first bar. With a leading bar, field 0 is empty and the name is field 1.
    const QString line = QStringLiteral("|Аня|1|1500|");
    EXPECT_EQ(LoadPar(line, 0), QString());
    EXPECT_EQ(LoadPar(line, 1), QStringLiteral("Аня"));
    EXPECT_EQ(LoadPar(line, 3), QStringLiteral("1500"));
    EXPECT_EQ(LoadPar(line, 4), QString()); // no bar follows
    EXPECT_EQ(LoadPar(line, 9), QString()); // fewer separators than asked for
    EXPECT_EQ(LoadPar(QStringLiteral("a|b"), 0), QStringLiteral("a"));
}

// A good file's lines, one of them changed, the result joined again.
QByteArray withLine(int line, const QString &text)
{
    QStringList lines = fromCp1251(encodeSavedGame(gameInTheMiddle())).split("\r\n");
    lines[line] = text;
    return cp1251(lines.join("\r\n"));
}
QByteArray withReplaced(const QString &from, const QString &to)
{
    QString text = fromCp1251(encodeSavedGame(gameInTheMiddle()));
    // If the fixture's numbers change, the text to replace may vanish and the case would test an
    // unchanged good file. This check makes that visible. Note that replace() changes every
    // occurrence, so the text must be specific enough.
    EXPECT_TRUE(text.contains(from)) << from.toStdString();
    text.replace(from, to);
    return cp1251(text);
}

struct BadFile {
    const char *label;
    // A function rather than ready bytes, so the file is built when its case runs and not while
    // the table is set up.
    std::function<QByteArray()> bytes;
    Kind kind;
    int line; // 1-based; 0 = the whole file
};

// GoogleTest finds this function through the argument's namespace and prints the label in its
// reports, instead of a dump of the struct's bytes.
void PrintTo(const BadFile &c, std::ostream *os)
{
    *os << c.label;
}

class BadFiles : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadFiles, AreRefusedWithTheirReason)
{
    const BadFile &c = GetParam();
    const auto parsed = parseSavedGame(c.bytes());
    const SaveFileError *error = errorOf(parsed);
    // Must be an ASSERT: a file that was accepted gives null here, and the checks below read
    // through the pointer.
    ASSERT_TRUE(error) << c.label;
    EXPECT_EQ(error->kind, c.kind) << error->message.toStdString();
    EXPECT_EQ(error->line, c.line) << error->message.toStdString();
    EXPECT_FALSE(error->message.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    SaveFile, BadFiles,
    ::testing::Values(
        BadFile{"empty", [] { return QByteArray(); }, Kind::MissingLine, 1},
        BadFile{"utf8 bom", [] { return "\xEF\xBB\xBF" + encodeSavedGame(gameInTheMiddle()); },
                Kind::BadEncoding, 1},
        BadFile{"utf16",
                [] {
                    QString t = fromCp1251(encodeSavedGame(gameInTheMiddle()));
                    // The size is doubled because size() counts 16-bit units. The units go out in
                    // the host's byte order, which agrees with the FF FE mark on a little-endian
                    // machine.
                    return QByteArray("\xFF\xFE") +
                           QByteArray(reinterpret_cast<const char *>(t.utf16()), t.size() * 2);
                },
                Kind::BadEncoding, 1},
        BadFile{"undefined byte 0x98",
                [] {
                    QByteArray b = encodeSavedGame(gameInTheMiddle());
                    return b.insert(b.indexOf("\xC0\xED\xFF"), '\x98');
                },
                Kind::BadEncoding, 17},
        BadFile{"missing GameInfo", [] { return withLine(0, "[Game]"); }, Kind::MissingSection, 1},
        BadFile{"missing PlayersInfo", [] { return withLine(15, "|x|"); }, Kind::MissingSection,
                16},
        BadFile{"missing BuildingsInfo", [] { return withLine(20, "[Buildings]"); },
                Kind::MissingSection, 21},
        BadFile{"bad number", [] { return withLine(1, "PlayersCount=4x"); }, Kind::BadNumber, 2},
        BadFile{"number over 32 bits", [] { return withReplaced("|1463|", "|4294967296|"); },
                Kind::BadNumber, 17},
        BadFile{"bad boolean", [] { return withLine(12, "PlayerDouble=yes"); }, Kind::BadBoolean,
                13},
        BadFile{"too many players", [] { return withLine(1, "PlayersCount=7"); }, Kind::OutOfRange,
                2},
        BadFile{"no players", [] { return withLine(1, "PlayersCount=0"); }, Kind::OutOfRange, 2},
        BadFile{"count larger than the players listed",
                [] { return withLine(1, "PlayersCount=5"); }, Kind::BadFieldCount, 21},
        BadFile{"count smaller than the players listed",
                [] { return withLine(1, "PlayersCount=3"); }, Kind::MissingSection, 20},
        BadFile{"a player field too many", [] { return withReplaced("|{ctl-2}|", "|{ctl-2}|x|"); },
                Kind::BadFieldCount, 18},
        BadFile{"a bar in a name", [] { return withReplaced("|Аня|", "|А|ня|"); },
                Kind::BadFieldCount, 17},
        BadFile{"a position field missing",
                [] { return withReplaced("|Улица Затонская|street|", "|street|"); },
                Kind::BadFieldCount, 23},
        BadFile{"token position out of range",
                [] { return withReplaced("|Аня|1|1463|5|", "|Аня|1|1463|40|"); }, Kind::OutOfRange,
                17},
        BadFile{"player id out of place", [] { return withReplaced("|Аня|1|", "|Аня|2|"); },
                Kind::OutOfRange, 17},
        BadFile{"owner not a player",
                [] { return withLine(22, QString(kZatonskaya).replace("|0|1|1|2|", "|0|5|1|2|")); },
                Kind::OutOfRange, 23},
        BadFile{"lot out of the board", [] { return withLine(8, "LotAuktion=40"); },
                Kind::OutOfRange, 9},
        BadFile{"active player out of range", [] { return withLine(4, "ActivePlayer=5"); },
                Kind::OutOfRange, 5},
        BadFile{"control character in a name", [] { return withReplaced("|Вера|", "|Ве\tра|"); },
                Kind::BadText, 19},
        BadFile{"identifier with a blank", [] { return withReplaced("{ctl-4}", "{ctl 4}"); },
                Kind::BadText, 20},
        BadFile{"truncated in a position line",
                [] {
                    const QByteArray b = encodeSavedGame(gameInTheMiddle());
                    return b.left(b.lastIndexOf("|\r\n|") + 6);
                },
                Kind::BadFieldCount, 61},
        BadFile{"truncated after a line",
                [] {
                    const QByteArray b = encodeSavedGame(gameInTheMiddle());
                    return b.left(b.lastIndexOf("|\r\n|") + 3);
                },
                Kind::MissingLine, 61},
        BadFile{"prison counter not a number", [] { return withLine(6, "inPrisonCount=три"); },
                Kind::BadNumber, 7},
        BadFile{"winning bid below -1", [] { return withLine(11, "LotMaxStavka=-2"); },
                Kind::OutOfRange, 12},
        BadFile{"more cards than there are",
                [] { return withReplaced("|1352|10|0|2|-1|1|1|", "|1352|10|0|2|-1|1|33|"); },
                Kind::OutOfRange, 20},
        BadFile{"an owner of a tax field",
                [] {
                    GameState s = gameInTheMiddle();
                    // The owner is a valid player id, so the line passes on its own. Only the
                    // check of the whole game can refuse it, which is why the expected line is 0.
                    s.pos(4).SobstvennikId = 1;
                    return encodeSavedGame(s);
                },
                Kind::Inconsistent, 0},
        BadFile{"a started game with one player left in it",
                [] {
                    GameState s = gameInTheMiddle();
                    // Leaves player 1 alone in a game whose StatusGameStart is still set.
                    for (int k = 2; k <= s.PlayersCount; ++k)
                        s.player(k).inGame = false;
                    return encodeSavedGame(s);
                },
                Kind::Inconsistent, 0}),
    [](const ::testing::TestParamInfo<BadFile> &info) {
        // GoogleTest allows only letters, digits and underscores in a test name, so "utf8 bom"
        // becomes utf8_bom. Names must also be unique: two labels that differ only in punctuation
        // would clash.
        std::string name(info.param.label);
        for (char &ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// Files whose differences the game does not depend on: the reader takes each, as the
// table would have written it (the same file once saved again).
struct TakenFile {
    const char *label;
    std::function<QByteArray()> bytes;
    std::function<void(SavedGame &)> expected; // what differs from the good file's game
};

TEST(SaveFile, ReaderTakesWhatTheGameDoesNotDependOn)
{
    // The flags are off to match the cases, which encode without them. Each case is compared with
    // a copy of this game.
    const SavedGame good = snapshotGame(gameInTheMiddle(), false, false);
    const auto unchanged = [](SavedGame &) {};
    const std::vector<TakenFile> cases{
        {"an empty line after the board",
         [] { return encodeSavedGame(gameInTheMiddle()) + "\r\n"; }, unchanged},
        {"a note after the board",
         [] { return encodeSavedGame(gameInTheMiddle()) + cp1251("Вечер у Ани\r\n"); }, unchanged},
        {"other key texts, one key line without a key",
         [] {
             QString text = fromCp1251(encodeSavedGame(gameInTheMiddle()));
             text.replace("PlayersCount=4", "Players=4");
             text.replace("ActivePlayer=1", "activeplayer =1");
             text.replace("LotVladel=0", "0");
             return cp1251(text);
         },
         unchanged},
        {"values by line number, whatever the keys say",
         [] {
             QString text = fromCp1251(encodeSavedGame(gameInTheMiddle()));
             // The third line then reads Obmen=-1 and the fourth Auktion=0. Taken by place, the
             // third sets Auktion to true and the fourth leaves Obmen false.
             text.replace("Auktion=0\r\nObmen=0", "Obmen=-1\r\nAuktion=0");
             return cp1251(text);
         },
         [](SavedGame &g) { g.Auktion = true; }},
        {"a prison counter below the prisoners", [] { return withLine(6, "inPrisonCount=2"); },
         unchanged},
        {"a prison counter above the prisoners, cells astray",
         [] {
             GameState s = gameInTheMiddle();
             s.inPrisonCount = 6;
             // Sorted by cell, player 3 (cell 3) gets 0, player 4 (cell 4) gets 1 and player 2
             // (cell 5) gets 2, which are the cells in the good file. The counter is taken from
             // the prisoners found, not from the 6.
             s.player(2).PrisonNumber = 5; // cells 5, 3, 4 for players 2, 3, 4
             s.player(3).PrisonNumber = 3;
             s.player(4).PrisonNumber = 4;
             s.player(1).PrisonNumber = 2; // free, yet with a cell
             return encodeSavedGame(s);
         },
         unchanged}, // cells 0, 1, 2 from left to right again, the counter 3

        {"two prisoners in one cell",
         [] { return withReplaced("|Глеб|4|1352|10|0|2|-1|1|", "|Глеб|4|1352|10|0|2|-1|0|"); },
         unchanged}, // Вера (3) and Глеб (4) both in cell 0: the lower id keeps it

        {"a card count below zero (a card spent that was not held)",
         [] { return withReplaced("|1352|10|0|2|-1|1|1|", "|1352|10|0|2|-1|1|-1|"); },
         [](SavedGame &g) { g.players[3].CardOutPrison = 0; }},
        {"an auction countdown under way", [] { return withLine(11, "LotMaxStavka=-1"); },
         [](SavedGame &g) { g.LotMaxStavka = -1; }},
    };
    for (const TakenFile &c : cases) {
        const auto parsed = parseSavedGame(c.bytes());
        const SaveFileError *error = errorOf(parsed);
        ASSERT_FALSE(error) << c.label << ": " << error->message.toStdString();
        // A fresh copy for each case, so that one case's changes do not carry over into the next.
        SavedGame expected = good;
        c.expected(expected);
        const SavedGame &g = std::get<SavedGame>(parsed);
        EXPECT_EQ(g, expected) << c.label;
        EXPECT_TRUE(checkConsistency(withSavedGame(g, GameState{})).isEmpty()) << c.label;
        // Saved again, it is a file the table writes itself.
        const auto again = parseSavedGame(encodeSavedGame(g));
        // What the reader puts right must settle in one pass: a second reading may neither refuse
        // the file nor change the game further.
        ASSERT_FALSE(errorOf(again)) << c.label;
        EXPECT_EQ(std::get<SavedGame>(again), g) << c.label;
    }
}

TEST(SaveFile, SlotNames)
{
    for (const char *good : {"Вечер", "game 1", "a.b", "x-y_z", "ё"})
        EXPECT_TRUE(validSlotName(QString::fromUtf8(good))) << good;
    // One character over the limit; the last check of the test takes a name of exactly
    // kMaxSlotName, so both sides of the boundary are held.
    const QString longName(kMaxSlotName + 1, QLatin1Char('a'));
    // Covers the empty name, both kinds of slash, a colon, a leading dot and control characters,
    // 0x85 among them. A dot inside a name is fine, as "a.b" above shows.
    for (const QString &bad :
         {QString(), QStringLiteral("../x"), QStringLiteral(".."), QStringLiteral("a/b"),
          QStringLiteral("a\\b"), QStringLiteral("c:x"), QStringLiteral(".hidden"),
          QStringLiteral("a\nb"), QStringLiteral("a\rb"), QStringLiteral("tab\t"),
          QString(QChar(0x85)), longName})
        EXPECT_FALSE(validSlotName(bad)) << bad.toStdString();
    EXPECT_TRUE(validSlotName(QString(kMaxSlotName, QLatin1Char('a'))));
}

} // namespace
