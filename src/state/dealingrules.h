// The arithmetic of the dealings that the table, the automated player and the
// phone page share: the redemption of a mortgage, the price and refund of a
// building, the bank's price, and what a holder may build, sell or mortgage.
// The table leaves those last checks to the controllers (it refuses only an order out
// of step with the level that stands, and a mortgage under buildings); the automated player
// applies them here, the phone page in src/phone/js/rules.js, and
// tests/golden/arithmetic.json holds both to the same cases.
#pragma once

#include <QList>
#include <QtGlobal>

namespace estatica {

// A mortgage is redeemed for its value plus ten per cent, rounded to the nearest
// dollar, an exact half to the even one (75 -> 82, 25 -> 28), within 32 bits.
qint32 redemptionPrice(qint32 zalog);

// The building that raises a street to `level` (1..4 a house, 5 the hotel) costs the
// house or the hotel price; selling it back refunds half of that.
qint32 buildingPrice(int level, qint32 costHome, qint32 costHotel);
qint32 buildingRefund(int level, qint32 costHome, qint32 costHotel);

// The bank buys a position back for half its price.
inline qint32 bankPrice(qint32 cost)
{
    return cost / 2;
}

// One position of a holder as the building and mortgage rules see it.
struct Holding {
    int pos = -1;
    bool street = false;
    int group = 0;     // Kvartal
    int groupSize = 0; // StreetCount
    int level = 0;     // streets: 0..5 buildings
    bool mortgaged = false;
    qint32 costHome = 0;
    qint32 costHotel = 0;
};

// The next building on street `pos`: the whole group held and none of it mortgaged, no
// hotel yet, evenly (no street of the group lower), and the money for it.
bool mayBuild(const QList<Holding> &own, int pos, qint64 money);
// A building of street `pos` is sold evenly: none of the group stands higher.
bool maySellBuilding(const QList<Holding> &own, int pos);
// A held, unmortgaged position whose group carries no buildings.
bool mayMortgage(const QList<Holding> &own, int pos);

} // namespace estatica
