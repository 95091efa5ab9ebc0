// Everything the table shows or plays, as the engine asks for it: meaning
// (which player, which field, which announcement), never geometry. Operations
// that the table waits for return a task; the rest return at once.
// Implementations: the Qt Quick view, the headless one (waits the scaled
// durations) and the recording double of the tests.
#pragma once

#include "records.h"

#include <QCoroTask>
#include <QString>

namespace estatica {

class Presentation {
public:
    virtual ~Presentation() = default;

    // ---- board (owner strips, buildings, tokens, player panels)
    // Paints the owner strip of a position; 0 = unowned (grey). Fields without a strip: no effect.
    virtual void setOwnerColor(int pos, quint32 argb) = 0;
    // Shows `level` buildings on a street: 0 none, 1..4 houses, 5 the hotel.
    virtual void setBuildings(int pos, int level) = 0;
    // Places a player's token on a field at once (centred on it).
    virtual void placeToken(int id, int pos) = 0;
    // Places a player's token in a prison cell (0 = leftmost), behind the bars.
    virtual void placeTokenInPrison(int id, int cell) = 0;
    virtual void setTokenVisible(int id, bool visible) = 0;
    // Player panel: shown or hidden, its name, balance, colour and token picture.
    virtual void showPlayerPanel(int id, bool visible) = 0;
    virtual void setPlayerPanel(int id, const QString &name, int balance, quint32 argb,
                                int imageId) = 0;
    // Sets the displayed balance at once (no count).
    virtual void setPlayerBalance(int id, int balance) = 0;

    // ---- rules: added by the rules engine below this line
};

} // namespace estatica
