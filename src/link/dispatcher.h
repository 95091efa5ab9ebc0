// Incoming messages: the frame (title, sender's id from the title, value),
// one table of the titles in the order they are tested, each row with its
// match, its seat and its handler (the lobby's or the engine's). The messages
// of one controller are handled one after another; those of different
// controllers may interleave where a handler waits. Whatever the table
// refuses or ignores is logged under estatica.link at debug level, with the
// title and the reason.
#pragma once

#include "gamestate.h"
#include "handlers.h"
#include "lobby.h"
#include "tethering.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace estatica {

class Dispatcher final : public QObject {
    Q_OBJECT
public:
    enum class Match { Whole, Prefix, Contained };
    // Whose controller may send the title.
    enum class Seat {
        Anyone,   // not bound to a player
        Player,   // the controller of the player whose id the title carries
        Auction,  // as Player; id 0 from any registered player's controller
        Current,  // the controller of the current player
        Claim,    // a controller for its own identifier, by the lobby's seat rules (mayClaim)
        Member,   // the controller of any registered player
        Onlooker, // a connection paired to watch (docs/protocol.md); it may send nothing else
        Host,     // the controller of the lobby's host (Lobby::host), for the id it is
    };
    // What a row's handler gets: the sender's id from the title, its manager, the resource
    // and its value as text, and the parts that carry the title out.
    // The engine's handler ports, one per subsystem; each row calls the one that owns its title.
    using Handlers =
        PortSet<MenuHandlers, TurnHandlers, PropertyHandlers, BargainHandlers, HouseRuleHandlers>;
    struct Call {
        Dispatcher &dispatcher;
        const Handlers &handlers;
        Lobby &lobby;
        int id;
        const QString &manager;
        const Resource &resource;
        QString value;
    };
    struct Branch {
        const char *word;
        Match match;
        Seat seat;
        QCoro::Task<> (*run)(Call &call);
    };
    // Messages one controller may have waiting; more are dropped until its queue drains.
    static constexpr int kMaxQueued = 512;
    // The titles in the order they are tested.
    static std::span<const Branch> branches();

    // The sender's id: the digit right after the first "|" (the first character when there is
    // none), 0 when it is not a digit.
    static int idFromTitle(const QString &title);
    // Indices into branches() of every branch the title matches, in the order tested.
    static QList<int> matching(const QString &title);

    Dispatcher(GameState &state, Lobby &lobby, Tethering &tethering, QObject *parent = nullptr);
    ~Dispatcher() override;

    void setHandlers(Handlers handlers) { m_handlers = handlers; }
    // Whether the game menu is on screen ("OpenMenu" is ignored then).
    void setMenuShown(std::function<bool()> shown) { m_menuShown = std::move(shown); }

    // A resource arrived from remote manager `manager` on `channel`: queued behind that
    // controller's earlier messages (game channel) or handled at once (connect channel).
    void receive(Channel channel, const QString &manager, const Resource &resource);
    // Handles one game-channel message now (the queue calls it; tests may too).
    QCoro::Task<> handle(QString manager, Resource resource);
    // May the controller `manager` send branch `b` for id `id` with `value`? Nothing when it
    // may, else why not.
    std::optional<QLatin1String> seatRefusal(const Branch &b, int id, const QString &manager,
                                             const QString &value) const;
    // "OpenMenu" is acted on only while no token moves and the menu is not on screen.
    bool menuMayOpen() const { return !m_state.TokenMoving && !m_menuShown(); }

    // No message waiting or being handled.
    bool idle() const { return m_queues.isEmpty(); }

Q_SIGNALS:
    // Every queued message has been handled.
    void becameIdle();

private:
    QCoro::Task<> runQueue(QString manager);
    bool controllerGone(int id) const;

    GameState &m_state;
    Lobby &m_lobby;
    Tethering &m_tethering;
    NoHandlers m_noHandlers;
    Handlers m_handlers{m_noHandlers};
    std::function<bool()> m_menuShown = [] { return false; };
    QHash<QString, std::deque<Resource>> m_queues;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace estatica
