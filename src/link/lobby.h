// The lobby: registration of players by their controllers, the ready marks
// and the ten-second start countdown; and the presence of the controllers:
// the heartbeat, the departure of a controller (lobby removal and renumbering,
// or the absent mark during a game) and the claim of an absent player.
//
// The lobby list and its status line are an engine model the view binds to.
//
// Seats: a seat belongs to the controller that registered it (after a load, the
// one the saved game names); only that controller is told the identifier. It
// always gets its seat back. A seat whose controller has gone, and every seat of
// a loaded game, waits a grace period for its own controller before another one
// may claim it. One network address holds at most two seats (the table's own
// machine any number), and the first player may remove one that is not ready.
#pragma once

#include "boardport.h"
#include "botlevel.h"
#include "clock.h"
#include "dealingsport.h"
#include "gamestate.h"
#include "handlers.h"
#include "link.h"
#include "tethering.h"

#include <QAbstractListModel>
#include <QObject>
#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace estatica {

// One row per registered player (row k-1 is player k), and the lobby's status line.
// Colours are ARGB; the roles give them as "#AARRGGBB" texts.
class LobbyModel final : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusChanged)
    Q_PROPERTY(QString statusColor READ statusColor NOTIFY statusChanged)
    Q_PROPERTY(QString glowColor READ glowColor NOTIFY statusChanged)
    Q_PROPERTY(qreal listOpacity READ listOpacity NOTIFY statusChanged)
    Q_PROPERTY(bool statusPulsing READ statusPulsing NOTIFY statusChanged)
    Q_PROPERTY(qreal statusOpacity READ statusOpacity NOTIFY statusChanged)
    Q_PROPERTY(bool captionVisible READ captionVisible NOTIFY statusChanged)
public:
    enum class Mark { None, Ready, NoReady };
    enum Role {
        NameRole = Qt::UserRole + 1,
        FigureRole,
        ReadyRole,
        StrokeRole,
        FillRole,
        BotLevelRole
    };

    struct Row {
        QString name;
        int figure = 0; // index of the figure picture; -1 none
        Mark mark = Mark::None;
        quint32 stroke = 0; // ARGB; 0 = the style's own
        quint32 fill = 0;
        // The level's name when the table's own automated player holds the place, else empty.
        QString botLevel = QString();
        bool operator==(const Row &) const = default;
    };

    // The status line's colours by lobby state.
    static constexpr quint32 kWaitingText = 0xFFB2A7A7;
    static constexpr quint32 kWaitingGlow = 0xFFB2A7A7;
    static constexpr quint32 kNoReadyGlow = 0xB4B2A7A7;
    static constexpr quint32 kCountdownText = 0xFF930000;
    static constexpr quint32 kCountdownGlow = 0xB4DC0000;
    static constexpr quint32 kReadyStroke = 0x000CFF0C;
    static constexpr quint32 kReadyFill = 0x1E0CFF0C;
    static constexpr quint32 kNoReadyStroke = 0x1EC4C4C4;
    static constexpr quint32 kNoReadyFill = 0x1EC4C4C4;

    explicit LobbyModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(m_rows.size()); }
    const Row &row(int i) const { return m_rows[static_cast<size_t>(i)]; }
    void append(Row row);
    void remove(int i);
    void setRow(int i, Row row);
    void clear();
    int countMarked(Mark mark) const;

    QString statusText() const { return m_statusText; }
    // Colours as "#AARRGGBB" texts, which QML reads as colours.
    QString statusColor() const { return argbText(m_statusColor); }
    QString glowColor() const { return argbText(m_glowColor); }
    static QString argbText(quint32 argb);
    quint32 statusArgb() const { return m_statusColor; }
    quint32 glowArgb() const { return m_glowColor; }
    qreal listOpacity() const { return m_listOpacity; }
    bool statusPulsing() const { return m_pulsing; }
    qreal statusOpacity() const { return m_statusOpacity; }
    bool captionVisible() const { return m_captionVisible; }

    void setStatusText(const QString &text);
    void setStatusColors(quint32 text, quint32 glow, qreal listOpacity);
    void setPulsing(bool pulsing);
    void setStatusOpacity(qreal opacity);
    void setCaptionVisible(bool visible);

