#include "lobby.h"

#include "guard.h"
#include "inputs.h"
#include "statepush.h"

#include <QLocale>

namespace estatica {

namespace {

QString defaultName(int n)
{
    return QStringLiteral("Игрок ") + QString::number(n);
}

// The bare titles the table sends. The answer to "AddPlayer" is titled with the
// controller's identifier, so an identifier equal to one of them would reach every
// controller as that message.
bool isTableTitle(const QString &id)
{
    static const QStringList titles = {
        QStringLiteral("MenuVisible"),    QStringLiteral("GameInProgress"),
        QStringLiteral("PlayerInGame"),   QStringLiteral("tuk"),
        QStringLiteral("InPrison"),       QStringLiteral("OutPrison"),
        QStringLiteral("StartGameId"),    QStringLiteral("StartGame"),
        QStringLiteral("Active"),         QStringLiteral("NoTurn"),
        QStringLiteral("NextTurnOk"),     QStringLiteral("WaitPlayer"),
        QStringLiteral("OutWaitPlayer"),  QStringLiteral("BrosokOk"),
        QStringLiteral("DoubleBezPole"),  QStringLiteral("Double"),
        QStringLiteral("ChatStavka"),     QStringLiteral("EndAuktion"),
        QStringLiteral("AllCancelObmen"), QStringLiteral("MessSave"),
        QStringLiteral("GameSave"),       QStringLiteral("NewGame"),
    };
    return titles.contains(id);
}

} // namespace

// ---- LobbyModel

LobbyModel::LobbyModel(QObject *parent) : QAbstractListModel(parent) {}

QString LobbyModel::argbText(quint32 argb)
{
    return QStringLiteral("#%1").arg(argb, 8, 16, QLatin1Char('0')).toUpper();
}

int LobbyModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant LobbyModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    const Row &r = row(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return r.name;
    case FigureRole:
        return r.figure;
    case ReadyRole:
        return r.mark == Mark::Ready     ? QStringLiteral("ready")
               : r.mark == Mark::NoReady ? QStringLiteral("noready")
                                         : QString();
    case StrokeRole:
        return r.stroke == 0 ? QString() : argbText(r.stroke);
    case FillRole:
        return r.fill == 0 ? QString() : argbText(r.fill);
    case BotLevelRole:
        return r.botLevel;
    default:
        return {};
    }
}

QHash<int, QByteArray> LobbyModel::roleNames() const
{
    return {{NameRole, "name"},          {FigureRole, "figure"},  {ReadyRole, "ready"},
            {StrokeRole, "strokeColor"}, {FillRole, "fillColor"}, {BotLevelRole, "botLevel"}};
}

void LobbyModel::append(Row r)
{
    beginInsertRows({}, count(), count());
    m_rows.push_back(std::move(r));
    endInsertRows();
}

void LobbyModel::remove(int i)
{
    if (i < 0 || i >= count())
        return;
    beginRemoveRows({}, i, i);
    m_rows.erase(m_rows.begin() + i);
    endRemoveRows();
}

void LobbyModel::setRow(int i, Row r)
{
    if (i < 0 || i >= count() || m_rows[static_cast<size_t>(i)] == r)
        return;
    m_rows[static_cast<size_t>(i)] = std::move(r);
    Q_EMIT dataChanged(index(i), index(i));
}

void LobbyModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int LobbyModel::countMarked(Mark mark) const
{
    return static_cast<int>(std::count_if(m_rows.begin(), m_rows.end(),
                                          [mark](const Row &r) { return r.mark == mark; }));
}

void LobbyModel::setStatusText(const QString &text)
{
    if (text == m_statusText)
        return;
    m_statusText = text;
    Q_EMIT statusChanged();
}

void LobbyModel::setStatusColors(quint32 text, quint32 glow, qreal listOpacity)
{
    m_statusColor = text;
    m_glowColor = glow;
    m_listOpacity = listOpacity;
    Q_EMIT statusChanged();
}

void LobbyModel::setPulsing(bool pulsing)
{
    m_pulsing = pulsing;
    Q_EMIT statusChanged();
}

