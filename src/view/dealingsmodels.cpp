/*
 * Turns bids and trade offers into rows and roles for item views. The bid list is edited row by
 * row: a repeat bid raises dataChanged and a new or removed bidder is wrapped in the begin and end
 * calls that Qt requires, while a trade side replaces its whole offer in a model reset. Values are
 * stored before the property signals go out, so a binding woken by one reads the new state.
 */
#include "dealingsmodels.h"

namespace estatica {

// ---------------------------------------------------------------- bid list

int BidListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant BidListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    const Bid &b = m_bids[index.row()];
    switch (role) {
    case PlayerIdRole:
        return b.playerId;
    case Qt::DisplayRole:
    case NameRole:
        return b.name;
    case ImageIdRole:
        return b.imageId;
    case BidRole:
        return b.bid;
    case BidTextRole:
        return bidText(b.bid);
    default:
        return {};
    }
}

QHash<int, QByteArray> BidListModel::roleNames() const
{
    return {{PlayerIdRole, "playerId"},
            {NameRole, "name"},
            {ImageIdRole, "imageId"},
            {BidRole, "bid"},
            {BidTextRole, "bidText"}};
}

void BidListModel::setBid(int playerId, const QString &name, int imageId, qint32 bid)
{
    // A negative row means the player has no entry yet. On a repeat bid only the amount changes:
    // the name and image passed in are ignored.
    if (const auto row = static_cast<int>(bidRow(m_bids, playerId)); row >= 0) {
        m_bids[row].bid = bid;
        const QModelIndex i = index(row);
        Q_EMIT dataChanged(i, i, {BidRole, BidTextRole});
        return;
    }
    // Has to come before the append, so count() is still the old size and thus the new row's
    // index: with two entries the range is 2 to 2.
    beginInsertRows({}, count(), count());
    m_bids.append(Bid{playerId, name, imageId, bid});
    endInsertRows();
    Q_EMIT countChanged();
}

void BidListModel::removeBid(int playerId)
{
    const auto row = static_cast<int>(bidRow(m_bids, playerId));
    if (row < 0)
        return;
    beginRemoveRows({}, row, row);
    m_bids.removeAt(row);
    endRemoveRows();
    Q_EMIT countChanged();
}

void BidListModel::clear()
{
    if (m_bids.isEmpty())
        return;
    beginResetModel();
    m_bids.clear();
    endResetModel();
    Q_EMIT countChanged();
}

QString BidListModel::bidText(qint32 bid)
{
    return QStringLiteral("cтавка: ") + QString::number(bid) + QLatin1Char('$');
}

// ---------------------------------------------------------------- trade

int TradeSideModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_side.items.size());
}

QVariant TradeSideModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_side.items.size())
        return {};
    const Item &it = m_side.items[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return it.name;
    case PositionRole:
        return it.position;
    case PositionTextRole:
        return QString::number(it.position);
    case KvartalRole:
        return it.kvartal;
    case CardRole:
        // Position -1 marks a card; the position text of such an item is still "-1".
        return it.position == -1;
    default:
        return {};
    }
}

QHash<int, QByteArray> TradeSideModel::roleNames() const
{
    return {{NameRole, "name"},
            {PositionRole, "position"},
            {PositionTextRole, "positionText"},
            {KvartalRole, "kvartal"},
            {CardRole, "card"}};
}

void TradeSideModel::setPlayer(int id, const QString &name, int imageId)
{
    m_side.playerId = id;
    m_side.name = name;
    m_side.imageId = imageId;
    Q_EMIT playerChanged();
}

void TradeSideModel::setOffer(qint32 money, const QList<Item> &items)
{
    // A reset, because the new items need not share any row with the old ones.
    beginResetModel();
    m_side.money = money;
    m_side.items = items;
    endResetModel();
    Q_EMIT offerChanged();
}

void TradeSideModel::appendItem(const QString &name, int position, int kvartal)
{
    // The item is added to a copy, so that the model's own list changes only inside the reset in
    // setOffer.
    QList<Item> items = m_side.items;
    items.append(Item{name, position, kvartal});
    setOffer(m_side.money, items);
}

void TradeSideModel::setMoney(qint32 money)
{
    // Hands the stored list back to be assigned to itself, which QList allows; the rows are reset
    // although only the money differs.
    setOffer(money, m_side.items);
}

void TradeSideModel::setAgreed(bool agreed)
{
    if (m_side.agreed == agreed)
        return;
    m_side.agreed = agreed;
    Q_EMIT agreedChanged();
}

} // namespace estatica
