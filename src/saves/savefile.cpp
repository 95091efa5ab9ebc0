/*
 * Converts a game to and from the bytes of a saved-game file and keeps such files as named slots
 * in one folder. Saving goes from snapshotGame through encodeSavedGame to SaveGame; loading goes
 * from readSlot through parseSavedGame to withSavedGame. SavedGame is the form in between, so the
 * live state is not touched until a file has passed all its checks. The layout is positional:
 * parsing relies on line numbers and field order, and writer and reader must change together.
 * Failures come back as values, with a line number where one line is to blame.
 */
#include "savefile.h"

#include "boardfile.h"
#include "decimal.h"
#include "houserulessection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace estatica {

namespace {

const QString kGameInfo = QStringLiteral("[GameInfo]");
const QString kPlayersInfo = QStringLiteral("[PlayersInfo]");
const QString kBuildingsInfo = QStringLiteral("[BuildingsInfo]");
// These counts must equal the number of fields that playerLine and positionLine write, and the
// indexes that readPlayer and readPosition use. Changing one side alone makes every saved line
// fail with BadFieldCount.
constexpr int kPlayerFields = 17;
constexpr int kPositionFields = 20;
constexpr int kMaxImageId = 11;

// The order is the file format. encodeSavedGame pairs entry i with its values[i], and
// parseSavedGame reads line i + 1 back by number without looking at the key, so a reordering here
// would go unnoticed until values landed in the wrong members.
const std::array<const char *, 14> kKeys{
    "PlayersCount=",  "Auktion=",       "Obmen=",        "ActivePlayer=", "StatusGameStart=",
    "inPrisonCount=", "PlayerAuktion=", "LotAuktion=",   "LotVladel=",    "Pobeditel=",
    "LotMaxStavka=",  "PlayerDouble=",  "PlayerObmen1=", "PlayerObmen2="};

// True is written as -1; Reader::boolean takes any non-zero number as true, so 1 reads back the
// same way.
QString flag(bool b)
{
    return b ? QStringLiteral("-1") : QStringLiteral("0");
}

QString num(qint32 v)
{
    return QString::number(v);
}

// Bars stand at both ends as well as between the fields: two fields a and b give "|a|b|". Nothing
// is escaped, so a bar inside a field counts as a separator when the line is read.
QString fieldLine(const QStringList &fields)
{
    QString line = QStringLiteral("|");
    for (const QString &f : fields)
        line += f + QLatin1Char('|');
    return line;
}

QString playerLine(const TPlayer &p)
{
    return fieldLine({p.name, num(p.id), num(p.Money), num(p.Position), num(p.DoubleCount),
                      num(p.PrisonCount), flag(p.Prison), num(p.PrisonNumber), num(p.CardOutPrison),
                      num(p.imageId), flag(p.inTurn), flag(p.inGame), flag(p.Stavka),
                      flag(p.inAuktion), flag(p.inObmen), flag(p.brosok), p.IdManager});
}

QString positionLine(const TNedv &n)
{
    return fieldLine({n.name,          n.typeNedv,        num(n.Cost),
                      num(n.CostHome), num(n.CostHotel),  num(n.Pole),
                      num(n.Nalog),    num(n.TekLevel),   num(n.LevelEmpty),
                      num(n.Level1),   num(n.Level2),     num(n.Level3),
                      num(n.Level4),   num(n.LevelHotel), flag(n.AllZOne),
                      num(n.Zalog),    flag(n.InZalog),   num(n.SobstvennikId),
                      num(n.Kvartal),  num(n.StreetCount)});
}

// Windows-1251 bytes of the text; a character the code page lacks becomes "?" (the
// converter itself would write the control character SUB).
QByteArray toCp1251(const QString &text)
{
    // Each character is converted on its own so that one the code page lacks costs a single "?"
    // and the rest of the text survives. ASCII is copied directly, as Windows-1251 has the same
    // values below 0x80.
    QByteArray out;
    out.reserve(text.size());
    QStringEncoder cp1251("windows-1251");
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 0x80) {
            out += char(c.unicode());
            continue;
        }
        // A character beyond the basic plane takes two QChars. Both go to the encoder together and
        // i skips the second, so the pair becomes one "?" and not two.
        const qsizetype n = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray b = cp1251(QStringView(text).mid(i, n));
        const bool written = b.size() == 1 && b[0] != '\x1A' && !cp1251.hasError();
        out += written ? b : QByteArray("?");
        if (cp1251.hasError())
            cp1251 = QStringEncoder("windows-1251"); // the error state is sticky
        i += n - 1;
    }
    return out;
}

