#include "bot.h"

#include "records.h"

#include <QDeadlineTimer>
#include <QStringList>
#include <algorithm>
#include <cstdio>

namespace estatica {

namespace {

constexpr int kPrisonFine = 50;
constexpr int kTradePremiumPercent = 150; // a street that completes a group costs this much
constexpr int kClaimWaitMs = 3000;        // for the table to offer the player back
// Offers carry Russian names: the mark tells the table they are UTF-8.
const QByteArray kUtf8Bom("\xEF\xBB\xBF");

bool isProperty(const QString &kind)
{
    return kind == QLatin1String("street") || kind == QLatin1String("vokzal") ||
           kind == QLatin1String("jkh");
}

bool isStreet(const Bot::Lot &lot)
{
    return lot.kind == QLatin1String("street");
}

// A mortgage is redeemed for its value plus ten per cent, rounded to the nearest dollar with
// an exact half going to the even neighbour, as the table charges it.
qint64 redeemPrice(qint64 zalog)
{
    const qint64 tenfold = zalog * 11; // ten times the price
    qint64 whole = tenfold / 10;
    const qint64 rest = tenfold % 10;
    if (rest > 5 || (rest == 5 && whole % 2 != 0))
        ++whole;
    return whole;
}

int heldInGroup(const QMap<int, Bot::Lot> &board, int owner, int group)
{
    int held = 0;
    for (const Bot::Lot &lot : board)
        held += lot.owner == owner && lot.group == group ? 1 : 0;
    return held;
}

// ESTATICA_BOT_TRACE=1 prints every message a bot receives and every move it makes.
bool trace()
{
    static const bool on = qEnvironmentVariableIsSet("ESTATICA_BOT_TRACE");
    return on;
}

} // namespace

std::optional<Bot::Lot> Bot::parseLot(const QString &text)
{
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() != 20)
        return std::nullopt;
    bool ok = true;
    const auto number = [&](int line) {
        bool good = false;
        const int v = lines[line - 1].toInt(&good, 10);
        ok = ok && good;
        return v;
    };
    Lot lot;
    lot.name = lines[0];
    lot.kind = lines[1];
    lot.cost = number(3);
    lot.costHome = number(4);
    lot.costHotel = number(5);
    lot.pos = number(6);
    lot.level = number(8);
    lot.zalog = number(16);
    lot.mortgaged = lines[16] == QLatin1String("-1");
    lot.owner = number(18);
    lot.group = number(19);
    lot.groupSize = number(20);
    if (!ok || lot.pos < 0 || lot.pos > 39)
        return std::nullopt;
    return lot;
}

std::optional<Bot::Deal> Bot::workOutDeal(const QMap<int, Lot> &board, int asker, int partner,
                                          qint64 askerMoney)
{
    if (asker == partner || asker <= 0 || partner <= 0)
        return std::nullopt;
    for (const Lot &want : board) {
        // A street of the partner, the last one of its group the asker lacks; the partner
        // holds no other street of the group, so nothing is built on it.
        if (want.owner != partner || !isStreet(want) || want.groupSize < 2 ||
            heldInGroup(board, asker, want.group) != want.groupSize - 1 ||
            heldInGroup(board, partner, want.group) != 1)
            continue;
        Deal deal;
        deal.asker = asker;
        deal.partner = partner;
        deal.want = want.pos;
        const qint64 price = qint64(want.cost) * kTradePremiumPercent / 100;
        if (askerMoney < 0 || askerMoney >= price) {
            deal.money = price;
            return deal;
        }
        // Short of money: a lone unbuilt, unmortgaged position of the asker makes up the rest.
        for (const Lot &give : board) {
            if (give.owner != asker || give.group == want.group || !isProperty(give.kind) ||
                give.mortgaged || give.level > (isStreet(give) ? 0 : 1) ||
                heldInGroup(board, asker, give.group) != 1)
                continue;
            const qint64 rest = std::max<qint64>(0, price - give.cost);
            if (rest <= askerMoney) {
                deal.give = give.pos;
                deal.money = rest;
                return deal;
            }
        }
    }
    return std::nullopt;
}

qint64 Bot::partnerGain(const QMap<int, Lot> &board, const Deal &deal)
{
    const auto want = board.find(deal.want);
    if (want == board.end())
        return 0;
    qint64 gain = deal.money - want->cost;
    if (deal.give >= 0) {
        const auto give = board.find(deal.give);
        if (give != board.end()) {
            // A position that completes one of the partner's groups is worth twice its price.
            const bool completes =
                isStreet(*give) &&
                heldInGroup(board, deal.partner, give->group) == give->groupSize - 1;
            gain += completes ? 2 * give->cost : give->cost;
        }
    }
    return gain;
}

