// The automated players of `--bots N`: N bots in the table's own process that
// pair over loopback like any controller, register and play, so one person
// can play against the table. They think for a moment before each move (the
// time scale applies; at 0 they answer at once). In the lobby they follow the
// people: they declare themselves ready once there is a person and every
// person is ready, so they never start a game among themselves. Each new game
// ("NewGame") seats a fresh set of them in the open lobby.
//
// The lobby's host may add more from his phone ("AddBot", one level each) and
// remove any of them ("RemoveBot"): they sit here beside those of --bots until
// the lobby closes their places or a new game opens an empty lobby.
#pragma once

#include "bot.h"
#include "settings.h"

#include <QObject>
#include <QUrl>
#include <memory>
#include <vector>

namespace estatica {

class Lobby;
struct GameState;

// The address the table's own automated players pair with: loopback, unless the table
// listens on one address only.
QUrl ownTableUrl(const Settings &settings, quint16 port);

class BotSeats final : public QObject {
    Q_OBJECT
public:
    static constexpr int kThinkMs = 700;

    // `port` is the table's listening port; `lobby` is the table's lobby, whose ready
    // marks the bots follow and whose host adds and removes bots; `state` tells the names
    // and figures taken.
    BotSeats(const Settings &settings, quint16 port, Lobby &lobby, const GameState &state,
             QObject *parent = nullptr);
    ~BotSeats() override;

    // Pairs and registers every bot, one after another.
    void start();
    const std::vector<std::unique_ptr<Bot>> &bots() const { return m_bots; }
    // The bots the lobby's host added, in the order he added them.
    const std::vector<std::unique_ptr<Bot>> &added() const { return m_added; }
    // Seats one more bot of `level` ("Бот N" with the lowest free N, the highest free figure);
    // its game manager identifier, empty when the lobby has no room.
    QString add(BotLevel level);
    // The added bot with that game manager identifier goes (its place has been closed).
    void remove(const QString &manager);
    // How many sets of bots have been seated: 1 for the first game, one more per new game.
    int games() const { return m_games; }
    // Whether `manager` is the identifier of one of these bots on `channel`. The table holds
    // its own players to no frame rate (TetheringServer::setOwnControllers): at time scale 0
    // they answer at once, faster than any person, and a game among them must go on.
    bool isOwn(Channel channel, const QString &manager) const;

private:
    void makeBots();
    QCoro::Task<> seat();
    // Marks the bots ready when there is a person in the lobby and every person is ready.
    void followPeople();
    // The lobby is open again: the bots of the last game go, fresh ones register.
    void newGame();

    Bot::Options options(const QString &name, int icon, quint64 seed, BotLevel level) const;
    QCoro::Task<> joinAdded(Bot *bot);

    const Settings m_settings;
    QUrl m_base;
    Lobby &m_lobby;
    const GameState &m_state;
    std::vector<std::unique_ptr<Bot>> m_added;
    quint64 m_addedCount = 0;
    const quint64 m_seed;
    std::vector<std::unique_ptr<Bot>> m_bots;
    int m_games = 0;
    size_t m_attached = 0; // bots whose controller exists (join() makes it at once)
    bool m_seating = false;
    bool m_newGameDue = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace estatica