// ---- reading

bool hasControl(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control;
    });
}

// An empty identifier passes, since all_of is true for an empty range; a player without a
// controller identifier can thus be loaded.
bool validIdentifier(const QString &id)
{
    if (id.size() > 64)
        return false;
    return std::all_of(id.begin(), id.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
               u == '{' || u == '}' || u == '-';
    });
}

using Kind = SaveFileError::Kind;

// Reads the fields of one line; the first failure is kept and later reads do nothing.
class Reader {
public:
    // Once set, it stays: callers may read a whole row of values and test it once at the end.
    // Values read after a failure are placeholders and must not be used.
    std::optional<SaveFileError> error;

    void fail(Kind kind, int line, const QString &what)
    {
        if (!error)
            error = SaveFileError{kind, line, QStringLiteral("line %1: %2").arg(line).arg(what)};
    }
    // The 0 returned on failure is only a filler; the failure itself is in `error`.
    qint32 number(const QString &text, int line, const char *name)
    {
        if (const auto v = parseDecimal(text))
            return *v;
        fail(Kind::BadNumber, line,
             QStringLiteral("%1 \"%2\" is not an integer").arg(QLatin1String(name), text));
        return 0;
    }
    // Any integer (non-zero is true) or the words True/False.
    bool boolean(const QString &text, int line, const char *name)
    {
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        if (const auto v = parseDecimal(text))
            return *v != 0;
        fail(Kind::BadBoolean, line,
             QStringLiteral("%1 \"%2\" is not a truth value").arg(QLatin1String(name), text));
        return false;
    }
    // Both bounds are allowed. Passing the same number as lo and hi demands exactly that value,
    // which is how a line's own id or position number is checked. An out-of-range value is still
    // returned, so the caller has to look at `error`.
    qint32 ranged(const QString &text, int line, const char *name, qint32 lo, qint32 hi)
    {
        const qint32 v = number(text, line, name);
        if (!error && (v < lo || v > hi))
            fail(Kind::OutOfRange, line,
                 QStringLiteral("%1 %2 is outside %3..%4")
                     .arg(QLatin1String(name))
                     .arg(v)
                     .arg(lo)
                     .arg(hi));
        return v;
    }
    QString text(const QString &field, int line, const char *name)
    {
        if (hasControl(field))
            fail(Kind::BadText, line,
                 QStringLiteral("%1 holds a control character").arg(QLatin1String(name)));
        return field;
    }
    // The fields of a "|f1|f2|...|fn|" line, or an empty list after a failure.
    QStringList fields(const QString &lineText, int line, int count, const char *what)
    {
        // Splitting "|a|b|" gives four parts, an empty one at each end, hence count + 2: a
        // player's 17 fields make 19 parts. The ends must be empty, or text outside the bars would
        // be dropped unnoticed.
        QStringList parts = lineText.split(QLatin1Char('|'));
        if (parts.size() != count + 2 || !parts.first().isEmpty() || !parts.last().isEmpty()) {
            fail(Kind::BadFieldCount, line,
                 QStringLiteral("a %1 line needs %2 fields between bars, not %3")
                     .arg(QLatin1String(what))
                     .arg(count)
                     .arg(std::max<qsizetype>(0, parts.size() - 2)));
            return {};
        }
        return parts.mid(1, count);
    }
};

