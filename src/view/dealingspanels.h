// What the auction and trade panels show: which panel is up, the lot and its
// group, the countdown text and ring, the bid list and the two trade sides.
// The Qt Quick presentation writes it from the dealings port's calls;
// AuctionPanel.qml and TradePanel.qml bind to it.
#pragma once

#include "dealingsmodels.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

namespace estatica {

class DealingsPanels : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(estatica::BidListModel *bids READ bids CONSTANT)
    Q_PROPERTY(estatica::TradeModel *trade READ trade CONSTANT)
    Q_PROPERTY(bool auctionShown MEMBER m_auctionShown NOTIFY auctionChanged)
    Q_PROPERTY(int lotPos MEMBER m_lotPos NOTIFY auctionChanged)
    Q_PROPERTY(QString lotName MEMBER m_lotName NOTIFY auctionChanged)
    Q_PROPERTY(int lotKvartal MEMBER m_lotKvartal NOTIFY auctionChanged)
    Q_PROPERTY(QString timerText MEMBER m_timerText NOTIFY timerChanged)
    // End angle of the countdown ring (-360 a full ring) and how long it takes to get there.
    Q_PROPERTY(int ringAngle MEMBER m_ringAngle NOTIFY timerChanged)
    Q_PROPERTY(int ringMs MEMBER m_ringMs NOTIFY timerChanged)
    // The bidders still awaited (names, empty when none) and the seconds they have left.
    Q_PROPERTY(QStringList awaitedNames MEMBER m_awaitedNames NOTIFY awaitedChanged)
    Q_PROPERTY(int awaitedSeconds MEMBER m_awaitedSeconds NOTIFY awaitedChanged)
    Q_PROPERTY(bool tradeShown MEMBER m_tradeShown NOTIFY tradeChanged)
public:
    using QObject::QObject;

    void showAuction(int pos, const QString &name, int kvartal);
    void hideAuction();
    void setRing(int angle, int ms);
    void setTimerText(const QString &text);
    void setTradeShown(bool shown);
    void setAwaited(const QStringList &names, int seconds);

    bool auctionShown() const { return m_auctionShown; }
    bool tradeShown() const { return m_tradeShown; }
    QString lotName() const { return m_lotName; }
    QString timerText() const { return m_timerText; }
    int ringAngle() const { return m_ringAngle; }
    BidListModel *bids() { return &m_bids; }
    TradeModel *trade() { return &m_trade; }

Q_SIGNALS:
    void auctionChanged();
    void timerChanged();
    void tradeChanged();
    void awaitedChanged();

private:
    BidListModel m_bids;
    TradeModel m_trade;
    bool m_auctionShown = false;
    int m_lotPos = 0;
    QString m_lotName;
    int m_lotKvartal = 0;
    // What a table shows before its first countdown.
    QString m_timerText = QStringLiteral("00:10");
    int m_ringAngle = -360;
    int m_ringMs = 0;
    bool m_tradeShown = false;
    QStringList m_awaitedNames;
    int m_awaitedSeconds = 0;
};

// The panels' lists as QML types (the panels make them; QML only binds to them).
struct BidListModelForeign {
    Q_GADGET
    QML_FOREIGN(estatica::BidListModel)
    QML_ANONYMOUS
};
struct TradeModelForeign {
    Q_GADGET
    QML_FOREIGN(estatica::TradeModel)
    QML_ANONYMOUS
};
struct TradeSideModelForeign {
    Q_GADGET
    QML_FOREIGN(estatica::TradeSideModel)
    QML_ANONYMOUS
};

} // namespace estatica
