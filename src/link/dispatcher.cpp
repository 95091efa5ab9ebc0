/*
 * Turns an arriving message into a call on the lobby or on one of the engine's handler ports,
 * driven by one static table of titles. A game-channel message is first screened by size and by
 * whether its sender only watches, then joins that sender's queue. One coroutine per sender drains
 * the queue: it matches each title against the whole table, checks the seat of each matching row
 * and awaits the handler of each row that passes. Handlers can suspend, so the game state, the
 * queues and even the dispatcher may have changed by the time one resumes. That is why seats are
 * judged at handling time and a shared alive flag is read after the waits.
 */
#include "dispatcher.h"

#include "guard.h"
#include "inputs.h"

#include <algorithm>

namespace estatica {

namespace {
using M = Dispatcher::Match;
using S = Dispatcher::Seat;
using Call = Dispatcher::Call;
using Run = QCoro::Task<>;

// The titles in the order they are tested, each with its match, its seat and what it does.
// The order matters only for the one title that can match twice (a prefixed word followed by
// "CancelObmenAll"). A new title is one more row.
// clang-format off
const Dispatcher::Branch kBranchTable[] = {
    {"AddManager2", M::Whole, S::Member, [](Call &c) -> Run { c.lobby.AddManager2(c.manager, c.value); co_return; }},
    {"AddPlayer", M::Whole, S::Anyone, [](Call &c) -> Run { c.lobby.AddPlayer(c.manager, c.value); co_return; }},
    {"OpenMenu", M::Whole, S::Member, [](Call &c) -> Run {
         // Tested when the message leaves the queue, not when it arrived, so an earlier message of
         // the same sender that set a token moving still counts.
         if (c.dispatcher.menuMayOpen())
             co_await c.handlers.get<MenuHandlers>().OpenMenu(c.value);
         else
             qCDebug(lcLink) << "ignored \"OpenMenu\": a token moves or the menu is shown";
     }},
    {"CloseMenu", M::Whole, S::Member, [](Call &c) -> Run { co_await c.handlers.get<MenuHandlers>().CloseMenu(); }},
    {"LoadingGame", M::Whole, S::Member, [](Call &c) -> Run { co_await c.handlers.get<MenuHandlers>().LoadingGame(c.value); }},
    {"DeleteGame", M::Whole, S::Member, [](Call &c) -> Run { co_await c.handlers.get<MenuHandlers>().DeleteGame(c.value); }},
    {"SavingGame", M::Whole, S::Member, [](Call &c) -> Run { co_await c.handlers.get<MenuHandlers>().SavingGame(c.value); }},
    {"GameMenu", M::Whole, S::Member, [](Call &c) -> Run { co_await c.handlers.get<MenuHandlers>().GameMenu(c.value); }},
    {"BuyNedv", M::Whole, S::Current, [](Call &c) -> Run { co_await c.handlers.get<PropertyHandlers>().BuyNedv(c.value); }},
    {"Shance", M::Whole, S::Current, [](Call &c) -> Run { co_await c.handlers.get<TurnHandlers>().Shance(); }},
    {"Shtraf", M::Whole, S::Current, [](Call &c) -> Run { co_await c.handlers.get<TurnHandlers>().Shtraf(); }},
    {"SellPredpr", M::Prefix, S::Player, [](Call &c) -> Run { co_await c.handlers.get<PropertyHandlers>().SellPredpr(c.id, c.value); }},
    {"SellStreet", M::Prefix, S::Player, [](Call &c) -> Run { co_await c.handlers.get<PropertyHandlers>().SellStreet(c.id, c.value); }},
    {"InZalog", M::Prefix, S::Player, [](Call &c) -> Run { co_await c.handlers.get<PropertyHandlers>().InZalog(c.id, c.value); }},
    {"OutZalog", M::Prefix, S::Player, [](Call &c) -> Run { co_await c.handlers.get<PropertyHandlers>().OutZalog(c.id, c.value); }},
    {"BuyHome", M::Prefix, S::Player, [](Call &c) -> Run { co_await c.handlers.get<PropertyHandlers>().BuyHome(c.id, c.value); }},
    {"SellHome", M::Prefix, S::Player, [](Call &c) -> Run { co_await c.handlers.get<PropertyHandlers>().SellHome(c.id, c.value); }},
    {"RequestId", M::Prefix, S::Claim, [](Call &c) -> Run { co_await c.lobby.RequestId(c.id, c.value); }},
    {"Name", M::Prefix, S::Player, [](Call &c) -> Run { c.lobby.Name(c.id, c.value); co_return; }},
    {"IconNumber", M::Prefix, S::Player, [](Call &c) -> Run { c.lobby.IconNumber(c.id, c.value); co_return; }},
    {"EndTurn", M::Prefix, S::Player, [](Call &c) -> Run { co_await c.handlers.get<TurnHandlers>().EndTurn(c.id); }},
    {"Ready", M::Prefix, S::Player, [](Call &c) -> Run { c.lobby.Ready(c.id); co_return; }},
    {"NoReady", M::Prefix, S::Player, [](Call &c) -> Run { c.lobby.NoReady(c.id); co_return; }},
    {"Brosok", M::Prefix, S::Player, [](Call &c) -> Run { co_await c.handlers.get<TurnHandlers>().Brosok(c.id, c.value); }},
    {"MoneyChange", M::Prefix, S::Player, [](Call &c) -> Run { co_await c.handlers.get<TurnHandlers>().MoneyChange(c.id, c.value); }},
    {"OplataDolga", M::Prefix, S::Player, [](Call &c) -> Run { co_await c.handlers.get<TurnHandlers>().OplataDolga(c.id, c.value); }},
    {"GoOutOfPrison", M::Prefix, S::Player, [](Call &c) -> Run { co_await c.handlers.get<TurnHandlers>().GoOutOfPrison(c.id, c.value); }},
    {"Stavka", M::Prefix, S::Player, [](Call &c) -> Run { co_await c.handlers.get<BargainHandlers>().Stavka(c.id, c.value); }},
    {"Auktion", M::Prefix, S::Auction, [](Call &c) -> Run { co_await c.handlers.get<BargainHandlers>().Auktion(c.id, c.value); }},
    {"CancelObmenAll", M::Contained, S::Member, [](Call &c) -> Run { co_await c.handlers.get<BargainHandlers>().CancelObmenAll(); }},
    {"ObmenQuestion", M::Prefix, S::Player, [](Call &c) -> Run { co_await c.handlers.get<BargainHandlers>().ObmenQuestion(c.id, c.value); }},
    {"ObmenExit", M::Prefix, S::Player, [](Call &c) -> Run { co_await c.handlers.get<BargainHandlers>().ObmenExit(c.id); }},
    {"ObmenAnsver", M::Prefix, S::Player, [](Call &c) -> Run { co_await c.handlers.get<BargainHandlers>().ObmenAnsver(c.id, c.value); }},
    {"ObmenAtHandsYes", M::Prefix, S::Player, [](Call &c) -> Run { co_await c.handlers.get<BargainHandlers>().ObmenAtHandsYes(c.id); }},
    {"ObmenAtHandsNo", M::Prefix, S::Player, [](Call &c) -> Run { co_await c.handlers.get<BargainHandlers>().ObmenAtHandsNo(c.id); }},
    {"Bankrot", M::Prefix, S::Player, [](Call &c) -> Run { co_await c.handlers.get<TurnHandlers>().Bankrot(c.id); }},
    {"ObmenPred", M::Prefix, S::Player, [](Call &c) -> Run { co_await c.handlers.get<BargainHandlers>().ObmenPred(c.id, c.resource.asBytes()); }},
    // The first player removes a lobby seat that is not ready.
    {"KickPlayer", M::Prefix, S::Player, [](Call &c) -> Run { c.lobby.KickPlayer(c.id, c.value); co_return; }},
    // The house rules of the coming game: asked for by any player, changed by the first.
    {"HouseRulesAsk", M::Prefix, S::Player, [](Call &c) -> Run { co_await c.handlers.get<HouseRuleHandlers>().HouseRulesAsk(c.id); }},
    {"HouseRule", M::Prefix, S::Player, [](Call &c) -> Run { co_await c.handlers.get<HouseRuleHandlers>().HouseRule(c.id, c.value); }},
    // An onlooker asks for the whole game as it stands (the watch push).
    {"Smotret", M::Whole, S::Onlooker, [](Call &c) -> Run { co_await c.lobby.Smotret(c.manager); }},
    // The lobby's host adds an automated player of a level, or removes one.
    {"AddBot", M::Prefix, S::Host, [](Call &c) -> Run { c.lobby.AddBot(c.id, c.value); co_return; }},
    {"RemoveBot", M::Prefix, S::Host, [](Call &c) -> Run { c.lobby.RemoveBot(c.id, c.value); co_return; }},
};
// clang-format on

// A title as the branches test it: whole, and the word before its first bar (found once,
// not once per branch).
struct Title {
    // Keeps a reference and a view into the caller's string, so the string must outlive the Title
    // and stay unchanged. In handle() that is the coroutine's own copy of the resource, which
    // lasts across the waits.
    explicit Title(const QString &title) : whole(title)
    {
        const qsizetype bar = title.indexOf(QLatin1Char('|'));
        barred = bar >= 0;
        // "Name|2" gives the word "Name"; "OpenMenu" has no bar and gives an empty word. Whole
        // rows therefore compare with the full title and not with this.
        word = QStringView(title).left(barred ? bar : 0);
    }
    const QString &whole;
    QStringView word;
    bool barred = false;
};

// Comparison is case-sensitive and covers the title only; the sender's right to use it is judged
// separately in seatRefusal().
bool matches(const Dispatcher::Branch &b, const Title &title)
{
    const QLatin1String word(b.word);
    switch (b.match) {
    case M::Whole:
        return title.whole == word;
    case M::Prefix:
        // The word must be equal, not merely begin the same: "Ready|1" matches "Ready" but not
        // "NoReady", and a bare "Ready" without a bar matches no Prefix row.
        return title.barred && title.word == word;
    case M::Contained:
        // Looks anywhere in the title, before or after the bar, which is how one title can match
        // this row and a Prefix row too.
        return title.whole.contains(word);
    }
    return false;
}

// Whether an onlooker may send the title: a row for onlookers matches it.
bool onlookerTitle(const QString &title)
{
    // Uses the same match test as handle(), so the door and the table agree on what a title is.
    // "Smotret" passes, while "Smotret|1" does not, since that row wants the whole title.
    const Title words(title);
    return std::any_of(
        std::begin(kBranchTable), std::end(kBranchTable),
        [&](const Dispatcher::Branch &b) { return b.seat == S::Onlooker && matches(b, words); });
}

} // namespace

std::span<const Dispatcher::Branch> Dispatcher::branches()
{
    return kBranchTable;
}

// Reads a single digit, so the result is 0 to 9 and anything after that digit is ignored:
// "Brosok|2" gives 2, "Brosok|12" gives 1 and "OpenMenu" gives 0. The number is only what the
// title claims; seatRefusal() decides whether such a player exists and belongs to the sender.
int Dispatcher::idFromTitle(const QString &title)
{
    const qsizetype bar = title.indexOf(QLatin1Char('|'));
    const qsizetype at = bar >= 0 ? bar + 1 : 0;
    // Covers an empty title and one that ends in its bar, such as "Ready|", where there is no
    // character to read.
    if (at >= title.size())
        return 0;
    const QChar c = title.at(at);
    return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.unicode() - '0' : 0;
}

// "ObmenExit|2CancelObmenAll" yields two indices, with the "CancelObmenAll" row first because it
// stands earlier in the table.
QList<int> Dispatcher::matching(const QString &title)
{
    const Title words(title);
    QList<int> out;
    for (qsizetype i = 0; i < qsizetype(std::size(kBranchTable)); ++i)
        if (matches(kBranchTable[i], words))
            out.append(int(i));
    return out;
}

// The state, lobby and tethering are held by reference and must outlive the dispatcher.
Dispatcher::Dispatcher(GameState &state, Lobby &lobby, Tethering &tethering, QObject *parent)
    : QObject(parent), m_state(state), m_lobby(lobby), m_tethering(tethering)
{
}

// Coroutines suspended in runQueue() or handle() hold their own share of this flag. Clearing it
// makes them return on resuming instead of touching members that no longer exist.
Dispatcher::~Dispatcher()
{
    *m_alive = false;
}

// Looks the player up directly, so the id must be a registered one; the Claim case checks that
// first.
bool Dispatcher::controllerGone(int id) const
{
    const TPlayer &p = m_state.player(id);
    // Any one sign is enough: the player is marked gone, has no controller recorded, or has one
    // that the game channel no longer lists.
    return p.Error == Lobby::kGone || p.IdManager.isEmpty() ||
           !m_tethering.remoteManagers(Channel::Game).contains(p.IdManager);
}

std::optional<QLatin1String>
Dispatcher::seatRefusal(const Branch &b, int id, const QString &manager, const QString &value) const
{
    const GameState &s = m_state;
    // Tests registration before reading the player, so an id of 0 or beyond the table's players is
    // not looked up on its own. One manager may control several players, since each id is compared
    // separately.
    const auto controls = [&](int player) {
        return s.registeredId(player) && s.player(player).IdManager == manager;
    };
    const auto member = [&] {
        for (int k = 1; k <= s.PlayersCount; ++k)
            if (controls(k))
                return true;
        return false;
    };
    const auto player = [&]() -> std::optional<QLatin1String> {
        if (!s.registeredId(id))
            return QLatin1String("the title names no registered player");
        if (!controls(id))
            return QLatin1String("the sender is not that player's controller");
        return std::nullopt;
    };
    // An onlooker watches: whatever seat a row asks for, it holds none.
    const bool onlooker = m_tethering.watching(manager);
    // Decided before the switch because being an onlooker overrides the other seats: even a row
    // open to Anyone, such as "AddPlayer", is refused to a sender that watches.
    if (b.seat == Seat::Onlooker)
        return onlooker ? std::nullopt
                        : std::optional(QLatin1String("the sender did not pair to watch"));
    if (onlooker)
        return QLatin1String("the sender watches the game: it sends no game title");
    switch (b.seat) {
    case Seat::Anyone:
        return std::nullopt;
    case Seat::Player:
        return player();
    case Seat::Auction:
        // Id 0 also results from "Auktion|" or a non-digit after the bar; all of these need only
        // some registered player of the sender. With a non-zero id the sender must control exactly
        // that player.
        if (id == 0)
            return member() ? std::nullopt
                            : std::optional(QLatin1String("the sender plays no registered player"));
        return player();
    // The id in the title plays no part here; the current player is read from the state at this
    // moment.
    case Seat::Current:
        if (!controls(s.CurrentPlayer.id))
            return QLatin1String("the sender is not the current player's controller");
        return std::nullopt;
    case Seat::Claim:
        if (!s.registeredId(id))
            return QLatin1String("the title names no registered player");
        // A sender can claim a seat only in its own name: the value has to repeat the identifier
        // its connection is known by.
        if (value != manager)
            return QLatin1String("the value is not the sender's own identifier");
        if (!m_lobby.mayClaim(id, manager, controllerGone(id)))
            return QLatin1String("the seat is not free for this controller (still there, or kept "
                                 "for its owner)");
        return std::nullopt;
    case Seat::Member:
        if (!member())
            return QLatin1String("the sender plays no registered player");
        return std::nullopt;
    case Seat::Onlooker:
        break; // decided above
    case Seat::Host:
        if (const auto refusal = player())
            return refusal;
        // Controlling the host's player is not enough, the title must name it. If one manager
        // plays 1 and 2 and the host is 1, "AddBot|1" passes and "AddBot|2" is refused.
        if (id != m_lobby.host())
            return QLatin1String("the sender is not the lobby's first player");
        return std::nullopt;
    }
    // Reached only by a seat the switch does not settle; the fallback refuses, so a new Seat value
    // admits nobody until it has a case.
    return QLatin1String("unknown seat");
}

void Dispatcher::receive(Channel channel, const QString &manager, const Resource &resource)
{
    // Messages here are handled within this call, so they neither wait behind the sender's queue
    // nor count in idle().
    if (channel == Channel::Connect) {
        if (resource.hint == QLatin1String("Tuktuk"))
            m_lobby.Tuktuk(manager, resource.asText());
        else
            qCDebug(lcLink).noquote()
                << "ignored" << resource.hint << "on the connect channel: it takes only \"Tuktuk\"";
        return;
    }
    // A save's or a load's slot name over the limit is cut, so that the menu refuses it
    // with an answer; any other value over the sizes a title needs is refused here.
    const std::optional<Resource> admitted = inputs::admitted(resource);
    if (!admitted) {
        qCDebug(lcLink).noquote() << "refused" << resource.hint
                                  << ": the value is over the size any title needs";
        return;
    }
    // An onlooker's other titles are refused at the door as well: queued, they would be
    // handled as a controller's should one take its identifier over meanwhile.
    if (m_tethering.watching(manager) && !onlookerTitle(resource.hint)) {
        qCDebug(lcLink).noquote() << "refused" << resource.hint
                                  << ": the sender watches the game: it sends no game title";
        return;
    }
    // An entry in m_queues means a runQueue() is already working for this sender. Then the message
    // is only appended; starting a second runner would let two messages of one controller
    // interleave.
    auto it = m_queues.find(manager);
    if (it != m_queues.end()) {
        // The message being handled stays at the front until it is done, so it takes one of the
        // 512 places and at most 511 wait behind it.
        if (it->size() < static_cast<size_t>(kMaxQueued))
            it->push_back(*admitted); // handled when the earlier ones are done
        else
            qCDebug(lcLink).noquote() << "dropped" << resource.hint << ": the sender has"
                                      << kMaxQueued << "messages waiting";
        return;
    }
    // The admitted copy is queued, not the original, because an overlong slot name may have been
    // cut. The entry must exist before the runner starts, since the runner stops at once on a
    // missing or empty queue.
    m_queues[manager].push_back(*admitted);
    runQueue(manager);
}

// Takes the manager by value: the coroutine outlives receive(), whose reference may be gone after
// the first wait.
QCoro::Task<> Dispatcher::runQueue(QString manager)
{
    const std::shared_ptr<bool> alive = m_alive;
    for (;;) {
        auto it = m_queues.find(manager);
        if (it == m_queues.end() || it->empty())
            break;
        const Resource next = it->front();
        // The front message is not yet popped, which keeps the entry in place and sends arrivals
        // during the wait to the back of the queue.
        co_await guarded(handle(manager, next));
        if (!*alive)
            co_return;
        // Looked up again because other senders may have added or removed entries during the wait,
        // which invalidates the old iterator.
        it = m_queues.find(manager);
        if (it != m_queues.end())
            it->pop_front();
    }
    // The entry goes before the emptiness test, so the last sender to finish is the one that
    // reports idle; while another still has a queue, no signal is sent.
    m_queues.remove(manager);
    if (m_queues.isEmpty())
        Q_EMIT becameIdle();
}

// Both arguments are copies, since the Call and the Title below refer to them across every wait.
QCoro::Task<> Dispatcher::handle(QString manager, Resource resource)
{
    const std::shared_ptr<bool> alive = m_alive;
    const int id = idFromTitle(resource.hint);
    // Every branch is tested, whatever the earlier ones found (matching() in place: the
    // title does not change).
    const Title words(resource.hint);
    bool matched = false;
    for (const Branch &b : kBranchTable) {
        if (!matches(b, words))
            continue;
        // Set before the seat check, so a refused title is logged with its reason and not also as
        // unknown.
        matched = true;
        Call call{*this, m_handlers, m_lobby, id, manager, resource, resource.asText()};
        // Judged afresh for each matching row, after the handlers of earlier rows have run and
        // perhaps changed the state. A refusal skips only this row, and later matches are still
        // tried.
        if (const auto refusal = seatRefusal(b, id, manager, call.value)) {
            qCDebug(lcLink).noquote() << "refused" << resource.hint << ":" << *refusal;
            continue;
        }
        // The handler receives a reference to this local Call, so it has to be awaited here;
        // leaving the loop body earlier would destroy the Call under a suspended handler.
        co_await guarded(b.run(call));
        if (!*alive)
            co_return;
    }
    if (!matched)
        qCDebug(lcLink).noquote() << "ignored" << resource.hint << ": no such title";
}

} // namespace estatica
