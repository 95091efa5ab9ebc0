#include "botseats.h"

#include "lobby.h"

#include <QHostAddress>
#include <QTimer>
#include <random>
#include <set>

namespace estatica {

QUrl ownTableUrl(const Settings &settings, quint16 port)
{
    QHostAddress host = settings.bind;
    if (host == QHostAddress(QHostAddress::Any) || host == QHostAddress(QHostAddress::AnyIPv4))
        host = QHostAddress(QHostAddress::LocalHost);
    else if (host == QHostAddress(QHostAddress::AnyIPv6))
        host = QHostAddress(QHostAddress::LocalHostIPv6);
    QUrl url;
    url.setScheme(QStringLiteral("ws"));
    url.setHost(host.toString());
    url.setPort(port);
    return url;
}

BotSeats::BotSeats(const Settings &settings, quint16 port, const LobbyModel &lobby, QObject *parent)
    : QObject(parent), m_settings(settings), m_lobby(lobby),
      // Seeded from the table's seed, so a game with --seed replays with the same bots.
      m_seed(settings.seed ? *settings.seed : std::random_device{}())
{
    m_base = ownTableUrl(settings, port);
    makeBots();
    connect(&m_lobby, &LobbyModel::dataChanged, this, &BotSeats::followPeople);
    connect(&m_lobby, &LobbyModel::rowsInserted, this, &BotSeats::followPeople);
    connect(&m_lobby, &LobbyModel::rowsRemoved, this, &BotSeats::followPeople);
    connect(&m_lobby, &LobbyModel::modelReset, this, &BotSeats::followPeople);
}

BotSeats::~BotSeats()
{
    *m_alive = false;
}

void BotSeats::makeBots()
{
    // Each new game's bots draw afresh.
    const quint64 seed = m_seed + 104729ULL * quint64(m_games);
    ++m_games;
    m_bots.clear();
    m_attached = 0;
    for (int i = 0; i < m_settings.bots; ++i) {
        Bot::Options options;
        options.name = QStringLiteral("Бот %1").arg(i + 1);
        // From the last figure down, out of the way of the people who choose first.
        options.icon = kMaxPlayers - i;
        options.seed = seed * 7919 + static_cast<quint64>(i) + 1;
        options.gamePassword = m_settings.gamePassword;
        options.connectPassword = m_settings.connectPassword;
        options.thinkMs = static_cast<int>(kThinkMs * m_settings.timeScale);
        options.stallMs = std::max(1500, options.thinkMs * 4);
        options.readyOnJoin = false;
        auto bot = std::make_unique<Bot>(m_base, options);
        connect(bot.get(), &Bot::heard, this, [this](const TestController::Message &m) {
            if (m.title == QLatin1String("NewGame") && !m_newGameDue) {
                m_newGameDue = true;
                // After the message has reached every bot, not from inside one of them.
                QTimer::singleShot(0, this, &BotSeats::newGame);
            }
        });
        m_bots.push_back(std::move(bot));
    }
}

void BotSeats::start()
{
    seat();
}

QCoro::Task<> BotSeats::seat()
{
    const std::shared_ptr<bool> alive = m_alive;
    m_seating = true;
    for (size_t i = 0; i < m_bots.size(); ++i) {
        // join() makes the bot's controller before anything else, before the event loop runs.
        m_attached = i + 1;
        const bool joined = co_await m_bots[i]->join();
        if (!*alive)
            co_return; // the table stopped meanwhile
        if (!joined)
            qWarning("automated player %d could not join the table", int(i) + 1);
        followPeople();
    }
    m_seating = false;
    if (m_newGameDue)
        newGame(); // a new game came while these were registering
}

bool BotSeats::isOwn(Channel channel, const QString &manager) const
{
    for (size_t i = 0; i < m_attached && i < m_bots.size(); ++i)
        if (m_bots[i]->controller().managerId(channel) == manager)
            return true;
    return false;
}

void BotSeats::followPeople()
{
    std::set<int> bots;
    for (const auto &bot : m_bots)
        if (bot->id() > 0)
            bots.insert(bot->id());
    // A row whose bot has not heard its id yet counts as a person who is not ready.
    int people = 0;
    for (int row = 0; row < m_lobby.count(); ++row) {
        if (bots.count(row + 1))
            continue;
        ++people;
        if (m_lobby.row(row).mark != LobbyModel::Mark::Ready)
            return;
    }
    if (people == 0)
        return;
    for (const auto &bot : m_bots)
        if (bots.count(bot->id()))
            bot->markReady();
}

void BotSeats::newGame()
{
    if (m_seating)
        return; // seat() calls again when its registrations are done
    m_newGameDue = false;
    for (auto &bot : m_bots) {
        bot->disconnect(this);
        bot->drop();
        bot.release()->deleteLater();
    }
    makeBots();
    seat();
}

} // namespace estatica