void LobbyModel::setStatusOpacity(qreal opacity)
{
    m_statusOpacity = opacity;
    Q_EMIT statusChanged();
}

void LobbyModel::setCaptionVisible(bool visible)
{
    m_captionVisible = visible;
    Q_EMIT statusChanged();
}

// ---- Lobby

Lobby::Lobby(GameState &state, Link &link, Tethering &tethering, Clock &clock, BoardPort &board,
             int heartbeatMs, QObject *parent)
    : QObject(parent), m_state(state), m_link(link), m_tethering(tethering), m_clock(clock),
      m_board(&board), m_heartbeatMs(heartbeatMs > 0 ? heartbeatMs : 350), m_heartbeat(clock),
      m_countdown(clock)
{
    m_model.setStatusText(kWaitingText);
    for (auto &grace : m_grace)
        grace = std::make_unique<ClockTimer>(clock);
}

Lobby::~Lobby()
{
    *m_alive = false;
}

void Lobby::start()
{
    startHeartbeat();
}

void Lobby::startHeartbeat()
{
    m_heartbeat.start(
        m_heartbeatMs, true, [this] { heartbeatTick(); }, Clock::Scaling::Fixed);
}

QString Lobby::countdownText(int ms)
{
    static const QLocale russian(QLocale::Russian, QLocale::Russia);
    return QStringLiteral("До начала игры ") + russian.toString(ms / 1000.0, 'f', 1) +
           QStringLiteral(" сек...");
}

void Lobby::showWaiting()
{
    m_countdown.stop();
    m_model.setPulsing(true);
    m_model.setStatusColors(LobbyModel::kWaitingText, LobbyModel::kWaitingGlow, 1);
    m_model.setStatusText(kWaitingText);
}

void Lobby::AddPlayer(const QString &sender, const QString &value)
{
    // The answer is titled with the value: only a controller's own identifier is accepted.
    if (value != sender || !validManagerIdentifier(value) || isTableTitle(value))
        return;
    GameState &s = m_state;
    // One seat per controller: a controller that holds one registers no other (while a
    // game runs, the controller of an absent player may look for it again).
    if (const int held = seatOf(value);
        held > 0 && !(s.StatusGameStart && s.player(held).Error == kGone))
        return;
    if (s.StatusGameStart) {
        if (!offerDue(value))
            return;
        for (int k = 1; k <= s.PlayersCount; ++k) {
            const TPlayer &p = s.player(k);
            // A seat an automated player holds for its absent player is his to claim back.
            if ((p.Error == kGone || m_standIns[static_cast<size_t>(k)]) && p.inGame) {
                m_link.SendMess(QStringLiteral("GameInProgress"), QString::number(s.PlayersCount));
                m_link.SendMess(QStringLiteral("PlayerInGame"),
                                QString::number(p.id) + QLatin1Char('|') + p.name);
            }
        }
        return;
    }
    if (m_model.count() >= kMaxPlayers || addressFull(value))
        return;

    m_heartbeat.stop();
    m_model.setCaptionVisible(true);
    const int n = m_model.count() + 1;
    s.PlayersCount = n;
    const QString name = defaultName(n);
    m_model.append({name, 0, LobbyModel::Mark::None, 0, 0});
    m_board->setPlayerPanel(n, name, kStartMoney, kPlayerColors[n - 1], 0);
    m_board->showPlayerPanel(n, true);

    // A place may hold what a departed player left: start from a fresh record.
    TPlayer &p = s.player(n);
    p = TPlayer{};
    p.inGame = true;
    p.InNetwork = true;
    p.id = n;
    p.IdManager = value;
    p.name = name;
    p.imageId = -1;
    m_owners[static_cast<size_t>(n)] = value;
    m_grace[static_cast<size_t>(n)]->stop();
    m_botLevels[static_cast<size_t>(n)].reset();
    if (const auto bot = m_expectedBots.constFind(value); bot != m_expectedBots.cend()) {
        m_botLevels[static_cast<size_t>(n)] = *bot;
        m_expectedBots.erase(bot);
        LobbyModel::Row row = m_model.row(n - 1);
        row.botLevel = botLevelName(*m_botLevels[static_cast<size_t>(n)]);
        m_model.setRow(n - 1, row);
    }

    // Only its own controller learns the identifier a seat is bound to.
    m_link.SendMessTo(value, value, QString::number(n));
    showWaiting();
    m_link.SendMess(QStringLiteral("MenuVisible"),
                    s.MenuOnJoin ? QStringLiteral("true") : QStringLiteral("false"));
    for (int k = 1; k <= s.PlayersCount; ++k) {
        const TPlayer &q = s.player(k);
        if (q.imageId >= 0) {
            const QString icon = QString::number(q.imageId + 1);
            m_link.SendMess(QStringLiteral("IconNumberReserved|") + QString::number(q.id),
                            icon + QLatin1Char('|') + icon);
        }
    }
    sendLobbyBots();
    startHeartbeat();
}

