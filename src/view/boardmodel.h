// The 40 fields of the board as the screen shows them: printed name and
// price, kind and icon, the group band, the owner strip and the buildings.
// The QML board binds to this model; the presentation changes it.
#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <array>

namespace estatica {

enum class FieldSide { Bottom, Left, Top, Right };

// The fill of an owner strip while the bank holds the field.
inline constexpr quint32 kUnownedStripColor = 0xFFC6C6C6;

struct FieldLook {
    QString kind;       // start, street, treasury, tax, station, chance, prison, utility,
                        // parking, gotoprison
    QString name;       // the printed name; empty for the start field (picture only)
    QString priceText;  // "$60", "-$200" on the tax fields; empty where nothing is printed
    quint32 band = 0;   // ARGB of the group band; 0 = no band
    bool strip = false; // has an owner strip
    QString icon;       // picture file name under assets/, empty when none
};

// One field as the QML binds to it; owned by the board model.
class BoardField : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int pos READ pos CONSTANT)
    Q_PROPERTY(QString kind READ kind CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString priceText READ priceText CONSTANT)
    Q_PROPERTY(QString side READ side CONSTANT)
    Q_PROPERTY(bool hasBand READ hasBand CONSTANT)
    Q_PROPERTY(QColor bandColor READ bandColor CONSTANT)
    Q_PROPERTY(QString groupMark READ groupMark CONSTANT)
    Q_PROPERTY(qreal bandOpacity READ bandOpacity CONSTANT)
    Q_PROPERTY(bool hasStrip READ hasStrip CONSTANT)
    Q_PROPERTY(QString icon READ icon CONSTANT)
    Q_PROPERTY(QColor ownerColor READ ownerColor NOTIFY ownerColorChanged)
    Q_PROPERTY(int buildings READ buildings NOTIFY buildingsChanged)
    // The four houses came back when the hotel was sold (placed at the band's edge in the
    // left and right columns).
    Q_PROPERTY(bool housesRestored READ housesRestored NOTIFY buildingsChanged)
public:
    BoardField(int pos, QObject *parent);
    int pos() const { return m_pos; }
    QString kind() const;
    QString name() const;
    QString priceText() const;
    QString side() const;
    bool hasBand() const;
    QColor bandColor() const;
    // The street group's letter (groupmark.h); empty off the streets.
    QString groupMark() const;
    qreal bandOpacity() const;
    bool hasStrip() const;
    QString icon() const;
    QColor ownerColor() const { return QColor::fromRgba(m_owner); }
    quint32 ownerArgb() const { return m_owner; }
    int buildings() const { return m_buildings; }
    bool housesRestored() const { return m_restored; }

    bool setOwner(quint32 argb);
    bool setBuildings(int level);
    bool restoreHouses();

Q_SIGNALS:
    void ownerColorChanged();
    void buildingsChanged();

private:
    int m_pos;
    quint32 m_owner;
    int m_buildings = 0;
    bool m_restored = false;
};

class BoardModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    // The faces the dice show while they rest.
    Q_PROPERTY(int cubeOne READ cubeOne NOTIFY diceChanged)
    Q_PROPERTY(int cubeTwo READ cubeTwo NOTIFY diceChanged)
public:
    enum Role {
        PosRole = Qt::UserRole + 1,
        KindRole,
        NameRole,
        PriceTextRole,
        SideRole,
        HasBandRole,
        BandColorRole,
        BandOpacityRole,
        HasStripRole,
        OwnerColorRole,
        BuildingsRole,
        IconRole,
    };
    Q_ENUM(Role)

    static constexpr quint32 kUnownedColor = kUnownedStripColor;

    explicit BoardModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    static const FieldLook &look(int pos);
    static FieldSide side(int pos);
    static bool validPos(int pos) { return pos >= 0 && pos < kFields; }

    // Paints the owner strip; 0 = unowned (grey). False, and nothing changes,
    // for a position without a strip or out of range.
    Q_INVOKABLE bool setOwnerColor(int pos, quint32 argb);
    // 0 none, 1..4 houses, 5 the hotel alone. False for a field without a band
    // or a level out of range.
    Q_INVOKABLE bool setBuildings(int pos, int level);
    // A hotel sold back: four houses again, in their restored places.
    Q_INVOKABLE bool restoreHouses(int pos);
    // Faces 1..6 of the two dice; false, and nothing changes, otherwise.
    Q_INVOKABLE bool setDice(int one, int two);
    int cubeOne() const { return m_cubeOne; }
    int cubeTwo() const { return m_cubeTwo; }

    // Every strip grey, no buildings.
    Q_INVOKABLE void clear();

    // The field object of a position (nullptr out of range).
    Q_INVOKABLE estatica::BoardField *field(int pos) const;
    Q_INVOKABLE quint32 ownerColor(int pos) const;
    Q_INVOKABLE int buildings(int pos) const;

    static constexpr int kFields = 40;

Q_SIGNALS:
    void diceChanged();

private:
    int m_cubeOne = 3;
    int m_cubeTwo = 5;
    std::array<BoardField *, kFields> m_fields{};
};

} // namespace estatica
