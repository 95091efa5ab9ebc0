#include "standins.h"

#include "botseats.h"
#include "gamestate.h"
#include "lobby.h"

#include <random>

namespace estatica {

StandIns::StandIns(const Settings &settings, quint16 port, const GameState &state, Lobby &lobby,
                   std::function<bool(int)> waitsFor, QObject *parent)
    : QObject(parent), m_settings(settings), m_state(state), m_lobby(lobby),
      m_waitsFor(std::move(waitsFor)),
      m_delayMs(static_cast<qint64>(settings.standInSeconds * 1000.0 * settings.timeScale)),
      m_seed(settings.seed ? *settings.seed ^ 0x5354414e44ULL : std::random_device{}())
{
    m_base = ownTableUrl(settings, port);
    m_goneSince.fill(-1);
    m_since.start();
    connect(&m_lobby, &Lobby::standInEnded, this, [this](int id) {
        // After the claim's handling, not from inside the lobby.
        QTimer::singleShot(0, this, [this, id] { end(id); });
    });
    m_check.setInterval(kCheckMs);
    connect(&m_check, &QTimer::timeout, this, &StandIns::check);
    m_check.start();
}

StandIns::~StandIns()
{
    *m_alive = false;
}

bool StandIns::isOwn(Channel channel, const QString &manager) const
{
    for (const auto &bot : m_bots)
        if (bot && bot->managerId(channel) == manager)
            return true;
    return false;
}

void StandIns::check()
{
    const GameState &s = m_state;
    const bool playing = s.StatusGameStart && !s.GameOver;
    const qint64 now = m_since.elapsed();
    for (int k = 1; k <= kMaxPlayers; ++k) {
        const size_t i = static_cast<size_t>(k);
        if (m_claiming[i])
            continue;
        const bool seat = s.registeredId(k) && s.player(k).inGame && playing;
        if (const auto &bot = m_bots[i]) {
            // It holds the seat while the table lets it: its owner back, a load, a new game, a
            // bankruptcy or a lost connection end it.
            if (!seat || !bot->connected() ||
                s.player(k).IdManager != bot->managerId(Channel::Game))
                end(k);
            continue;
        }
        if (!seat || s.player(k).Error != Lobby::kGone) {
            m_goneSince[i] = -1;
            continue;
        }
        if (m_goneSince[i] < 0)
            m_goneSince[i] = now;
        if (now - m_goneSince[i] >= m_delayMs && !m_lobby.seatReserved(k) && m_waitsFor(k))
            begin(k);
    }
}

QCoro::Task<> StandIns::begin(int id)
{
    const std::shared_ptr<bool> alive = m_alive;
    const size_t i = static_cast<size_t>(id);
    const TPlayer &p = m_state.player(id);
    Bot::Options options;
    // Its own bids are told by the player's name.
    options.name = p.name;
    options.icon = p.imageId + 1;
    options.seed = m_seed * 7919 + quint64(m_since.elapsed()) + i;
    options.gamePassword = m_settings.gamePassword;
    options.connectPassword = m_settings.connectPassword;
    options.thinkMs = static_cast<int>(BotSeats::kThinkMs * m_settings.timeScale);
    options.stallMs = std::max(1500, options.thinkMs * 4);
    options.readyOnJoin = false;
    // It plays the absent player's game and nothing more: no trades, no menu, no auctions
    // of its own.
    options.tradeChance = 0;
    options.menuChance = 0;
    options.auctionChance = 0;
    options.menuSaves = false;
    options.menuDeletes = false;
    options.leavesTrades = true;
    m_bots[i] = std::make_unique<Bot>(m_base, options);
    m_claiming[i] = true;
    Bot *bot = m_bots[i].get();
    // The lobby knows its claim for a stand-in's.
    const bool seated = co_await bot->standIn(
        id, [lobby = &m_lobby, id](const QString &manager) { lobby->expectStandIn(id, manager); });
    if (!*alive)
        co_return;
    m_claiming[i] = false;
    if (m_bots[i].get() != bot)
        co_return;
    if (!seated || m_state.player(id).IdManager != bot->managerId(Channel::Game)) {
        end(id); // the owner came back first, or the table did not give the seat
        co_return;
    }
}

void StandIns::end(int id)
{
    const size_t i = static_cast<size_t>(id);
    if (m_claiming[i] || !m_bots[i])
        return;
    std::unique_ptr<Bot> bot = std::move(m_bots[i]);
    m_goneSince[i] = -1;
    m_lobby.endStandIn(id);
    bot->disconnect(this);
    bot->drop();
    // Not from inside one of its own signals.
    bot.release()->deleteLater();
}

} // namespace estatica