TPlayer readPlayer(Reader &in, const QString &lineText, int line, int k)
{
    TPlayer p;
    const QStringList f = in.fields(lineText, line, kPlayerFields, "player");
    // After a failure the list is empty, and indexing it below would run out of range.
    if (in.error)
        return p;
    p.name = in.text(f[0], line, "name");
    // The id has to equal the place of the line, because withSavedGame stores the k-th record as
    // player k.
    p.id = in.ranged(f[1], line, "id", k, k);
    p.Money = in.number(f[2], line, "Money");
    p.Position = in.ranged(f[3], line, "Position", 0, kBoardSize - 1);
    p.DoubleCount = in.ranged(f[4], line, "DoubleCount", 0, 3);
    p.PrisonCount = in.ranged(f[5], line, "PrisonCount", 0, 4);
    p.Prison = in.boolean(f[6], line, "Prison");
    // The cells are laid out again from the prisoners' order (settleTheCells).
    p.PrisonNumber = in.number(f[7], line, "PrisonNumber");
    // Leaving prison with a card not held counts below zero: that is no card.
    p.CardOutPrison = std::max(0, in.ranged(f[8], line, "CardOutPrison", INT32_MIN, 32));
    p.imageId = in.ranged(f[9], line, "imageId", -1, kMaxImageId);
    p.inTurn = in.boolean(f[10], line, "inTurn");
    p.inGame = in.boolean(f[11], line, "inGame");
    p.Stavka = in.boolean(f[12], line, "Stavka");
    p.inAuktion = in.boolean(f[13], line, "inAuktion");
    p.inObmen = in.boolean(f[14], line, "inObmen");
    p.brosok = in.boolean(f[15], line, "brosok");
    p.IdManager = in.text(f[16], line, "IdManager");
    if (!in.error && !validIdentifier(p.IdManager))
        in.fail(Kind::BadText, line, QStringLiteral("IdManager is not a controller identifier"));
    return p;
}

TNedv readPosition(Reader &in, const QString &lineText, int line, int k, int players)
{
    TNedv n;
    const QStringList f = in.fields(lineText, line, kPositionFields, "position");
    if (in.error)
        return n;
    n.name = in.text(f[0], line, "name");
    n.typeNedv = in.text(f[1], line, "typeNedv");
    n.Cost = in.number(f[2], line, "Cost");
    n.CostHome = in.number(f[3], line, "CostHome");
    n.CostHotel = in.number(f[4], line, "CostHotel");
    // Pole must match the index of the line, since the board array is filled by that index and not
    // by this field.
    n.Pole = in.ranged(f[5], line, "Pole", k, k);
    n.Nalog = in.number(f[6], line, "Nalog");
    n.TekLevel = in.ranged(f[7], line, "TekLevel", -1, 5);
    n.LevelEmpty = in.number(f[8], line, "LevelEmpty");
    n.Level1 = in.number(f[9], line, "Level1");
    n.Level2 = in.number(f[10], line, "Level2");
    n.Level3 = in.number(f[11], line, "Level3");
    n.Level4 = in.number(f[12], line, "Level4");
    n.LevelHotel = in.number(f[13], line, "LevelHotel");
    n.AllZOne = in.boolean(f[14], line, "AllZOne");
    n.Zalog = in.number(f[15], line, "Zalog");
    n.InZalog = in.boolean(f[16], line, "InZalog");
    // The upper bound is this game's player count, not kMaxPlayers, so a position cannot name an
    // owner who has no record in the file.
    n.SobstvennikId = in.ranged(f[17], line, "SobstvennikId", 0, players);
    n.Kvartal = in.ranged(f[18], line, "Kvartal", 0, 10);
    n.StreetCount = in.ranged(f[19], line, "StreetCount", 0, 4);
    return n;
}

// The prison as the rules keep it: the prisoners in the game sit in cells 0..n-1, one each,
// and inPrisonCount, the next free cell, is their number. A file whose counter or cells
// went astray is laid out again, the prisoners keeping their order from left to right
// (equal cells in the order of the ids), rather than refused; a file the table wrote
// stays as it is.
void settleTheCells(SavedGame &g)
{
    // The pointers lead into g.players, so the list must not grow or shrink while they are in use.
    // Someone marked as a prisoner but out of the game is left out of the row and keeps his
    // number.
    QList<TPlayer *> prisoners;
    for (TPlayer &p : g.players) {
        if (p.Prison && p.inGame)
            prisoners << &p;
        else if (!p.Prison)
            p.PrisonNumber = 0;
    }
    // The sort has to be stable to keep players with equal cells in id order. With cells 5, 2 and
    // 2 for players 1, 2 and 3, player 2 gets cell 0, player 3 cell 1 and player 1 cell 2;
    // inPrisonCount becomes 3.
    std::stable_sort(prisoners.begin(), prisoners.end(), [](const TPlayer *a, const TPlayer *b) {
        return a->PrisonNumber < b->PrisonNumber;
    });
    for (qsizetype cell = 0; cell < prisoners.size(); ++cell)
        prisoners[cell]->PrisonNumber = qint32(cell);
    g.inPrisonCount = qint32(prisoners.size());
}

} // namespace

