#include "boardmodel.h"

#include "groupmark.h"

#include "records.h"

namespace estatica {

namespace {

const QString kStart = QStringLiteral("start");
const QString kStreetKind = QStringLiteral("street");
const QString kTreasury = QStringLiteral("treasury");
const QString kTax = QStringLiteral("tax");
const QString kStation = QStringLiteral("station");
const QString kChance = QStringLiteral("chance");
const QString kPrison = QStringLiteral("prison");
const QString kUtility = QStringLiteral("utility");
const QString kParking = QStringLiteral("parking");
const QString kGoToPrison = QStringLiteral("gotoprison");

constexpr quint32 kBrown = 0xAA814300;
constexpr quint32 kSky = 0xAA72EBFF;
constexpr quint32 kPink = 0xAAFF4FD5;
constexpr quint32 kOrange = 0xAAFF8809;
constexpr quint32 kRed = 0xAAFF4F4F;
constexpr quint32 kYellow = 0xBEFFED09;
constexpr quint32 kGreen = 0xC800AA12;
constexpr quint32 kViolet = 0xAA4300C1;

FieldLook street(const char *name, const char *price, quint32 band)
{
    return {kStreetKind, QString::fromUtf8(name), QString::fromUtf8(price), band, true, {}};
}

FieldLook special(const QString &kind, const char *name, const char *icon, const char *price = "")
{
    return {kind,  QString::fromUtf8(name), QString::fromUtf8(price), 0,
            false, QString::fromUtf8(icon)};
}

FieldLook property(const QString &kind, const char *name, const char *price, const char *icon)
{
    return {kind, QString::fromUtf8(name), QString::fromUtf8(price), 0,
            true, QString::fromUtf8(icon)};
}

// The board as it is printed; the names and prices the rules use come from
// the board file.
const std::array<FieldLook, BoardModel::kFields> &fields()
{
    static const std::array<FieldLook, BoardModel::kFields> table = {
        special(kStart, "", "start.svg"),
        street("Улица Затонская", "$60", kBrown),
        special(kTreasury, "Казна", "treasury.svg"),
        street("Улица Тургенева", "$60", kBrown),
        special(kTax, "Заплати за такси", "taxi.svg", "-$200"),
        property(kStation, "Южный вокзал", "$200", "station.svg"),
        street("Улица Кутузова", "$100", kSky),
        special(kChance, "Шанс", "chance.svg"),
        street("Улица Луговая", "$100", kSky),
        street("Улица Щорса", "$120", kSky),
        special(kPrison, "Тюрьма", "prison.svg"),
        street("Улица Павлова", "$140", kPink),
        property(kUtility, "Электрическая компания", "$150", "electric.svg"),
        street("Улица 60 лет Октября", "$140", kPink),
        street("Улица Семафорная", "$160", kPink),
        property(kStation, "Западный вокзал", "$200", "station.svg"),
        street("Улица Вавилова", "$180", kOrange),
        special(kTreasury, "Казна", "treasury.svg"),
        street("Улица Побежимова", "$180", kOrange),
        street("Проспект Красноярский Рабочий", "$200", kOrange),
        special(kParking, "Бесплатная парковка", "parking.svg"),
        street("Улица Лучистая", "$220", kRed),
        special(kChance, "Шанс", "chance.svg"),
        street("Шоссе Северное", "$220", kRed),
        street("Улица Караульная", "$240", kRed),
        property(kStation, "Северный вокзал", "$200", "station.svg"),
        street("Улица Мужества", "$260", kYellow),
        street("Улица Березина", "$260", kYellow),
        property(kUtility, "Котельная", "$150", "boiler.svg"),
        street("Улица Республики", "$280", kYellow),
        special(kGoToPrison, "Иди в тюрьму", "gotoprison.svg"),
        street("Улица Ады Лебедевой", "$300", kGreen),
        street("Улица Красной Армии", "$300", kGreen),
        special(kTreasury, "Казна", "treasury.svg"),
        street("Улица Ленина", "$320", kGreen),
        property(kStation, "Восточный вокзал", "$200", "station.svg"),
        special(kChance, "Шанс", "chance.svg"),
        street("Улица Карла Маркса", "$350", kViolet),
        special(kTax, "Случайная покупка", "purchase.svg", "-$200"),
        street("Проспект Мира", "$400", kViolet),
    };
    return table;
}

QString sideName(FieldSide side)
{
    switch (side) {
    case FieldSide::Bottom:
        return QStringLiteral("bottom");
    case FieldSide::Left:
        return QStringLiteral("left");
    case FieldSide::Top:
        return QStringLiteral("top");
    case FieldSide::Right:
        return QStringLiteral("right");
    }
    return {};
}

} // namespace

BoardField::BoardField(int pos, QObject *parent)
    : QObject(parent), m_pos(pos), m_owner(kUnownedStripColor)
{
}

QString BoardField::kind() const
{
    return BoardModel::look(m_pos).kind;
}

QString BoardField::name() const
{
    return BoardModel::look(m_pos).name;
}

QString BoardField::priceText() const
{
    return BoardModel::look(m_pos).priceText;
}

QString BoardField::side() const
{
    return sideName(BoardModel::side(m_pos));
}

bool BoardField::hasBand() const
{
    return BoardModel::look(m_pos).band != 0;
}

QColor BoardField::bandColor() const
{
    const quint32 band = BoardModel::look(m_pos).band;
    return band != 0 ? QColor::fromRgba(band) : QColor(Qt::transparent);
}

QString BoardField::groupMark() const
{
    // The groups in board order, by their band colours.
    static constexpr quint32 groups[] = {kBrown, kSky,    kPink,  kOrange,
                                         kRed,   kYellow, kGreen, kViolet};
    const quint32 band = BoardModel::look(m_pos).band;
    for (int g = 0; g < 8; ++g)
        if (band != 0 && groups[g] == band)
            return estatica::groupMark(g + 1);
    return {};
}

qreal BoardField::bandOpacity() const
{
    return BoardModel::look(m_pos).band == kPink ? 0.8 : 0.9;
}

bool BoardField::hasStrip() const
{
    return BoardModel::look(m_pos).strip;
}

QString BoardField::icon() const
{
    return BoardModel::look(m_pos).icon;
}

bool BoardField::setOwner(quint32 argb)
{
    if (!hasStrip())
        return false;
    const quint32 color = argb == 0 ? kUnownedStripColor : argb;
    if (m_owner != color) {
        m_owner = color;
        Q_EMIT ownerColorChanged();
    }
    return true;
}

bool BoardField::setBuildings(int level)
{
    if (!hasBand() || level < 0 || level > 5)
        return false;
    if (m_buildings != level || m_restored) {
        m_buildings = level;
        m_restored = false;
        Q_EMIT buildingsChanged();
    }
    return true;
}

bool BoardField::restoreHouses()
{
    if (!hasBand())
        return false;
    m_buildings = 4;
    m_restored = true;
    Q_EMIT buildingsChanged();
    return true;
}

BoardModel::BoardModel(QObject *parent) : QAbstractListModel(parent)
{
    for (int pos = 0; pos < kFields; ++pos)
        m_fields[static_cast<size_t>(pos)] = new BoardField(pos, this);
}

const FieldLook &BoardModel::look(int pos)
{
    return fields()[static_cast<size_t>(validPos(pos) ? pos : 0)];
}

FieldSide BoardModel::side(int pos)
{
    if (pos <= 13)
        return FieldSide::Bottom;
    if (pos <= 19)
        return FieldSide::Left;
    if (pos <= 33)
        return FieldSide::Top;
    return FieldSide::Right;
}

int BoardModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kFields;
}