void Lobby::AddManager2(const QString &sender, const QString &value)
{
    for (int k = 1; k <= m_state.PlayersCount; ++k)
        if (m_state.player(k).IdManager == sender)
            m_state.player(k).IdManager2 = value;
}

QCoro::Task<> Lobby::RequestId(int id, const QString &value)
{
    if (!m_state.registeredId(id))
        co_return;
    // One seat per controller: it may claim back its own player only.
    if (const int held = seatOf(value); held > 0 && held != id)
        co_return;
    if (standIn(id) && value != seatOwner(id) && value != m_state.player(id).IdManager)
        co_return;
    TPlayer &p = m_state.player(id);
    p.InNetwork = true;
    p.IdManager = value;
    if (standIn(id) && value == seatOwner(id)) {
        // The absent player is back: he plays on from the state push below.
        setStandIn(id, false);
        m_standInManagers[static_cast<size_t>(id)].clear();
        Q_EMIT standInEnded(id);
    } else if (!value.isEmpty() && value == m_standInManagers[static_cast<size_t>(id)]) {
        setStandIn(id, true);
    }
    // Present again from now on, so that the heartbeat counts its silence afresh.
    p.Error = 0;
    m_grace[static_cast<size_t>(id)]->stop();
    co_await m_handlers->SendDataToId(id);
}

void Lobby::KickPlayer(int id, const QString &value)
{
    GameState &s = m_state;
    if (s.StatusGameStart || id != 1 || !s.registeredId(id))
        return;
    bool ok = false;
    const int target = value.toInt(&ok);
    if (!ok || value.size() != 1 || target == id || !s.registeredId(target) ||
        target > m_model.count() || m_model.row(target - 1).mark == LobbyModel::Mark::Ready)
        return;
    // As if its controller had left: the seat is removed and its sockets are closed.
    departure(s.player(target).IdManager);
}

void Lobby::Name(int id, const QString &value)
{
    // Names are echoed to every controller, shown on the board and written to saved games:
    // bounded and clean, and without a bar, which would shift the fields of the file and
    // of the messages (CR and LF go with the other control characters).
    const QString name = inputs::playerName(QString(value).remove(QLatin1Char('|')));
    if (m_state.registeredId(id) && !name.isEmpty()) {
        m_state.player(id).name = name;
        // An automated player's place shows its name at once: it is ready when the people are.
        if (botLevel(id) && !m_state.StatusGameStart && id <= m_model.count()) {
            LobbyModel::Row row = m_model.row(id - 1);
            row.name = name;
            m_model.setRow(id - 1, row);
            sendLobbyBots();
        }
    }
}

void Lobby::IconNumber(int id, const QString &value)
{
    if (!m_state.registeredId(id))
        return;
    // Only a figure the table has is announced and taken: the value is echoed to every
    // controller, and becomes an index.
    const auto icon = inputs::figureNumber(value);
    if (!icon)
        return;
    TPlayer &p = m_state.player(id);
    m_link.SendMess(QStringLiteral("IconNumberReserved|") + QString::number(id),
                    QString::number(p.imageId + 1) + QLatin1Char('|') + QString::number(*icon));
    p.imageId = *icon - 1;
    if (botLevel(id) && !m_state.StatusGameStart && id <= m_model.count()) {
        LobbyModel::Row row = m_model.row(id - 1);
        row.figure = p.imageId;
        m_model.setRow(id - 1, row);
    }
}

