// The board itself as the engine asks for it: owner strips, buildings, the
// tokens' places and the player panels with their balances. Nothing here is
// waited for; the steps that take time are in StepsPort.
#pragma once

#include <QString>

namespace estatica {

class BoardPort {
public:
    virtual ~BoardPort() = default;

    // Paints the owner strip of a position; 0 = unowned (grey). Fields without a strip: no effect.
    virtual void setOwnerColor(int pos, quint32 argb) = 0;
    // Shows `level` buildings on a street: 0 none, 1..4 houses, 5 the hotel.
    virtual void setBuildings(int pos, int level) = 0;
    // A hotel sold back: the hotel goes and the four houses come back, in the left and right
    // columns at the band's edge rather than 3 units in as when built.
    virtual void restoreHouses(int pos) { setBuildings(pos, 4); }

    // Places a player's token on a field at once (centred on it).
    virtual void placeToken(int id, int pos) = 0;
    // Places a player's token in a prison cell (0 = leftmost), behind the bars.
    virtual void placeTokenInPrison(int id, int cell) = 0;
    virtual void setTokenVisible(int id, bool visible) = 0;
    // The active player's token blinks (or stops blinking and is fully opaque).
    virtual void setTokenBlinking(int id, bool blinking) = 0;
    virtual void bringTokenToFront(int id) = 0;

    // Player panel: shown or hidden, its name, balance, colour and token picture.
    virtual void showPlayerPanel(int id, bool visible) = 0;
    virtual void setPlayerPanel(int id, const QString &name, int balance, quint32 argb,
                                int imageId) = 0;
    // Sets the displayed balance at once (no count).
    virtual void setPlayerBalance(int id, int balance) = 0;
    // The displayed balance counts from `from` to `to`, one dollar per 3 ms with the coin
    // sound; counts run one at a time in the order they were asked for.
    virtual void countBalance(int id, int from, int to) = 0;
    // An automated player plays for this absent player, or no longer does: his panel says so.
    virtual void markStandIn(int id, bool on) = 0;
};

} // namespace estatica
