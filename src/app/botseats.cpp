#include "botseats.h"

#include "gamestate.h"
#include "inputs.h"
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

BotSeats::BotSeats(const Settings &settings, quint16 port, Lobby &lobby, const GameState &state,
                   QObject *parent)
    : QObject(parent), m_settings(settings), m_lobby(lobby), m_state(state),
      // Seeded from the table's seed, so a game with --seed replays with the same bots.
      m_seed(settings.seed ? *settings.seed : std::random_device{}())
{
    m_base = ownTableUrl(settings, port);
    makeBots();
    const LobbyModel *model = &m_lobby.model();
    connect(model, &LobbyModel::dataChanged, this, &BotSeats::followPeople);
    connect(model, &LobbyModel::rowsInserted, this, &BotSeats::followPeople);
    connect(model, &LobbyModel::rowsRemoved, this, &BotSeats::followPeople);
    connect(model, &LobbyModel::modelReset, this, &BotSeats::followPeople);
    m_lobby.setBotHost({[this](BotLevel level) { return add(level); },
                        [this](const QString &manager) { remove(manager); }});
}

BotSeats::~BotSeats()
{
    *m_alive = false;
    m_lobby.setBotHost({});
}

Bot::Options BotSeats::options(const QString &name, int icon, quint64 seed, BotLevel level) const
{
    Bot::Options options;
    options.name = name;
    options.icon = icon;
    options.seed = seed;
    options.gamePassword = m_settings.gamePassword;
    options.connectPassword = m_settings.connectPassword;
    options.thinkMs = static_cast<int>(kThinkMs * m_settings.timeScale);
    options.stallMs = std::max(1500, options.thinkMs * 4);
    options.readyOnJoin = false;
    options.level = level;
    return options;
}

void BotSeats::makeBots()
{
    // Each new game's bots draw afresh.
    const quint64 seed = m_seed + 104729ULL * quint64(m_games);
    ++m_games;
    m_bots.clear();
    m_attached = 0;
    for (int i = 0; i < m_settings.bots; ++i) {
        // From the last figure down, out of the way of the people who choose first.
        auto bot = std::make_unique<Bot>(
            m_base, options(QStringLiteral("Бот %1").arg(i + 1), kMaxPlayers - i,
                            seed * 7919 + static_cast<quint64>(i) + 1, m_settings.botLevel));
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
        auto joining = m_bots[i]->join();
        m_lobby.expectBot(m_bots[i]->managerId(Channel::Game), m_settings.botLevel);
        const bool joined = co_await std::move(joining);
        if (!*alive)
            co_return; // the table stopped meanwhile
        if (!joined) {
            qWarning("automated player %d could not join the table", int(i) + 1);
            m_lobby.forgetBot(m_bots[i]->managerId(Channel::Game));
        }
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
    for (const auto &bot : m_added)
        if (bot->managerId(channel) == manager)
            return true;
    return false;
}

QString BotSeats::add(BotLevel level)
{
    // The lowest number and the highest figure nobody in the lobby has.
    std::set<QString> names;
    std::set<int> figures;
    for (int k = 1; k <= m_state.PlayersCount; ++k) {
        names.insert(m_state.player(k).name);
        figures.insert(m_state.player(k).imageId + 1);
    }
    for (const auto &bot : m_added) {
        names.insert(bot->options().name);
        figures.insert(bot->options().icon);
    }
    int n = 1;
    while (names.count(QStringLiteral("Бот %1").arg(n)))
        ++n;
    int icon = inputs::kFigureCount;
    while (icon > 0 && figures.count(icon))
        --icon;
    if (icon == 0)
        return {};
    ++m_addedCount;
    auto bot = std::make_unique<Bot>(
        m_base, options(QStringLiteral("Бот %1").arg(n), icon,
                        m_seed * 6007 + 104729ULL * quint64(m_games) + m_addedCount, level));
    Bot *added = bot.get();
    m_added.push_back(std::move(bot));
    joinAdded(added); // makes its controller at once
    return added->managerId(Channel::Game);
}

QCoro::Task<> BotSeats::joinAdded(Bot *bot)
{
    const std::shared_ptr<bool> alive = m_alive;
    const QString manager = bot->managerId(Channel::Game);
    const bool joined = co_await bot->join();
    if (!*alive)
        co_return;
    if (!joined) {
        m_lobby.forgetBot(manager);
        remove(manager);
        co_return;
    }
    followPeople();
}

void BotSeats::remove(const QString &manager)
{
    for (const auto &bot : m_bots)
        if (bot->managerId(Channel::Game) == manager)
            bot->drop(); // one of --bots: it stays away until the next game seats a fresh set
    for (auto it = m_added.begin(); it != m_added.end(); ++it) {
        if ((*it)->managerId(Channel::Game) != manager)
            continue;
        Bot *bot = it->release();
        m_added.erase(it);
        bot->disconnect(this);
        bot->drop();
        // Not from inside one of its own signals or coroutines.
        bot->deleteLater();
        return;
    }
}

void BotSeats::followPeople()
{
    std::set<int> bots;
    // A bot whose place the host closed has no connection, and no place.
    for (const auto *set : {&m_bots, &m_added})
        for (const auto &bot : *set)
            if (bot->id() > 0 && bot->connected())
                bots.insert(bot->id());
    // A row whose bot has not heard its id yet counts as a person who is not ready.
    int people = 0;
    for (int row = 0; row < m_lobby.model().count(); ++row) {
        if (bots.count(row + 1))
            continue;
        ++people;
        if (m_lobby.model().row(row).mark != LobbyModel::Mark::Ready)
            return;
    }
    if (people == 0)
        return;
    for (const auto *set : {&m_bots, &m_added})
        for (const auto &bot : *set)
            if (bots.count(bot->id()))
                bot->markReady();
}

void BotSeats::newGame()
{
    if (m_seating)
        return; // seat() calls again when its registrations are done
    m_newGameDue = false;
    // The bots the host added went with the last lobby.
    while (!m_added.empty())
        remove(m_added.back()->managerId(Channel::Game));
    for (auto &bot : m_bots) {
        bot->disconnect(this);
        bot->drop();
        bot.release()->deleteLater();
    }
    makeBots();
    seat();
}

} // namespace estatica
