// The dealings' panels' lists as the screens show them: the bid list of the
// auction and the two sides of a trade (offered items, money, agreement). The
// Qt Quick presentation builds them from the dealings port's calls; the
// dealings engine keeps the game's own copy, and nothing is read back from
// here.
#pragma once

#include "dealingsport.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

namespace estatica {

// One entry per bidder, in the order of their first bids.
class BidListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    using Bid = AuctionBid;
    enum Role { PlayerIdRole = Qt::UserRole + 1, NameRole, ImageIdRole, BidRole, BidTextRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Replaces the bid of the bidder's entry, or appends an entry for a new bidder.
    Q_INVOKABLE void setBid(int playerId, const QString &name, int imageId, qint32 bid);
    Q_INVOKABLE void clear();
    // Takes the bid of a player out of the list (one who has left the game).
    void removeBid(int playerId);
    const QList<Bid> &bids() const { return m_bids; }
    int count() const { return static_cast<int>(m_bids.size()); }
    // The bid text of an entry: "cтавка: " (a Latin c first) + bid + "$".
    static QString bidText(qint32 bid);

Q_SIGNALS:
    void countChanged();

private:
    QList<Bid> m_bids;
};

// One side of a trade: its player, the offered money and items, its agreement.
class TradeSideModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int playerId READ playerId NOTIFY playerChanged)
    Q_PROPERTY(QString playerName READ playerName NOTIFY playerChanged)
    Q_PROPERTY(int imageId READ imageId NOTIFY playerChanged)
    Q_PROPERTY(int money READ money NOTIFY offerChanged)
    Q_PROPERTY(QString moneyText READ moneyText NOTIFY offerChanged)
    Q_PROPERTY(int lineCount READ lineCount NOTIFY offerChanged)
    Q_PROPERTY(bool agreed READ agreed NOTIFY agreedChanged)
public:
    using Item = TradeItem;
    enum Role {
        NameRole = Qt::UserRole + 1,
        PositionRole,
        PositionTextRole,
        KvartalRole,
        CardRole
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE void setPlayer(int id, const QString &name, int imageId);
    // Replaces the whole offer.
    void setOffer(qint32 money, const QList<Item> &items);
    Q_INVOKABLE void clearOffer() { setOffer(0, {}); }
    // One more item and the money of the offer, for a view shown without an engine.
    Q_INVOKABLE void appendItem(const QString &name, int position, int kvartal);
    Q_INVOKABLE void setMoney(qint32 money);
    Q_INVOKABLE void setAgreed(bool agreed);

    int playerId() const { return m_side.playerId; }
    QString playerName() const { return m_side.name; }
    int imageId() const { return m_side.imageId; }
    qint32 money() const { return m_side.money; }
    QString moneyText() const { return QString::number(m_side.money) + QLatin1Char('$'); }
    // The lines of the offer as it came: the money line and one per item.
    int lineCount() const { return static_cast<int>(m_side.items.size()) + 1; }
    bool agreed() const { return m_side.agreed; }
    const QList<Item> &items() const { return m_side.items; }

Q_SIGNALS:
    void playerChanged();
    void offerChanged();
    void agreedChanged();

private:
    TradeSide m_side;
};

// Both sides of the trade, for the trade panel.
class TradeModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(estatica::TradeSideModel *side1 READ side1 CONSTANT)
    Q_PROPERTY(estatica::TradeSideModel *side2 READ side2 CONSTANT)
public:
    using QObject::QObject;
    TradeSideModel *side1() { return &m_side1; }
    TradeSideModel *side2() { return &m_side2; }
    TradeSideModel *side(int n) { return n == 1 ? &m_side1 : &m_side2; }
    const TradeSideModel *side(int n) const { return n == 1 ? &m_side1 : &m_side2; }

private:
    TradeSideModel m_side1;
    TradeSideModel m_side2;
};

} // namespace estatica
