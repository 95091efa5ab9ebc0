// The house rules of the rules engine: the jackpot, the length of the game,
// the creditor's share of a bankruptcy, the auction of a declined purchase,
// and the lobby's titles that show and change the rules. With the plain rules
// none of this sends a message or changes a balance.
#include "ownership.h"
#include "rulesengine.h"

#include <QTime>
#include <algorithm>
#include <utility>

namespace estatica {

namespace {

constexpr int kHouseClockTickMs = 1000;
constexpr int kFirstPlayer = 1;            // the controller that may change the rules
constexpr qint64 kMaxJackpot = 1000000000; // the pot stays well inside a balance
constexpr qint64 kDayMs = 24 * 3600 * 1000;

// Text of a GameLimit message, as in rounds|7 or minutes|12. A kind other than Rounds reads as
// minutes, so the caller turns a clock-time limit into Minutes first.
QString limitText(HouseRules::Limit kind, int left)
{
    return (kind == HouseRules::Limit::Rounds ? QStringLiteral("rounds|")
                                              : QStringLiteral("minutes|")) +
           QString::number(left);
}

} // namespace

// ---------------------------------------------------------------- the lobby's titles

QCoro::Task<> RulesEngine::HouseRulesAsk(int id)
{
    if (m_state.registeredId(id))
        m_link.SendMess(QStringLiteral("HouseRules"), m_state.houseRules.text());
    co_return;
}

QCoro::Task<> RulesEngine::HouseRule(int id, QString value)
{
    if (!m_state.registeredId(id))
        co_return;
    const auto refuse = [&](const QString &reason) {
        m_link.SendMess(QStringLiteral("HouseRuleRefused|%1").arg(id), reason);
    };
    if (id != kFirstPlayer) {
        refuse(QStringLiteral("Правила меняет только первый игрок."));
        co_return;
    }
    if (m_state.StatusGameStart) {
        refuse(QStringLiteral("Правила меняются только в лобби, до начала игры."));
        co_return;
    }
    const qsizetype eq = value.indexOf(QLatin1Char('='));
    // Refuses both a missing sign (-1) and an empty name, as in =5 (0). An empty value goes on to
    // set().
    if (eq <= 0) {
        refuse(QStringLiteral("Нужно «правило=значение»."));
        co_return;
    }
    // The change is tried on a copy, so a refused one leaves the rules in force untouched.
    HouseRules changed = m_state.houseRules;
    if (const auto reason = changed.set(value.left(eq), value.mid(eq + 1))) {
        refuse(*reason);
        co_return;
    }
    m_state.houseRules = changed;
    m_screens.setHouseRules(changed);
    m_link.SendMess(QStringLiteral("HouseRules"), changed.text());
}

// ---------------------------------------------------------------- the jackpot

void RulesEngine::payToBank(qint32 sum, int id)
{
    // The pot grows only if the payment was booked; a refused MoneyCash adds nothing.
    if (MoneyCash(-sum, id))
        addToJackpot(sum);
}

void RulesEngine::addToJackpot(qint32 sum)
{
    if (!m_state.houseRules.freeParkingJackpot || sum <= 0)
        return;
    HouseGame &h = m_state.houseGame;
    // Added in 64 bits, then capped: 999999990 + 50 becomes 1000000000.
    h.jackpot = static_cast<qint32>(std::min<qint64>(qint64(h.jackpot) + sum, kMaxJackpot));
    publishJackpot();
}

void RulesEngine::takeJackpot(int id)
{
    HouseGame &h = m_state.houseGame;
    if (!m_state.houseRules.freeParkingJackpot || h.jackpot <= 0)
        return;
    // Emptied only once the player has the money: if the balance could not hold it, the pot stays.
    if (MoneyCash(h.jackpot, id)) {
        h.jackpot = 0;
        publishJackpot();
    }
}

void RulesEngine::publishJackpot()
{
    m_screens.setJackpot(true, m_state.houseGame.jackpot);
    m_link.SendMess(QStringLiteral("Jackpot"), QString::number(m_state.houseGame.jackpot));
}

// ---------------------------------------------------------------- the game's start and length

void RulesEngine::startHouseGame()
{
    const HouseRules &r = m_state.houseRules;
    m_state.houseGame = HouseGame{};
    m_creditor.fill(0);
    m_houseClock.stop();
    // The controllers count their balance from 1500: another start reaches them as a change.
    if (r.startMoney != kStartMoney)
        for (int i = 1; i <= m_state.PlayersCount; ++i)
            MoneyCash(r.startMoney - kStartMoney, i);
    if (r.limit == HouseRules::Limit::Minutes)
        m_state.houseGame.msLeft = qint64(r.limitValue) * 60000;
    if (r.limit == HouseRules::Limit::Until) {
        // Up to the next time the clock shows it: a game begun at 23:00 to end at 01:00 has
        // two hours.
        const int now = m_timeOfDay ? m_timeOfDay() : QTime::currentTime().msecsSinceStartOfDay();
        // limitValue is a minute of the day. For 01:00 at 23:00 this is 3600000 - 82800000 =
        // -79200000; % keeps the sign, and adding a day gives 7200000 ms. A start at exactly the
        // end time gives 0 and so a full day.
        qint64 left = (qint64(r.limitValue) * 60000 - now) % kDayMs;
        if (left <= 0)
            left += kDayMs;
        m_state.houseGame.msLeft = left;
    }
    if (r.limit != HouseRules::Limit::None)
        publishGameLimit(true);
    else
        m_screens.setGameLimit(HouseRules::Limit::None, 0);
    if (r.freeParkingJackpot)
        publishJackpot();
    else
        m_screens.setJackpot(false, 0);
    resumeHouseClock();
}

void RulesEngine::resumeHouseClock()
{
    // Runs at the start of each turn through ActivePlayer, so it must bear being repeated: a clock
    // that is already active is left alone, and its remaining time is not touched.
    const HouseRules &r = m_state.houseRules;
    const HouseGame &h = m_state.houseGame;
    if (r.plain() || !gameOn())
        return;
    // The screen shows the house state again (a loaded game brings its own).
    if (r.freeParkingJackpot)
        m_screens.setJackpot(true, h.jackpot);
    if (r.limit != HouseRules::Limit::None && !m_houseClock.isActive())
        publishGameLimit(false);
    if (!r.timed() || h.msLeft <= 0 || h.limitReached || m_houseClock.isActive())
        return;
    m_houseClock.start(kHouseClockTickMs, true, [this] { houseClockTick(); });
}

void RulesEngine::houseClockTick()
{
    HouseGame &h = m_state.houseGame;
    if (!gameOn() || h.msLeft <= 0) {
        m_houseClock.stop();
        return;
    }
    // Minutes are rounded up: 61000 ms count as 2 and 60000 as 1, so the tick between them tells
    // the controllers. The screen is refreshed by each tick.
    const qint64 minuteBefore = (h.msLeft + 59999) / 60000;
    h.msLeft = std::max<qint64>(0, h.msLeft - kHouseClockTickMs);
    if (h.msLeft == 0) {
        // The time is up: the round under way is the last.
        h.limitReached = true;
        m_houseClock.stop();
    }
    publishGameLimit((h.msLeft + 59999) / 60000 != minuteBefore);
}

void RulesEngine::publishGameLimit(bool tellControllers)
{
    const HouseRules &r = m_state.houseRules;
    const HouseGame &h = m_state.houseGame;
    // A game that ends at a clock time runs down like a game of minutes.
    const HouseRules::Limit kind = r.timed() ? HouseRules::Limit::Minutes : r.limit;
    // Seconds for the screen round up too: 400 ms show as 1. The controllers get minutes made from
    // those, where 61 seconds are 2.
    int left = 0;
    if (kind == HouseRules::Limit::Rounds)
        left = std::max(0, r.limitValue - h.roundsPlayed);
    else if (kind == HouseRules::Limit::Minutes)
        left = static_cast<int>((std::max<qint64>(0, h.msLeft) + 999) / 1000);
    m_screens.setGameLimit(kind, left);
    if (tellControllers && kind != HouseRules::Limit::None)
        m_link.SendMess(
            QStringLiteral("GameLimit"),
            limitText(kind, kind == HouseRules::Limit::Rounds ? left : (left + 59) / 60));
}

bool RulesEngine::roundEndsTheGame()
{
    const HouseRules &r = m_state.houseRules;
    HouseGame &h = m_state.houseGame;
    if (r.limit == HouseRules::Limit::None)
        return false;
    // NextTurn calls this once as a round closes. With a limit of 10 the tenth call reaches it. A
    // timed game ends here as well, because houseClockTick only sets limitReached and lets the
    // round be finished.
    ++h.roundsPlayed;
    if (r.limit == HouseRules::Limit::Rounds) {
        if (h.roundsPlayed >= r.limitValue)
            h.limitReached = true;
        publishGameLimit(true);
    }
    return h.limitReached;
}

qint64 RulesEngine::worth(int id) const
{
    if (!m_state.registeredId(id))
        return 0;
    // Summed in 64 bits: cash, the price of each position (half when mortgaged) and the cost of
    // buildings. Cash of 300 and a street of 200 with three houses at 50 give 650.
    qint64 w = m_state.player(id).Money;
    for (const TNedv &n : m_state.Nedvij) {
        if (n.SobstvennikId != id || !n.isProperty())
            continue;
        w += n.InZalog ? n.Cost / 2 : n.Cost;
        // For a station or utility TekLevel is the number held, not buildings.
        if (n.typeNedv == kStreet) {
            if (n.TekLevel >= 1 && n.TekLevel <= 4)
                w += qint64(n.TekLevel) * n.CostHome;
            else if (n.TekLevel == 5)
                w += 4 * qint64(n.CostHome) + n.CostHotel;
        }
    }
    return w;
}

int RulesEngine::richestPlayer() const
{
    int best = 0;
    for (int i = 1; i <= m_state.PlayersCount; ++i) {
        if (!m_state.player(i).inGame)
            continue;
        // On equal worth more cash wins; on equal cash too the lower id stays, as both comparisons
        // are strict. 0 comes back when nobody is in the game.
        if (best == 0 || worth(i) > worth(best) ||
            (worth(i) == worth(best) && m_state.player(i).Money > m_state.player(best).Money))
            best = i;
    }
    return best;
}

QCoro::Task<> RulesEngine::endOnLimit()
{
    const int winner = richestPlayer();
    // Set before the wait, so orders and suspended steps that ask gameOn() stop while the winner
    // is shown.
    m_state.GameOver = true;
    m_houseClock.stop();
    m_link.SendMess(QStringLiteral("HouseGameOver"), QString::number(winner));
    co_await winnerScreen(winner);
}

// ---------------------------------------------------------------- declined purchase

QCoro::Task<bool> RulesEngine::auctionDeclinedLot()
{
    // Taking the lot out of m_offeredLot makes sure that one offer leads to one auction at most.
    // True tells the caller to go on, also when there was nothing to auction.
    const int lot = std::exchange(m_offeredLot, -1);
    if (!m_state.houseRules.auctionDeclined || !m_auctionLot || !GameState::validPosition(lot) ||
        !m_state.pos(lot).isProperty() || m_state.pos(lot).SobstvennikId != 0)
        co_return true;
    const quint64 epoch = m_epoch;
    const int id = m_state.CurrentPlayer.id;
    co_await m_auctionLot(lot);
    co_return epoch == m_epoch &&gameOn() && m_state.CurrentPlayer.id == id;
}

// ---------------------------------------------------------------- bankruptcy

void RulesEngine::handOverToCreditor(int debtor)
{
    // The creditor of the last debt told, 0 for the bank. A debt that was paid has been reset to 0
    // by OplataDolga, so then the property goes to the bank.
    const int creditor = std::exchange(m_creditor[static_cast<size_t>(debtor)], 0);
    const bool toPlayer =
        creditor != debtor && m_state.registeredId(creditor) && m_state.player(creditor).inGame;
    // A balance of zero or below is not passed on; the creditor inherits no debt.
    const qint32 cash = m_state.player(debtor).Money;
    if (toPlayer && cash > 0 && MoneyCash(-cash, debtor))
        MoneyCash(cash, creditor);
    for (int p = 0; p < kBoardSize; ++p) {
        TNedv &n = m_state.pos(p);
        if (n.SobstvennikId != debtor || !n.isProperty())
            continue;
        if (toPlayer) {
            // The creditor takes the position as it stands: buildings and mortgage.
            n.SobstvennikId = creditor;
            m_board.setOwnerColor(p, m_state.player(creditor).Color);
            // Recomputed for each position as it moves: when a whole unmortgaged group of three
            // changes hands, the first two calls find it incomplete and the third sets the mark.
            if (n.typeNedv == kStreet)
                CheckKvartal(m_state, p, creditor);
            else
                CountPredpr(m_state, n.typeNedv, creditor);
            m_link.SendMess(QStringLiteral("NedvijObmen|%1").arg(creditor), EncodeNedv(n));
        } else {
            // The bank takes it back free: no buildings, no mortgage, for sale again.
            n.SobstvennikId = 0;
            n.TekLevel = 0;
            n.InZalog = false;
            n.AllZOne = false;
            m_board.setBuildings(p, 0);
            m_board.setOwnerColor(p, 0);
            // A group with a street back at the bank is no longer complete, so the mark goes from
            // its other streets as well, whoever owns them.
            if (n.typeNedv == kStreet)
                for (TNedv &g : m_state.Nedvij)
                    if (g.Kvartal == n.Kvartal)
                        g.AllZOne = false;
        }
        m_info.refreshPosInfo(p);
    }
}

} // namespace estatica
