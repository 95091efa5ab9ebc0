/*
 * Carries game events across a link as text and turns them back into short Russian sentences. On
 * the sending side tellStory cleans the fields and joins them behind the kind with bars; on the
 * reading side parseStoryEvent splits at the same bars and storyLine picks a sentence by kind.
 * Fields have no names, so sender and storyLine must agree on the position of each one. A field
 * that holds several names is first built with storyList and is taken apart again by listText.
 */
#include "storyevents.h"

#include "decimal.h"

namespace estatica {

namespace {

// Each separator is swapped for one character, so a text cannot add a field: with list set "A|B;C"
// becomes "A/B/C", without it "A/B;C".
QString clean(QString text, bool list)
{
    for (QChar &c : text)
        if (c == QLatin1Char('|') || (list && c == QLatin1Char(';')))
            c = QLatin1Char('/');
        else if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
                 c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    // Trims the ends and folds runs of blanks, including those just put in for control characters,
    // into one space.
    return text.simplified();
}

QString money(int sum)
{
    return QString::number(sum) + QLatin1Char('$');
}

QString quoted(const QString &name)
{
    return QStringLiteral("«") + name + QStringLiteral("»");
}

// Level 3 gives "дом 3"; 5 and above give the hotel.
QString buildingName(int level)
{
    return level >= 5 ? QStringLiteral("отель") : QStringLiteral("дом %1").arg(level);
}

QString prisonWay(const QString &way)
{
    if (way == QStringLiteral("Shtraf"))
        return QStringLiteral("за 50$");
    if (way == QStringLiteral("Karta"))
        return QStringLiteral("по карточке");
    if (way == QStringLiteral("Srok"))
        return QStringLiteral("после трёх попыток");
    // Any other word, an empty one included, ends up as the double.
    return QStringLiteral("по дублю");
}

QString listText(const QString &items, int money)
{
    QStringList parts;
    // The parameter hides the money() function here, so the sum is formatted in place. Zero and
    // negative sums are left out, which storyLine relies on for exchanges.
    if (money > 0)
        parts << QString::number(money) + QLatin1Char('$');
    for (const QString &item : items.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        parts << item;
    return parts.isEmpty() ? QStringLiteral("ничего") : parts.join(QStringLiteral(", "));
}

} // namespace

// Semicolons are kept, because a field may be a list already joined by storyList. The kind is sent
// as it is, so it must not contain a bar.
void tellStory(Link &link, const QString &kind, const QStringList &fields)
{
    QStringList parts{kind};
    for (const QString &f : fields)
        parts << clean(f, false);
    link.SendMess(kSobytie, parts.join(QLatin1Char('|')));
}

// Items must be cleaned here, before joining: afterwards a semicolon inside a name could not be
// told from a separator.
QString storyList(const QStringList &items)
{
    QStringList cleaned;
    for (const QString &item : items)
        cleaned << clean(item, true);
    return cleaned.join(QLatin1Char(';'));
}

// Text that parseDecimal turns down reads as 0, just like a missing field, so callers cannot tell
// these from a real 0. The index must not be negative.
int StoryEvent::number(int i) const
{
    return i < fields.size() ? parseDecimal(fields[i]).value_or(0) : 0;
}

std::optional<StoryEvent> parseStoryEvent(const QString &value)
{
    // Empty parts are kept, so later fields hold their positions: "Dom|1||3" still has 3 as field
    // 2.
    QStringList parts = value.split(QLatin1Char('|'));
    // An empty value splits into one empty part, so the second test is the one that catches it, as
    // well as a value that begins with a bar. Unknown kinds pass.
    if (parts.isEmpty() || parts.first().isEmpty())
        return std::nullopt;
    StoryEvent e;
    e.kind = parts.takeFirst();
    e.fields = parts;
    return e;
}

QString storyLine(const StoryEvent &e, const std::function<QString(int)> &name)
{
    // Looked up before the kind is known, so the callback is also asked for events whose field 0
    // is no player, such as the text of "Sohranenie", which may read as id 0.
    const QString who = name(e.number(0));
    const QString &k = e.kind;
    if (k == QStringLiteral("Brosok")) {
        const QString dice = QStringLiteral("%1 + %2").arg(e.number(1)).arg(e.number(2));
        // A negative field 3 marks a throw that leaves the player in prison; a missing one reads
        // as 0 and takes the arrow form.
        if (e.number(3) < 0)
            return who + QStringLiteral(": бросок ") + dice + QStringLiteral(", остаётся в тюрьме");
        return who + QStringLiteral(": бросок ") + dice + QStringLiteral(" → ") + e.text(4);
    }
    if (k == QStringLiteral("Start"))
        return who + QStringLiteral(": круг пройден, +") + money(e.number(1));
    // For "Pokupka|2|9|120|X" the price 120 is field 2 and the name X is field 3; field 1 is not
    // used in the sentence.
    if (k == QStringLiteral("Pokupka"))
        return who + QStringLiteral(": покупка ") + quoted(e.text(3)) + QStringLiteral(" за ") +
               money(e.number(2));
    if (k == QStringLiteral("Renta"))
        return who + QStringLiteral(" → ") + name(e.number(1)) + QStringLiteral(": рента ") +
               money(e.number(2)) + QStringLiteral(" за ") + quoted(e.text(4));
    if (k == QStringLiteral("Nalog"))
        return who + QStringLiteral(": налог ") + money(e.number(1));
    if (k == QStringLiteral("Karta"))
        return who + QStringLiteral(": карточка — ") + e.text(2);
    if (k == QStringLiteral("Tyurma"))
        return who + QStringLiteral(": в тюрьму");
    if (k == QStringLiteral("IzTyurmy"))
        return who + QStringLiteral(": выход из тюрьмы ") + prisonWay(e.text(1));
    if (k == QStringLiteral("Dom"))
        return who + QStringLiteral(": ") + buildingName(e.number(2)) + QStringLiteral(" на ") +
               quoted(e.text(4)) + QStringLiteral(", ") + money(e.number(3));
    if (k == QStringLiteral("ProdazhaDoma"))
        return who + QStringLiteral(": продан ") + buildingName(e.number(2)) +
               QStringLiteral(" на ") + quoted(e.text(4)) + QStringLiteral(", +") +
               money(e.number(3));
    if (k == QStringLiteral("Zalog"))
        return who + QStringLiteral(": залог ") + quoted(e.text(3)) + QStringLiteral(", +") +
               money(e.number(2));
    if (k == QStringLiteral("Vykup"))
        return who + QStringLiteral(": выкуп ") + quoted(e.text(3)) + QStringLiteral(" за ") +
               money(e.number(2));
    if (k == QStringLiteral("ProdazhaBanku"))
        return who + QStringLiteral(": продажа банку ") + quoted(e.text(3)) +
               QStringLiteral(", +") + money(e.number(2));
    if (k == QStringLiteral("Auktion"))
        return QStringLiteral("Аукцион: ") + quoted(e.text(2));
    if (k == QStringLiteral("AuktionPobeda"))
        return who + QStringLiteral(": аукцион выигран, ") + quoted(e.text(3)) +
               QStringLiteral(" за ") + money(e.number(2));
    if (k == QStringLiteral("AuktionBezPobeditelya"))
        return QStringLiteral("Аукцион ") + quoted(e.text(1)) + QStringLiteral(" без победителя");
    if (k == QStringLiteral("Obmen")) {
        // The sign tells who adds money: 50 appears on the first player's side, -50 becomes 50 on
        // the second's, and 0 on neither.
        const int paid = e.number(2);
        return QStringLiteral("Обмен: ") + who + QStringLiteral(" — ") + listText(e.text(5), paid) +
               QStringLiteral("; ") + name(e.number(1)) + QStringLiteral(" — ") +
               listText(e.text(6), -paid);
    }
    if (k == QStringLiteral("Dolg")) {
        // Id 0, or a missing field, stands for the bank.
        const int creditor = e.number(1);
        return who + QStringLiteral(": долг ") + money(e.number(2)) +
               (creditor ? QStringLiteral(" игроку ") + name(creditor) : QStringLiteral(" банку"));
    }
    if (k == QStringLiteral("DolgOplachen"))
        return who + QStringLiteral(": долг ") + money(e.number(2)) + QStringLiteral(" оплачен");
    if (k == QStringLiteral("Bankrot"))
        return who + QStringLiteral(": банкрот");
    if (k == QStringLiteral("Pobeda"))
        return who + QStringLiteral(": победа!");
    if (k == QStringLiteral("Sohranenie"))
        return QStringLiteral("Игра сохранена: ") + e.text(0);
    if (k == QStringLiteral("Zagruzka"))
        return QStringLiteral("Загружена игра: ") + e.text(0);
    // An unknown kind gives an empty line, not an error.
    return QString();
}

} // namespace estatica
