/*
 * Turns a board definition's bytes into records of GameState::Nedvij. NedvijLoading reads the file
 * and hands its bytes to NedvijParse, which decodes them, cuts them into lines and passes each one
 * to readLine; a LineReader there takes the fields from left to right. Failures travel back as a
 * BoardFileError, and an empty optional means success. Records are written in place while the
 * fields are read, and nothing is rolled back after a failure.
 */
#include "boardfile.h"

#include "decimal.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringList>

namespace estatica {

std::optional<QString> decodeBoardText(const QByteArray &bytes)
{
    // The mark's own bytes are cut off before decoding, so the first field starts with the
    // position number's digits.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder utf16(QStringDecoder::Utf16LE);
        return QString(utf16(bytes.mid(2)));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(QStringDecoder::Utf16BE);
        return QString(utf16(bytes.mid(2)));
    }
    // encodingForName() does not know this code page; the name constructor does (ICU).
    QStringDecoder cp1251("windows-1251");
    // An unknown name gives an invalid decoder; NedvijParse turns the nullopt into BadEncoding.
    if (!cp1251.isValid())
        return std::nullopt;
    // UTF-8 without its mark also ends here, one character per byte, so a UTF-8 file with
    // non-ASCII names must carry the mark.
    return QString(cp1251(bytes));
}

namespace {

// One line being read: each take() removes a field and its colon. A field
// with no colon after it is empty, and the rest of the line stays unread.
class Fields {
public:
    explicit Fields(QString text) : m_rest(std::move(text)) {}

    // With "12:abc:" left, returns "12" and leaves "abc:". The flag is set anew on each call, so
    // missingColon() must be asked before the next take().
    QString take()
    {
        const qsizetype colon = m_rest.indexOf(QLatin1Char(':'));
        m_missingColon = colon < 0;
        if (colon < 0)
            return {};
        QString field = m_rest.left(colon);
        m_rest.remove(0, colon + 1);
        return field;
    }
    const QString &rest() const { return m_rest; }
    // The last take() found no colon: the field is empty and the rest unread.
    bool missingColon() const { return m_missingColon; }

private:
    QString m_rest;
    bool m_missingColon = false;
};

class LineReader {
public:
    LineReader(const QString &source, int line, const QString &text)
        : m_source(source), m_line(line), m_fields(text)
    {
    }

