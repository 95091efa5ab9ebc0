#include "bot.h"

#include <QDeadlineTimer>
#include <QStringList>
#include <algorithm>
#include <cstdio>

namespace estatica {

namespace {

constexpr int kPrisonFine = 50;
constexpr int kRedeemPercent = 110; // a mortgage is redeemed for its value plus ten per cent
constexpr int kClaimWaitMs = 3000;  // for the table to offer the player back
// Offers carry Russian names: the mark tells the table they are UTF-8.
const QByteArray kUtf8Bom("\xEF\xBB\xBF");

bool isProperty(const QString &kind)
{
    return kind == QLatin1String("street") || kind == QLatin1String("vokzal") ||
           kind == QLatin1String("jkh");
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
        if (m_debt) {
            m_raising = false; // what was sold did not come: try again, or give up
        } else if (m_inTrade || m_tradePartner) {
            send(QStringLiteral("ObmenExit"));
            m_inTrade = false;
            m_tradePartner = 0;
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
    const int id = co_await m_controller->registerPlayer(m_options.name, m_options.icon, true);
    co_return id > 0;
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
    m_controller->send(QStringLiteral("OpenMenu"), QString::number(id()));
    m_controller->send(QStringLiteral("SavingGame"), name);
    m_controller->send(QStringLiteral("LoadingGame"), name);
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
    if (trace())
        std::fprintf(stderr, "bot %d > %s|%d=%s\n", id(), qPrintable(word), id(),
                     qPrintable(value));
    if (m_controller)
        m_controller->send(word + QLatin1Char('|') + QString::number(id()), value);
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
    if (!m_decision.isActive())
        m_decision.start();
}

void Bot::armStall()
{
    if (m_myTurn && !m_bankrupt && !m_gameOver)
        m_stall.start();
    else
        m_stall.stop();
}

void Bot::onMessage(const TestController::Message &m)
{
    if (m.channel != Channel::Game)
        return;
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

    // Messages about everybody.
    if (t.startsWith(QLatin1String("AddObmenPlayer|"))) {
        const int k = t.mid(15).toInt();
        const qsizetype sep = v.lastIndexOf(QLatin1Char('|'));
        m_names[k] = v.left(sep);
        const QString flag = v.mid(sep + 1);
        if (flag == QLatin1String("-1") || flag == QLatin1String("True"))
            m_inGame.insert(k);
        else
            m_inGame.remove(k);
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
        m_auctionTop = std::max(m_auctionTop, v.section(QLatin1Char('|'), -1).toInt());
        relevant = m_auction;
    } else if (t.startsWith(QLatin1String("StartAuktion|"))) {
        // Sent once per player in the game: the repeats are the same auction.
        if (!m_auction) {
            m_auction = true;
            m_auctionTop = 0;
            m_auctionLimit =
                std::max(0, static_cast<int>(std::min<qint64>(m_money - reserve(), rand(40, 400))));
        }
        m_auctionMine = t.endsWith(QLatin1String("false"));
        relevant = true;
    } else if (t == QLatin1String("PlayerInGame") && me != 0 && m_gameStarted &&
               v.startsWith(QString::number(me) + QLatin1Char('|'))) {
        // The bot's own seat is listed as absent (a saved game was loaded): claim it again.
        ++m_stats.reclaims;
        m_controller->claim(me);
        return;
    } else if (t == QLatin1String("EndAuktion")) {
        m_auction = false;
    } else if (t == QLatin1String("AllCancelObmen")) {
        m_inTrade = false;
        m_tradePartner = 0;
        m_tradeAsker = 0;
        relevant = m_myTurn;
    } else if (t.startsWith(QLatin1String("NedvijObmen|")) && !forMe) {
        if (const auto lot = parseLot(v))
            forget(lot->pos); // it went to somebody else
    } else if (t.startsWith(QLatin1String("AddLot|")) && !forMe) {
        if (const auto lot = parseLot(v))
            forget(lot->pos);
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
            m_offer.reset(); // a debt stays: the table keeps none, the controller holds it
            m_myTurn = m_mayThrow = m_mayEnd = m_ended = false;
            m_gameStarted = true;
        } else if (word == QLatin1String("AddPrison")) {
            ++m_cards;
        } else if (word == QLatin1String("AddLot") || word == QLatin1String("NedvijObmen")) {
            if (auto lot = parseLot(v)) {
                lot->owner = me;
                m_lots.insert(lot->pos, *lot);
            }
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
        }
    } else if (me != 0 && t == QStringLiteral("ObmenOk|") + QString::number(m_tradePartner) &&
               m_tradePartner != 0) {
        // The partner's answer to this bot's proposal.
        if (v == QLatin1String("1")) {
            m_inTrade = true;
            const int money =
                static_cast<int>(std::clamp<qint64>(m_money - reserve(), 0, rand(20, 150)));
            m_controller->sendStream(QStringLiteral("ObmenPred|%1").arg(me),
                                     kUtf8Bom + QStringLiteral("Бот|%1\r\n").arg(money).toUtf8());
            send(QStringLiteral("ObmenAtHandsYes"));
        } else {
            m_tradePartner = 0;
        }
        relevant = true;
    }

    if (valueIsMe) {
        if (t == QLatin1String("Active")) {
            if (!m_myTurn || m_ended)
                ++m_stats.turns;
            m_myTurn = true;
            m_mayThrow = true;
            m_thrown = false;
            m_mayEnd = false;
            m_ended = false;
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
    if (!m_playing || m_bankrupt || m_gameOver || !connected())
        return;
    if (m_auction && !m_auctionMine)
        bid();
    if (m_tradeAsker != 0) {
        answerTrade();
        return;
    }
    if (m_debt) {
        if (!payDebt())
            giveUp();
        return;
    }
    if (!m_myTurn)
        return;
    if (m_chooseCard) {
        m_chooseCard = false;
        if (m_money >= 10 && chance(50))
            m_controller->send(QStringLiteral("Shtraf"));
        else
            m_controller->send(QStringLiteral("Shance"));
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
            m_controller->send(QStringLiteral("BuyNedv"), QString::number(lot.cost));
            Lot mine = lot;
            mine.owner = id();
            mine.level = 0;
            m_lots.insert(lot.pos, mine);
            armStall();
            return;
        }
        ++m_stats.declined;
        if (chance(30)) {
            ++m_stats.auctionsStarted;
            send(QStringLiteral("Auktion"), QString::number(lot.pos));
        }
        // Declined: the turn goes on as if the field asked nothing.
        if (!m_mayThrow)
            m_mayEnd = true;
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
        if (m_raising)
            return true;
        if (!raiseMoney(sum))
            return false;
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

// Sells buildings, then mortgages, until `needed` is covered; false when even everything
// would not be enough (the bot then gives up).
bool Bot::raiseMoney(qint64 needed)
{
    qint64 worth = m_money;
    for (const Lot &lot : std::as_const(m_lots)) {
        if (lot.kind == QLatin1String("street") && lot.level > 0)
            worth += (lot.level == 5 ? lot.costHotel / 2 + 4 * lot.costHome / 2
                                     : lot.level * (lot.costHome / 2));
        if (!lot.mortgaged)
            worth += lot.zalog;
    }
    if (worth < needed)
        return false;
    qint64 expected = m_money;
    // Buildings first, one level at a time, the highest first so the building stays even.
    bool sold = true;
    while (expected < needed && sold) {
        sold = false;
        Lot *top = nullptr;
        for (Lot &lot : m_lots)
            if (lot.kind == QLatin1String("street") && lot.level > 0 &&
                (!top || lot.level > top->level))
                top = &lot;
        if (top) {
            send(QStringLiteral("SellHome"), QStringLiteral("%1|%2").arg(top->pos).arg(top->level));
            expected += top->level == 5 ? top->costHotel / 2 : top->costHome / 2;
            --top->level;
            sold = true;
        }
    }
    for (Lot &lot : m_lots) {
        if (expected >= needed)
            break;
        bool groupBuilt = false;
        for (const Lot &other : std::as_const(m_lots))
            groupBuilt = groupBuilt || (other.group == lot.group && other.level > 0 &&
                                        other.kind == QLatin1String("street"));
        if (lot.mortgaged || groupBuilt)
            continue;
        ++m_stats.mortgages;
        send(QStringLiteral("InZalog"), QString::number(lot.pos));
        lot.mortgaged = true;
        expected += lot.zalog;
    }
    return true;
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
    redeem();
    build();
    if (chance(m_options.tradeChance) && m_tradePartner == 0) {
        proposeTrade();
        if (m_tradePartner != 0)
            return; // the turn ends once the trade is done
    }
    if (m_options.menuChance > 0 && chance(m_options.menuChance)) {
        ++m_stats.menus;
        m_controller->send(QStringLiteral("OpenMenu"), QString::number(id()));
        // "Continue the game" closes it again.
        m_controller->send(QStringLiteral("GameMenu"), QStringLiteral("4"));
    }
    m_ended = true;
    m_mayEnd = false;
    send(QStringLiteral("EndTurn"));
    m_stall.stop();
}

void Bot::redeem()
{
    for (Lot &lot : m_lots) {
        const qint64 price = qint64(lot.zalog) * kRedeemPercent / 100;
        if (lot.mortgaged && m_money - price >= 3 * reserve()) {
            ++m_stats.redemptions;
            send(QStringLiteral("OutZalog"), QString::number(lot.pos));
            lot.mortgaged = false;
            return; // one per turn
        }
    }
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
    QList<int> partners;
    for (int k : std::as_const(m_inGame))
        if (k != id())
            partners.append(k);
    if (partners.isEmpty())
        return;
    std::sort(partners.begin(), partners.end());
    m_tradePartner = partners[rand(0, int(partners.size()) - 1)];
    ++m_stats.tradesProposed;
    send(QStringLiteral("ObmenQuestion"), QString::number(m_tradePartner));
    armStall();
}

void Bot::answerTrade()
{
    const int asker = m_tradeAsker;
    m_tradeAsker = 0;
    ++m_stats.tradeAnswers;
    if (!chance(60)) {
        send(QStringLiteral("ObmenAnsver"), QStringLiteral("0"));
        return;
    }
    send(QStringLiteral("ObmenAnsver"), QStringLiteral("1"));
    m_inTrade = true;
    // Offers one unbuilt position outside its complete groups, or nothing.
    QString offer = QStringLiteral("Бот|0\r\n");
    for (const Lot &lot : std::as_const(m_lots)) {
        int held = 0;
        for (const Lot &o : std::as_const(m_lots))
            held += o.group == lot.group ? 1 : 0;
        if (lot.level == 0 && held < lot.groupSize && isProperty(lot.kind) && chance(50)) {
            offer += QStringLiteral("%1|%2\r\n").arg(lot.name).arg(lot.pos);
            break;
        }
    }
    m_controller->sendStream(QStringLiteral("ObmenPred|%1").arg(id()), kUtf8Bom + offer.toUtf8());
    if (chance(80))
        send(QStringLiteral("ObmenAtHandsYes"));
    else
        send(QStringLiteral("ObmenExit"));
    Q_UNUSED(asker);
}

void Bot::bid()
{
    const int next = m_auctionTop + rand(1, 4) * 10;
    if (next > m_auctionLimit || !chance(60))
        return;
    ++m_stats.bids;
    m_auctionTop = next;
    send(QStringLiteral("Stavka"), QString::number(next));
}

} // namespace estatica