void Lobby::Ready(int id)
{
    GameState &s = m_state;
    // The marks belong to the lobby: while a game runs they could only restart it.
    if (s.StatusGameStart || !s.registeredId(id) || m_model.count() < id)
        return;
    const TPlayer &p = s.player(id);
    m_model.setRow(id - 1, {p.name, p.imageId, LobbyModel::Mark::Ready, LobbyModel::kReadyStroke,
                            LobbyModel::kReadyFill, m_model.row(id - 1).botLevel});
    s.PlayersCount = m_model.count();
    s.ReadyCount = m_model.countMarked(LobbyModel::Mark::Ready);
    if (s.PlayersCount >= 2 && s.ReadyCount >= s.PlayersCount) {
        s.StartCountdown = kCountdownMs;
        m_model.setStatusColors(LobbyModel::kCountdownText, LobbyModel::kCountdownGlow, 0.5);
        m_model.setPulsing(false);
        m_model.setStatusOpacity(1);
        m_countdown.start(kCountdownTickMs, true, [this] { countdownTick(); });
    }
}

void Lobby::NoReady(int id)
{
    GameState &s = m_state;
    if (s.StatusGameStart || !s.registeredId(id))
        return;
    s.ReadyCount -= 1;
    m_countdown.stop();
    if (id <= m_model.count()) {
        LobbyModel::Row r = m_model.row(id - 1);
        r.mark = LobbyModel::Mark::NoReady;
        r.stroke = LobbyModel::kNoReadyStroke;
        r.fill = LobbyModel::kNoReadyFill;
        m_model.setRow(id - 1, r);
    }
    m_model.setPulsing(true);
    s.PlayersCount = m_model.count();
    m_model.setStatusColors(LobbyModel::kWaitingText, LobbyModel::kNoReadyGlow, 1);
    m_model.setStatusText(kWaitingText);
}

QCoro::Task<> Lobby::Smotret(QString manager)
{
    const std::shared_ptr<bool> alive = m_alive;
    const qint64 now = m_clock.nowMs();
    if (m_watchPushes.size() > 64)
        m_watchPushes.removeIf([now](QHash<QString, qint64>::iterator it) {
            return now - it.value() >= kWatchIntervalMs;
        });
    const auto last = m_watchPushes.constFind(manager);
    if (last != m_watchPushes.cend() && now - *last < kWatchIntervalMs) {
        co_await m_clock.sleep(int(kWatchIntervalMs - (now - *last)), Clock::Scaling::Fixed);
        if (!*alive)
            co_return;
    }
    m_watchPushes.insert(manager, m_clock.nowMs());
    SendWatchState(
        m_state, m_link, manager, [this](int id) { return standIn(id); },
        m_auctionBids ? m_auctionBids() : QList<AuctionBid>{});
}

void Lobby::countdownTick()
{
    GameState &s = m_state;
    s.StartCountdown -= kCountdownTickMs;
    m_model.setStatusText(countdownText(std::max(0, s.StartCountdown)));
    if (s.StartCountdown > 0)
        return;
    s.PlayersCount = m_model.count();
    m_countdown.stop();
    if (s.PlayersCount < 2) {
        showWaiting();
        return;
    }
    Q_EMIT gameStarting();
    s.StatusGameStart = true;
    guarded(m_handlers->StartGame());
}

void Lobby::clear()
{
    m_countdown.stop();
    m_model.clear();
    m_state.PlayersCount = 0;
    m_state.ReadyCount = 0;
    m_state.StartCountdown = 0;
    for (size_t k = 0; k < m_owners.size(); ++k) {
        m_owners[k].clear();
        m_grace[k]->stop();
        m_botLevels[k].reset();
    }
    m_expectedBots.clear();
    m_lobbyBotsSent.clear();
    endStandIns();
    showWaiting();
    syncPanels();
}

// ---- presence