Bot::Bot(QUrl base, Options options, QObject *parent)
    : QObject(parent), m_base(std::move(base)), m_options(std::move(options)),
      m_random(m_options.seed)
{
    m_decision.setSingleShot(true);
    m_decision.setInterval(m_options.thinkMs);
    connect(&m_decision, &QTimer::timeout, this, &Bot::decide);
    m_stall.setSingleShot(true);
    m_stall.setInterval(std::max(m_options.stallMs, m_options.thinkMs * 4));
    connect(&m_stall, &QTimer::timeout, this, [this] {
        if (!m_myTurn || m_bankrupt || m_gameOver || !connected())
            return;
        ++m_stats.stalls;
        // The table said nothing: take the step a player would take next.
        m_waitAuction = false;
        m_loadSent = false;
        m_push = Push::None;
        if (!m_auction)
            m_auctionOpener = false;
        if (m_debt) {
            m_raising = false; // what was sold did not come: try again, or give up
        } else if (m_inTrade || m_tradePartner) {
            // A partner who let a proposal go unanswered is not asked again until he is
            // seen on turn: the table tells nobody of a bankruptcy, and it passes over a
            // proposal to a player out of the game without a word.
            if (m_tradePartner && !m_inTrade)
                m_unanswering.insert(m_tradePartner);
            leaveProposal();
        } else if (!m_thrown || m_mayThrow) {
            m_mayThrow = true;
        } else {
            m_mayEnd = true;
        }
        m_offer.reset();
        m_ended = false;
        schedule();
        // And again while the turn stays its own and the table stays silent.
        armStall();
    });
}

Bot::~Bot() = default;

int Bot::rand(int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(m_random);
}

bool Bot::connected() const
{
    return m_controller && m_controller->paired(Channel::Game);
}

void Bot::attach()
{
    m_controller = std::make_unique<TestController>(m_base);
    m_controller->setSilent(m_silent);
    connect(m_controller.get(), &TestController::received, this, &Bot::onMessage);
    connect(m_controller.get(), &TestController::channelClosed, this, [this](Channel channel) {
        if (channel == Channel::Game)
            onClosed();
    });
}

QCoro::Task<bool> Bot::join()
{
    attach();
    if (!co_await m_controller->pairBoth(m_options.gamePassword, m_options.connectPassword))
        co_return false;
    const int id = co_await m_controller->registerPlayer(m_options.name, m_options.icon,
                                                         m_options.readyOnJoin);
    m_markedReady = id > 0 && m_options.readyOnJoin;
    co_return id > 0;
}

void Bot::markReady()
{
    if (m_markedReady || id() == 0 || !connected())
        return;
    m_markedReady = true;
    send(QStringLiteral("Ready"));
}

QCoro::Task<bool> Bot::reconnect()
{
    const int id = this->id();
    if (id == 0)
        co_return false;
    attach();
    m_controller->setId(id);
    TestController &c = *m_controller;
    if (!co_await c.pairBoth(m_options.gamePassword, m_options.connectPassword))
        co_return false;
    const qsizetype from = c.count();
    c.send(QStringLiteral("AddPlayer"), c.managerId(Channel::Game));
    const QString mine = QString::number(id) + QLatin1Char('|');
    QDeadlineTimer deadline(kClaimWaitMs);
    for (;;) {
        bool offered = false;
        for (qsizetype k = from; k < c.count() && !offered; ++k)
            offered = c.messages()[k].title == QLatin1String("PlayerInGame") &&
                      c.messages()[k].value.startsWith(mine);
        if (offered)
            break;
        if (deadline.hasExpired())
            co_return false;
        co_await c.waitFor(QStringLiteral("PlayerInGame"), c.count(),
                           int(std::max<qint64>(1, deadline.remainingTime())));
    }
    ++m_stats.reconnects;
    const qsizetype claimed = c.count();
    c.claim(id);
    if (m_bankrupt) {
        // It gave up while its connection was going: the table may not have heard it.
        send(QStringLiteral("Bankrot"));
        co_return true;
    }
    const auto push =
        co_await c.waitFor(QStringLiteral("idChoise|%1").arg(id), claimed, m_options.stallMs);
    if (!push && c.paired(Channel::Game)) {
        // Nobody told the bot where the game stands: it acts as if it were its turn. The
        // table ignores turn orders from anyone but the current player, so this costs
        // nothing when it is not.
        ++m_stats.stalls;
        m_myTurn = true;
        m_mayThrow = true;
        m_thrown = false;
        m_ended = false;
        armStall();
        schedule();
    }
    co_return true;
}

QString Bot::debugState() const
{
    return QStringLiteral("myTurn %1 mayThrow %2 thrown %3 mayEnd %4 ended %5 debt %6 offer %7 "
                          "trade %8/%9/%10 auction %11 prison %12 stall %13")
        .arg(m_myTurn)
        .arg(m_mayThrow)
        .arg(m_thrown)
        .arg(m_mayEnd)
        .arg(m_ended)
        .arg(m_debt ? m_debt->second : -1)
        .arg(m_offer ? m_offer->pos : -1)
        .arg(m_inTrade)
        .arg(m_tradePartner)
        .arg(m_tradeAsker)
        .arg(m_auction)
        .arg(m_inPrison)
        .arg(m_stall.isActive());
}

