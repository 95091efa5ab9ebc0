/*
 * Gives the QML board its 40 fields. What is printed on a field never changes and sits in one
 * static table of FieldLook, while the owner colour, the buildings and the restored flag live in
 * the BoardField objects. Changes go through BoardModel, which checks the position, lets the field
 * accept or refuse, and then reports the changed role. The field sends its own signal as well, so
 * both list delegates and bindings to a single field object follow.
 */
#include "boardmodel.h"

#include "groupmark.h"

#include "boardlayout.h"
#include "records.h"

namespace estatica {

namespace {

// The leading byte is the opacity, 0xAA being two thirds. The eight values must stay distinct and
// non-zero, since 0 means no band and groupMark() recognises a group by its colour.
constexpr quint32 kBrown = 0xAA814300;
constexpr quint32 kSky = 0xAA72EBFF;
constexpr quint32 kPink = 0xAAFF4FD5;
constexpr quint32 kOrange = 0xAAFF8809;
constexpr quint32 kRed = 0xAAFF4F4F;
constexpr quint32 kYellow = 0xBEFFED09;
constexpr quint32 kGreen = 0xC800AA12;
constexpr quint32 kViolet = 0xAA4300C1;
// The bands of the street groups 1..8, in board order.
constexpr quint32 kGroupBands[] = {kBrown, kSky, kPink, kOrange, kRed, kYellow, kGreen, kViolet};

// The kind as the QML reads it.
QString kindName(FieldKind kind)
{
    // Without a default label, a compiler that checks enum switches can report a kind that has no
    // name here.
    switch (kind) {
    case FieldKind::Start:
        return QStringLiteral("start");
    case FieldKind::Street:
        return QStringLiteral("street");
    case FieldKind::Treasury:
        return QStringLiteral("treasury");
    case FieldKind::Tax:
        return QStringLiteral("tax");
    case FieldKind::Station:
        return QStringLiteral("station");
    case FieldKind::Chance:
        return QStringLiteral("chance");
    case FieldKind::Prison:
        return QStringLiteral("prison");
    case FieldKind::Utility:
        return QStringLiteral("utility");
    case FieldKind::Parking:
        return QStringLiteral("parking");
    case FieldKind::GoToPrison:
        return QStringLiteral("gotoprison");
    }
    return {};
}

// The row number is the board position, so rows must keep their order. The strings are UTF-8 and
// are decoded in lookOf().
struct Printed {
    const char *name;
    const char *price; // the tax fields print what they take
    const char *icon;
};

// The board as it is printed: names, prices and pictures. The kinds and groups are the
// board's layout (boardlayout.h); the names and prices the rules use come from the board
// file, and a test holds these to the shipped one.
constexpr Printed kPrinted[BoardModel::kFields] = {
    {"", "", "start.svg"},
    {"Улица Затонская", "$60", ""},
    {"Казна", "", "treasury.svg"},
    {"Улица Тургенева", "$60", ""},
    {"Заплати за такси", "", "taxi.svg"},
    {"Южный вокзал", "$200", "station.svg"},
    {"Улица Кутузова", "$100", ""},
    {"Шанс", "", "chance.svg"},
    {"Улица Луговая", "$100", ""},
    {"Улица Щорса", "$120", ""},
    {"Тюрьма", "", "prison.svg"},
    {"Улица Павлова", "$140", ""},
    {"Электрическая компания", "$150", "electric.svg"},
    {"Улица 60 лет Октября", "$140", ""},
    {"Улица Семафорная", "$160", ""},
    {"Западный вокзал", "$200", "station.svg"},
    {"Улица Вавилова", "$180", ""},
    {"Казна", "", "treasury.svg"},
    {"Улица Побежимова", "$180", ""},
    {"Проспект Красноярский Рабочий", "$200", ""},
    {"Бесплатная парковка", "", "parking.svg"},
    {"Улица Лучистая", "$220", ""},
    {"Шанс", "", "chance.svg"},
    {"Шоссе Северное", "$220", ""},
    {"Улица Караульная", "$240", ""},
    {"Северный вокзал", "$200", "station.svg"},
    {"Улица Мужества", "$260", ""},
    {"Улица Березина", "$260", ""},
    {"Котельная", "$150", "boiler.svg"},
    {"Улица Республики", "$280", ""},
    {"Иди в тюрьму", "", "gotoprison.svg"},
    {"Улица Ады Лебедевой", "$300", ""},
    {"Улица Красной Армии", "$300", ""},
    {"Казна", "", "treasury.svg"},
    {"Улица Ленина", "$320", ""},
    {"Восточный вокзал", "$200", "station.svg"},
    {"Шанс", "", "chance.svg"},
    {"Улица Карла Маркса", "$350", ""},
    {"Случайная покупка", "", "purchase.svg"},
    {"Проспект Мира", "$400", ""},
};

// Joins the printed texts with the kind and group from the layout. The position indexes the table
// unchecked, so it must be 0 to 39.
FieldLook lookOf(int pos)
{
    const Printed &printed = kPrinted[pos];
    const FieldKind kind = fieldKind(pos);
    const int group = shippedField(pos).Kvartal;
    // Only streets get a band; groups count from 1, so group 1 takes entry 0.
    const quint32 band =
        kind == FieldKind::Street && group >= 1 && group <= 8 ? kGroupBands[group - 1] : 0;
    // Tax fields leave their printed price empty and show the sum the rules take, so the two
    // cannot drift apart.
    const QString price = kind == FieldKind::Tax ? QStringLiteral("-$%1").arg(kTaxSum)
                                                 : QString::fromUtf8(printed.price);
    // The values follow the member order of FieldLook; reordering that struct means reordering
    // this list.
    return {kindName(kind),       QString::fromUtf8(printed.name), price, band,
            isPropertyKind(kind), QString::fromUtf8(printed.icon)};
}

const std::array<FieldLook, BoardModel::kFields> &fields()
{
    // Built on the first call and kept until the program ends, so the references that look() hands
    // out stay valid.
    static const std::array<FieldLook, BoardModel::kFields> table = [] {
        std::array<FieldLook, BoardModel::kFields> out;
        for (int pos = 0; pos < BoardModel::kFields; ++pos)
            out[static_cast<size_t>(pos)] = lookOf(pos);
        return out;
    }();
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

// The strip starts in the bank's grey, the same value setOwner() stores for 0.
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

// FieldLook keeps no group number, so it is found again from the band colour. The call inside
// needs its namespace because this method hides the free function of the same name.
QString BoardField::groupMark() const
{
    // The groups in board order, by their band colours.
    const quint32 band = BoardModel::look(m_pos).band;
    for (int g = 0; g < 8; ++g)
        if (band != 0 && kGroupBands[g] == band)
            return estatica::groupMark(g + 1);
    return {};
}

// Fields without a band also answer 0.9, so hasBand() has to be asked first.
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

// Returns true even when the colour stays the same; false means only that the field has no strip.
// The signal is sent just for a real change.
bool BoardField::setOwner(quint32 argb)
{
    if (!hasStrip())
        return false;
    // 0 is replaced here, so the stored colour is never 0.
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
    // The restored flag counts as a difference too: after restoreHouses(), setting level 4 keeps
    // four houses but clears the flag, and the view must hear of it.
    if (m_buildings != level || m_restored) {
        m_buildings = level;
        m_restored = false;
        Q_EMIT buildingsChanged();
    }
    return true;
}

// Sets four houses whatever stood there before, and signals each time, even when nothing changed.
bool BoardField::restoreHouses()
{
    if (!hasBand())
        return false;
    m_buildings = 4;
    m_restored = true;
    Q_EMIT buildingsChanged();
    return true;
}

// The fields are children of the model and are deleted with it. Having a parent also keeps the QML
// engine from taking ownership of an object returned by field().
BoardModel::BoardModel(QObject *parent) : QAbstractListModel(parent)
{
    for (int pos = 0; pos < kFields; ++pos)
        m_fields[static_cast<size_t>(pos)] = new BoardField(pos, this);
}

// An invalid position gets the look of field 0 instead of failing.
const FieldLook &BoardModel::look(int pos)
{
    return fields()[static_cast<size_t>(validPos(pos) ? pos : 0)];
}

// The long sides have 14 fields and the short ones 6: 0 to 13, 14 to 19, 20 to 33, 34 to 39. The
// range is not checked, so -1 counts as bottom and 40 as right.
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
    // A flat list: a valid parent is itself a field, and fields have no children.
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

// These names are what delegates bind to. The group mark and the restored flag have no role and
// are reached through field().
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
    // The field object decides and changes first, so listeners of dataChanged already read the new
    // colour. The model reports the role even if the colour was the same.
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
    // The restored flag travels with the buildings role, having none of its own.
    Q_EMIT dataChanged(i, i, {BuildingsRole});
    return true;
}

void BoardModel::clear()
{
    // Fields without a strip or band simply refuse, so no test is needed. Level 0 also drops the
    // restored flag; the dice keep their faces.
    for (int pos = 0; pos < kFields; ++pos) {
        setOwnerColor(pos, 0);
        setBuildings(pos, 0);
    }
}

bool BoardModel::setDice(int one, int two)
{
    if (one < 1 || one > 6 || two < 1 || two > 6)
        return false;
    // Both faces are stored before the one signal, so a listener does not see a new face beside an
    // old one.
    if (one != m_cubeOne || two != m_cubeTwo) {
        m_cubeOne = one;
        m_cubeTwo = two;
        Q_EMIT diceChanged();
    }
    return true;
}

// 0 means no strip or a bad position; a strip nobody owns answers with the grey.
quint32 BoardModel::ownerColor(int pos) const
{
    return validPos(pos) && field(pos)->hasStrip() ? field(pos)->ownerArgb() : 0;
}

int BoardModel::buildings(int pos) const
{
    return validPos(pos) ? field(pos)->buildings() : 0;
}

} // namespace estatica
