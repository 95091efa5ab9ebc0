// The six players as the screen shows them: the panel (visible, name,
// balance, colour, token picture) and the token (visible, on a field or in a
// prison cell). Row k - 1 is player k. The QML board binds to this model.
// The levels of the table's automated players come from the lobby's list,
// which keeps them through the game.
#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <array>

namespace estatica {

// One player as the QML binds to it; owned by the players model.
class PlayerView : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int playerId READ playerId CONSTANT)
    Q_PROPERTY(bool panelVisible READ panelVisible NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(int balance READ balance NOTIFY changed)
    Q_PROPERTY(QString balanceText READ balanceText NOTIFY changed)
    Q_PROPERTY(QColor color READ color NOTIFY changed)
    Q_PROPERTY(int imageId READ imageId NOTIFY changed)
    Q_PROPERTY(bool tokenVisible READ tokenVisible NOTIFY changed)
    Q_PROPERTY(int tokenPos READ tokenPos NOTIFY changed)
    Q_PROPERTY(bool inPrison READ inPrison NOTIFY changed)
    Q_PROPERTY(int prisonCell READ prisonCell NOTIFY changed)
    Q_PROPERTY(bool walked READ walked NOTIFY changed)
    Q_PROPERTY(int stackRank READ stackRank NOTIFY changed)
    Q_PROPERTY(bool blinking READ blinking NOTIFY changed)
    Q_PROPERTY(bool active READ active NOTIFY changed)
    Q_PROPERTY(bool shadow READ shadow NOTIFY changed)
    Q_PROPERTY(bool releasedFromPrison READ releasedFromPrison NOTIFY changed)
    Q_PROPERTY(bool standIn READ standIn NOTIFY changed)
    Q_PROPERTY(QString botLevel READ botLevel NOTIFY changed)
public:
    PlayerView(int id, QObject *parent);
    int playerId() const { return m_id; }
    bool panelVisible() const { return m_panelVisible; }
    QString name() const { return m_name; }
    int balance() const { return m_balance; }
    // The amount followed by "$"; in the lobby the amount alone.
    QString balanceText() const
    {
        return m_lobbyBalance ? QString::number(m_balance)
                              : QString::number(m_balance) + QLatin1Char('$');
    }
    QColor color() const { return QColor::fromRgba(m_color); }
    quint32 argb() const { return m_color; }
    int imageId() const { return m_imageId; }
    bool tokenVisible() const { return m_tokenVisible; }
    int tokenPos() const { return m_tokenPos; }
    bool inPrison() const { return m_prisonCell >= 0; }
    int prisonCell() const { return m_prisonCell; }
    // The token reached its field by walking: in the columns (and on the start
    // field) it then stands clear of the band instead of centred.
    bool walked() const { return m_walked; }
    // 0..5: tokens with a higher rank are drawn over those with a lower one.
    int stackRank() const { return m_stackRank; }
    // The token blinks: its player's turn, while it stands still.
    bool blinking() const { return m_blinking; }
    // Whose turn it is: the panel is marked from the turn's start to its end.
    bool active() const { return m_active; }
    // The token's drop shadow; off while it walks.
    bool shadow() const { return m_shadow; }
    // Just out of prison: on the prison field, 45 below its top instead of centred.
    bool releasedFromPrison() const { return m_released; }
    bool lobbyBalance() const { return m_lobbyBalance; }
    // An automated player plays for this absent player.
    bool standIn() const { return m_standIn; }
    // The level's name when the table's own automated player holds the seat, else empty.
    QString botLevel() const { return m_botLevel; }

Q_SIGNALS:
    void changed();

private:
    friend class PlayersModel;
    int m_id;
    bool m_panelVisible = false;
    QString m_name;
    int m_balance = 0;
    quint32 m_color = 0;
    int m_imageId = 0;
    bool m_tokenVisible = false;
    int m_tokenPos = 0;
    int m_prisonCell = -1;
    bool m_walked = false;
    int m_stackRank = 0;
    bool m_blinking = false;
    bool m_active = false;
    bool m_shadow = true;
    bool m_released = false;
    bool m_lobbyBalance = false;
    bool m_standIn = false;
    QString m_botLevel;
};

class PlayersModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
public:
    enum Role {
        PlayerIdRole = Qt::UserRole + 1,
        PanelVisibleRole,
        NameRole,
        BalanceRole,
        BalanceTextRole,
        ColorRole,
        ImageIdRole,
        TokenVisibleRole,
        TokenPosRole,
        InPrisonRole,
        PrisonCellRole,
    };
    Q_ENUM(Role)

    static constexpr int kPlayers = 6;
    static constexpr int kFigures = 12;
    static constexpr int kPrisonCells = 6;

    explicit PlayersModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    static bool validId(int id) { return id >= 1 && id <= kPlayers; }

    // Each returns false, and changes nothing, for an id outside 1..6 or a
    // field or cell out of range. A colour of 0 keeps the player's own colour;
    // a picture outside 0..11 shows the first figure.
    Q_INVOKABLE bool showPanel(int id, bool visible);
    Q_INVOKABLE bool setPanel(int id, const QString &name, int balance, quint32 argb, int imageId);
    Q_INVOKABLE bool setBalance(int id, int balance);
    // Centred on the field (a restored game, the start of a game).
    Q_INVOKABLE bool placeToken(int id, int pos);
    // One step of a walk: on the field, clear of the band in the columns.
    Q_INVOKABLE bool walkToken(int id, int pos);
    Q_INVOKABLE bool placeInPrison(int id, int cell);
    Q_INVOKABLE bool setTokenVisible(int id, bool visible);
    // Out of prison onto the prison field, at the release place.
    Q_INVOKABLE bool leavePrison(int id, int pos);
    // The turn's marks: blinking marks the player active and the others not;
    // stopping it clears the mark.
    Q_INVOKABLE bool setBlinking(int id, bool blinking);
    // A walk: no blink and no shadow while it lasts (the player stays active).
    Q_INVOKABLE bool beginWalk(int id);
    Q_INVOKABLE bool endWalk(int id);
    // The balance reads as the lobby writes it (no "$") until the panel is set for a game.
    Q_INVOKABLE bool setLobbyBalance(int id, bool lobby);
    // The panel says that an automated player plays for the absent player.
    Q_INVOKABLE bool setStandIn(int id, bool on);
    // Draws the token over the other five.
    Q_INVOKABLE bool raiseToken(int id);
    // Every panel and token hidden, back to the start of the table.
    Q_INVOKABLE void clear();
    // From now on each player's `botLevel` follows row k - 1 of `lobby` (a list model with a
    // "botLevel" role, the lobby's); nullptr or a model without that role: no levels.
    Q_INVOKABLE void followLobby(QObject *lobby);

    // The player object of an id (nullptr outside 1..6).
    Q_INVOKABLE estatica::PlayerView *player(int id) const;

private:
    std::array<PlayerView *, kPlayers> m_players{};
    QPointer<QAbstractItemModel> m_lobby;
    PlayerView &at(int id) const { return *m_players[static_cast<size_t>(id - 1)]; }
    void changed(int id);
    void readLevels();
};

} // namespace estatica
