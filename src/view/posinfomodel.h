// What the property information panel shows for one board position: name,
// price, the rent table of its kind with the row that applies now, building
// costs, mortgage value and ribbon, and the owner. Filled from the game state
// (read only) each time the panel is shown or refreshed; the QML panel binds
// to it. Fields the position's kind does not set keep what they showed.
#pragma once

#include "records.h"

#include <QColor>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace estatica {

struct GameState;

class PosInfoModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("belongs to the stage")
    Q_PROPERTY(int pos READ pos NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString price READ price NOTIFY changed)
    Q_PROPERTY(bool mortgaged READ mortgaged NOTIFY changed)
    Q_PROPERTY(bool owned READ owned NOTIFY changed)
    Q_PROPERTY(QColor bandColor READ bandColor NOTIFY changed)
    Q_PROPERTY(QString groupMark READ groupMark NOTIFY changed)
    Q_PROPERTY(QString table READ table NOTIFY changed)
    Q_PROPERTY(int picture READ picture NOTIFY changed)
    Q_PROPERTY(QStringList streetValues READ streetValues NOTIFY changed)
    Q_PROPERTY(QStringList stationValues READ stationValues NOTIFY changed)
    Q_PROPERTY(QString utilityMortgage READ utilityMortgage NOTIFY changed)
    Q_PROPERTY(int streetRow READ streetRow NOTIFY changed)
    Q_PROPERTY(int stationRow READ stationRow NOTIFY changed)
    Q_PROPERTY(int utilityRow READ utilityRow NOTIFY changed)
    Q_PROPERTY(QColor ownerColor READ ownerColor NOTIFY changed)
    Q_PROPERTY(int ownerImageId READ ownerImageId NOTIFY changed)
public:
    static constexpr quint32 kNoOwnerColor = 0xD2616161;
    static constexpr quint32 kStartBand = 0xAF006998;

    // One position with what the panel needs of its owner.
    struct Input {
        int pos = 0;
        TNedv nedv;
        quint32 ownerColor = 0;
        int ownerImageId = -1;
        int ownerStations = 0; // stations held by the owner, 0 without one
    };
    static Input inputFor(const GameState &state, int pos);
    // The band colour of a group 1..10; 0 for any other value.
    static quint32 groupColor(int kvartal);

    explicit PosInfoModel(QObject *parent = nullptr);

    void fill(const Input &in);
    // For the QML side and its tests: the same from a map of TNedv field names
    // plus pos, ownerColor, ownerImageId and ownerStations.
    Q_INVOKABLE void load(const QVariantMap &values);

    int pos() const { return m_pos; }
    QString name() const { return m_name; }
    QString price() const { return m_price; }
    bool mortgaged() const { return m_mortgaged; }
    bool owned() const { return m_owned; }
    QColor bandColor() const { return QColor::fromRgba(m_band); }
    // The letter of the street group the band shows (empty for the other kinds).
    QString groupMark() const { return m_groupMark; }
    QString table() const { return m_table; }
    int picture() const { return m_picture; }
    // Rent without buildings, 1..4 houses, the hotel, a house, a hotel, the mortgage.
    QStringList streetValues() const { return m_street; }
    // Rent for 1..4 stations, the mortgage.
    QStringList stationValues() const { return m_station; }
    QString utilityMortgage() const { return m_utility; }
    // The row of the rent that applies now, -1 for none.
    int streetRow() const { return m_streetRow; }
    int stationRow() const { return m_stationRow; }
    int utilityRow() const { return m_utilityRow; }
    QColor ownerColor() const { return QColor::fromRgba(m_ownerColor); }
    int ownerImageId() const { return m_ownerImageId; }

Q_SIGNALS:
    void changed();

private:
    int m_pos = -1;
    QString m_name;
    QString m_price;
    bool m_mortgaged = false;
    bool m_owned = false;
    quint32 m_band = kStartBand;
    QString m_groupMark;
    QString m_table = kStreet;
    int m_picture = 13;
    QStringList m_street;
    QStringList m_station;
    QString m_utility;
    int m_streetRow = -1;
    int m_stationRow = -1;
    int m_utilityRow = -1;
    quint32 m_ownerColor = kNoOwnerColor;
    int m_ownerImageId = -1;
};

} // namespace estatica