void Bot::saveAndLoad(const QString &name)
{
    if (!connected() || id() == 0)
        return;
    ++m_stats.menus;
    sendMessage(QStringLiteral("OpenMenu"), QString::number(id()));
    sendMessage(QStringLiteral("SavingGame"), name);
    sendMessage(QStringLiteral("LoadingGame"), name);
}

bool Bot::useMenu(MenuAction action)
{
    if (!connected() || id() == 0)
        return false;
    // Delete and load take one of the bot's own slots that the last listing showed.
    QString slot;
    if (action == MenuAction::Delete || action == MenuAction::Load) {
        QStringList known;
        for (const QString &name : std::as_const(m_ownSlots))
            if (m_listed.contains(name))
                known << name;
        if (known.isEmpty())
            return false;
        slot = known[rand(0, int(known.size()) - 1)];
    }
    ++m_stats.menus;
    sendMessage(QStringLiteral("OpenMenu"), QString::number(id()));
    // The listing comes before anything sent after it: it tells what the next visit finds.
    // ("1" lists too, and clears the end of a game, which is not over while the bot plays.)
    m_listed.clear();
    sendMessage(QStringLiteral("GameMenu"), chance(50) ? QStringLiteral("2") : QStringLiteral("1"));
    switch (action) {
    case MenuAction::Continue:
        break;
    case MenuAction::Save:
        ++m_stats.saves;
        m_savingSlot = m_options.slotPrefix + QString::number(id()) + QLatin1Char('-') +
                       QString::number(m_nextSlot++ % 3);
        sendMessage(QStringLiteral("SavingGame"), m_savingSlot);
        break;
    case MenuAction::Delete:
        ++m_stats.deletes;
        m_ownSlots.removeAll(slot);
        sendMessage(QStringLiteral("DeleteGame"), slot);
        break;
    case MenuAction::Load:
        // The load closes the menu; the game then goes on from the file.
        ++m_stats.loads;
        m_loadSent = true;
        sendMessage(QStringLiteral("LoadingGame"), slot);
        return true;
    case MenuAction::NewGame:
        // The table opens the lobby and says "NewGame": this game is over.
        ++m_stats.newGames;
        sendMessage(QStringLiteral("GameMenu"), QStringLiteral("0"));
        return true;
    }
    // "Back to the game" closes it again, or the menu's own close.
    if (chance(80))
        sendMessage(QStringLiteral("GameMenu"), QStringLiteral("4"));
    else
        sendMessage(QStringLiteral("CloseMenu"), {});
    return true;
}

void Bot::drop()
{
    if (m_controller)
        m_controller->drop();
}

void Bot::setSilent(bool silent)
{
    m_silent = silent;
    if (m_controller)
        m_controller->setSilent(silent);
}

void Bot::onClosed()
{
    m_decision.stop();
    m_stall.stop();
}

void Bot::send(const QString &word, const QString &value)
{
    sendMessage(word + QLatin1Char('|') + QString::number(id()), value);
}

void Bot::sendMessage(const QString &title, const QString &value)
{
    if (trace())
        std::fprintf(stderr, "bot %d > %s=%s\n", id(), qPrintable(title), qPrintable(value));
    m_transcript << title + QLatin1Char('=') + value;
    if (m_controller)
        m_controller->send(title, value);
}

void Bot::sendOffer(const QString &lines)
{
    const QString title = QStringLiteral("ObmenPred|%1").arg(id());
    m_transcript << title + QLatin1Char('=') + lines;
    if (m_controller)
        m_controller->sendStream(title, kUtf8Bom + lines.toUtf8());
}

QMap<int, Bot::Lot> Bot::view() const
{
    QMap<int, Lot> board = m_board;
    const int me = id();
    for (auto it = board.begin(); it != board.end();)
        it = it->owner == me ? board.erase(it) : std::next(it);
    for (const Lot &lot : m_lots) {
        Lot mine = lot;
        mine.owner = me;
        board.insert(lot.pos, mine);
    }
    return board;
}

void Bot::own(const Lot &lot, int owner)
{
    Lot held = lot;
    held.owner = owner;
    m_board.insert(held.pos, held);
    if (owner == id() && owner != 0)
        m_lots.insert(held.pos, held);
    else
        m_lots.remove(held.pos);
}

int Bot::reserve() const
{
    // What the bot keeps for rents and taxes before it spends on anything optional.
    return 150;
}