// Whether an auction or an exchange is open comes from the caller. The current player's working
// copy gives only its id; his values are taken from his record, so anything held in the copy alone
// is not saved. `sections` stays unfilled here and has to be added by the caller that wants it
// written.
SavedGame snapshotGame(const GameState &s, bool auktionOpen, bool obmenOpen)
{
    SavedGame g;
    g.PlayersCount = s.PlayersCount;
    g.Auktion = auktionOpen;
    g.Obmen = obmenOpen;
    g.ActivePlayer = s.CurrentPlayer.id;
    g.StatusGameStart = s.StatusGameStart;
    g.inPrisonCount = s.inPrisonCount;
    g.PlayerAuktion = s.PlayerAuktion;
    g.LotAuktion = s.LotAuktion;
    g.LotVladel = s.LotVladel;
    g.Pobeditel = s.Pobeditel;
    g.LotMaxStavka = s.LotMaxStavka;
    g.PlayerDouble = s.PlayerDouble;
    g.PlayerObmen1 = s.PlayerObmen1;
    g.PlayerObmen2 = s.PlayerObmen2;
    for (int k = 1; k <= s.PlayersCount && k <= kMaxPlayers; ++k) {
        // Only what the file stores; the rest of the record keeps its defaults.
        const TPlayer &p = s.player(k);
        TPlayer stored;
        stored.name = p.name;
        stored.id = p.id;
        stored.Money = p.Money;
        stored.Position = p.Position;
        stored.DoubleCount = p.DoubleCount;
        stored.PrisonCount = p.PrisonCount;
        stored.Prison = p.Prison;
        stored.PrisonNumber = p.PrisonNumber;
        stored.CardOutPrison = p.CardOutPrison;
        stored.imageId = p.imageId;
        stored.inTurn = p.inTurn;
        stored.inGame = p.inGame;
        stored.Stavka = p.Stavka;
        stored.inAuktion = p.inAuktion;
        stored.inObmen = p.inObmen;
        stored.brosok = p.brosok;
        stored.IdManager = p.IdManager;
        g.players.append(stored);
    }
    g.board = s.Nedvij;
    g.houseRules = s.houseRules;
    g.houseGame = s.houseGame;
    return g;
}

// Takes the base by value and overlays it, so whatever the file does not hold, including records
// above PlayersCount, keeps the base's values. Player records up to PlayersCount are replaced
// whole. `g.players` must hold at least PlayersCount entries. The Auktion and Obmen flags are not
// carried into the state; a caller that needs them reads them from `g`.
GameState withSavedGame(const SavedGame &g, GameState base)
{
    base.PlayersCount = g.PlayersCount;
    base.StatusGameStart = g.StatusGameStart;
    base.inPrisonCount = g.inPrisonCount;
    base.PlayerAuktion = g.PlayerAuktion;
    base.LotAuktion = g.LotAuktion;
    base.LotVladel = g.LotVladel;
    base.Pobeditel = g.Pobeditel;
    base.LotMaxStavka = g.LotMaxStavka;
    base.PlayerDouble = g.PlayerDouble;
    base.PlayerObmen1 = g.PlayerObmen1;
    base.PlayerObmen2 = g.PlayerObmen2;
    for (int k = 1; k <= g.PlayersCount; ++k)
        base.player(k) = g.players[k - 1];
    base.Nedvij = g.board;
    base.houseRules = g.houseRules;
    base.houseGame = g.houseGame;
    // The working copy is the active player's record.
    if (base.registeredId(g.ActivePlayer))
        base.CurrentPlayer = base.player(g.ActivePlayer);
    else
        base.CurrentPlayer = TPlayer{};
    // Applies to both branches: a blank record would otherwise lose the number that the file gave.
    base.CurrentPlayer.id = g.ActivePlayer;
    return base;
}