    // Stores into target only on success; a bad field leaves the old value there.
    std::optional<BoardFileError> number(qint32 &target)
    {
        const QString field = m_fields.take();
        if (const auto value = parseDecimal(field)) {
            target = *value;
            return std::nullopt;
        }
        QString message = QStringLiteral("%1, line %2: \"%3\" is not a valid integer")
                              .arg(m_source)
                              .arg(m_line)
                              .arg(field);
        // Three cases share the message: nothing left at all, text left without a colon ("150" at
        // the line's end is refused for that), and a terminated field that is no number, which
        // needs no addition.
        if (m_fields.rest().isEmpty() && field.isEmpty() && m_fields.missingColon())
            message += QStringLiteral(" (the line ends before this field)");
        else if (m_fields.missingColon())
            message += QStringLiteral(" (no colon after \"%1\")").arg(m_fields.rest());
        return BoardFileError{BoardFileError::Kind::BadNumber, m_line, message};
    }
    QString text() { return m_fields.take(); }
    int line() const { return m_line; }

private:
    // A reference, so the source string must outlive the reader; readLine keeps the reader local
    // for that reason.
    const QString &m_source;
    int m_line;
    Fields m_fields;
};

// Reads one line: position, kind, then for a property its name and numbers. A blank line fails at
// the position as BadNumber.
std::optional<BoardFileError> readLine(GameState &state, const QString &source, int lineNo,
                                       const QString &line)
{
    LineReader in(source, lineNo, line);
    qint32 p = 0;
    if (auto error = in.number(p))
        return error;
    // Must come before state.pos(), which indexes the array without a check of its own.
    if (!GameState::validPosition(p))
        return BoardFileError{BoardFileError::Kind::BadPosition, lineNo,
                              QStringLiteral("%1, line %2: position %3 is outside 0..%4")
                                  .arg(source)
                                  .arg(lineNo)
                                  .arg(p)
                                  .arg(kBoardSize - 1)};
    TNedv &n = state.pos(p);
    n.Pole = p;
    n.typeNedv = in.text();

    // The fields after the kind, in file order, for each of the three kinds.
    std::vector<qint32 *> numbers;
    // The order here is the file format: twelve numbers for a street, eight for the second kind,
    // six for the third. Text after the last one is not looked at.
    if (n.typeNedv == kStreet)
        numbers = {&n.Cost,      &n.LevelEmpty, &n.Level1,     &n.Level2,
                   &n.Level3,    &n.Level4,     &n.LevelHotel, &n.CostHome,
                   &n.CostHotel, &n.Zalog,      &n.Kvartal,    &n.StreetCount};
    else if (n.typeNedv == kVokzal)
        numbers = {&n.Cost,   &n.Level1, &n.Level2,  &n.Level3,
                   &n.Level4, &n.Zalog,  &n.Kvartal, &n.StreetCount};
    else if (n.typeNedv == kJkh)
        numbers = {&n.Cost, &n.Level1, &n.Level2, &n.Zalog, &n.Kvartal, &n.StreetCount};

    // The position is the bank's from its kind on, also when a later field of the line is bad.
    n.AllZOne = false;
    n.InZalog = false;
    n.SobstvennikId = 0;
    n.Nalog = 0;
    n.TekLevel = -1;

    // For other kinds the rest of the line is ignored, and the name and prices keep what the
    // record held.
    if (n.isProperty()) {
        n.name = in.text();
        for (qint32 *target : numbers)
            if (auto error = in.number(*target))
                return error;
    }

    // The line of these kinds carries no such fields, so they are zeroed; otherwise values from an
    // earlier load would stay in the record.
    if (n.typeNedv == kVokzal || n.typeNedv == kJkh) {
        n.CostHome = 0;
        n.CostHotel = 0;
        n.LevelEmpty = 0;
        n.LevelHotel = 0;
    }
    if (n.typeNedv == kJkh) {
        n.Level3 = 0;
        n.Level4 = 0;
    }
    return std::nullopt;
}

} // namespace

std::optional<BoardFileError> NedvijParse(GameState &state, const QByteArray &bytes,
                                          const QString &source)
{
    const std::optional<QString> text = decodeBoardText(bytes);
    if (!text)
        return BoardFileError{BoardFileError::Kind::BadEncoding, 0,
                              QStringLiteral("%1: no Windows-1251 decoder available").arg(source)};
    // "a\nb\n" splits into "a", "b" and "", and the last is dropped. Empty input therefore has no
    // lines and succeeds without changing a record, while a second line break at the end leaves a
    // blank line that fails.
    QStringList lines = text->split(QLatin1Char('\n'));
    // A line break ends a line; it does not start another one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Lines may come in any order, since the position field picks the record. A later line for the
    // same position overwrites the earlier one, and a position without a line keeps its record.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // The split leaves the carriage return of a CRLF ending on the line; it is cut so that it
        // cannot turn up in the text an error message quotes.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (auto error = readLine(state, source, static_cast<int>(i + 1), line))
            return error;
    }
    return std::nullopt;
}

std::optional<BoardFileError> NedvijLoading(GameState &state, const QString &dir)
{
    const QString path = QDir(dir).absoluteFilePath(kBoardFileName);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return BoardFileError{
            BoardFileError::Kind::CannotOpen, 0,
            QStringLiteral("cannot open the board file %1: %2").arg(path, file.errorString())};
    const QByteArray bytes = file.readAll();
    // readAll() has no failure result of its own. Without this check a failed read could pass as
    // an empty file, which NedvijParse accepts.
    if (file.error() != QFileDevice::NoError)
        return BoardFileError{
            BoardFileError::Kind::CannotOpen, 0,
            QStringLiteral("cannot read the board file %1: %2").arg(path, file.errorString())};
    return NedvijParse(state, bytes, path);
}

} // namespace estatica