void Bot::schedule()
{
    if (!m_playing || m_bankrupt || m_gameOver)
        return;
    if (m_options.thinkMs > 0) {
        if (!m_decision.isActive())
            m_decision.start();
        return;
    }
    // No think time: decide on what has been heard so far, message by message, so that the
    // network's batching changes nothing.
    if (m_deciding) {
        m_decideAgain = true;
        return;
    }
    m_deciding = true;
    do {
        m_decideAgain = false;
        decide();
    } while (m_decideAgain && !m_bankrupt && !m_gameOver);
    m_deciding = false;
}

void Bot::leaveProposal()
{
    send(QStringLiteral("ObmenExit"));
    m_inTrade = false;
    m_tradePartner = 0;
    m_deal.reset();
}

void Bot::armStall()
{
    if (m_options.stallMs > 0 && m_myTurn && !m_bankrupt && !m_gameOver)
        m_stall.start();
    else
        m_stall.stop();
}

void Bot::onMessage(const TestController::Message &m)
{
    if (m.channel != Channel::Game)
        return;
    Q_EMIT heard(m);
    if (trace())
        std::fprintf(
            stderr, "bot %d < %s=%s\n", id(), qPrintable(m.title),
            qPrintable(QString(m.value).replace(QLatin1String("\r\n"), QLatin1String("/"))));
    const int me = id();
    const QString &t = m.title;
    const QString &v = m.value;
    const QString bar = QLatin1Char('|') + QString::number(me);
    const bool forMe =
        me != 0 && t.endsWith(bar) && t.indexOf(QLatin1Char('|')) == t.size() - bar.size();
    const QString word = forMe ? t.left(t.size() - bar.size()) : t;
    const bool valueIsMe = me != 0 && v == QString::number(me);
    bool relevant = forMe || valueIsMe;

    // A load offers the seats right after it says so; anything else first: it was no load.
    if (m_push == Push::MaybeLoad && t != QLatin1String("GameInProgress") &&
        t != QLatin1String("PlayerInGame"))
        m_push = Push::None;

    // Messages about everybody.
    if (t.startsWith(QLatin1String("AddObmenPlayer|"))) {
        const int k = t.mid(15).toInt();
        const qsizetype sep = v.lastIndexOf(QLatin1Char('|'));
        m_names[k] = v.left(sep);
        const QString flag = v.mid(sep + 1);
        if (flag == QLatin1String("-1") || flag == QLatin1String("True")) {
            m_inGame.insert(k);
        } else {
            m_inGame.remove(k);
            // A partner out of the game answers no more: the proposal is over.
            if (k == m_tradePartner && k != 0) {
                leaveProposal();
                relevant = m_myTurn;
            }
        }
    } else if (t == QLatin1String("StartGame")) {
        m_gameStarted = true;
    } else if (t == QLatin1String("MenuVisible") && v == QLatin1String("true") && m_gameStarted) {
        // The winner screen has closed: the game is over.
        m_gameOver = true;
        m_myTurn = false;
        m_stall.stop();
        Q_EMIT finished();
        return;
    } else if (t == QLatin1String("NewGame")) {
        m_gameOver = true;
        m_myTurn = false;
        m_stall.stop();
        Q_EMIT finished();
        return;
    } else if (t == QLatin1String("ChatStavka")) {
        const int top = v.section(QLatin1Char('|'), -1).toInt();
        // Somebody else's higher bid may be answered; the bot's own needs no answer.
        if (m_auction && top > m_auctionTop && v.section(QLatin1Char('|'), 0, -2) != m_options.name)
            m_bidDue = true;
        m_auctionTop = std::max(m_auctionTop, top);
        relevant = m_auction;
    } else if (t.startsWith(QLatin1String("StartAuktion|"))) {
        // Sent once per player in the game: the repeats are the same auction.
        if (!m_auction) {
            m_auction = true;
            m_auctionTop = 0;
            m_auctionLimit =
                std::max(0, static_cast<int>(std::min<qint64>(m_money - reserve(), rand(40, 400))));
            m_bidDue = true;
            m_hasBid = false;
        }
        m_auctionMine = t.endsWith(QLatin1String("false"));
        relevant = true;
    } else if (t == QLatin1String("GameInProgress") && valueIsMe) {
        // A load, when the bot's own seat is offered next; the same title also comes when a
        // controller joins during the game, with the number of players for a value.
        if (m_push == Push::None)
            m_push = Push::MaybeLoad;
    } else if (t == QLatin1String("GameSave")) {
        if (!m_listed.contains(v))
            m_listed << v;
    } else if (t == QLatin1String("MessSave")) {
        if (!m_savingSlot.isEmpty() && v == QLatin1String("1") &&
            !m_ownSlots.contains(m_savingSlot))
            m_ownSlots << m_savingSlot;
        m_savingSlot.clear();
    } else if (t.startsWith(QLatin1String("NedvijBuy|"))) {
        // Offered to somebody: it is his when he pays the price next.
        m_buying = parseLot(v);
        m_buyer = t.mid(10).toInt();
    } else if (t.startsWith(QLatin1String("Money|")) && m_buying && t.mid(6).toInt() == m_buyer) {
        if (v.toLongLong() == -qint64(m_buying->cost))
            own(*m_buying, m_buyer);
        m_buying.reset();
    } else if (t == QLatin1String("PlayerInGame") && me != 0 && !m_gameStarted &&
               v.section(QLatin1Char('|'), 1) == m_options.name) {
        // A saved game was loaded from the lobby, say on a table started anew: the bot takes
        // the seat that bears its name, as a person's controller does.
        const int seat = v.section(QLatin1Char('|'), 0, 0).toInt();
        if (seat >= 1 && seat <= kMaxPlayers) {
            ++m_stats.reclaims;
            m_push = Push::AwaitClaim; // the claim brings the bot's state: no order before it
            m_controller->claim(seat);
        }
        return;
    } else if (t == QLatin1String("PlayerInGame") && me != 0 && m_gameStarted &&
               v.startsWith(QString::number(me) + QLatin1Char('|'))) {
        // The bot's own seat is listed as absent (a saved game was loaded, or the table took
        // the bot for gone): claim it again.
        ++m_stats.reclaims;
        if (m_push == Push::MaybeLoad) {
            // A saved game was loaded: who holds what is told again, and the game goes on
            // from the file: a debt of the game before is gone, and a bot that had given up
            // since the save is in the game again.
            m_board.clear();
            m_loadSent = false;
            m_debt.reset();
            m_raising = false;
            m_bankrupt = false;
            // A loaded auction has no bids in the table's list: the bot bids afresh when the
            // telling names it, so that the countdown, which waits for a bid, starts again.
            m_auction = false;
            m_bidDue = false;
            m_inTrade = false;
            m_tradePartner = 0;
            m_tradeAsker = 0;
            m_deal.reset();
            m_leaveTradeAfterLoad = true;
        }
        m_push = Push::AwaitClaim; // the claim brings the bot's state: no order before it
        m_controller->claim(me);
        return;
    } else if (t == QLatin1String("EndAuktion")) {
        m_auction = false;
        m_bidDue = false;
        m_auctionOpener = false;
        m_waitAuction = false;
        relevant = m_myTurn;
    } else if (t == QLatin1String("AllCancelObmen")) {
        m_inTrade = false;
        m_tradePartner = 0;
        m_tradeAsker = 0;
        m_deal.reset();
        relevant = m_myTurn;
    } else if (t.startsWith(QLatin1String("NedvijObmen|")) ||
               t.startsWith(QLatin1String("AddLot|"))) {
        // Who holds what, for everybody's deals; the bot's own positions too.
        if (const auto lot = parseLot(v))
            own(*lot, t.section(QLatin1Char('|'), 1).toInt());
    } else if (t.startsWith(QLatin1String("DeleteLotAuk|"))) {
        m_board.remove(v.toInt()); // the winner's "AddLot|" follows
    }

    if (forMe) {
        if (word == QLatin1String("Money")) {
            m_money += v.toLongLong();
        } else if (word == QLatin1String("idChoise")) {
            // A state push follows: everything is told again.
            m_money = 1500;
            m_cards = 0;
            m_inPrison = false;
            m_lots.clear();
            for (auto it = m_board.begin(); it != m_board.end();)
                it = it->owner == me ? m_board.erase(it) : std::next(it);
            m_offer.reset(); // a debt stays: the table keeps none, the controller holds it
            m_myTurn = m_mayThrow = m_mayEnd = m_ended = false;
            m_push = Push::Telling;
            m_gameStarted = true;
        } else if (word == QLatin1String("AddPrison")) {
            ++m_cards;
        } else if (word == QLatin1String("ObmenLike")) {
            // What this bot gave in a completed trade.
            const QStringList lines = QString::fromLatin1(m.bytes).split(QStringLiteral("\r\n"));
            for (qsizetype k = 1; k < lines.size(); ++k) {
                if (lines[k] == QLatin1String("-1"))
                    m_cards = std::max(0, m_cards - 1);
                else if (!lines[k].isEmpty())
                    forget(lines[k].toInt());
            }
        } else if (word == QLatin1String("DeleteLotAuk")) {
            forget(v.toInt());
        } else if (word == QLatin1String("NedvijBuy")) {
            m_offer = parseLot(v);
        } else if (word == QLatin1String("Oplata")) {
            m_debt = std::pair<int, qint64>{v.section(QLatin1Char('|'), 0, 0).toInt(),
                                            v.section(QLatin1Char('|'), 1, 1).toLongLong()};
        } else if (word == QLatin1String("RentaJkh")) {
            m_utilityThrow = true;
        } else if (word == QLatin1String("YouChose")) {
            m_chooseCard = true;
        } else if (word == QLatin1String("DoubleBezPole")) {
            m_mayThrow = true;
            m_mayEnd = false;
        } else if (word == QLatin1String("ObmenTo")) {
            m_tradeAsker = v.toInt();
        } else if (word == QLatin1String("ObmenPlayerExit")) {
            m_inTrade = false;
            m_tradePartner = 0;
            m_tradeAsker = 0;
            m_deal.reset();
        }
    } else if (me != 0 && t == QStringLiteral("ObmenOk|") + QString::number(m_tradePartner) &&
               m_tradePartner != 0) {
        // The partner's answer to this bot's proposal.
        if (v == QLatin1String("1") && m_deal) {
            // The offer of the deal both sides worked out: the money, and the position when
            // the money alone is short.
            m_inTrade = true;
            QString offer = QStringLiteral("%1|%2\r\n").arg(m_options.name).arg(m_deal->money);
            if (m_deal->give >= 0 && m_lots.contains(m_deal->give))
                offer +=
                    QStringLiteral("%1|%2\r\n").arg(m_lots[m_deal->give].name).arg(m_deal->give);
            sendOffer(offer);
            send(QStringLiteral("ObmenAtHandsYes"));
        } else {
            m_tradePartner = 0;
            m_deal.reset();
        }
        relevant = true;
    }

    if (valueIsMe && m_push == Push::Telling &&
        (t == QLatin1String("Active") || t == QLatin1String("NextTurnOk") ||
         t == QLatin1String("NoTurn")))
        m_push = Push::None; // the telling ends with where the turn stands
    if (valueIsMe) {
        if (t == QLatin1String("Active")) {
            if (!m_myTurn || m_ended)
                ++m_stats.turns;
            m_myTurn = true;
            m_mayThrow = true;
            m_thrown = false;
            m_mayEnd = false;
            m_ended = false;
            m_proposedThisTurn = false;
            m_loadSent = false;
            if (!m_auction)
                m_auctionOpener = m_waitAuction = false;
        } else if (t == QLatin1String("NoTurn")) {
            m_myTurn = false;
        } else if (t == QLatin1String("Double") || t == QLatin1String("DoubleBezPole")) {
            m_mayThrow = true;
            m_mayEnd = false;
        } else if (t == QLatin1String("NextTurnOk")) {
            m_myTurn = true;
            m_mayThrow = false;
            m_mayEnd = true;
            m_thrown = true;
        } else if (t == QLatin1String("InPrison")) {
            m_inPrison = true;
            m_mayThrow = false;
        } else if (t == QLatin1String("OutPrison")) {
            m_inPrison = false;
            if (m_freeByPaying)
                m_mayThrow = true;
            m_freeByPaying = false;
        } else if (t == QLatin1String("StartGameId")) {
            m_auction = false;
        }
    }
    if (t == QLatin1String("Active"))
        m_unanswering.remove(v.toInt()); // on turn: still in the game
    // A turn passed to somebody else.
    if (t == QLatin1String("Active") && !valueIsMe) {
        m_myTurn = false;
        m_stall.stop();
    }
    if (relevant) {
        armStall();
        schedule();
    }
}