Q_SIGNALS:
    void statusChanged();

private:
    std::vector<Row> m_rows;
    QString m_statusText;
    quint32 m_statusColor = kWaitingText;
    quint32 m_glowColor = kWaitingGlow;
    qreal m_listOpacity = 1;
    bool m_pulsing = false;
    qreal m_statusOpacity = 1;
    bool m_captionVisible = false;
};

class Lobby final : public QObject {
    Q_OBJECT
public:
    static constexpr int kCountdownMs = 10000;
    static constexpr int kCountdownTickMs = 100;
    static constexpr int kGone = 100;      // Error of a player whose controller has left
    static constexpr int kSilentTicks = 5; // Error at which the next silent tick ends it
    static inline const QString kWaitingText = QStringLiteral("Ожидание игроков...");

    Lobby(GameState &state, Link &link, Tethering &tethering, Clock &clock, BoardPort &board,
          int heartbeatMs, QObject *parent = nullptr);
    ~Lobby() override;

    void setHandlers(LobbyHandlers &handlers) { m_handlers = &handlers; }
    void setBoard(BoardPort &board) { m_board = &board; }
    // The open auction's bids so far, for the watch push (none when it is not set).
    void setAuctionBids(std::function<QList<AuctionBid>()> bids)
    {
        m_auctionBids = std::move(bids);
    }
    LobbyModel &model() { return m_model; }

    // Starts the heartbeat (it runs for the life of the table).
    void start();

    // ---- registration and lobby titles (the dispatcher has checked id and seat)
    void AddPlayer(const QString &sender, const QString &value);
    // Stored on the sender's own player, found by its game manager identifier.
    void AddManager2(const QString &sender, const QString &value);
    QCoro::Task<> RequestId(int id, const QString &value);
    // The first player removes player `value` of the lobby, who is not marked ready.
    void KickPlayer(int id, const QString &value);
    void Name(int id, const QString &value);
    void IconNumber(int id, const QString &value);
    void Ready(int id);
    void NoReady(int id);
    // An onlooker (`manager`, paired to watch) asks for the whole game: the watch push, to
    // it alone. One a second at most for each onlooker: a further one waits its turn.
    QCoro::Task<> Smotret(QString manager);
    static constexpr int kWatchIntervalMs = 1000;

    // The lobby starts afresh (a new game from the game menu): no players, no marks.
    void clear();

    // ---- presence
    void heartbeatTick();
    // A heartbeat answer that came from connect manager `from`.
    void Tuktuk(const QString &from, const QString &value);
    // The departure of the controller whose game manager is `manager`.
    void departure(const QString &manager);
    bool heartbeatActive() const { return m_heartbeat.isActive(); }
    bool countdownActive() const { return m_countdown.isActive(); }

    // The countdown text for `ms` milliseconds left.
    static QString countdownText(int ms);

Q_SIGNALS:
    // The countdown has run out and the game is about to start (the music is lowered).
    void gameStarting();

private:
    void startHeartbeat();
    void countdownTick();
    void showWaiting();
    void stopCountdownIfUnderTwo();
    void departOne(const QString &manager);
    void removeLobbyPlace(int r);
    // The board's player panels follow the lobby list: one per place, the rest hidden.
    void syncPanels();

    GameState &m_state;
    Link &m_link;
    Tethering &m_tethering;
    Clock &m_clock;
    BoardPort *m_board;
    LobbyHandlers m_noHandlers;
    LobbyHandlers *m_handlers = &m_noHandlers;
    int m_heartbeatMs;
    LobbyModel m_model;
    ClockTimer m_heartbeat;
    ClockTimer m_countdown;
    QStringList m_departures; // departures that came in while one was being carried out
    bool m_departing = false;

    // ---- limits
public:
    // The absent players are offered to one controller at most once in this time.
    static constexpr int kOfferIntervalMs = 1000;
    // How long (scaled by the time scale) a seat waits for its own controller.
    static constexpr int kSeatGraceMs = 10000;
    // Seats the controllers of one network address may hold, but the table's own machine.
    static constexpr int kSeatsPerAddress = 2;