QVariant BoardModel::data(const QModelIndex &index, int role) const
{
    const int pos = index.row();
    if (!index.isValid() || !validPos(pos))
        return {};
    const BoardField &f = *m_fields[static_cast<size_t>(pos)];
    switch (role) {
    case PosRole:
        return pos;
    case KindRole:
        return f.kind();
    case NameRole:
        return f.name();
    case PriceTextRole:
        return f.priceText();
    case SideRole:
        return f.side();
    case HasBandRole:
        return f.hasBand();
    case BandColorRole:
        return f.bandColor();
    case BandOpacityRole:
        return f.bandOpacity();
    case HasStripRole:
        return f.hasStrip();
    case OwnerColorRole:
        return f.ownerColor();
    case BuildingsRole:
        return f.buildings();
    case IconRole:
        return f.icon();
    default:
        return {};
    }
}

QHash<int, QByteArray> BoardModel::roleNames() const
{
    return {
        {PosRole, "pos"},
        {KindRole, "kind"},
        {NameRole, "name"},
        {PriceTextRole, "priceText"},
        {SideRole, "side"},
        {HasBandRole, "hasBand"},
        {BandColorRole, "bandColor"},
        {BandOpacityRole, "bandOpacity"},
        {HasStripRole, "hasStrip"},
        {OwnerColorRole, "ownerColor"},
        {BuildingsRole, "buildings"},
        {IconRole, "icon"},
    };
}

BoardField *BoardModel::field(int pos) const
{
    return validPos(pos) ? m_fields[static_cast<size_t>(pos)] : nullptr;
}

bool BoardModel::setOwnerColor(int pos, quint32 argb)
{
    if (!validPos(pos) || !field(pos)->setOwner(argb))
        return false;
    const QModelIndex i = index(pos);
    Q_EMIT dataChanged(i, i, {OwnerColorRole});
    return true;
}

bool BoardModel::setBuildings(int pos, int level)
{
    if (!validPos(pos) || !field(pos)->setBuildings(level))
        return false;
    const QModelIndex i = index(pos);
    Q_EMIT dataChanged(i, i, {BuildingsRole});
    return true;
}

bool BoardModel::restoreHouses(int pos)
{
    if (!validPos(pos) || !field(pos)->restoreHouses())
        return false;
    const QModelIndex i = index(pos);
    Q_EMIT dataChanged(i, i, {BuildingsRole});
    return true;
}

void BoardModel::clear()
{
    for (int pos = 0; pos < kFields; ++pos) {
        setOwnerColor(pos, 0);
        setBuildings(pos, 0);
    }
}

bool BoardModel::setDice(int one, int two)
{
    if (one < 1 || one > 6 || two < 1 || two > 6)
        return false;
    if (one != m_cubeOne || two != m_cubeTwo) {
        m_cubeOne = one;
        m_cubeTwo = two;
        Q_EMIT diceChanged();
    }
    return true;
}

quint32 BoardModel::ownerColor(int pos) const
{
    return validPos(pos) && field(pos)->hasStrip() ? field(pos)->ownerArgb() : 0;
}

int BoardModel::buildings(int pos) const
{
    return validPos(pos) ? field(pos)->buildings() : 0;
}

} // namespace estatica