void Bot::forget(int pos)
{
    m_lots.remove(pos);
}

void Bot::decide()
{
    if (!m_playing || m_bankrupt || m_gameOver || !connected() || m_push != Push::None)
        return;
    if (m_leaveTradeAfterLoad) {
        // The table ignores it unless the bot is a side of a trade of the loaded game.
        m_leaveTradeAfterLoad = false;
        send(QStringLiteral("ObmenExit"));
    }
    if (m_auction && m_bidDue && !m_auctionMine && !m_auctionOpener) {
        m_bidDue = false;
        bid();
    }
    if (m_tradeAsker != 0) {
        answerTrade();
        return;
    }
    if (m_debt) {
        if (!payDebt())
            giveUp();
        return;
    }
    if (!m_myTurn || m_waitAuction || m_loadSent)
        return;
    if (m_chooseCard) {
        m_chooseCard = false;
        if (m_money >= 10 && chance(50))
            sendMessage(QStringLiteral("Shtraf"), {});
        else
            sendMessage(QStringLiteral("Shance"), {});
        armStall();
        return;
    }
    if (m_utilityThrow) {
        m_utilityThrow = false;
        send(QStringLiteral("Brosok"), QStringLiteral("Renta"));
        armStall();
        return;
    }
    if (m_offer) {
        const Lot lot = *m_offer;
        m_offer.reset();
        if (m_money - lot.cost >= reserve() && chance(85)) {
            ++m_stats.purchases;
            sendMessage(QStringLiteral("BuyNedv"), QString::number(lot.cost));
            Lot mine = lot;
            mine.owner = id();
            mine.level = 0;
            m_lots.insert(lot.pos, mine);
            armStall();
            return;
        }
        ++m_stats.declined;
        // Declined: the turn goes on as if the field asked nothing.
        if (!m_mayThrow)
            m_mayEnd = true;
        if (chance(m_options.auctionChance)) {
            // The others bid; the turn goes on when the auction is over.
            ++m_stats.auctionsStarted;
            m_auctionOpener = true;
            m_waitAuction = true;
            send(QStringLiteral("Auktion"), QString::number(lot.pos));
            armStall();
            return;
        }
    }
    if (m_inTrade || m_tradePartner != 0)
        return; // the trade ends first
    if (m_mayThrow) {
        throwDice();
        return;
    }
    if (m_mayEnd && !m_ended)
        endOfTurn();
}

