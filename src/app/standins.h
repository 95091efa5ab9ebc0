// Stand-ins: an automated player plays for a player whose controller has
// been gone for a while (the stand-in time, scaled) when the game waits for
// him: his turn, his debt, an auction he bids in, a trade he is a side of. It
// is a bot of the table's own process that pairs over loopback and claims the
// absent player's seat like a friend's phone would; the lobby then holds the
// seat for its owner alone. The owner's own claim ends the stand-in at once,
// and so does a load or a new game.
#pragma once

#include "bot.h"
#include "settings.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <array>
#include <functional>
#include <memory>

namespace estatica {

class Lobby;
struct GameState;

class StandIns final : public QObject {
    Q_OBJECT
public:
    static constexpr int kCheckMs = 50; // wall time between two looks at the seats

    // `waitsFor(id)`: whether the game waits for player `id` now.
    StandIns(const Settings &settings, quint16 port, const GameState &state, Lobby &lobby,
             std::function<bool(int)> waitsFor, QObject *parent = nullptr);
    ~StandIns() override;

    // The stand-in time in wall milliseconds (the setting, scaled).
    qint64 delayMs() const { return m_delayMs; }
    // The automated player that plays for player `id`; null when none does.
    Bot *standIn(int id) const { return m_bots[static_cast<size_t>(id)].get(); }
    // No new stand-in from now on (the table stops); those playing go on to the end.
    void stopStarting() { m_check.stop(); }
    // Whether `manager` is one of the stand-ins' identifiers on `channel`.
    bool isOwn(Channel channel, const QString &manager) const;

private:
    void check();
    QCoro::Task<> begin(int id);
    void end(int id);

    const Settings m_settings;
    QUrl m_base;
    const GameState &m_state;
    Lobby &m_lobby;
    std::function<bool(int)> m_waitsFor;
    qint64 m_delayMs;
    QTimer m_check;
    QElapsedTimer m_since;
    std::array<std::unique_ptr<Bot>, kMaxPlayers + 1> m_bots; // 1..6
    std::array<qint64, kMaxPlayers + 1> m_goneSince{};        // -1: present
    std::array<bool, kMaxPlayers + 1> m_claiming{};           // begin() under way
    quint64 m_seed;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace estatica
