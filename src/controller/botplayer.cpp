#include "botplayer.h"

#include "records.h"

#include <QStringList>
#include <algorithm>
#include <cstdio>

namespace estatica {

namespace {

// Offers carry Russian names: the mark tells the table they are UTF-8.
const QByteArray kUtf8Bom("\xEF\xBB\xBF");

// ESTATICA_BOT_TRACE=1 prints every message a bot receives and every move it makes.
bool trace()
{
    static const bool on = qEnvironmentVariableIsSet("ESTATICA_BOT_TRACE");
    return on;
}

} // namespace

BotPlayer::BotPlayer(Options options, Outbox &out)
    : m_options(std::move(options)), m_out(out),
      m_strategy(m_options.seed,
                 {m_options.tradeChance, m_options.menuChance, m_options.auctionChance})
{
    m_strategy.setLevel(m_options.level);
}

void BotPlayer::stall()
{
    if (!m_myTurn || m_bankrupt || m_gameOver || !connected())
        return;
    ++m_stats.stalls;
    // The table said nothing: take the step a player would take next.
    m_waitAuction = false;
    m_loadSent = false;
    m_push = Push::None;
    if (!m_auction)
        m_auctionOpener = false;
    if (m_paying) {
        // The payment's "Money|" did not come: the table did not take it; it is paid again.
        if (!m_debt)
            m_debt = m_paying;
        m_paying.reset();
    }
    // Sales or mortgages it took for done did not bring their money (sent while the seat was
    // away, or refused): its picture of its own holdings is no longer the table's. It asks
    // for its state again and goes on from the telling.
    if ((m_raising || m_covering) && m_money < m_raisedUntil) {
        m_raising = m_covering = false;
        m_offer.reset();
        m_ended = false;
        m_push = Push::Telling;
        m_out.claim(id());
        armStall();
        return;
    }
    m_raising = m_covering = false;
    if (m_debt) {
        // Nothing to do but try again, or give up.
    } else if (m_inTrade || m_tradePartner) {
        // A partner who let a proposal go unanswered is not asked again until he is seen on
        // turn: the table tells nobody of a bankruptcy, and it passes over a proposal to a
        // player out of the game without a word.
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
    m_out.schedule();
    // And again while the turn stays its own and the table stays silent.
    armStall();
}

void BotPlayer::assumeTurn()
{
    // Nobody told the bot where the game stands: it acts as if it were its turn. The table
    // ignores turn orders from anyone but the current player, so this costs nothing when it
    // is not.
    ++m_stats.stalls;
    m_myTurn = true;
    m_mayThrow = true;
    m_thrown = false;
    m_ended = false;
    armStall();
    m_out.schedule();
}

QString BotPlayer::debugState() const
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
        .arg(m_out.stallActive());
}

void BotPlayer::saveAndLoad(const QString &name)
{
    if (!connected() || id() == 0)
        return;
    ++m_stats.menus;
    sendMessage(QStringLiteral("OpenMenu"), QString::number(id()));
    sendMessage(QStringLiteral("SavingGame"), name);
    sendMessage(QStringLiteral("LoadingGame"), name);
}

bool BotPlayer::useMenu(MenuAction action)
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

void BotPlayer::send(const QString &word, const QString &value)
{
    sendMessage(word + QLatin1Char('|') + QString::number(id()), value);
}

void BotPlayer::sendMessage(const QString &title, const QString &value)
{
    if (trace())
        std::fprintf(stderr, "bot %d > %s=%s\n", id(), qPrintable(title), qPrintable(value));
    m_transcript << title + QLatin1Char('=') + value;
    m_out.sendText(title, value);
}

void BotPlayer::sendOffer(const QString &lines)
{
    const QString title = QStringLiteral("ObmenPred|%1").arg(id());
    m_transcript << title + QLatin1Char('=') + lines;
    m_out.sendStream(title, kUtf8Bom + lines.toUtf8());
}

void BotPlayer::leaveProposal()
{
    send(QStringLiteral("ObmenExit"));
    m_inTrade = false;
    m_tradePartner = 0;
    m_deal.reset();
}

void BotPlayer::armStall()
{
    if (m_options.stallMs > 0 && m_myTurn && !m_bankrupt && !m_gameOver)
        m_out.startStall();
    else
        m_out.stopStall();
}

void BotPlayer::hear(const Heard &m)
{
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
    const bool valueIsMe = me != 0 && v == QString::number(me);
    bool relevant = forMe || valueIsMe;

    // A load offers the seats right after it says so; anything else first: it was no load.
    if (m_push == Push::MaybeLoad && t != QLatin1String("GameInProgress") &&
        t != QLatin1String("PlayerInGame"))
        m_push = Push::None;

    // Who holds what, and who is in the game: a partner out of the game answers no more.
    const int left = m_mirror.hear(me, t, v);
    if (left != 0 && left == m_tradePartner) {
        leaveProposal();
        relevant = m_myTurn;
    }
    if (!hearGame(m, valueIsMe, relevant))
        return;
    if (forMe) {
        hearOwn(t.left(t.size() - bar.size()), m);
    } else if (me != 0 && m_tradePartner != 0 &&
               t == QStringLiteral("ObmenOk|") + QString::number(m_tradePartner)) {
        hearAnswer(v);
        relevant = true;
    }
    if (t == QLatin1String("Active"))
        m_unanswering.remove(v.toInt()); // on turn: still in the game
    hearTurn(t, valueIsMe);
    if (relevant) {
        armStall();
        m_out.schedule();
    }
}

bool BotPlayer::hearGame(const Heard &m, bool valueIsMe, bool &relevant)
{
    const int me = id();
    const QString &t = m.title;
    const QString &v = m.value;
    if (t == QLatin1String("StartGame")) {
        m_gameStarted = true;
    } else if ((t == QLatin1String("MenuVisible") && v == QLatin1String("true") && m_gameStarted) ||
               t == QLatin1String("NewGame")) {
        // The winner screen has closed, or a new game begins: this game is over.
        m_gameOver = true;
        m_myTurn = false;
        m_out.stopStall();
        m_out.gameEnded();
        return false;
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
                m_strategy.auctionLimitAt(m_mirror.view(me), me, m_mirror.lotNamed(v), m_money);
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
    } else if (t == QLatin1String("PlayerInGame") && me != 0 && !m_gameStarted &&
               v.section(QLatin1Char('|'), 1) == m_options.name) {
        // A saved game was loaded from the lobby, say on a table started anew: the bot takes
        // the seat that bears its name, as a person's controller does.
        const int seat = v.section(QLatin1Char('|'), 0, 0).toInt();
        if (seat >= 1 && seat <= kMaxPlayers) {
            ++m_stats.reclaims;
            m_push = Push::AwaitClaim; // the claim brings the bot's state: no order before it
            m_out.claim(seat);
        }
        return false;
    } else if (t == QLatin1String("PlayerInGame") && me != 0 && m_gameStarted &&
               v.startsWith(QString::number(me) + QLatin1Char('|'))) {
        // The bot's own seat is listed as absent (a saved game was loaded, or the table took
        // the bot for gone): claim it again.
        ++m_stats.reclaims;
        if (m_push == Push::MaybeLoad)
            claimAfterLoad();
        m_push = Push::AwaitClaim; // the claim brings the bot's state: no order before it
        m_out.claim(me);
        return false;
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
    }
    return true;
}

void BotPlayer::claimAfterLoad()
{
    // A saved game was loaded: who holds what is told again, and the game goes on from the
    // file: a debt of the game before is gone, and a bot that had given up since the save is
    // in the game again.
    m_mirror.forgetBoard();
    m_loadSent = false;
    m_debt.reset();
    m_raising = false;
    m_bankrupt = false;
    // A loaded auction has no bids in the table's list: the bot bids afresh when the telling
    // names it, so that the countdown, which waits for a bid, starts again.
    m_auction = false;
    m_bidDue = false;
    m_inTrade = false;
    m_tradePartner = 0;
    m_tradeAsker = 0;
    m_deal.reset();
    m_leaveTradeAfterLoad = true;
}

void BotPlayer::hearOwn(const QString &word, const Heard &m)
{
    const QString &v = m.value;
    if (word == QLatin1String("Money")) {
        m_money += v.toLongLong();
        if (m_paying && v.toLongLong() == -m_paying->second)
            m_paying.reset(); // the table took the payment
        if (m_money < 0 && m_myTurn && m_ended && !m_debt) {
            // Below zero after its "EndTurn": the table keeps the turn until it is covered.
            m_ended = false;
            m_mayEnd = true;
        }
    } else if (word == QLatin1String("idChoise")) {
        // A state push follows: everything is told again.
        if (m_options.leavesTrades)
            m_leaveTradeAfterLoad = true; // a trade the seat is in is left once told
        m_money = 1500;
        m_cards = 0;
        m_inPrison = false;
        m_mirror.forgetMine(id());
        m_raising = m_covering = false; // what it sold is told again as it stands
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
                m_mirror.forget(lines[k].toInt());
        }
    } else if (word == QLatin1String("DeleteLotAuk")) {
        m_mirror.forget(v.toInt());
    } else if (word == QLatin1String("NedvijBuy")) {
        m_offer = parseLot(v);
        m_ended = false; // the turn goes on with the offer, whatever was sent before
    } else if (word == QLatin1String("Oplata")) {
        const std::pair<int, qint64> debt{v.section(QLatin1Char('|'), 0, 0).toInt(),
                                          v.section(QLatin1Char('|'), 1, 1).toLongLong()};
        // A state push that the table sent before it took the payment under way tells the
        // debt again: paid twice, the table's balance would fall below the bot's count.
        if (m_paying != debt)
            m_debt = debt;
    } else if (word == QLatin1String("RentaJkh")) {
        m_utilityThrow = true;
        if (m_push == Push::Telling) {
            // A push tells a utility's throw in place of where the turn stands.
            m_push = Push::None;
            m_myTurn = true;
            m_thrown = true;
        }
    } else if (word == QLatin1String("YouChose")) {
        m_chooseCard = true;
    } else if (word == QLatin1String("DoubleBezPole")) {
        m_mayThrow = true;
        m_mayEnd = false;
        m_ended = false;
    } else if (word == QLatin1String("ObmenTo")) {
        m_tradeAsker = v.toInt();
    } else if (word == QLatin1String("ObmenNotAgreed")) {
        // The partner's offer changed after the bot agreed (its first offer may come after
        // the bot's agreement): the bot, which never sees the partner's offer, agrees again.
        if (m_inTrade)
            send(QStringLiteral("ObmenAtHandsYes"));
    } else if (word == QLatin1String("ObmenPlayerExit")) {
        m_inTrade = false;
        m_tradePartner = 0;
        m_tradeAsker = 0;
        m_deal.reset();
    }
}