void Bot::throwDice()
{
    m_mayThrow = false;
    if (m_options.giveUpAfterTurns > 0 && m_stats.turns > m_options.giveUpAfterTurns) {
        giveUp();
        return;
    }
    if (m_inPrison) {
        if (m_cards > 0 && chance(70)) {
            --m_cards;
            m_freeByPaying = true;
            send(QStringLiteral("GoOutOfPrison"), QStringLiteral("card"));
        } else if (m_money >= kPrisonFine + reserve() && chance(50)) {
            m_freeByPaying = true;
            send(QStringLiteral("GoOutOfPrison"), QString::number(kPrisonFine));
        } else {
            ++m_stats.throws;
            m_thrown = true;
            send(QStringLiteral("Brosok"), QStringLiteral("Prison"));
        }
        armStall();
        return;
    }
    ++m_stats.throws;
    m_thrown = true;
    send(QStringLiteral("Brosok"), QStringLiteral("Peredv"));
    armStall();
}

bool Bot::payDebt()
{
    const auto [creditor, sum] = *m_debt;
    if (m_money < sum) {
        // The sales and mortgages are sent once; their "Money|" brings the bot back here.
        if (m_raising && m_money < m_raisedUntil)
            return true;
        m_raising = false;
        if (!raiseMoney(sum))
            return false; // nothing left to sell or mortgage, and still short
        m_raising = true;
        armStall();
        return true;
    }
    m_raising = false;
    m_debt.reset();
    ++m_stats.debtsPaid;
    send(QStringLiteral("OplataDolga"), QStringLiteral("%1|%2").arg(creditor).arg(sum));
    armStall();
    return true;
}