    // The controller a seat belongs to: the one that registered it, or after a load the one
    // the saved game names. Empty for no such seat.
    QString seatOwner(int id) const;
    // Whether the seat still waits for its own controller.
    bool seatReserved(int id) const;
    // May controller `manager` claim player `id` ("RequestId")? Its own seat always; another
    // one only when that seat's controller is gone (`controllerGone`), its grace is over
    // and the controller's address has room for one more seat.
    bool mayClaim(int id, const QString &manager, bool controllerGone) const;
    // A saved game has been loaded: every seat goes first to the controller it names.
    void seatsLoaded();

    // ---- stand-ins
    // The table's own automated player with game manager `manager` is about to claim the
    // seat of absent player `id`: from its claim on it holds the seat for him. Only the
    // seat's owner may claim a seat held this way, and his claim ends the stand-in; the seat
    // is still offered as absent. The board and every controller are told ("StandIn").
    void expectStandIn(int id, const QString &manager);
    // The stand-in for `id` stops (its connection went, the player is out of the game).
    void endStandIn(int id);
    bool standIn(int id) const;

Q_SIGNALS:
    // The seat's owner has claimed it back: the stand-in stops playing for him.
    void standInEnded(int id);

private:
    // The player whose controller is `manager`; 0 when none.
    int seatOf(const QString &manager) const;
    bool offerDue(const QString &manager);
    // Whether the controllers at `manager`'s address hold all the seats they may.
    bool addressFull(const QString &manager) const;
    void reserveSeat(int id);
    void endStandIns();
    void setStandIn(int id, bool on);
    std::array<QString, kMaxPlayers + 1> m_standInManagers; // 1..6: the expected stand-ins
    QHash<QString, qint64> m_offers;                        // the last offer to each controller
    QHash<QString, qint64> m_watchPushes;                   // the last watch push to each onlooker
    std::array<QString, kMaxPlayers + 1> m_owners;          // 1..6
    std::array<std::unique_ptr<ClockTimer>, kMaxPlayers + 1> m_grace; // 1..6: running = reserved
    std::array<bool, kMaxPlayers + 1> m_standIns{};                   // 1..6
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);     // for a watch push that waits
    std::function<QList<AuctionBid>()> m_auctionBids;

    // ---- the table's automated players in the lobby
public:
    // What hosts the automated players the lobby's host adds: `add` seats one of that level
    // and gives its game manager identifier (empty when it cannot); `remove` lets the one
    // with that identifier go (the lobby has closed its seat).
    struct BotHost {
        std::function<QString(BotLevel)> add;
        std::function<void(const QString &)> remove;
    };
    void setBotHost(BotHost host) { m_botHost = std::move(host); }
    // The controller with game manager `manager` is the table's own automated player of
    // `level`: its registration makes a bot's place of the lobby.
    void expectBot(const QString &manager, BotLevel level);
    // It will not register after all (it could not join).
    void forgetBot(const QString &manager) { m_expectedBots.remove(manager); }
    // The level of the automated player in place `id`; nothing for a person.
    std::optional<BotLevel> botLevel(int id) const;
    // The lobby's host: the first registered player who is not one of the table's automated
    // players (player 1, unless bots took the first places); 0 when there is none.
    int host() const;
    // The host adds an automated player of level `value` ("AddBot"), or removes the one in
    // place `value` ("RemoveBot"); the dispatcher has checked that `id` is the host.
    void AddBot(int id, const QString &value);
    void RemoveBot(int id, const QString &value);

private:
    // Tells every controller the automated players of the lobby ("LobbyBots").
    void sendLobbyBots();
    void refuseBot(int id, const QString &reason);
    BotHost m_botHost;
    QString m_lobbyBotsSent;                                            // the last "LobbyBots"
    QHash<QString, BotLevel> m_expectedBots;                            // registering
    std::array<std::optional<BotLevel>, kMaxPlayers + 1> m_botLevels{}; // 1..6
};

} // namespace estatica
