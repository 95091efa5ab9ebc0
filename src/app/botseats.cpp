#include "botseats.h"

#include <QHostAddress>
#include <random>

namespace estatica {

BotSeats::BotSeats(const Settings &settings, quint16 port, QObject *parent) : QObject(parent)
{
    // The table's own address: loopback unless it listens on one address only.
    QHostAddress host = settings.bind;
    if (host == QHostAddress(QHostAddress::Any) || host == QHostAddress(QHostAddress::AnyIPv4))
        host = QHostAddress(QHostAddress::LocalHost);
    else if (host == QHostAddress(QHostAddress::AnyIPv6))
        host = QHostAddress(QHostAddress::LocalHostIPv6);
    QUrl base;
    base.setScheme(QStringLiteral("ws"));
    base.setHost(host.toString());
    base.setPort(port);
    // Seeded from the table's seed, so a game with --seed replays with the same bots.
    const quint64 seed = settings.seed ? *settings.seed : std::random_device{}();
    for (int i = 0; i < settings.bots; ++i) {
        Bot::Options options;
        options.name = QStringLiteral("Бот %1").arg(i + 1);
        // From the last figure down, out of the way of the people who choose first.
        options.icon = kMaxPlayers - i;
        options.seed = seed * 7919 + static_cast<quint64>(i) + 1;
        options.gamePassword = settings.gamePassword;
        options.connectPassword = settings.connectPassword;
        options.thinkMs = static_cast<int>(kThinkMs * settings.timeScale);
        options.stallMs = std::max(1500, options.thinkMs * 4);
        m_bots.push_back(std::make_unique<Bot>(base, options));
    }
}

BotSeats::~BotSeats()
{
    *m_alive = false;
}

void BotSeats::start()
{
    seat();
}

QCoro::Task<> BotSeats::seat()
{
    const std::shared_ptr<bool> alive = m_alive;
    for (size_t i = 0; i < m_bots.size(); ++i) {
        const bool joined = co_await m_bots[i]->join();
        if (!*alive)
            co_return; // the table stopped meanwhile
        if (!joined)
            qWarning("automated player %d could not join the table", int(i) + 1);
    }
}

} // namespace estatica