// Sells buildings, one level at a time and the highest street first so that every group stays
// even, then, once the sales are paid, mortgages what carries no buildings, until `needed` is
// covered or nothing is left. False when there was nothing to sell or mortgage.
bool Bot::raiseMoney(qint64 needed)
{
    qint64 expected = m_money;
    bool sent = false;
    while (expected < needed) {
        Lot *top = nullptr;
        for (Lot &lot : m_lots)
            if (isStreet(lot) && lot.level > 0 && (!top || lot.level > top->level))
                top = &lot;
        if (!top)
            break;
        send(QStringLiteral("SellHome"), QStringLiteral("%1|%2").arg(top->pos).arg(top->level));
        expected += top->level == 5 ? top->costHotel / 2 : top->costHome / 2;
        --top->level;
        ++m_stats.sales;
        sent = true;
    }
    if (sent) {
        // The mortgages wait for the sales' money: a street is mortgaged only once the table
        // has taken its buildings, so that no order is sent for a state it has not reached
        // (a load in between may bring the buildings back).
        m_raisedUntil = expected;
        return true;
    }
    for (Lot &lot : m_lots) {
        if (expected >= needed)
            break;
        bool groupBuilt = false;
        for (const Lot &other : std::as_const(m_lots))
            groupBuilt =
                groupBuilt || (isStreet(other) && other.group == lot.group && other.level > 0);
        if (lot.mortgaged || groupBuilt || lot.zalog <= 0)
            continue;
        ++m_stats.mortgages;
        send(QStringLiteral("InZalog"), QString::number(lot.pos));
        lot.mortgaged = true;
        expected += lot.zalog;
        sent = true;
    }
    m_raisedUntil = expected;
    return sent;
}

void Bot::giveUp()
{
    m_bankrupt = true;
    m_myTurn = false;
    m_decision.stop();
    m_stall.stop();
    send(QStringLiteral("Bankrot"));
    Q_EMIT finished();
}

void Bot::endOfTurn()
{
    // Building waits a turn after a redemption, for the same reason as a mortgage waits for
    // the sales: the street is free of its mortgage only once the table has done it.
    if (!redeem())
        build();
    if (!m_proposedThisTurn && m_tradePartner == 0 && chance(m_options.tradeChance)) {
        m_proposedThisTurn = true;
        proposeTrade();
        if (m_tradePartner != 0)
            return; // the turn ends once the trade is done
    }
    if (m_options.menuChance > 0 && chance(m_options.menuChance)) {
        menuAtEndOfTurn();
        if (m_loadSent || m_gameOver)
            return; // the game goes on from a saved one, or a new one begins
    }
    m_ended = true;
    m_mayEnd = false;
    send(QStringLiteral("EndTurn"));
    m_stall.stop();
}

