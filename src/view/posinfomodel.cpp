/*
 * Turns one board position into the texts, colours and table rows that the information panel binds
 * to. inputFor copies what is needed out of the game state and load builds the same Input from a
 * map; either way the Input goes through fill, which formats it and emits changed once at the end.
 * Each kind of property writes just its own table, so the tables of the other kinds keep their
 * last values.
 */
#include "posinfomodel.h"

#include "gamestate.h"
#include "groupmark.h"

namespace estatica {

namespace {
QString money(qint64 v)
{
    return QString::number(v) + QLatin1Char('$');
}
constexpr int kElectricCompany = 12;
} // namespace

PosInfoModel::PosInfoModel(QObject *parent) : QObject(parent)
{
    // Nine street and five station entries match the lists fill assigns, so a binding that indexes
    // them finds an entry before the first fill.
    m_street = QStringList(9, money(0));
    m_station = QStringList(5, money(0));
    m_utility = money(0);
}

quint32 PosInfoModel::groupColor(int kvartal)
{
    static constexpr quint32 colours[] = {0xAF814300, 0xAFACE2EB, 0xAFC10093, 0xAFFF8809,
                                          0xAFB60000, 0xAFFFEE09, 0xAF00AA12, 0xAF4300C1,
                                          0xAF006998, 0xAF006998};
    // Group 1 reads index 0 and group 10 index 9; a result of 0 makes fill leave the band and its
    // mark alone.
    return kvartal >= 1 && kvartal <= 10 ? colours[kvartal - 1] : 0;
}

PosInfoModel::Input PosInfoModel::inputFor(const GameState &state, int pos)
{
    Input in;
    if (!GameState::validPosition(pos))
        return in;
    in.pos = pos;
    in.nedv = state.pos(pos);
    const int owner = in.nedv.SobstvennikId;
    if (GameState::validId(owner)) {
        const TPlayer &p = state.player(owner);
        // A stored colour of 0 falls back to the player's default: owner 3 takes kPlayerColors[2].
        in.ownerColor = p.Color != 0 ? p.Color : kPlayerColors[owner - 1];
        in.ownerImageId = p.imageId;
        for (const TNedv &n : state.Nedvij)
            if (n.typeNedv == kVokzal && n.SobstvennikId == owner)
                ++in.ownerStations;
    }
    return in;
}

void PosInfoModel::fill(const Input &in)
{
    const TNedv &n = in.nedv;
    const bool owned = n.SobstvennikId > 0;
    m_pos = in.pos;
    m_name = n.name;
    m_price = money(n.Cost);
    m_mortgaged = n.InZalog;
    m_owned = owned;
    if (const quint32 band = groupColor(n.Kvartal); band != 0) {
        m_band = band;
        m_groupMark = estatica::groupMark(n.Kvartal);
    }
    if (n.typeNedv == kStreet) {
        m_table = kStreet;
        m_picture = 13;
        // Widened before doubling so that a large rent can't overflow int; with AllZOne set, a
        // LevelEmpty of 50 shows as "100$".
        const qint64 bare = n.AllZOne ? 2 * qint64(n.LevelEmpty) : n.LevelEmpty;
        m_street = {money(bare),       money(n.Level1),    money(n.Level2),
                    money(n.Level3),   money(n.Level4),    money(n.LevelHotel),
                    money(n.CostHome), money(n.CostHotel), money(n.Zalog)};
        // TekLevel indexes the first six entries of m_street: 0 is the bare rent, 5 the hotel. An
        // unowned street marks no row.
        m_streetRow = owned && n.TekLevel >= 0 && n.TekLevel <= 5 ? n.TekLevel : -1;
    } else if (n.typeNedv == kVokzal) {
        m_table = kVokzal;
        m_picture = 14;
        m_station = {money(n.Level1), money(n.Level2), money(n.Level3), money(n.Level4),
                     money(n.Zalog)};
        // An owner of three stations gets row 2, which is Level3.
        m_stationRow = in.ownerStations >= 1 && in.ownerStations <= 4 ? in.ownerStations - 1 : -1;
    } else if (n.typeNedv == kJkh) {
        m_table = kJkh;
        m_picture = in.pos == kElectricCompany ? 15 : 11;
        m_utility = money(n.Zalog);
        m_utilityRow = n.TekLevel == 1 ? 0 : n.TekLevel == 2 ? 1 : -1;
    }
    m_ownerColor = owned ? (in.ownerColor != 0 ? in.ownerColor : kNoOwnerColor) : kNoOwnerColor;
    m_ownerImageId = owned ? in.ownerImageId : -1;
    Q_EMIT changed();
}

void PosInfoModel::load(const QVariantMap &v)
{
    Input in;
    in.pos = v.value(QStringLiteral("pos")).toInt();
    TNedv &n = in.nedv;
    n.name = v.value(QStringLiteral("name")).toString();
    n.typeNedv = v.value(QStringLiteral("typeNedv")).toString();
    const auto i = [&v](const char *key) { return v.value(QLatin1String(key)).toInt(); };
    n.Cost = i("Cost");
    n.CostHome = i("CostHome");
    n.CostHotel = i("CostHotel");
    n.TekLevel = i("TekLevel");
    n.LevelEmpty = i("LevelEmpty");
    n.Level1 = i("Level1");
    n.Level2 = i("Level2");
    n.Level3 = i("Level3");
    n.Level4 = i("Level4");
    n.LevelHotel = i("LevelHotel");
    n.AllZOne = v.value(QStringLiteral("AllZOne")).toBool();
    n.Zalog = i("Zalog");
    n.InZalog = v.value(QStringLiteral("InZalog")).toBool();
    n.SobstvennikId = i("SobstvennikId");
    n.Kvartal = i("Kvartal");
    in.ownerColor = v.value(QStringLiteral("ownerColor")).toUInt();
    // A missing picture must read as -1, since 0 is a valid figure; the other numbers read as 0
    // when their key is missing.
    in.ownerImageId = v.value(QStringLiteral("ownerImageId"), -1).toInt();
    in.ownerStations = i("ownerStations");
    fill(in);
}

} // namespace estatica
