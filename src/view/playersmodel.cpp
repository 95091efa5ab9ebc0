/*
 * Keeps the display state of a fixed set of players and offers it both as list rows and as one
 * PlayerView object per player. Ids start at 1 and rows at 0. The setters that return bool check
 * their arguments, write the fields and call changed(), which notifies both kinds of reader; false
 * means that nothing was altered. Bot levels take another path: they are copied from a lobby model
 * whenever it signals a change.
 */
#include "playersmodel.h"

#include "records.h"

namespace estatica {

PlayerView::PlayerView(int id, QObject *parent) : QObject(parent), m_id(id) {}

PlayersModel::PlayersModel(QObject *parent) : QAbstractListModel(parent)
{
    // The views are children of the model, which deletes them, and they have to exist before
    // clear() writes their fields. They are never replaced later, so a pointer from player() stays
    // valid as long as the model.
    for (int id = 1; id <= kPlayers; ++id)
        m_players[static_cast<size_t>(id - 1)] = new PlayerView(id, this);
    clear();
}

int PlayersModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kPlayers;
}

QVariant PlayersModel::data(const QModelIndex &index, int role) const
{
    // An invalid index has row -1 and so gives id 0, which is turned away below.
    const int id = index.row() + 1;
    if (!index.isValid() || !validId(id))
        return {};
    const PlayerView &p = at(id);
    switch (role) {
    case PlayerIdRole:
        return id;
    case PanelVisibleRole:
        return p.panelVisible();
    case NameRole:
        return p.name();
    case BalanceRole:
        return p.balance();
    case BalanceTextRole:
        return p.balanceText();
    case ColorRole:
        return p.color();
    case ImageIdRole:
        return p.imageId();
    case TokenVisibleRole:
        return p.tokenVisible();
    case TokenPosRole:
        return p.tokenPos();
    case InPrisonRole:
        return p.inPrison();
    case PrisonCellRole:
        return p.prisonCell();
    default:
        return {};
    }
}

QHash<int, QByteArray> PlayersModel::roleNames() const
{
    return {
        {PlayerIdRole, "playerId"}, {PanelVisibleRole, "panelVisible"}, {NameRole, "name"},
        {BalanceRole, "balance"},   {BalanceTextRole, "balanceText"},   {ColorRole, "color"},
        {ImageIdRole, "imageId"},   {TokenVisibleRole, "tokenVisible"}, {TokenPosRole, "tokenPos"},
        {InPrisonRole, "inPrison"}, {PrisonCellRole, "prisonCell"},
    };
}

PlayerView *PlayersModel::player(int id) const
{
    return validId(id) ? &at(id) : nullptr;
}

void PlayersModel::changed(int id)
{
    // The first signal serves bindings on the PlayerView, the second the item views; without a
    // role list it makes them read all roles again. The id is not checked here, so callers do that
    // first.
    Q_EMIT at(id).changed();
    const QModelIndex i = index(id - 1);
    Q_EMIT dataChanged(i, i);
}

bool PlayersModel::showPanel(int id, bool visible)
{
    if (!validId(id))
        return false;
    at(id).m_panelVisible = visible;
    changed(id);
    return true;
}

bool PlayersModel::setPanel(int id, const QString &name, int balance, quint32 argb, int imageId)
{
    if (!validId(id))
        return false;
    PlayerView &p = at(id);
    p.m_name = name;
    p.m_balance = balance;
    // A colour of 0 means none was given, and the player gets the default of the seat: id 3 takes
    // kPlayerColors[2]. A figure outside 0 to kFigures - 1 becomes 0 instead of failing the call.
    p.m_color = argb != 0 ? argb : kPlayerColors[id - 1];
    p.m_imageId = imageId >= 0 && imageId < kFigures ? imageId : 0;
    changed(id);
    return true;
}

bool PlayersModel::setBalance(int id, int balance)
{
    if (!validId(id))
        return false;
    at(id).m_balance = balance;
    changed(id);
    return true;
}

bool PlayersModel::placeToken(int id, int pos)
{
    if (!validId(id) || pos < 0 || pos >= kBoardSize)
        return false;
    PlayerView &p = at(id);
    p.m_tokenPos = pos;
    // Placing a token takes it out of its cell and clears both flags that tell how it got to the
    // field. walkToken and leavePrison build on this and set their own flag afterwards.
    p.m_prisonCell = -1;
    p.m_walked = false;
    p.m_released = false;
    changed(id);
    return true;
}

bool PlayersModel::leavePrison(int id, int pos)
{
    if (!placeToken(id, pos))
        return false;
    // Has to follow placeToken, which clears the flag. Readers are notified twice, the first time
    // with the flag still false.
    at(id).m_released = true;
    changed(id);
    return true;
}

bool PlayersModel::setBlinking(int id, bool blinking)
{
    if (!validId(id))
        return false;
    // At most one player is active. If 2 is active, setBlinking(3, true) switches 2 off and 3 on
    // and announces just these two; setBlinking(3, false) then touches 3 alone.
    for (int other = 1; other <= kPlayers; ++other) {
        PlayerView &p = at(other);
        if (other == id) {
            p.m_blinking = blinking;
            p.m_active = blinking;
        } else if (blinking && p.m_active) {
            p.m_active = false;
            p.m_blinking = false;
        } else {
            continue;
        }
        changed(other);
    }
    return true;
}