void BotPlayer::hearAnswer(const QString &answer)
{
    // The partner's answer to this bot's proposal.
    if (answer == QLatin1String("1") && m_deal) {
        // The offer of the deal both sides worked out: the money, and the position when the
        // money alone is short.
        m_inTrade = true;
        const QMap<int, Lot> &mine = m_mirror.mine();
        QString offer = QStringLiteral("%1|%2\r\n").arg(m_options.name).arg(m_deal->money);
        if (m_deal->give >= 0 && mine.contains(m_deal->give))
            offer += QStringLiteral("%1|%2\r\n").arg(mine[m_deal->give].name).arg(m_deal->give);
        sendOffer(offer);
        send(QStringLiteral("ObmenAtHandsYes"));
    } else {
        m_tradePartner = 0;
        m_deal.reset();
    }
}

void BotPlayer::hearTurn(const QString &t, bool valueIsMe)
{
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
            m_paying.reset();
            m_loadSent = false;
            if (!m_auction)
                m_auctionOpener = m_waitAuction = false;
        } else if (t == QLatin1String("NoTurn")) {
            m_myTurn = false;
        } else if (t == QLatin1String("Double") || t == QLatin1String("DoubleBezPole")) {
            m_mayThrow = true;
            m_mayEnd = false;
            m_ended = false; // an "EndTurn" sent before this came was refused
        } else if (t == QLatin1String("NextTurnOk")) {
            m_myTurn = true;
            m_mayThrow = false;
            m_mayEnd = true;
            m_thrown = true;
            m_ended = false; // an "EndTurn" sent before the turn's steps were done was refused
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
        m_out.stopStall();
    }
}

