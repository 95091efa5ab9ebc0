/*
 * Keeps a picture of who holds what from game-channel messages. parseLot() reads one position
 * text, hear() sorts messages by title, and own() files a holding in m_board, which covers
 * everybody, and in m_mine, the controller's own copy, which may run ahead of the table. view()
 * lays the second over the first.
 */
#include "boardmirror.h"

#include "decimal.h"

#include <QStringList>

namespace estatica {

bool Lot::isProperty() const
{
    return kind == QLatin1String("street") || kind == QLatin1String("vokzal") ||
           kind == QLatin1String("jkh");
}

std::optional<Lot> parseLot(const QString &text)
{
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() != 20)
        return std::nullopt;
    bool ok = true;
    // Lines count from 1 here: number(3) reads lines[2]. A line that does not read gives 0 and
    // clears ok for good, so the lot is refused once, at the end.
    const auto number = [&](int line) {
        const std::optional<qint32> v = parseDecimal(lines[line - 1]);
        ok = ok && v.has_value();
        return v.value_or(0);
    };
    Lot lot;
    lot.name = lines[0];
    lot.kind = lines[1];
    lot.cost = number(3);
    lot.costHome = number(4);
    lot.costHotel = number(5);
    lot.pos = number(6);
    lot.level = number(8);
    for (int k = 0; k < 6; ++k)
        lot.rents[static_cast<size_t>(k)] = number(9 + k);
    lot.zalog = number(16);
    lot.mortgaged = lines[16] == QLatin1String("-1");
    lot.owner = number(18);
    lot.group = number(19);
    lot.groupSize = number(20);
    if (!ok || lot.pos < 0 || lot.pos > 39)
        return std::nullopt;
    return lot;
}

int BoardMirror::hear(int me, const QString &t, const QString &v)
{
    if (t.startsWith(QLatin1String("AddObmenPlayer|"))) {
        const int k = t.mid(15).toInt();
        // The last bar splits name from flag, so a name may hold bars: "a|b|-1" gives "a|b" and
        // "-1".
        const qsizetype sep = v.lastIndexOf(QLatin1Char('|'));
        m_names[k] = v.left(sep);
        const QString flag = v.mid(sep + 1);
        if (flag == QLatin1String("-1") || flag == QLatin1String("True")) {
            m_inGame.insert(k);
        } else {
            m_inGame.remove(k);
            return k;
        }
    } else if (t.startsWith(QLatin1String("NedvijBuy|"))) {
        // Offered to somebody: it is his when he pays the price next.
        m_buying = parseLot(v);
        m_buyer = t.mid(10).toInt();
        if (m_buying)
            m_described.insert(m_buying->name, *m_buying);
    } else if (t.startsWith(QLatin1String("Money|")) && m_buying && t.mid(6).toInt() == m_buyer) {
        // The buyer's first "Money|" settles the offer: at a cost of 200, -200 makes the lot his,
        // and another sum drops it.
        if (v.toLongLong() == -qint64(m_buying->cost))
            own(*m_buying, m_buyer, me);
        m_buying.reset();
    } else if (t.startsWith(QLatin1String("NedvijObmen|")) ||
               t.startsWith(QLatin1String("AddLot|"))) {
        // Who holds what, for everybody's deals; the controller's own positions too.
        if (const auto lot = parseLot(v)) {
            own(*lot, t.section(QLatin1Char('|'), 1).toInt(), me);
            m_described.insert(lot->name, *lot);
        }
    } else if (t.startsWith(QLatin1String("DeleteLotAuk|"))) {
        m_board.remove(v.toInt()); // the winner's "AddLot|" follows
    }
    return 0;
}

QMap<int, Lot> BoardMirror::view(int me) const
{
    QMap<int, Lot> board = m_board;
    // The controller's entries in m_board can be out of date, even for positions it has given up,
    // so they go before m_mine is laid in.
    for (auto it = board.begin(); it != board.end();)
        it = it->owner == me ? board.erase(it) : std::next(it);
    for (const Lot &lot : m_mine) {
        Lot mine = lot;
        mine.owner = me;
        board.insert(lot.pos, mine);
    }
    return board;
}

void BoardMirror::own(const Lot &lot, int owner, int me)
{
    Lot held = lot;
    held.owner = owner;
    m_board.insert(held.pos, held);
    // Id 0 is a controller without a player yet, which holds nothing.
    if (owner == me && owner != 0)
        m_mine.insert(held.pos, held);
    else
        m_mine.remove(held.pos);
}

std::optional<Lot> BoardMirror::lotNamed(const QString &name) const
{
    // The board comes first because its entries carry the current owner.
    for (const Lot &lot : m_board)
        if (lot.name == name)
            return lot;
    const auto it = m_described.constFind(name);
    if (it == m_described.cend())
        return std::nullopt;
    Lot lot = *it;
    lot.owner = 0; // not held, as far as the board knows
    return lot;
}

void BoardMirror::forgetMine(int me)
{
    m_mine.clear();
    // Without this, board() and lotNamed() would go on showing the old holdings.
    for (auto it = m_board.begin(); it != m_board.end();)
        it = it->owner == me ? m_board.erase(it) : std::next(it);
}

} // namespace estatica