QByteArray encodeSavedGame(const SavedGame &g)
{
    // Must stay in the order of kKeys, with which it is joined by index in the loop below.
    const std::array<QString, 14> values{
        num(g.PlayersCount),     flag(g.Auktion),      flag(g.Obmen),        num(g.ActivePlayer),
        flag(g.StatusGameStart), num(g.inPrisonCount), num(g.PlayerAuktion), num(g.LotAuktion),
        num(g.LotVladel),        num(g.Pobeditel),     num(g.LotMaxStavka),  flag(g.PlayerDouble),
        num(g.PlayerObmen1),     num(g.PlayerObmen2)};
    QStringList lines{kGameInfo};
    for (size_t i = 0; i < kKeys.size(); ++i)
        lines << QLatin1String(kKeys[i]) + values[i];
    lines << kPlayersInfo;
    for (const TPlayer &p : g.players)
        lines << playerLine(p);
    lines << kBuildingsInfo;
    for (const TNedv &n : g.board)
        lines << positionLine(n);
    // Adds nothing for a game with plain rules and no house state. The house rules go before the
    // other sections because parseSavedGame looks for them at the first line that opens with "[".
    lines << houseRulesLines(g.houseRules, g.houseGame);
    lines << g.sections;
    QString text;
    // Every line gets its CR LF, the last one too; parseSavedGame drops the empty piece that
    // splitting leaves after it.
    for (const QString &l : lines)
        text += l + QStringLiteral("\r\n");
    return toCp1251(text);
}