void Lobby::heartbeatTick()
{
    GameState &s = m_state;
    if (s.PlayersCount == 0)
        return;
    // A departure in the lobby moves the players behind it up: the bound is read at every pass.
    for (int k = 1; k <= s.PlayersCount; ++k) {
        TPlayer &p = s.player(k);
        if (p.InNetwork)
            continue;
        if (p.Error >= kSilentTicks && p.Error <= kGone - 2) {
            const QString manager = p.IdManager;
            departure(manager);
        } else if (p.Error != kGone) {
            ++p.Error;
        }
    }
    for (int k = 1; k <= s.PlayersCount; ++k)
        s.player(k).InNetwork = false;
    m_link.SendMess(QStringLiteral("tuk"), QStringLiteral("peer"));
}

void Lobby::Tuktuk(const QString &from, const QString &value)
{
    // An answer counts only from the host of the player's own game socket, so that no
    // other device, should it know the identifier, can keep a vanished player looking present.
    const std::optional<QHostAddress> answering = m_tethering.peerAddress(Channel::Connect, from);
    const std::optional<QHostAddress> player = m_tethering.peerAddress(Channel::Game, value);
    if (!answering || !player || !sameHostAddress(*answering, *player))
        return;
    for (int k = 1; k <= m_state.PlayersCount; ++k) {
        TPlayer &p = m_state.player(k);
        if (p.IdManager == value) {
            // A player taken for gone is present again only with a game pairing. A claimed
            // player keeps the connect identifier of its first controller, so its departure
            // cannot unpair the claimant's connect socket; that socket's answers alone would
            // mark present a player nobody can reach, and hide him from the claim offers.
            if (p.Error == kGone && !m_tethering.remoteManagers(Channel::Game).contains(value))
                continue;
            p.InNetwork = true;
            p.Error = 0;
        }
    }
}

void Lobby::departure(const QString &manager)
{
    // Closing a socket or sending to the others may end another pairing at once, whose
    // departure comes in here again before this one is done (several controllers that
    // leave together): it waits its turn, so that each works on a whole lobby.
    m_departures.append(manager);
    if (m_departing)
        return;
    m_departing = true;
    while (!m_departures.isEmpty())
        departOne(m_departures.takeFirst());
    m_departing = false;
}

void Lobby::departOne(const QString &manager)
{
    GameState &s = m_state;
    QList<int> places;
    for (int i = 1; i <= s.PlayersCount; ++i) {
        TPlayer &p = s.player(i);
        if (p.IdManager != manager)
            continue;
        p.InNetwork = false;
        p.Error = kGone;
        if (m_tethering.remoteManagers(Channel::Connect).contains(p.IdManager2))
            m_tethering.UnPairManager(Channel::Connect, p.IdManager2);
        if (m_tethering.remoteManagers(Channel::Game).contains(p.IdManager))
            m_tethering.UnPairManager(Channel::Game, p.IdManager);
        places.append(i);
        if (s.StatusGameStart)
            reserveSeat(i);
    }
    if (s.StatusGameStart || places.isEmpty())
        return; // during a game the player stays, marked absent
    // From the last place down, so that each removal leaves the earlier places where they are.
    for (auto it = places.crbegin(); it != places.crend(); ++it)
        removeLobbyPlace(*it);
    s.ReadyCount = m_model.countMarked(LobbyModel::Mark::Ready);
    if (m_countdown.isActive() && s.PlayersCount < 2)
        showWaiting();
}

void Lobby::removeLobbyPlace(int r)
{
    GameState &s = m_state;
    const int imageId = s.player(r).imageId;
    m_model.remove(r - 1);
    m_link.SendMess(QStringLiteral("IconNumberReserved|32"),
                    QString::number(imageId + 1) + QStringLiteral("|0"));
    const int count = s.PlayersCount;
    if (r < count && count > 1) {
        for (int i = r; i <= count - 1; ++i) {
            TPlayer &p = s.player(i);
            p = s.player(i + 1);
            m_owners[static_cast<size_t>(i)] = m_owners[static_cast<size_t>(i) + 1];
            m_botLevels[static_cast<size_t>(i)] = m_botLevels[static_cast<size_t>(i) + 1];
            p.id = i;
            if (p.name == defaultName(i + 1))
                p.name = defaultName(i);
            if (i - 1 < m_model.count()) {
                LobbyModel::Row row = m_model.row(i - 1);
                row.name = p.name;
                m_model.setRow(i - 1, row);
            }
            m_link.SendMess(QStringLiteral("NewId|") + QString::number(i + 1), QString::number(i));
        }
    }
    s.PlayersCount = m_model.count();
    for (int i = s.PlayersCount + 1; i <= count && i <= kMaxPlayers; ++i) {
        s.player(i) = TPlayer{};
        m_owners[static_cast<size_t>(i)].clear();
        m_botLevels[static_cast<size_t>(i)].reset();
    }
    syncPanels();
    sendLobbyBots();
}