void Bot::menuAtEndOfTurn()
{
    QList<MenuAction> choices{MenuAction::Continue};
    if (m_options.menuSaves)
        choices << MenuAction::Save;
    bool ownListed = false;
    for (const QString &name : std::as_const(m_ownSlots))
        ownListed = ownListed || m_listed.contains(name);
    if (m_options.menuDeletes && ownListed)
        choices << MenuAction::Delete;
    if (m_options.menuLoads && ownListed)
        choices << MenuAction::Load;
    if (m_options.menuNewGame)
        choices << MenuAction::NewGame;
    const MenuAction action = choices[rand(0, int(choices.size()) - 1)];
    useMenu(action);
    if (action == MenuAction::NewGame)
        m_stall.stop(); // the table's "NewGame" ends the bot's game
}

bool Bot::redeem()
{
    for (Lot &lot : m_lots) {
        const qint64 price = redeemPrice(lot.zalog);
        if (lot.mortgaged && m_money - price >= 3 * reserve()) {
            ++m_stats.redemptions;
            send(QStringLiteral("OutZalog"), QString::number(lot.pos));
            lot.mortgaged = false;
            return true; // one per turn
        }
    }
    return false;
}

void Bot::build()
{
    // Complete groups without a mortgage, built evenly: the lowest street of the group first.
    QMap<int, QList<Lot *>> groups;
    for (Lot &lot : m_lots)
        if (lot.kind == QLatin1String("street"))
            groups[lot.group].append(&lot);
    qint64 budget = m_money - 2 * reserve();
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        QList<Lot *> &streets = it.value();
        if (streets.isEmpty() || streets.size() != streets.first()->groupSize)
            continue;
        if (std::any_of(streets.begin(), streets.end(), [](Lot *l) { return l->mortgaged; }))
            continue;
        for (int round = 0; round < 3; ++round) {
            Lot *low = *std::min_element(streets.begin(), streets.end(),
                                         [](Lot *a, Lot *b) { return a->level < b->level; });
            if (low->level >= 5)
                break;
            const int price = low->level == 4 ? low->costHotel : low->costHome;
            if (price <= 0 || budget < price)
                break;
            ++low->level;
            budget -= price;
            ++m_stats.builds;
            send(QStringLiteral("BuyHome"), QStringLiteral("%1|%2").arg(low->pos).arg(low->level));
        }
    }
}

void Bot::proposeTrade()
{
    // The partners in order of their ids, the first with whom a deal works out.
    QList<int> partners;
    for (int k : std::as_const(m_inGame))
        if (k != id() && !m_unanswering.contains(k))
            partners.append(k);
    std::sort(partners.begin(), partners.end());
    const QMap<int, Lot> board = view();
    for (int k : std::as_const(partners)) {
        const auto deal = workOutDeal(board, id(), k, m_money - reserve());
        if (!deal)
            continue;
        m_deal = deal;
        m_tradePartner = k;
        ++m_stats.tradesProposed;
        send(QStringLiteral("ObmenQuestion"), QString::number(k));
        armStall();
        return;
    }
}

void Bot::answerTrade()
{
    const int asker = m_tradeAsker;
    m_tradeAsker = 0;
    ++m_stats.tradeAnswers;
    // The deal the asker can want of this bot; what it pays is not known here, so the bot
    // counts the price in money, which is what the asker gives when it has it.
    const QMap<int, Lot> board = view();
    const auto deal = workOutDeal(board, asker, id(), -1);
    const bool gains =
        deal && m_lots.contains(deal->want) && !m_lots[deal->want].mortgaged &&
        partnerGain(board, *deal) * 100 >= qint64(m_lots[deal->want].cost) * rand(0, 60);
    if (!gains) {
        send(QStringLiteral("ObmenAnsver"), QStringLiteral("0"));
        return;
    }
    ++m_stats.tradesAccepted;
    m_deal = deal;
    m_inTrade = true;
    send(QStringLiteral("ObmenAnsver"), QStringLiteral("1"));
    sendOffer(QStringLiteral("%1|0\r\n%2|%3\r\n")
                  .arg(m_options.name, m_lots[deal->want].name)
                  .arg(deal->want));
    send(QStringLiteral("ObmenAtHandsYes"));
}

void Bot::bid()
{
    // The table starts the countdown only when every expected bidder has bid once, so the
    // first bid always goes, at most the limit (0 when the bot can spare nothing); after that
    // the bot raises now and then, up to its limit.
    int next = m_auctionTop + rand(1, 4) * 10;
    if (!m_hasBid) {
        next = std::min(next, m_auctionLimit / 10 * 10);
        next = std::max(next, 0);
    } else if (next > m_auctionLimit || !chance(60)) {
        return;
    }
    m_hasBid = true;
    ++m_stats.bids;
    m_auctionTop = std::max(m_auctionTop, next);
    send(QStringLiteral("Stavka"), QString::number(next));
}

} // namespace estatica