std::variant<SavedGame, SaveFileError> parseSavedGame(const QByteArray &bytes)
{
    // Windows-1251 text: no byte-order mark (UTF-8 or UTF-16), no NUL, and no 0x98, the one
    // byte the code page leaves undefined.
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") ||
        bytes.startsWith("\xFE\xFF"))
        return SaveFileError{Kind::BadEncoding, 1,
                             QStringLiteral("the file starts with a byte-order mark: it is not "
                                            "Windows-1251 text")};
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\0' || static_cast<unsigned char>(bytes[i]) == 0x98)
            return SaveFileError{Kind::BadEncoding, int(bytes.left(i).count('\n')) + 1,
                                 QStringLiteral("byte %1 is not Windows-1251 text").arg(i)};
    QStringDecoder cp1251("windows-1251");
    if (!cp1251.isValid())
        return SaveFileError{Kind::BadEncoding, 0,
                             QStringLiteral("no Windows-1251 decoder available")};
    const QString text = cp1251(bytes);

    QStringList lines = text.split(QLatin1Char('\n'));
    // A line break ends a line; it does not start another one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);

    // From here on the first failure stays in `in`, and each loop stops on it. Indexes into
    // `lines` start at 0 while reported numbers start at 1, which is why the calls below pass i to
    // one and i + 1 to the other.
    Reader in;
    const auto line = [&](int i) -> QString {
        if (i >= lines.size()) {
            in.fail(Kind::MissingLine, i + 1, QStringLiteral("the file ends early"));
            return {};
        }
        return lines[i];
    };
    // A missing line has already been recorded by line(), so the header is compared only when
    // there was no error.
    const auto section = [&](int i, const QString &header) {
        const QString l = line(i);
        if (!in.error && l != header)
            in.fail(Kind::MissingSection, i + 1, QStringLiteral("%1 expected").arg(header));
    };
    std::array<QString, 14> values;
    section(0, kGameInfo);
    // The values go by line number: a key line's value is what follows its first "=",
    // whatever the key before it reads (the whole line when it has no "=").
    for (int i = 0; i < 14 && !in.error; ++i) {
        const QString l = line(i + 1);
        values[size_t(i)] = l.mid(l.indexOf(QLatin1Char('=')) + 1);
    }
    if (in.error)
        return *in.error;

    SavedGame g;
    // Read and checked ahead of the other values, because it bounds the player numbers that follow
    // and sets where the remaining sections lie.
    g.PlayersCount = in.ranged(values[0], 2, "PlayersCount", 1, kMaxPlayers);
    if (in.error)
        return *in.error;
    const int P = g.PlayersCount;
    g.Auktion = in.boolean(values[1], 3, "Auktion");
    g.Obmen = in.boolean(values[2], 4, "Obmen");
    g.ActivePlayer = in.ranged(values[3], 5, "ActivePlayer", 0, P);
    g.StatusGameStart = in.boolean(values[4], 6, "StatusGameStart");
    g.inPrisonCount = in.number(values[5], 7, "inPrisonCount"); // counted again below
    g.PlayerAuktion = in.ranged(values[6], 8, "PlayerAuktion", 0, P);
    g.LotAuktion = in.ranged(values[7], 9, "LotAuktion", 0, kBoardSize - 1);
    g.LotVladel = in.ranged(values[8], 10, "LotVladel", 0, P);
    g.Pobeditel = in.ranged(values[9], 11, "Pobeditel", 0, P);
    // -1 while the countdown runs, the winning bid once it has ended.
    g.LotMaxStavka = in.ranged(values[10], 12, "LotMaxStavka", -1, INT32_MAX);
    g.PlayerDouble = in.boolean(values[11], 13, "PlayerDouble");
    g.PlayerObmen1 = in.ranged(values[12], 14, "PlayerObmen1", 0, P);
    g.PlayerObmen2 = in.ranged(values[13], 15, "PlayerObmen2", 0, P);
    if (in.error)
        return *in.error;

    section(15, kPlayersInfo);
    for (int k = 1; k <= P && !in.error; ++k) {
        const QString l = line(15 + k);
        if (!in.error)
            g.players.append(readPlayer(in, l, 16 + k, k));
    }
    // With two players the header has index 18 and the positions have indexes 19 to 58. If an
    // earlier line failed, this call changes nothing, since the first error is kept.
    section(16 + P, kBuildingsInfo);
    for (int k = 0; k < kBoardSize && !in.error; ++k) {
        const QString l = line(17 + P + k);
        if (!in.error)
            g.board[size_t(k)] = readPosition(in, l, 18 + P + k, k, P);
    }
    if (in.error)
        return *in.error;
    // Lines after the last position (an empty one, a note) are no part of the game; from
    // the first that opens a "[section]" on come the house rules, then the sections
    // other parts of the table keep with the game.
    settleTheCells(g);
    // The index just after the last of the 40 positions: with two players they end at 58, and this
    // is 59.
    int after = 57 + P;
    while (after < lines.size() && !lines[after].startsWith(QLatin1Char('[')))
        ++after;
    if (const auto bad = readHouseRulesLines(lines, after, g.houseRules, g.houseGame))
        return SaveFileError{Kind::OutOfRange, bad->line, bad->message};
    for (qsizetype k = after; k < lines.size(); ++k)
        if (lines[k].startsWith(QLatin1Char('['))) {
            // Kept word for word, headers included, so that encodeSavedGame can write these
            // sections back without knowing what they hold.
            g.sections = lines.mid(k);
            break;
        }

    // A started game has two players in it at least; with one left it was over.
    if (g.StatusGameStart && std::count_if(g.players.cbegin(), g.players.cend(),
                                           [](const TPlayer &p) { return p.inGame; }) < 2)
        return SaveFileError{Kind::Inconsistent, 0,
                             QStringLiteral("a started game with fewer than two players in it")};
    // The game as a whole: every invariant the rules rely on.
    const QStringList broken = checkConsistency(withSavedGame(g, GameState{}));
    // The check runs on a complete state built over an empty GameState, so the result depends on
    // the file alone. Only the first broken rule is reported.
    if (!broken.isEmpty())
        return SaveFileError{Kind::Inconsistent, 0,
                             QStringLiteral("the saved game is inconsistent: ") + broken.first()};
    return g;
}

// Returns the field with zero-based index nPar, counting whatever stands before the first bar as
// field 0: in "a|b|" index 1 gives "b". A field counts only when a bar closes it, so index 1 of
// "a|b" gives an empty string, as does an index past the end.
QString LoadPar(const QString &AllPar, int nPar)
{
    QStringView rest(AllPar);
    for (int i = 0; i < nPar; ++i) {
        const qsizetype bar = rest.indexOf(QLatin1Char('|'));
        if (bar < 0)
            break;
        rest = rest.mid(bar + 1);
    }
    const qsizetype bar = rest.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {};
    return rest.left(bar).toString();
}

// The name becomes part of a path, so anything that could lead to another folder is refused:
// separators of either kind, a colon, which on Windows marks a drive or a stream, and "..". A
// leading dot is refused too.
bool validSlotName(const QString &name)
{
    if (name.isEmpty() || name.size() > kMaxSlotName || name.startsWith(QLatin1Char('.')))
        return false;
    if (name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char('/')) ||
        name.contains(QLatin1Char(':')) || name.contains(QLatin1String("..")))
        return false;
    return !hasControl(name);
}