void Lobby::syncPanels()
{
    for (int k = 1; k <= kMaxPlayers; ++k) {
        const bool used = k <= m_model.count();
        if (used) {
            const LobbyModel::Row &row = m_model.row(k - 1);
            m_board->setPlayerPanel(k, row.name, kStartMoney, kPlayerColors[k - 1],
                                    std::max(0, row.figure));
        }
        m_board->showPlayerPanel(k, used);
    }
}

// ---- limits

int Lobby::seatOf(const QString &manager) const
{
    for (int k = 1; k <= m_state.PlayersCount; ++k)
        if (m_state.player(k).IdManager == manager)
            return k;
    return 0;
}

bool Lobby::offerDue(const QString &manager)
{
    const qint64 now = m_clock.nowMs();
    if (m_offers.size() > 64)
        m_offers.removeIf([now](QHash<QString, qint64>::iterator it) {
            return now - it.value() >= kOfferIntervalMs;
        });
    const auto it = m_offers.constFind(manager);
    if (it != m_offers.cend() && now - *it < kOfferIntervalMs)
        return false;
    m_offers.insert(manager, now);
    return true;
}

// ---- seats

QString Lobby::seatOwner(int id) const
{
    return m_state.registeredId(id) ? m_owners[static_cast<size_t>(id)] : QString();
}

bool Lobby::seatReserved(int id) const
{
    return m_state.registeredId(id) && m_grace[static_cast<size_t>(id)]->isActive();
}

bool Lobby::mayClaim(int id, const QString &manager, bool controllerGone) const
{
    if (!m_state.registeredId(id) || manager.isEmpty())
        return false;
    // Its own controller, or the one that holds it now (asking for its state again).
    if (manager == seatOwner(id) || manager == m_state.player(id).IdManager)
        return true;
    if (standIn(id))
        return false; // an automated player holds it for its owner alone
    return controllerGone && !seatReserved(id) && !addressFull(manager);
}

void Lobby::seatsLoaded()
{
    // The loaded game's seats go to the controllers it names, none to an automated player.
    endStandIns();
    for (int k = 1; k <= kMaxPlayers; ++k) {
        const bool seat = m_state.registeredId(k);
        m_owners[static_cast<size_t>(k)] = seat ? m_state.player(k).IdManager : QString();
        m_grace[static_cast<size_t>(k)]->stop();
        // The loaded seats are claimed by name: an automated player of the table takes the
        // one that bears its own.
        m_botLevels[static_cast<size_t>(k)].reset();
        if (seat && m_state.player(k).inGame)
            reserveSeat(k);
    }
}

void Lobby::setStandIn(int id, bool on)
{
    if (!GameState::validId(id) || m_standIns[static_cast<size_t>(id)] == on)
        return;
    m_standIns[static_cast<size_t>(id)] = on;
    m_board->markStandIn(id, on);
    m_link.SendMess(QStringLiteral("StandIn|") + QString::number(id),
                    on ? QStringLiteral("1") : QStringLiteral("0"));
}

void Lobby::expectStandIn(int id, const QString &manager)
{
    if (GameState::validId(id))
        m_standInManagers[static_cast<size_t>(id)] = manager;
}

void Lobby::endStandIn(int id)
{
    if (!GameState::validId(id))
        return;
    m_standInManagers[static_cast<size_t>(id)].clear();
    setStandIn(id, false);
}

void Lobby::endStandIns()
{
    for (int k = 1; k <= kMaxPlayers; ++k) {
        m_standInManagers[static_cast<size_t>(k)].clear();
        if (m_standIns[static_cast<size_t>(k)]) {
            setStandIn(k, false);
            Q_EMIT standInEnded(k);
        }
    }
}

