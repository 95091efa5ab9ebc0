// The automated players of `--bots N`: N bots in the table's own process that
// pair over loopback like any controller, register and play, so one person
// can play against the table. They think for a moment before each move (the
// time scale applies; at 0 they answer at once). In the lobby they follow the
// people: they declare themselves ready once there is a person and every
// person is ready, so they never start a game among themselves. Each new game
// ("NewGame") seats a fresh set of them in the open lobby.
#pragma once

#include "bot.h"
#include "settings.h"

#include <QObject>
#include <QUrl>
#include <memory>
#include <vector>

namespace estatica {

class LobbyModel;

// The address the table's own automated players pair with: loopback, unless the table
// listens on one address only.
QUrl ownTableUrl(const Settings &settings, quint16 port);

class BotSeats final : public QObject {
    Q_OBJECT
public:
    static constexpr int kThinkMs = 700;

    // `port` is the table's listening port; `lobby` is the table's lobby, whose ready
    // marks the bots follow.
    BotSeats(const Settings &settings, quint16 port, const LobbyModel &lobby,
             QObject *parent = nullptr);
    ~BotSeats() override;

    // Pairs and registers every bot, one after another.
    void start();
    const std::vector<std::unique_ptr<Bot>> &bots() const { return m_bots; }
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

    const Settings m_settings;
    QUrl m_base;
    const LobbyModel &m_lobby;
    const quint64 m_seed;
    std::vector<std::unique_ptr<Bot>> m_bots;
    int m_games = 0;
    size_t m_attached = 0; // bots whose controller exists (join() makes it at once)
    bool m_seating = false;
    bool m_newGameDue = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace estatica