// An empty result means a bad name. The functions that save, read and delete a slot rely on this
// and report BadName before touching the disk.
QString slotPath(const QString &workDir, const QString &name)
{
    if (!validSlotName(name))
        return {};
    return QDir(workDir).filePath(kSavesFolder + QLatin1Char('/') + name + kSaveExtension);
}

QString slotErrorText(SlotError error)
{
    switch (error) {
    case SlotError::BadName:
        return QStringLiteral("Недопустимое имя сохранения");
    case SlotError::CannotCreateFolder:
        return QStringLiteral("Не удалось создать папку Saves");
    case SlotError::CannotWrite:
        return QStringLiteral("Не удалось записать сохранение");
    case SlotError::CannotRead:
        return QStringLiteral("Не удалось прочитать сохранение");
    case SlotError::Missing:
        return QStringLiteral("Сохранение не найдено");
    }
    // Reached only by a value outside the cases above.
    return {};
}

std::optional<SlotError> SaveGame(const QString &workDir, const QString &sName,
                                  const QByteArray &bytes)
{
    const QString path = slotPath(workDir, sName);
    if (path.isEmpty())
        return SlotError::BadName;
    // mkpath also succeeds when the folder is already there, so this works for the first save and
    // for later ones alike.
    if (!QDir(workDir).mkpath(kSavesFolder))
        return SlotError::CannotCreateFolder;
    // A link would carry the write out of the folder.
    if (QFileInfo(path).isSymLink())
        return SlotError::CannotWrite;
    // QSaveFile writes to a temporary file and puts it in place of the old one at commit(). A
    // failure before that leaves the earlier save of this slot intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return SlotError::CannotWrite;
    // A short write counts as a failure; cancelling keeps the partial data from replacing the
    // slot.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return SlotError::CannotWrite;
    }
    if (!file.commit())
        return SlotError::CannotWrite;
    return std::nullopt;
}

std::variant<QByteArray, SlotError> readSlot(const QString &workDir, const QString &lName)
{
    const QString path = slotPath(workDir, lName);
    if (path.isEmpty())
        return SlotError::BadName;
    QFile file(path);
    const QFileInfo info(path);
    // exists() follows a link and is false for one whose target is gone. The second test keeps
    // such a link from being taken for a missing slot; it ends as CannotRead below.
    if (!info.exists() && !info.isSymLink())
        return SlotError::Missing;
    // Only a plain file inside the folder is read, never what a link points to.
    if (info.isSymLink() || !info.isFile() || !file.open(QIODevice::ReadOnly))
        return SlotError::CannotRead;
    QByteArray bytes = file.readAll();
    // readAll() has no failure result and may return only part of the data, so the file's error
    // state is what tells.
    if (file.error() != QFileDevice::NoError)
        return SlotError::CannotRead;
    return bytes;
}

std::optional<SlotError> deleteSlot(const QString &workDir, const QString &name)
{
    const QString path = slotPath(workDir, name);
    if (path.isEmpty())
        return SlotError::BadName;
    const QFileInfo info(path);
    // A slot that is not there counts as deleted, so repeating a deletion is no error.
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    // Only a plain file (or a link itself, never what it points to) is removed.
    if (!info.isFile() && !info.isSymLink())
        return SlotError::CannotWrite;
    if (!QFile::remove(path))
        return SlotError::CannotWrite;
    return std::nullopt;
}

QStringList listSlots(const QString &workDir)
{
    const QDir dir(QDir(workDir).filePath(kSavesFolder));
    QStringList out;
    // Links are left out because readSlot refuses them. A missing folder simply gives an empty
    // list. Names are sorted without regard to case, while the extension must match in case.
    const QFileInfoList files = dir.entryInfoList(
        {QStringLiteral("*") + kSaveExtension},
        QDir::Files | QDir::NoSymLinks | QDir::CaseSensitive, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &f : files) {
        // completeBaseName() cuts at the last dot only, so a slot name with a dot inside it stays
        // whole. Files whose names slotPath would refuse are then dropped, as they could not be
        // opened by name.
        const QString name = f.completeBaseName();
        if (validSlotName(name))
            out << name;
    }
    return out;
}

} // namespace estatica