bool Lobby::standIn(int id) const
{
    return m_state.registeredId(id) && m_standIns[static_cast<size_t>(id)];
}

void Lobby::reserveSeat(int id)
{
    m_grace[static_cast<size_t>(id)]->start(kSeatGraceMs, false, [] {});
}

bool Lobby::addressFull(const QString &manager) const
{
    const std::optional<QHostAddress> address = m_tethering.peerAddress(Channel::Game, manager);
    if (!address)
        return false;
    // The table's own machine (its automated players, a test bench) may take every seat.
    bool v4 = false;
    const quint32 ipv4 = address->toIPv4Address(&v4);
    if (address->isLoopback() || (v4 && QHostAddress(ipv4).isLoopback()))
        return false;
    int held = 0;
    for (int k = 1; k <= m_state.PlayersCount; ++k) {
        const TPlayer &p = m_state.player(k);
        if (p.Error == kGone || p.IdManager.isEmpty())
            continue;
        const std::optional<QHostAddress> at = m_tethering.peerAddress(Channel::Game, p.IdManager);
        if (at && sameHostAddress(*at, *address))
            ++held;
    }
    return held >= kSeatsPerAddress;
}

// ---- the table's automated players in the lobby

void Lobby::expectBot(const QString &manager, BotLevel level)
{
    if (!manager.isEmpty())
        m_expectedBots.insert(manager, level);
}

std::optional<BotLevel> Lobby::botLevel(int id) const
{
    return m_state.registeredId(id) ? m_botLevels[static_cast<size_t>(id)] : std::nullopt;
}

int Lobby::host() const
{
    for (int k = 1; k <= m_state.PlayersCount; ++k)
        if (!botLevel(k))
            return k;
    return 0;
}

void Lobby::refuseBot(int id, const QString &reason)
{
    qCDebug(lcLink).noquote() << "refused an automated player for player" << id << ":" << reason;
    m_link.SendMess(QStringLiteral("BotRefused|") + QString::number(id), reason);
}

void Lobby::AddBot(int id, const QString &value)
{
    const GameState &s = m_state;
    if (id != host())
        return; // the dispatcher lets only the host's controller through
    if (s.StatusGameStart)
        return refuseBot(id, QStringLiteral("Игра уже идёт"));
    const std::optional<BotLevel> level = parseBotLevel(value);
    if (!level)
        return refuseBot(id, QStringLiteral("Нет такого уровня: лёгкий, средний или сильный"));
    if (m_model.count() + m_expectedBots.size() >= kMaxPlayers)
        return refuseBot(id, QStringLiteral("За столом нет свободного места"));
    const QString manager = m_botHost.add ? m_botHost.add(*level) : QString();
    if (manager.isEmpty())
        return refuseBot(id, QStringLiteral("Стол не может добавить бота"));
    expectBot(manager, *level);
}

void Lobby::RemoveBot(int id, const QString &value)
{
    GameState &s = m_state;
    if (id != host())
        return;
    if (s.StatusGameStart)
        return refuseBot(id, QStringLiteral("Игра уже идёт"));
    bool ok = false;
    const int target = value.toInt(&ok);
    if (!ok || value.size() != 1 || !botLevel(target) || target > m_model.count())
        return refuseBot(id, QStringLiteral("Такого бота нет в лобби"));
    const QString manager = s.player(target).IdManager;
    // Its place goes as if its controller had left: the figure is free, the places behind
    // move up, its sockets are closed.
    departure(manager);
    if (m_botHost.remove)
        m_botHost.remove(manager);
}

void Lobby::sendLobbyBots()
{
    if (m_state.StatusGameStart)
        return;
    QStringList parts;
    for (int k = 1; k <= m_state.PlayersCount; ++k)
        if (const auto level = botLevel(k))
            parts << QString::number(k) << m_state.player(k).name << botLevelName(*level);
    // A lobby that never held a bot says nothing of them: its exchanges stay the plain ones.
    const QString list = parts.join(QLatin1Char('|'));
    if (list.isEmpty() && m_lobbyBotsSent.isEmpty())
        return;
    m_lobbyBotsSent = list;
    m_link.SendMess(QStringLiteral("LobbyBots"), list);
}

} // namespace estatica