bool PlayersModel::beginWalk(int id)
{
    if (!validId(id))
        return false;
    // The active flag stays set while the blinking stops, so that setBlinking for the next player
    // still finds this one and clears it.
    at(id).m_blinking = false;
    at(id).m_shadow = false;
    changed(id);
    return true;
}

bool PlayersModel::endWalk(int id)
{
    if (!validId(id))
        return false;
    // Brings back the shadow that beginWalk removed; the blinking does not resume.
    at(id).m_shadow = true;
    changed(id);
    return true;
}

bool PlayersModel::setLobbyBalance(int id, bool lobby)
{
    if (!validId(id))
        return false;
    at(id).m_lobbyBalance = lobby;
    changed(id);
    return true;
}

bool PlayersModel::setStandIn(int id, bool on)
{
    if (!validId(id))
        return false;
    at(id).m_standIn = on;
    changed(id);
    return true;
}

bool PlayersModel::walkToken(int id, int pos)
{
    if (!placeToken(id, pos))
        return false;
    // Set after placeToken for the same reason as in leavePrison.
    at(id).m_walked = true;
    changed(id);
    return true;
}

bool PlayersModel::placeInPrison(int id, int cell)
{
    if (!validId(id) || cell < 0 || cell >= kPrisonCells)
        return false;
    // The board position stays as it was; the cell holds until placeToken or clear() puts it back
    // to -1.
    at(id).m_prisonCell = cell;
    at(id).m_released = false;
    changed(id);
    return true;
}

bool PlayersModel::setTokenVisible(int id, bool visible)
{
    if (!validId(id))
        return false;
    at(id).m_tokenVisible = visible;
    changed(id);
    return true;
}

bool PlayersModel::raiseToken(int id)
{
    if (!validId(id))
        return false;
    // Ranks are a permutation of 0 to kPlayers - 1, started by clear(). The token moves to the top
    // and those that were above it sink by one: with four players ranked 0 1 2 3, raising the
    // second gives 0 3 1 2. The old rank is read first because the loop overwrites it.
    const int from = at(id).m_stackRank;
    for (int other = 1; other <= kPlayers; ++other) {
        PlayerView &p = at(other);
        if (other == id)
            p.m_stackRank = kPlayers - 1;
        else if (p.m_stackRank > from)
            --p.m_stackRank;
        else
            continue;
        changed(other);
    }
    return true;
}

void PlayersModel::clear()
{
    // Gives each seat its own colour, figure and stack rank again. The bot level is left alone,
    // since it mirrors the lobby and not the game.
    for (int id = 1; id <= kPlayers; ++id) {
        PlayerView &p = at(id);
        p.m_panelVisible = false;
        p.m_name.clear();
        p.m_balance = 0;
        p.m_color = kPlayerColors[id - 1];
        p.m_imageId = id - 1;
        p.m_tokenVisible = false;
        p.m_tokenPos = 0;
        p.m_prisonCell = -1;
        p.m_walked = false;
        p.m_stackRank = id - 1;
        p.m_blinking = false;
        p.m_active = false;
        p.m_shadow = true;
        p.m_released = false;
        p.m_lobbyBalance = false;
        p.m_standIn = false;
        changed(id);
    }
}

void PlayersModel::followLobby(QObject *lobby)
{
    // Cuts the connections to the previous lobby, so that it no longer triggers reads and
    // following the same one twice does not double them.
    if (m_lobby)
        disconnect(m_lobby, nullptr, this, nullptr);
    // Gives null for a null object or one that is not an item model; the read at the end then
    // empties the levels.
    m_lobby = qobject_cast<QAbstractItemModel *>(lobby);
    if (m_lobby) {
        const auto read = [this] { readLevels(); };
        connect(m_lobby, &QAbstractItemModel::dataChanged, this, read);
        connect(m_lobby, &QAbstractItemModel::rowsInserted, this, read);
        connect(m_lobby, &QAbstractItemModel::rowsRemoved, this, read);
        connect(m_lobby, &QAbstractItemModel::rowsMoved, this, read);
        connect(m_lobby, &QAbstractItemModel::modelReset, this, read);
        connect(m_lobby, &QAbstractItemModel::layoutChanged, this, read);
    }
    // Read at once, as a lobby that already has its rows may not signal again soon.
    readLevels();
}

void PlayersModel::readLevels()
{
    // The role is looked up by name, so no lobby type is needed here. Without a lobby or such a
    // role it is -1, and the levels become empty.
    const int role = m_lobby ? m_lobby->roleNames().key("botLevel", -1) : -1;
    for (int id = 1; id <= kPlayers; ++id) {
        // Lobby row 0 belongs to player 1, and players beyond its last row get an empty level. A
        // role of 0 or more implies that m_lobby is set, so the test order guards the pointer.
        const QString level = role >= 0 && id <= m_lobby->rowCount()
                                  ? m_lobby->data(m_lobby->index(id - 1, 0), role).toString()
                                  : QString();
        // Each lobby signal reads all the rows, so only players whose level differs are announced.
        if (at(id).m_botLevel != level) {
            at(id).m_botLevel = level;
            changed(id);
        }
    }
}

} // namespace estatica