void BotPlayer::decide()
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
        if (m_strategy.paysFine(m_money))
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
        if (m_strategy.buysAt(m_mirror.view(id()), id(), lot, m_money)) {
            ++m_stats.purchases;
            sendMessage(QStringLiteral("BuyNedv"), QString::number(lot.cost));
            Lot mine = lot;
            mine.owner = id();
            mine.level = 0;
            m_mirror.mine().insert(lot.pos, mine);
            armStall();
            return;
        }
        ++m_stats.declined;
        // Declined: the turn goes on as if the field asked nothing.
        if (!m_mayThrow)
            m_mayEnd = true;
        if (m_strategy.auctions()) {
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

void BotPlayer::throwDice()
{
    m_mayThrow = false;
    if (m_options.giveUpAfterTurns > 0 && m_stats.turns > m_options.giveUpAfterTurns) {
        giveUp();
        return;
    }
    if (m_inPrison) {
        const Strategy::PrisonWay way =
            m_strategy.leavePrisonAt(m_mirror.view(id()), id(), m_cards, m_money);
        if (way == Strategy::PrisonWay::Card) {
            --m_cards;
            m_freeByPaying = true;
            send(QStringLiteral("GoOutOfPrison"), QStringLiteral("card"));
        } else if (way == Strategy::PrisonWay::Pay) {
            m_freeByPaying = true;
            send(QStringLiteral("GoOutOfPrison"), QString::number(Strategy::kPrisonFine));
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

bool BotPlayer::payDebt()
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
    m_paying = m_debt;
    m_debt.reset();
    ++m_stats.debtsPaid;
    send(QStringLiteral("OplataDolga"), QStringLiteral("%1|%2").arg(creditor).arg(sum));
    armStall();
    return true;
}

bool BotPlayer::raiseMoney(qint64 needed)
{
    const Strategy::Raising r = m_strategy.raiseMoneyAt(m_mirror.mine(), m_money, needed);
    for (const Strategy::Order &order : r.orders)
        send(order.word, order.value);
    m_stats.sales += r.sales;
    m_stats.mortgages += r.mortgages;
    m_raisedUntil = r.expected;
    return !r.orders.isEmpty(); // false: nothing left to sell or mortgage
}

void BotPlayer::giveUp()
{
    m_bankrupt = true;
    m_myTurn = false;
    m_out.stopDecision();
    m_out.stopStall();
    send(QStringLiteral("Bankrot"));
    m_out.gameEnded();
}

void BotPlayer::endOfTurn()
{
    // Building waits a turn after a redemption, for the same reason as a mortgage waits for
    // the sales: the street is free of its mortgage only once the table has done it.
    if (coverShortfall())
        return;
    const int ordered = m_stats.builds + m_stats.redemptions;
    if (!redeem())
        build();
    // What it has just ordered is not off its balance yet: a proposal now could offer the
    // money the buildings take, and the exchange would leave the balance below zero.
    const bool spent = m_stats.builds + m_stats.redemptions != ordered;
    if (!spent && !m_proposedThisTurn && m_tradePartner == 0 &&
        chance(m_strategy.chances().trade)) {
        m_proposedThisTurn = true;
        proposeTrade();
        if (m_tradePartner != 0)
            return; // the turn ends once the trade is done
    }
    if (m_strategy.chances().menu > 0 && chance(m_strategy.chances().menu)) {
        menuAtEndOfTurn();
        if (m_loadSent || m_gameOver)
            return; // the game goes on from a saved one, or a new one begins
    }
    m_ended = true;
    m_mayEnd = false;
    send(QStringLiteral("EndTurn"));
    m_out.stopStall();
}

bool BotPlayer::coverShortfall()
{
    // The table ends no turn on a balance below zero and tells no debt for it (an exchange
    // carried out after the bot spent, say): the bot raises the money itself, or gives up.
    if (m_money >= 0) {
        m_covering = false;
        return false;
    }
    if (m_covering && m_money < m_raisedUntil)
        return true; // the sales and mortgages sent are still to be paid
    m_covering = true;
    if (!raiseMoney(0))
        giveUp();
    else
        armStall();
    return true;
}

void BotPlayer::menuAtEndOfTurn()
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
        m_out.stopStall(); // the table's "NewGame" ends the bot's game
}

bool BotPlayer::redeem()
{
    const auto pos = Strategy::redeem(m_mirror.mine(), m_money);
    if (!pos)
        return false;
    ++m_stats.redemptions;
    send(QStringLiteral("OutZalog"), QString::number(*pos));
    return true;
}

void BotPlayer::build()
{
    for (const Strategy::Order &order : m_strategy.buildAt(m_mirror.mine(), m_money)) {
        ++m_stats.builds;
        send(order.word, order.value);
    }
}

void BotPlayer::proposeTrade()
{
    // The partners in order of their ids, the first with whom a deal works out.
    QList<int> partners;
    for (int k : std::as_const(m_mirror.inGame()))
        if (k != id() && !m_unanswering.contains(k))
            partners.append(k);
    std::sort(partners.begin(), partners.end());
    const QMap<int, Lot> board = m_mirror.view(id());
    for (int k : std::as_const(partners)) {
        // What it can spare; nothing (not "any sum") when it is below its reserve.
        const auto deal = Strategy::workOutDeal(board, id(), k,
                                                std::max<qint64>(0, m_money - Strategy::kReserve));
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

void BotPlayer::answerTrade()
{
    const int asker = m_tradeAsker;
    m_tradeAsker = 0;
    ++m_stats.tradeAnswers;
    const auto deal = m_options.leavesTrades
                          ? std::nullopt
                          : m_strategy.acceptedDealAt(m_mirror.view(id()), asker, id());
    if (!deal) {
        send(QStringLiteral("ObmenAnsver"), QStringLiteral("0"));
        return;
    }
    ++m_stats.tradesAccepted;
    m_deal = deal;
    m_inTrade = true;
    send(QStringLiteral("ObmenAnsver"), QStringLiteral("1"));
    sendOffer(QStringLiteral("%1|0\r\n%2|%3\r\n")
                  .arg(m_options.name, m_mirror.mine()[deal->want].name)
                  .arg(deal->want));
    send(QStringLiteral("ObmenAtHandsYes"));
}

void BotPlayer::bid()
{
    const auto next = m_strategy.nextBid(m_auctionTop, m_auctionLimit, m_hasBid);
    if (!next)
        return;
    m_hasBid = true;
    ++m_stats.bids;
    m_auctionTop = std::max(m_auctionTop, *next);
    send(QStringLiteral("Stavka"), QString::number(*next));
}

} // namespace estatica
