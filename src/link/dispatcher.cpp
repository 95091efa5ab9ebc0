#include "dispatcher.h"

#include "guard.h"
#include "inputs.h"

namespace estatica {

namespace {
using M = Dispatcher::Match;
using S = Dispatcher::Seat;

// The titles in the order they are tested. The order matters only for the one
// title that can match twice (a prefixed word followed by "CancelObmenAll").
const std::array<Dispatcher::Branch, Dispatcher::kBranches> kBranchTable{{
    {"AddManager2", M::Whole, S::Member},        // 1
    {"AddPlayer", M::Whole, S::Anyone},          // 2
    {"OpenMenu", M::Whole, S::Member},           // 3
    {"CloseMenu", M::Whole, S::Member},          // 4
    {"LoadingGame", M::Whole, S::Member},        // 5
    {"DeleteGame", M::Whole, S::Member},         // 6
    {"SavingGame", M::Whole, S::Member},         // 7
    {"GameMenu", M::Whole, S::Member},           // 8
    {"BuyNedv", M::Whole, S::Current},           // 9
    {"Shance", M::Whole, S::Current},            // 10
    {"Shtraf", M::Whole, S::Current},            // 11
    {"SellPredpr", M::Prefix, S::Player},        // 12
    {"SellStreet", M::Prefix, S::Player},        // 13
    {"InZalog", M::Prefix, S::Player},           // 14
    {"OutZalog", M::Prefix, S::Player},          // 15
    {"BuyHome", M::Prefix, S::Player},           // 16
    {"SellHome", M::Prefix, S::Player},          // 17
    {"RequestId", M::Prefix, S::Claim},          // 18
    {"Name", M::Prefix, S::Player},              // 19
    {"IconNumber", M::Prefix, S::Player},        // 20
    {"EndTurn", M::Prefix, S::Player},           // 21
    {"Ready", M::Prefix, S::Player},             // 22
    {"NoReady", M::Prefix, S::Player},           // 23
    {"Brosok", M::Prefix, S::Player},            // 24
    {"MoneyChange", M::Prefix, S::Player},       // 25
    {"OplataDolga", M::Prefix, S::Player},       // 26
    {"GoOutOfPrison", M::Prefix, S::Player},     // 27
    {"Stavka", M::Prefix, S::Player},            // 28
    {"Auktion", M::Prefix, S::Auction},          // 29
    {"CancelObmenAll", M::Contained, S::Member}, // 30
    {"ObmenQuestion", M::Prefix, S::Player},     // 31
    {"ObmenExit", M::Prefix, S::Player},         // 32
    {"ObmenAnsver", M::Prefix, S::Player},       // 33
    {"ObmenAtHandsYes", M::Prefix, S::Player},   // 34
    {"ObmenAtHandsNo", M::Prefix, S::Player},    // 35
    {"Bankrot", M::Prefix, S::Player},           // 36
    {"ObmenPred", M::Prefix, S::Player},         // 37
    {"HouseRulesAsk", M::Prefix, S::Player},     // 38
    {"HouseRule", M::Prefix, S::Player},         // 39
}};

// A title as the branches test it: whole, and the word before its first bar (found once,
// not once per branch).
struct Title {
    explicit Title(const QString &title) : whole(title)
    {
        const qsizetype bar = title.indexOf(QLatin1Char('|'));
        barred = bar >= 0;
        word = QStringView(title).left(barred ? bar : 0);
    }
    const QString &whole;
    QStringView word;
    bool barred = false;
};

bool matches(const Dispatcher::Branch &b, const Title &title)
{
    const QLatin1String word(b.word);
    switch (b.match) {
    case M::Whole:
        return title.whole == word;
    case M::Prefix:
        return title.barred && title.word == word;
    case M::Contained:
        return title.whole.contains(word);
    }
    return false;
}

} // namespace

const std::array<Dispatcher::Branch, Dispatcher::kBranches> &Dispatcher::branches()
{
    return kBranchTable;
}

int Dispatcher::idFromTitle(const QString &title)
{
    const qsizetype bar = title.indexOf(QLatin1Char('|'));
    const qsizetype at = bar >= 0 ? bar + 1 : 0;
    if (at >= title.size())
        return 0;
    const QChar c = title.at(at);
    return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.unicode() - '0' : 0;
}

QList<int> Dispatcher::matching(const QString &title)
{
    const Title words(title);
    QList<int> out;
    for (int i = 0; i < kBranches; ++i)
        if (matches(kBranchTable[static_cast<size_t>(i)], words))
            out.append(i);
    return out;
}

Dispatcher::Dispatcher(GameState &state, Lobby &lobby, Tethering &tethering, QObject *parent)
    : QObject(parent), m_state(state), m_lobby(lobby), m_tethering(tethering)
{
}

Dispatcher::~Dispatcher()
{
    *m_alive = false;
}

bool Dispatcher::controllerGone(int id) const
{
    const TPlayer &p = m_state.player(id);
    return p.Error == Lobby::kGone || p.IdManager.isEmpty() ||
           !m_tethering.remoteManagers(Channel::Game).contains(p.IdManager);
}

bool Dispatcher::seatAllowed(const Branch &b, int id, const QString &manager,
                             const QString &value) const
{
    const GameState &s = m_state;
    const auto controls = [&](int player) {
        return s.registeredId(player) && s.player(player).IdManager == manager;
    };
    switch (b.seat) {
    case Seat::Anyone:
        return true;
    case Seat::Player:
        return controls(id);
    case Seat::Auction:
        if (id == 0) {
            for (int k = 1; k <= s.PlayersCount; ++k)
                if (controls(k))
                    return true;
            return false;
        }
        return controls(id);
    case Seat::Current:
        return controls(s.CurrentPlayer.id);
    case Seat::Claim:
        return s.registeredId(id) && value == manager && (controls(id) || controllerGone(id));
    case Seat::Member:
        for (int k = 1; k <= s.PlayersCount; ++k)
            if (controls(k))
                return true;
        return false;
    }
    return false;
}

void Dispatcher::receive(Channel channel, const QString &manager, const Resource &resource)
{
    if (channel == Channel::Connect) {
        if (resource.hint == QLatin1String("Tuktuk"))
            m_lobby.Tuktuk(manager, resource.asText());
        return;
    }
    if (!inputs::acceptable(resource))
        return; // a value over the sizes any title needs
    auto it = m_queues.find(manager);
    if (it != m_queues.end()) {
        if (it->size() < static_cast<size_t>(kMaxQueued))
            it->push_back(resource); // handled when the earlier ones are done
        return;
    }
    m_queues[manager].push_back(resource);
    runQueue(manager);
}

QCoro::Task<> Dispatcher::runQueue(QString manager)
{
    const std::shared_ptr<bool> alive = m_alive;
    for (;;) {
        auto it = m_queues.find(manager);
        if (it == m_queues.end() || it->empty())
            break;
        const Resource next = it->front();
        co_await guarded(handle(manager, next));
        if (!*alive)
            co_return;
        it = m_queues.find(manager);
        if (it != m_queues.end())
            it->pop_front();
    }
    m_queues.remove(manager);
    if (m_queues.isEmpty())
        Q_EMIT becameIdle();
}

QCoro::Task<> Dispatcher::handle(QString manager, Resource resource)
{
    const std::shared_ptr<bool> alive = m_alive;
    const int id = idFromTitle(resource.hint);
    const QString value = resource.asText();
    // Every branch is tested, whatever the earlier ones found (matching() in place: the
    // title does not change).
    const Title words(resource.hint);
    for (int b = 0; b < kBranches; ++b) {
        if (!matches(kBranchTable[static_cast<size_t>(b)], words) ||
            !seatAllowed(kBranchTable[static_cast<size_t>(b)], id, manager, value))
            continue;
        co_await guarded(route(b, id, manager, resource));
        if (!*alive)
            co_return;
    }
}

QCoro::Task<> Dispatcher::route(int branch, int id, const QString &manager,
                                const Resource &resource)
{
    GameHandlers &h = *m_handlers;
    const QString value = resource.asText();
    switch (branch + 1) {
    case 1:
        m_lobby.AddManager2(manager, value);
        break;
    case 2:
        m_lobby.AddPlayer(manager, value);
        break;
    case 3:
        if (!m_state.TokenMoving && !m_menuShown())
            co_await h.OpenMenu(value);
        break;
    case 4:
        co_await h.CloseMenu();
        break;
    case 5:
        co_await h.LoadingGame(value);
        break;
    case 6:
        co_await h.DeleteGame(value);
        break;
    case 7:
        co_await h.SavingGame(value);
        break;
    case 8:
        co_await h.GameMenu(value);
        break;
    case 9:
        co_await h.BuyNedv(value);
        break;
    case 10:
        co_await h.Shance();
        break;
    case 11:
        co_await h.Shtraf();
        break;
    case 12:
        co_await h.SellPredpr(id, value);
        break;
    case 13:
        co_await h.SellStreet(id, value);
        break;
    case 14:
        co_await h.InZalog(id, value);
        break;
    case 15:
        co_await h.OutZalog(id, value);
        break;
    case 16:
        co_await h.BuyHome(id, value);
        break;
    case 17:
        co_await h.SellHome(id, value);
        break;
    case 18:
        co_await m_lobby.RequestId(id, value);
        break;
    case 19:
        m_lobby.Name(id, value);
        break;
    case 20:
        m_lobby.IconNumber(id, value);
        break;
    case 21:
        co_await h.EndTurn(id);
        break;
    case 22:
        m_lobby.Ready(id);
        break;
    case 23:
        m_lobby.NoReady(id);
        break;
    case 24:
        co_await h.Brosok(id, value);
        break;
    case 25:
        co_await h.MoneyChange(id, value);
        break;
    case 26:
        co_await h.OplataDolga(id, value);
        break;
    case 27:
        co_await h.GoOutOfPrison(id, value);
        break;
    case 28:
        co_await h.Stavka(id, value);
        break;
    case 29:
        co_await h.Auktion(id, value);
        break;
    case 30:
        co_await h.CancelObmenAll();
        break;
    case 31:
        co_await h.ObmenQuestion(id, value);
        break;
    case 32:
        co_await h.ObmenExit(id);
        break;
    case 33:
        co_await h.ObmenAnsver(id, value);
        break;
    case 34:
        co_await h.ObmenAtHandsYes(id);
        break;
    case 35:
        co_await h.ObmenAtHandsNo(id);
        break;
    case 36:
        co_await h.Bankrot(id);
        break;
    case 37:
        co_await h.ObmenPred(id, resource.asBytes());
        break;
    case 38:
        co_await h.HouseRulesAsk(id);
        break;
    case 39:
        co_await h.HouseRule(id, value);
        break;
    default:
        break;
    }
}

} // namespace estatica
