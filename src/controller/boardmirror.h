// The board as a controller can know it from the table's messages alone: the
// positions each player is known to hold (from "AddLot|", "NedvijObmen|", a
// purchase paid for, "DeleteLotAuk|"), its own holdings as it keeps them (it
// marks a building or a mortgage it has ordered at once), the players' names
// and who is still in the game. It neither sends nor waits: a controller feeds
// it every game-channel message and reads it when it decides.
#pragma once

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>

#include <array>
#include <optional>

namespace estatica {

// One board position as the 20-line position text describes it.
struct Lot {
    QString name;
    QString kind;
    int cost = 0;
    int costHome = 0;
    int costHotel = 0;
    int pos = -1;
    int level = 0;
    int zalog = 0;
    bool mortgaged = false;
    int owner = 0;
    int group = 0;
    int groupSize = 0;
    // The rent without buildings, with 1..4 houses and with a hotel.
    std::array<int, 6> rents{};

    bool isStreet() const { return kind == QLatin1String("street"); }
    // A street, a station or a utility: what can be held.
    bool isProperty() const;
};

// The position text of one position ("AddLot|", "NedvijBuy|"…); nothing when it has not 20
// lines, a number does not read or the position is off the board.
std::optional<Lot> parseLot(const QString &text);

class BoardMirror {
public:
    // Takes in one game-channel message. `me` is the controller's own player id (0 before
    // it has one). Returns the id of a player who has just left the game, else 0.
    int hear(int me, const QString &title, const QString &value);

    // Positions held by anybody, as last told, by position.
    const QMap<int, Lot> &board() const { return m_board; }
    // The controller's own positions as it keeps them, by position.
    QMap<int, Lot> &mine() { return m_mine; }
    const QMap<int, Lot> &mine() const { return m_mine; }
    // Every position known to be held, the controller's own as it keeps them.
    QMap<int, Lot> view(int me) const;

    // Position `lot` is now held by `owner` (the controller's own when owner == me).
    void own(const Lot &lot, int owner, int me);
    // The controller no longer holds `pos` (sold, given away, auctioned off).
    void forget(int pos) { m_mine.remove(pos); }
    // The controller is told its state anew: its own holdings are forgotten until then.
    void forgetMine(int me);
    // A saved game was loaded: who holds what is told again.
    void forgetBoard() { m_board.clear(); }

    // A position the messages have described (offered, held, traded), by its name, as last
    // told: the lot of an auction, which the table names only.
    std::optional<Lot> lotNamed(const QString &name) const;

    const QHash<int, QString> &names() const { return m_names; }
    const QSet<int> &inGame() const { return m_inGame; }

private:
    QMap<int, Lot> m_mine;
    QMap<int, Lot> m_board;
    std::optional<Lot> m_buying; // a "NedvijBuy|" to somebody: bought when the price is paid
    int m_buyer = 0;
    QHash<int, QString> m_names;
    QSet<int> m_inGame;
    QHash<QString, Lot> m_described;
};

} // namespace estatica
