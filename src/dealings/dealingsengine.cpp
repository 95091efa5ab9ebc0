/*
 * Carries out the property dealings of the game: purchases and sales with the bank, building,
 * mortgages, auctions and trades between two players. Orders arrive as text, are parsed and
 * checked against the shared game state, and only then move money, tell the controllers through
 * the link and repaint the board and panels. An auction runs on two timers: a wait for first bids,
 * then a countdown that bids restart and whose end settles the lot. A trade goes from proposal to
 * answer, offers and two agreements, and changes hands in one step before any pause. Coroutines
 * that touch the state after a pause first compare a saved epoch with the current one, because a
 * reset may have come in between.
 */
#include "dealingsengine.h"

#include "boardlayout.h"
#include "dealingrules.h"
#include "decimal.h"
#include "offerstream.h"
#include "ownership.h"
#include "storyevents.h"

#include <algorithm>
#include <limits>

namespace estatica {

namespace {

const QString k111 = QStringLiteral("111");

constexpr quint32 kBankColor = 0; // the presentation paints an unowned strip grey

// Fields whose information panel is not shown after an auction or a trade: every field that
// is no property but the first tax field, whose panel has always come back.
bool plainField(int pos)
{
    const FieldKind kind = fieldKind(pos);
    return GameState::validPosition(pos) && !isPropertyKind(kind) &&
           !(kind == FieldKind::Tax && pos == firstField(FieldKind::Tax));
}

// Tells whether a balance still fits 32 bits after a change. The sum is made in 64 bits, so
// 2147483647 plus 1 is seen as 2147483648 and refused instead of wrapping. It does not ask whether
// the player can afford the change: 100 with a change of -300 gives -200 and passes.
bool fitsBalance(qint32 money, qint64 change)
{
    const qint64 now = qint64(money) + change;
    return now >= std::numeric_limits<qint32>::min() && now <= std::numeric_limits<qint32>::max();
}

} // namespace

DealingsEngine::DealingsEngine(GameState &state, Link &link, Ports ports, Clock &clock, Dice &dice,
                               MoneyService &money)
    : m_state(state), m_link(link), m_board(ports.get<BoardPort>()),
      m_info(ports.get<InfoPanelPort>()), m_panels(ports.get<DealingsPort>()),
      m_sound(ports.get<SoundPort>()), m_clock(clock), m_dice(dice), m_money(money),
      m_countdown(clock), m_bidWait(clock)
{
}

DealingsEngine::~DealingsEngine() = default;

// Both flags are needed: a game that is over may still have its start flag set.
bool DealingsEngine::gameOn() const
{
    return m_state.StatusGameStart && !m_state.GameOver;
}

// The id is tested before the player is looked up, so ids parsed from messages can be passed as
// they come.
bool DealingsEngine::playerInGame(int id) const
{
    return m_state.registeredId(id) && m_state.player(id).inGame;
}

// Parses a position and returns it only if it is a property that belongs to this player; anything
// else gives nullopt, which the callers treat as a refused order. The range test must come before
// the lookup. Unowned positions carry owner 0, so the id has to be a registered one before owners
// are compared.
std::optional<int> DealingsEngine::ownPosition(int id, const QString &text) const
{
    const auto pos = parseDecimal(text);
    if (!pos || !GameState::validPosition(*pos) || !m_state.registeredId(id))
        return std::nullopt;
    const TNedv &n = m_state.pos(*pos);
    if (!n.isProperty() || n.SobstvennikId != id)
        return std::nullopt;
    return *pos;
}

// Reads an order of the form position|level: "6|3" is level 3 on position 6. Levels 1 to 4 are
// houses and 5 is the hotel, so other levels are refused, as is any position that is not a street
// of the player's own.
std::optional<std::pair<int, int>> DealingsEngine::positionAndLevel(int id,
                                                                    const QString &value) const
{
    const qsizetype bar = value.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return std::nullopt;
    const auto pos = ownPosition(id, value.left(bar));
    const auto level = parseDecimal(value.mid(bar + 1));
    if (!pos || !level || *level < 1 || *level > 5 || m_state.pos(*pos).typeNedv != kStreet)
        return std::nullopt;
    return std::pair{*pos, *level};
}

// Takes the owner from the state, so the new owner must be stored before this is called. An owner
// that is not registered, as after a sale to the bank, gets the bank's colour.
void DealingsEngine::paintOwner(int pos)
{
    const int owner = m_state.pos(pos).SobstvennikId;
    m_board.setOwnerColor(pos,
                          m_state.registeredId(owner) ? m_state.player(owner).Color : kBankColor);
}

bool DealingsEngine::currentOnPlainField() const
{
    return plainField(m_state.CurrentPlayer.Position);
}

// An invalid position does not count as a plain field, so its validity is tested on its own before
// the panel is loaded.
void DealingsEngine::refreshInfoForCurrent()
{
    if (GameState::validPosition(m_state.CurrentPlayer.Position) && !currentOnPlainField())
        m_info.loadPosInfo(m_state.CurrentPlayer.Position);
}

// Drops any auction and trade without settling them: no money moves and no lot changes hands.
// Raising the epoch makes the paused coroutines that saved the earlier value stop when they wake,
// so they cannot write into the next game.
void DealingsEngine::reset()
{
    ++m_epoch;
    m_countdown.stop();
    m_bidWait.stop();
    // The panel is told only if a wait was running. Unlike endBidWait, this sends the controllers
    // no AuktionWait message.
    if (m_waitingForBids)
        m_panels.setAuctionAwaited({}, 0);
    m_waitingForBids = false;
    m_bidWaitLeft = 0;
    m_settling = false;
    m_tradeClosing = false;
    clearBids();
    const auto outOfDealings = [](TPlayer &pl) {
        pl.inAuktion = false;
        pl.Stavka = false;
        pl.inObmen = false;
    };
    for (int p = 1; p <= kMaxPlayers; ++p)
        if (!m_state.updatePlayer(p, outOfDealings))
            outOfDealings(m_state.player(p)); // a seat nobody has taken
    m_state.StavkaCount = 0;
    m_state.PlayerObmen1 = 0;
    m_state.PlayerObmen2 = 0;
    m_state.ObmenAgreed1 = false;
    m_state.ObmenAgreed2 = false;
    for (int side : {1, 2}) {
        setOffer(side, 0, {});
        if (trade(side).agreed) {
            tradeData(side).agreed = false;
            m_panels.setTradeMark(side, false);
        }
    }
}

// Shows the trade or auction panel again from what the state still holds. The ids and the lot are
// tested first, because a state without a trade or lot has nothing to show. Both trade sides come
// back unmarked.
QCoro::Task<> DealingsEngine::reopenPanels(bool auction, bool trade)
{
    GameState &s = m_state;
    if (trade && s.registeredId(s.PlayerObmen1) && s.registeredId(s.PlayerObmen2)) {
        for (int side : {1, 2}) {
            setTradePlayer(side, s.player(side == 1 ? s.PlayerObmen1 : s.PlayerObmen2));
            tradeData(side).agreed = false;
            m_panels.setTradeMark(side, false);
        }
        co_await m_panels.showTrade(s.PlayerObmen1, s.PlayerObmen2);
    }
    if (auction && GameState::validPosition(s.LotAuktion)) {
        const TNedv &lot = s.pos(s.LotAuktion);
        m_panels.setAuctionRing(-360, 0);
        co_await m_panels.showAuction(s.LotAuktion, lot.name, lot.Kvartal);
    }
}

// ---- the bid list and the trade sides: kept here, and each change told to the panels

TradeSide &DealingsEngine::tradeData(int side)
{
    // Side 1 is entry 0 and any other number is entry 1, so callers must pass 1 or 2.
    return m_trade[side == 1 ? 0 : 1];
}

// Each player has one row: his first bid appends it and later ones only replace the sum, so the
// rows keep the order of the first bids.
void DealingsEngine::putBid(int id, const TPlayer &bidder, qint32 sum)
{
    const AuctionBid bid{id, bidder.name, bidder.imageId, sum};
    const qsizetype row = bidRow(m_bids, id);
    if (row < 0)
        m_bids.append(bid);
    else
        m_bids[row].bid = sum;
    m_panels.setBid(bid);
}

void DealingsEngine::clearBids()
{
    m_bids.clear();
    m_panels.clearBids();
}

void DealingsEngine::setTradePlayer(int side, const TPlayer &pl)
{
    TradeSide &data = tradeData(side);
    data.playerId = pl.id;
    data.name = pl.name;
    data.imageId = pl.imageId;
    m_panels.setTradePlayer(side, pl.id, pl.name, pl.imageId);
}

// Replaces the whole offer of a side. Agreements are not touched here; the caller decides whether
// the change withdraws one.
void DealingsEngine::setOffer(int side, qint32 money, const QList<TradeItem> &items)
{
    tradeData(side).money = money;
    tradeData(side).items = items;
    m_panels.setTradeOffer(side, money, items);
}

QCoro::Task<> DealingsEngine::StartGame()
{
    reset();
    co_return;
}

// ---------------------------------------------------------------- buying and selling

QCoro::Task<> DealingsEngine::BuyNedv(QString price)
{
    // The price is read before anything changes; a purchase takes a position from the bank.
    const auto p = parseDecimal(price);
    // The order names no player: the buyer is whoever is on turn, and the position is the one he
    // stands on.
    const int b = m_state.CurrentPlayer.id;
    if (!p || *p < 0 || !gameOn() || !playerInGame(b))
        co_return;
    const int pos = m_state.CurrentPlayer.Position;
    if (!GameState::validPosition(pos))
        co_return;
    TNedv &n = m_state.pos(pos);
    // A lot under auction is not for sale: the settlement would take it from the buyer.
    if (!n.isProperty() || n.SobstvennikId != 0 || lotInAuction(pos) ||
        !fitsBalance(m_state.player(b).Money, -*p))
        co_return;
    // The position gets its owner before the pause and the money moves after it. A second purchase
    // order during the pause therefore finds an owner and is refused. If a reset happens
    // meanwhile, the epochs differ and the buyer is not charged in the new game.
    const quint64 epoch = m_epoch;
    m_info.setPosInfoOwner(b);
    n.SobstvennikId = b;
    paintOwner(pos);
    if (n.typeNedv == kStreet) {
        n.TekLevel = 0;
        CheckKvartal(m_state, pos, b);
    } else {
        CountPredpr(m_state, n.typeNedv, b);
    }
    m_sound.playSound(QStringLiteral("buy.wav"));
    m_info.loadPosInfo(pos);
    co_await m_clock.sleep(kPurchasePauseMs);
    m_sound.stopSound();
    if (epoch != m_epoch || !m_state.registeredId(b))
        co_return;
    m_money.MoneyCash(-*p, b);
    tellStory(m_link, QStringLiteral("Pokupka"),
              {QString::number(b), QString::number(pos), QString::number(*p), n.name});
    // The rule speaks to the current player: only while the buyer still is.
    if (m_state.CurrentPlayer.id == b)
        m_money.nextTurnOkRule();
}

// Sells a property of type kVokzal or kJkh back to the bank. Streets are refused here and go
// through SellStreet, which also has buildings to refund.
QCoro::Task<> DealingsEngine::SellPredpr(int id, QString posText)
{
    const auto pos = gameOn() ? ownPosition(id, posText) : std::nullopt;
    if (!pos || lotInAuction(*pos))
        co_return;
    TNedv &n = m_state.pos(*pos);
    if (n.typeNedv != kVokzal && n.typeNedv != kJkh)
        co_return;
    const qint32 pay = bankPrice(n.Cost);
    if (!fitsBalance(m_state.player(id).Money, pay))
        co_return;
    n.SobstvennikId = 0;
    n.TekLevel = 0;
    CountPredpr(m_state, n.typeNedv, id);
    paintOwner(*pos);
    // The panel is reloaded if the current player stands anywhere in the same Kvartal, not only on
    // the position sold.
    const int here = m_state.CurrentPlayer.Position;
    if (GameState::validPosition(here) && n.Kvartal == m_state.pos(here).Kvartal)
        m_info.loadPosInfo(here);
    m_money.MoneyCash(pay, id);
    tellStory(m_link, QStringLiteral("ProdazhaBanku"),
              {QString::number(id), QString::number(*pos), QString::number(pay), n.name});
}

QCoro::Task<> DealingsEngine::SellStreet(int id, QString posText)
{
    const auto pos = gameOn() ? ownPosition(id, posText) : std::nullopt;
    if (!pos || m_state.pos(*pos).typeNedv != kStreet || lotInAuction(*pos))
        co_return;
    TNedv &n = m_state.pos(*pos);
    // Half of every building: a hotel stands on four houses, so it refunds them too.
    qint64 refund = 0;
    // Adds up the refunds of all levels built: level 5 sums five refunds, four houses and the
    // hotel, and level 0 adds nothing. If each house refunds 50, a street at level 3 refunds 150.
    for (int level = 1; level <= std::min(n.TekLevel, 5); ++level)
        refund += buildingRefund(level, n.CostHome, n.CostHotel);
    // Summed in 64 bits so that high costs cannot wrap before the balance is tested.
    const qint64 pay = bankPrice(n.Cost) + refund;
    if (!fitsBalance(m_state.player(id).Money, pay))
        co_return;
    // Giving up one street breaks the group, so the flag is cleared on each position of the
    // Kvartal and not just on the one sold.
    for (TNedv &k : m_state.Nedvij)
        if (k.Kvartal == n.Kvartal)
            k.AllZOne = false;
    m_board.setBuildings(*pos, 0);
    m_money.MoneyCash(static_cast<qint32>(pay), id);
    tellStory(m_link, QStringLiteral("ProdazhaBanku"),
              {QString::number(id), QString::number(*pos), QString::number(pay), n.name});
    // The level is cleared only now, because the refund above was worked out from it.
    n.TekLevel = 0;
    n.SobstvennikId = 0;
    paintOwner(*pos);
    const int here = m_state.CurrentPlayer.Position;
    if (GameState::validPosition(here) && n.Kvartal == m_state.pos(here).Kvartal)
        m_info.loadPosInfo(here);
}

// ---------------------------------------------------------------- houses, hotels, mortgage

QCoro::Task<> DealingsEngine::BuyHome(int id, QString value)
{
    const auto order = gameOn() ? positionAndLevel(id, value) : std::nullopt;
    if (!order)
        co_return;
    // With TekLevel 2 only an order for level 3 passes, and with 4 only the hotel. A repeated
    // order is refused, since the first one has already raised the level. A negative level counts
    // as no building, so the first house is always level 1.
    const auto [pos, level] = *order;
    TNedv &n = m_state.pos(pos);
    // The next building only: a level skipped would be bought at one building's price.
    if (level != std::max(0, n.TekLevel) + 1)
        co_return;
    const qint32 price = buildingPrice(level, n.CostHome, n.CostHotel);
    if (!fitsBalance(m_state.player(id).Money, -qint64(price)))
        co_return;
    n.TekLevel = level;
    m_money.MoneyCash(-price, id);
    tellStory(m_link, QStringLiteral("Dom"),
              {QString::number(id), QString::number(pos), QString::number(level),
               QString::number(price), n.name});
    m_board.setBuildings(pos, level);
    if (pos == m_state.CurrentPlayer.Position)
        m_info.loadPosInfo(pos);
}

// Sells the topmost building only. At TekLevel 5 the order "6|5" sells the hotel and leaves level
// 4, while "6|4" is refused. The same order sent twice pays once, because the level has dropped by
// then.
QCoro::Task<> DealingsEngine::SellHome(int id, QString value)
{
    const auto order = gameOn() ? positionAndLevel(id, value) : std::nullopt;
    if (!order)
        co_return;
    const auto [pos, level] = *order;
    TNedv &n = m_state.pos(pos);
    // The building that stands there: selling one that does not would pay for nothing.
    if (level != n.TekLevel)
        co_return;
    const qint32 refund = buildingRefund(level, n.CostHome, n.CostHotel);
    if (!fitsBalance(m_state.player(id).Money, refund))
        co_return;
    n.TekLevel = level - 1;
    m_money.MoneyCash(refund, id);
    tellStory(m_link, QStringLiteral("ProdazhaDoma"),
              {QString::number(id), QString::number(pos), QString::number(level),
               QString::number(refund), n.name});
    // Selling a house just lowers the number shown, from 3 to 2 for example. Selling the hotel has
    // to bring four houses back, which the board does by a call of its own.
    if (level <= 4)
        m_board.setBuildings(pos, level - 1);
    else
        m_board.restoreHouses(pos);
    if (pos == m_state.CurrentPlayer.Position)
        m_info.loadPosInfo(pos);
}

// Pays the player the position's Zalog and marks it as mortgaged. The owner does not change, so
// the position can later be redeemed through OutZalog.
QCoro::Task<> DealingsEngine::InZalog(int id, QString posText)
{
    const auto pos = gameOn() ? ownPosition(id, posText) : std::nullopt;
    if (!pos)
        co_return;
    TNedv &n = m_state.pos(*pos);
    // A position in mortgage is mortgaged once: a second order would pay its value again.
    // Nor is a street with buildings on it: they are sold first.
    if (n.InZalog || (n.typeNedv == kStreet && n.TekLevel > 0) ||
        !fitsBalance(m_state.player(id).Money, n.Zalog))
        co_return;
    // One mortgaged position takes the flag from its whole Kvartal. For a street, OutZalog calls
    // CheckKvartal again once the mortgage is lifted.
    for (TNedv &k : m_state.Nedvij)
        if (k.Kvartal == n.Kvartal)
            k.AllZOne = false;
    n.InZalog = true;
    if (*pos == m_state.CurrentPlayer.Position)
        m_info.loadPosInfo(*pos);
    m_money.MoneyCash(n.Zalog, id);
    tellStory(m_link, QStringLiteral("Zalog"),
              {QString::number(id), QString::number(*pos), QString::number(n.Zalog), n.name});
}

QCoro::Task<> DealingsEngine::OutZalog(int id, QString posText)
{
    const auto pos = gameOn() ? ownPosition(id, posText) : std::nullopt;
    if (!pos)
        co_return;
    TNedv &n = m_state.pos(*pos);
    const qint32 price = redemptionPrice(n.Zalog);
    // Only a mortgage is redeemed: redeeming a free position would charge for nothing.
    if (!n.InZalog || !fitsBalance(m_state.player(id).Money, -qint64(price)))
        co_return;
    // The mark is cleared before CheckKvartal runs, so that the check finds the street already
    // free.
    n.InZalog = false;
    if (n.typeNedv == kStreet)
        CheckKvartal(m_state, *pos, n.SobstvennikId);
    if (*pos == m_state.CurrentPlayer.Position)
        m_info.loadPosInfo(*pos);
    m_money.MoneyCash(-price, id);
    tellStory(m_link, QStringLiteral("Vykup"),
              {QString::number(id), QString::number(*pos), QString::number(price), n.name});
}

// ---------------------------------------------------------------- auction

bool DealingsEngine::auctionOpen() const
{
    // The settlement clears the players' flags early and then waits for panels. This flag keeps
    // the auction counted as open during those waits, so that no new lot can start on top of the
    // old bids.
    if (m_settling)
        return true;
    for (int p = 1; p <= m_state.PlayersCount && p <= kMaxPlayers; ++p)
        if (m_state.player(p).inAuktion)
            return true;
    return false;
}

// Narrower than auctionOpen: it turns false as soon as the settlement begins, while auctionOpen
// stays true to its end. The new owner can thus deal with the lot at once, but a second auction
// still has to wait.
bool DealingsEngine::lotInAuction(int pos) const
{
    // The players' flags are cleared when the settlement hands the lot over.
    if (pos != m_state.LotAuktion)
        return false;
    for (int p = 1; p <= m_state.PlayersCount && p <= kMaxPlayers; ++p)
        if (m_state.player(p).inAuktion)
            return true;
    return false;
}

// Lists the players whose first bid is still missing. The opener is left out, as he is not
// expected to bid; for a lot opened by the bank LotVladel is 0, which matches no player, so nobody
// is left out.
QList<int> DealingsEngine::awaitedBidders() const
{
    QList<int> ids;
    if (!auctionOpen() || m_settling)
        return ids;
    for (int p = 1; p <= m_state.PlayersCount && p <= kMaxPlayers; ++p) {
        const TPlayer &pl = m_state.player(p);
        if (pl.inGame && pl.inAuktion && !pl.Stavka && p != m_state.LotVladel)
            ids.append(p);
    }
    return ids;
}

// Auctions a lot for the bank and returns only when the bidding is over. If the lot is already
// under auction it just waits for that one, and if Auktion refuses the lot the loop ends at once.
// A reset or the end of the game also ends the wait.
QCoro::Task<> DealingsEngine::auctionFromBank(int pos)
{
    const quint64 epoch = m_epoch;
    if (!lotInAuction(pos))
        co_await Auktion(0, QString::number(pos));
    // The auction has no signal of its own: its settlement is awaited by looking.
    while (epoch == m_epoch && gameOn() && lotInAuction(pos))
        co_await m_clock.sleep(kAuctionPollMs, Clock::Scaling::Fixed);
}

// Opens an auction for one position; an id of 0 means that the bank opens it. The bidding flags
// and the count of expected bidders are set up before the wait for first bids starts, since that
// wait works from them.
QCoro::Task<> DealingsEngine::Auktion(int id, QString posText)
{
    // One auction at a time: a second lot would inherit the first one's bids.
    if (!gameOn() || auctionOpen() || (id != 0 && !m_state.registeredId(id)))
        co_return;
    const auto pos = parseDecimal(posText);
    if (!pos || !GameState::validPosition(*pos) || !m_state.pos(*pos).isProperty())
        co_return;
    // A lot is the bank's, the opener's own or one left by a player out of the game.
    const int owner = m_state.pos(*pos).SobstvennikId;
    // With id 0 the second test adds nothing, so the bank can open only its own positions and
    // those left by players out of the game.
    if (owner != 0 && owner != id && playerInGame(owner))
        co_return;
    // A position offered in the open trade is promised there: it is not auctioned meanwhile.
    if (offeredByOwner(*pos))
        co_return;
    m_state.StavkaCount = 0;
    m_state.LotVladel = id;
    m_state.LotAuktion = *pos;
    clearBids();
    // The loop below counts the opener along with the others although his bid is not expected, so
    // his auction starts from -1. With four players in the game, the opener among them, it ends at
    // 3; for a lot of the bank it ends at 4.
    m_state.PlayerAuktion = id != 0 ? -1 : 0;
    const QString lotName = m_state.pos(*pos).name;
    for (int p = 1; p <= m_state.PlayersCount; ++p) {
        TPlayer &pl = m_state.player(p);
        pl.Stavka = false;
        // The flag is also set for players out of the game. Code that reads it to accept or await
        // a bid must therefore test inGame as well, as Stavka and awaitedBidders do.
        pl.inAuktion = true;
        if (pl.inGame) {
            ++m_state.PlayerAuktion;
            m_link.SendMess(QStringLiteral("StartAuktion|true"), lotName);
        }
    }
    tellStory(m_link, QStringLiteral("Auktion"),
              {QString::number(id), QString::number(*pos), lotName});
    m_panels.setAuctionRing(-360, 0);
    m_info.fadeOutPosInfo();
    // The wait starts before the panel is awaited, so its time is already running while the panel
    // opens.
    startBidWait();
    co_await m_panels.showAuction(*pos, lotName, m_state.pos(*pos).Kvartal);
}

// Accepts one bid. Until all expected players have bid, it only shortens the list of awaited
// names; once the count matches the expected number, it starts the countdown or sets it back to
// its full length.
QCoro::Task<> DealingsEngine::Stavka(int id, QString bid)
{
    // Only a player of an open auction bids: a late bid would restart a closed countdown.
    if (!gameOn() || m_settling || !playerInGame(id) || !m_state.player(id).inAuktion)
        co_return;
    const auto sum = parseDecimal(bid);
    if (!sum || *sum < 0)
        co_return;
    TPlayer &bidder = m_state.player(id);
    // After his first bid (a pass of 0 included) a bidder bids only to beat the highest bid:
    // anything else would restart the countdown for ever.
    if (bidder.Stavka && *sum <= highestBid())
        co_return;
    // Asked before the bid is entered, because the bid takes the player off that list. Only a
    // first bid changes who is awaited, so a raise does not publish the wait again.
    const bool awaited = awaitedBidders().contains(id);
    m_panels.setAuctionRing(-365, DealingsPort::kAuctionRingBidMs);
    putBid(id, bidder, *sum);
    bidder.Stavka = true;
    m_link.SendMess(QStringLiteral("ChatStavka"), bidder.name + QLatin1Char('|') + bid);
    // The count is of bidders, not of bids. If 3 are expected and 3 have bid, a raise leaves it at
    // 3, so the test below holds again and the raise gives everyone the full countdown.
    recountBidders();
    if (m_state.StavkaCount == m_state.PlayerAuktion)
        restartCountdown();
    else if (awaited && waitingForBids())
        publishBidWait();
}

// Starts at -1, below the lowest possible bid of 0, which tells an empty list from a list of
// passes. When all have passed the result is 0, so a new bid has to be at least 1.
qint32 DealingsEngine::highestBid() const
{
    qint32 max = -1;
    for (const auto &b : m_bids)
        max = std::max(max, b.bid);
    return max;
}

void DealingsEngine::startBidWait()
{
    m_waitingForBids = true;
    m_bidWaitLeft = kBidWaitSeconds;
    // The starting time is kept besides the seconds left, because bidWaitTick also holds the wait
    // to a minimum length measured on the clock.
    m_bidWaitFrom = m_clock.nowMs();
    m_bidWait.start(1000, true, [this] { bidWaitTick(); });
    publishBidWait();
}

// Counts the wait down once a second. Starting from 3, two ticks lower it to 1 and the third ends
// the wait.
void DealingsEngine::bidWaitTick()
{
    if (m_bidWaitLeft > 1) {
        --m_bidWaitLeft;
        publishBidWait(false); // the controllers count the seconds themselves
        return;
    }
    m_bidWaitLeft = 0;
    // The seconds may have been counted down before the minimum time has passed. If the floor were
    // 5000 ms and 3000 had gone by, the timer is set for the remaining 2000 with fixed scaling.
    // First bids are still accepted in that stretch, and the late bidders pass only after it.
    const qint64 rest = kBidWaitFloorMs - (m_clock.nowMs() - m_bidWaitFrom);
    if (rest > 0) {
        m_bidWait.start(
            static_cast<int>(rest), false, [this] { passLateBidders(); }, Clock::Scaling::Fixed);
        return;
    }
    passLateBidders();
}

void DealingsEngine::publishBidWait(bool tellControllers)
{
    const QList<int> ids = awaitedBidders();
    // Nobody is missing any more, for instance because the last awaited player has left. The wait
    // is ended instead of publishing an empty list of names.
    if (ids.isEmpty()) {
        endBidWait();
        return;
    }
    QStringList names, idTexts;
    for (int id : ids) {
        names.append(m_state.player(id).name);
        idTexts.append(QString::number(id));
    }
    m_panels.setAuctionAwaited(names, m_bidWaitLeft);
    // The text is the seconds left, a bar and the awaited ids: 12 seconds with players 2 and 4
    // missing is sent as "12|2,4".
    if (tellControllers)
        m_link.SendMess(QStringLiteral("AuktionWait"), QString::number(m_bidWaitLeft) +
                                                           QLatin1Char('|') +
                                                           idTexts.join(QLatin1Char(',')));
}

// Can be called whether or not a wait is running, as restartCountdown and EndAuktion do. Only the
// end of a real wait is announced, as "0|": no seconds and no ids.
void DealingsEngine::endBidWait()
{
    const bool was = m_waitingForBids;
    m_bidWait.stop();
    m_waitingForBids = false;
    m_bidWaitLeft = 0;
    if (!was)
        return;
    m_panels.setAuctionAwaited({}, 0);
    m_link.SendMess(QStringLiteral("AuktionWait"), QStringLiteral("0|"));
}

// Ends the wait for first bids by entering a pass for each player still missing, so that one
// silent player cannot hold up the auction. A timer may fire after the game or the bidding has
// ended; then only the wait is closed.
void DealingsEngine::passLateBidders()
{
    if (!gameOn() || m_settling || !auctionOpen()) {
        endBidWait();
        return;
    }
    // Each late bidder passes: an entry of 0 in the list, told like any bid.
    const QList<int> late = awaitedBidders();
    for (int id : late) {
        TPlayer &pl = m_state.player(id);
        putBid(id, pl, 0);
        pl.Stavka = true;
        m_link.SendMess(QStringLiteral("ChatStavka"), pl.name + QStringLiteral("|0"));
    }
    endBidWait();
    // The opener is not expected but may bid. With 3 expected, his bid and one other make 2; the
    // two late passes then take the count to 4, which an equality test would miss.
    recountBidders();
    // Several passes at once may take the count past the number expected.
    if (!m_countdown.isActive() && m_state.StavkaCount > 0 &&
        m_state.StavkaCount >= m_state.PlayerAuktion)
        restartCountdown();
}

// Takes a leaving player out of the open auction, so that the others do not wait for him. His
// inGame flag must already be cleared when this is called: the recount and the awaited list skip
// him by that flag alone.
void DealingsEngine::playerLeft(int id)
{
    if (!gameOn() || m_settling || !m_state.registeredId(id) || !auctionOpen())
        return;
    // The expected bidders were the players in the game when it opened, less the opener.
    if (id != m_state.LotVladel)
        --m_state.PlayerAuktion;
    // His bid goes too, or the end of the countdown could still pick him as the winner. If it was
    // the only one, the settlement later finds no bids and closes without a winner.
    if (const qsizetype row = bidRow(m_bids, id); row >= 0) {
        m_bids.removeAt(row);
        m_panels.removeBid(id);
    }
    // His departure may complete the round. With 3 expected and 2 bids in, the third player's
    // leaving lowers the expected number to 2, which equals the count, and the countdown starts.
    recountBidders();
    if (!m_countdown.isActive() && m_state.StavkaCount > 0 &&
        m_state.StavkaCount == m_state.PlayerAuktion)
        restartCountdown();
    else if (waitingForBids())
        publishBidWait();
}

// Counts from the flags each time instead of adding one per bid, so neither a raise nor a player
// who has left can distort the number.
void DealingsEngine::recountBidders()
{
    m_state.StavkaCount = 0;
    for (int p = 1; p <= m_state.PlayersCount; ++p)
        if (m_state.player(p).inGame && m_state.player(p).Stavka)
            ++m_state.StavkaCount;
}

void DealingsEngine::restartCountdown()
{
    // The countdown ends any wait for first bids: whoever has not bid has ten seconds more.
    endBidWait();
    m_sound.playSound(QStringLiteral("Auktion.mp3"));
    m_countdown.start(1000, true, [this] { timAuktionTimer(); });
    m_panels.setAuctionTimerText(QString::number(kAuctionSeconds));
    m_state.AuktionTimeLeft = kAuctionSeconds;
}

void DealingsEngine::timAuktionTimer()
{
    const int n = m_state.AuktionTimeLeft;
    // The ring moves by 36 with each second, a tenth of 360: with 10 seconds left the target is
    // -289, with 9 it is -253.
    m_panels.setAuctionRing(-36 * (n - 2) - 1, DealingsPort::kAuctionRingTickMs);
    m_state.AuktionTimeLeft = n - 1;
    m_panels.setAuctionTimerText(QString::number(m_state.AuktionTimeLeft));
    m_state.LotMaxStavka = -1;
    if (m_state.AuktionTimeLeft > 0)
        return;
    m_countdown.stop();
    const QList<AuctionBid> &bids = m_bids;
    // Starting below 0 lets a pass win: if everyone has passed, the lot goes to one of them for 0.
    // The strict comparison keeps the first row with the highest sum, which the draw below may
    // replace.
    qint32 max = -1;
    int winner = 0;
    for (const auto &b : bids)
        if (b.bid > max) {
            max = b.bid;
            winner = b.playerId;
        }
    // Bids of 300, 500 and 500 give two ties at 500. Rows 0 to 2 are then drawn until row 1 or 2
    // comes up. The loop can end because the tie guarantees rows that hold the maximum.
    const auto ties = std::count_if(bids.begin(), bids.end(),
                                    [max](const AuctionBid &b) { return b.bid == max; });
    if (ties > 1) {
        // Equal highest bids: entries are drawn, each equally likely, until one holds the max.
        for (;;) {
            const auto &drawn = bids[m_dice.uniform(0, static_cast<int>(bids.size()) - 1)];
            if (drawn.bid == max) {
                winner = drawn.playerId;
                break;
            }
        }
    }
    m_state.Pobeditel = winner;
    m_state.LotMaxStavka = max;
    m_sound.stopSound();
    // From here on bids, leaving players and new auctions are turned away, so the winner and the
    // price just stored cannot change under the settlement.
    m_settling = true;
    // A timer callback cannot await, so the settlement is started as a coroutine of its own. The
    // lambda takes the engine as a parameter and captures nothing: parameters are kept in the
    // coroutine frame, while captures would vanish with the temporary lambda at the end of this
    // statement.
    [](DealingsEngine *self, bool tie) -> QCoro::Task<> {
        const quint64 epoch = self->m_epoch;
        co_await self->EndAuktion();
        if (tie && epoch == self->m_epoch) {
            self->m_panels.setAuctionRing(-360, DealingsPort::kAuctionRingTickMs);
            self->m_panels.setAuctionTimerText(QString::number(kAuctionSeconds));
        }
    }(this, ties > 1);
}

// Hands the lot to the winner chosen by the countdown, or closes the auction with nothing changed.
// Ownership and money are settled before the first pause, so other orders cannot see a lot half
// handed over.
QCoro::Task<> DealingsEngine::EndAuktion()
{
    const quint64 epoch = m_epoch;
    m_settling = true;
    endBidWait();
    const int w = m_state.Pobeditel;
    const int lot = m_state.LotAuktion;
    // Clearing these flags closes the bidding and makes lotInAuction false, while m_settling keeps
    // auctionOpen true.
    for (int p = 1; p <= m_state.PlayersCount; ++p)
        m_state.player(p).inAuktion = false;
    if (!GameState::validPosition(lot) || !m_state.pos(lot).isProperty() ||
        !m_state.registeredId(w) || m_bids.isEmpty() ||
        !fitsBalance(m_state.player(w).Money, -qint64(m_state.LotMaxStavka))) {
        // Nobody to settle with, or a price the winner's balance cannot take: the panel
        // closes, nothing changes hands, and the controllers learn that the auction is over.
        clearBids();
        m_settling = false;
        if (GameState::validPosition(lot))
            tellStory(m_link, QStringLiteral("AuktionBezPobeditelya"),
                      {QString::number(lot), m_state.pos(lot).name});
        m_link.SendMess(QStringLiteral("EndAuktion"), k111);
        m_panels.setAuctionTimerText(QStringLiteral("00:10"));
        m_panels.setAuctionRing(-360, 0);
        co_await m_panels.hideAuction();
        co_return;
    }
    TNedv &n = m_state.pos(lot);
    // Kept before the owner is overwritten, because the message to the controllers and the recount
    // further down still need the previous owner.
    const int old = n.SobstvennikId;
    m_money.MoneyCash(-m_state.LotMaxStavka, w);
    tellStory(
        m_link, QStringLiteral("AuktionPobeda"),
        {QString::number(w), QString::number(lot), QString::number(m_state.LotMaxStavka), n.name});
    m_link.SendMess(QStringLiteral("DeleteLotAuk|%1").arg(old), QString::number(lot));
    // The lot passes to the winner without buildings and, a few lines down, without a mortgage,
    // whoever held it before.
    n.TekLevel = 0;
    m_board.setBuildings(lot, 0);
    n.SobstvennikId = w;
    paintOwner(lot);
    n.InZalog = false;
    if (w == m_state.CurrentPlayer.id)
        m_info.setPosInfoOwner(w);
    if (n.typeNedv == kStreet) {
        CheckKvartal(m_state, lot, w);
    } else {
        // The winner's gain changes the previous owner's holding too, so both are recounted. The
        // bank has no count to keep, and an opener who wins his own lot was just counted.
        CountPredpr(m_state, n.typeNedv, w);
        if (old != w && old != 0)
            CountPredpr(m_state, n.typeNedv, old);
    }
    // If a reset came during this pause or the next one, it has already cleared the bids and
    // m_settling, and going on would disturb whatever was started since.
    co_await m_panels.hideAuction();
    if (epoch != m_epoch)
        co_return;
    co_await m_money.Soob(TStatus::Winer, lot);
    if (epoch != m_epoch)
        co_return;
    clearBids();
    m_panels.setAuctionTimerText(QStringLiteral("00:10"));
    m_panels.setAuctionRing(-360, 0);
    // Released last, after the panel and the message to the winner, so a new auction can open only
    // once the bids of this one are gone.
    m_settling = false;
    refreshInfoForCurrent();
}

// ---------------------------------------------------------------- trade

bool DealingsEngine::tradeOpen() const
{
    // A proposal alone is not an open trade: inObmen is set only when the partner says yes. While
    // the exchange is closing the answer is false as well, which turns away late offers and
    // agreements.
    const int s1 = m_state.PlayerObmen1;
    const int s2 = m_state.PlayerObmen2;
    return !m_tradeClosing && m_state.registeredId(s1) && m_state.registeredId(s2) && s1 != s2 &&
           m_state.player(s1).inObmen && m_state.player(s2).inObmen;
}

// Zero is tested first because both player ids are 0 when there is no trade, and an id of 0 would
// otherwise be taken for side 1. A side is also returned for a proposal not yet answered, so
// callers that need an open trade test that separately.
int DealingsEngine::tradeSide(int id) const
{
    if (id == 0)
        return 0;
    if (id == m_state.PlayerObmen1)
        return 1;
    if (id == m_state.PlayerObmen2)
        return 2;
    return 0;
}

// The agreement is held in the state, in the trade side and as a mark on the panel. Changing it
// only through this method keeps the three alike.
void DealingsEngine::setAgreed(int side, bool agreed)
{
    (side == 1 ? m_state.ObmenAgreed1 : m_state.ObmenAgreed2) = agreed;
    tradeData(side).agreed = agreed;
    m_panels.setTradeMark(side, agreed);
}

// Tells the player of that side that his agreement no longer stands and who caused it. A by of 0
// names no player: it is sent when the exchange was refused because its money could not move.
void DealingsEngine::withdrawAgreement(int side, int by)
{
    setAgreed(side, false);
    const int id = side == 1 ? m_state.PlayerObmen1 : m_state.PlayerObmen2;
    m_link.SendMess(QStringLiteral("ObmenNotAgreed|%1").arg(id), QString::number(by));
}

// Checks the net payment against both balances. If side 1 offers 500 and side 2 offers 200, player
// 2 must be able to take 300 and player 1 to lose 300. The lowest 32-bit value is excluded because
// ObmenToPL negates the difference in 32 bits, where it has no positive counterpart.
bool DealingsEngine::exchangePayable() const
{
    const qint64 diff = qint64(trade(1).money) - trade(2).money;
    return diff > std::numeric_limits<qint32>::min() &&
           diff <= std::numeric_limits<qint32>::max() &&
           fitsBalance(m_state.player(m_state.PlayerObmen2).Money, diff) &&
           fitsBalance(m_state.player(m_state.PlayerObmen1).Money, -diff);
}

// An offered position counts only if the side that lists it also owns it. A player cannot block
// the auction of a position by listing one that is not his.
bool DealingsEngine::offeredByOwner(int pos) const
{
    if (!tradeOpen())
        return false;
    for (int side : {1, 2}) {
        const int giver = side == 1 ? m_state.PlayerObmen1 : m_state.PlayerObmen2;
        if (m_state.pos(pos).SobstvennikId != giver)
            continue;
        for (const auto &it : trade(side).items)
            if (it.position == pos)
                return true;
    }
    return false;
}

QCoro::Task<> DealingsEngine::ObmenQuestion(int id, QString partner)
{
    // A proposal while a trade is open would hand the open offers to other players.
    if (!gameOn() || tradeOpen() || m_tradeClosing || !playerInGame(id))
        co_return;
    const auto a = parseDecimal(partner);
    if (!a || *a == id || !playerInGame(*a))
        co_return;
    m_link.SendMess(QStringLiteral("ObmenTo|%1").arg(*a), QString::number(id));
    // Both ids are stored before any answer, because ObmenAnsver accepts an answer only from the
    // player held in PlayerObmen2. Neither inObmen flag is set yet, so the trade is not open.
    m_state.PlayerObmen1 = id;
    m_state.PlayerObmen2 = *a;
    for (int p = 1; p <= m_state.PlayersCount; ++p)
        if (p != id && p != *a)
            m_link.SendMess(QStringLiteral("WaitPlayer"), QString::number(p));
    for (int side : {1, 2}) {
        const TPlayer &pl = m_state.player(side == 1 ? id : *a);
        setTradePlayer(side, pl);
    }
}

QCoro::Task<> DealingsEngine::ObmenAnsver(int id, QString answer)
{
    // Only the player asked answers, and only a proposal that is not yet open.
    if (!gameOn() || tradeOpen() || m_tradeClosing || id == 0 || id != m_state.PlayerObmen2 ||
        !playerInGame(m_state.PlayerObmen1) || !playerInGame(id))
        co_return;
    // The answer is passed on whatever it is; only "1" goes on to open the trade.
    m_link.SendMess(QStringLiteral("ObmenOk|%1").arg(id), answer);
    if (answer != QStringLiteral("1")) {
        // The others were told to wait for the trade; a refusal ends that wait as leaving a
        // trade does, or a player on turn told to wait could neither throw nor end his turn.
        m_link.SendMess(QStringLiteral("OutWaitPlayer"), k111);
        co_return;
    }
    const int s1 = m_state.PlayerObmen1;
    // Offers and agreements left from an earlier trade are cleared before the players are marked,
    // so the new trade opens empty and nobody has agreed to anything.
    for (int side : {1, 2}) {
        setAgreed(side, false);
        setOffer(side, 0, {});
    }
    for (int party : {s1, id})
        m_state.updatePlayer(party, [](TPlayer &pl) { pl.inObmen = true; });
    m_info.fadeOutPosInfo();
    co_await m_panels.showTrade(s1, id);
}

QCoro::Task<> DealingsEngine::ObmenPred(int id, QByteArray bytes)
{
    const int side = tradeSide(id);
    if (!gameOn() || !tradeOpen() || side == 0)
        co_return;
    // Money that is not a decimal integer of 0 or more refuses the whole offer here, not
    // half-way through the exchange.
    const auto offer = parseOffer(bytes);
    if (!offer)
        co_return;
    const TradeSide &now = trade(side);
    QList<TradeItem> items;
    for (const OfferItem &it : offer->items) {
        // A lot under auction cannot be promised in a trade: it is left out on its own.
        if (it.position >= 0 && lotInAuction(it.position))
            continue;
        // A card has the negative position -1 and no field to look up, so it gets Kvartal 0.
        items.append(
            {it.name, it.position, it.position >= 0 ? m_state.pos(it.position).Kvartal : 0});
    }
    // What is exchanged: the money and the positions and cards, in any order.
    const auto positions = [](const QList<TradeItem> &list) {
        QList<int> p;
        for (const auto &it : list)
            p.append(it.position);
        // Sorting makes the comparison blind to order: 5, 3 equals 3, 5. Repeats still count, so
        // two cards (-1, -1) differ from one.
        std::sort(p.begin(), p.end());
        return p;
    };
    // Must be worked out before setOffer replaces the stored offer it is compared with. Sending
    // the same offer again, even in another order, leaves the other side's agreement in place.
    const bool changed = offer->money != now.money || positions(items) != positions(now.items);
    setOffer(side, offer->money, items);
    // The other side agreed to the offer as it was: a changed offer withdraws that.
    const int other = side == 1 ? 2 : 1;
    if (changed && (other == 1 ? m_state.ObmenAgreed1 : m_state.ObmenAgreed2))
        withdrawAgreement(other, id);
}

QCoro::Task<> DealingsEngine::ObmenAtHandsYes(int id)
{
    const int side = tradeSide(id);
    if (!gameOn() || !tradeOpen() || side == 0)
        co_return;
    // The first agreement is only recorded. The second one tests the money and, if it can move,
    // sets off the exchange in the same call.
    const bool otherAgreed = side == 1 ? m_state.ObmenAgreed2 : m_state.ObmenAgreed1;
    // The agreement that would complete the exchange is refused whole when its money cannot
    // move: nothing changes hands, and the side is told its agreement does not stand.
    if (otherAgreed && !exchangePayable()) {
        withdrawAgreement(side, 0);
        co_return;
    }
    setAgreed(side, true);
    if (m_state.ObmenAgreed1 && m_state.ObmenAgreed2)
        co_await completeTrade();
}

QCoro::Task<> DealingsEngine::ObmenAtHandsNo(int id)
{
    const int side = tradeSide(id);
    if (!gameOn() || !tradeOpen() || side == 0)
        co_return;
    // A refusal is aimed at the other side's agreement, not the sender's own: when side 1 sends
    // it, mark 2 goes out. A message is sent only if there was an agreement to withdraw.
    const int other = side == 1 ? 2 : 1;
    if (other == 1 ? m_state.ObmenAgreed1 : m_state.ObmenAgreed2)
        withdrawAgreement(other, id);
    else
        setAgreed(other, false);
}

// Clears only the flags of the two players. Their ids stay in the state, so a caller can still
// name both sides afterwards.
void DealingsEngine::closeTrade()
{
    for (int p : {m_state.PlayerObmen1, m_state.PlayerObmen2})
        m_state.updatePlayer(p, [](TPlayer &pl) { pl.inObmen = false; });
}

QCoro::Task<> DealingsEngine::completeTrade()
{
    // Closed to every other trade title from here on: a second agreement arriving during the
    // waits must not run the exchange twice.
    m_tradeClosing = true;
    const quint64 epoch = m_epoch;
    const int s1 = m_state.PlayerObmen1;
    const int s2 = m_state.PlayerObmen2;
    QList<int> list[2];
    for (int side : {1, 2})
        for (const auto &it : trade(side).items)
            list[side - 1].append(it.position);
    m_state.ObmenStream1 = encodeOfferList(1, list[0]);
    m_link.SendStream(QStringLiteral("ObmenLike|%1").arg(s1), m_state.ObmenStream1);
    m_state.ObmenStream2 = encodeOfferList(2, list[1]);
    m_link.SendStream(QStringLiteral("ObmenLike|%1").arg(s2), m_state.ObmenStream2);
    // Everything changes hands before the first pause: nothing either side sends during the
    // pauses reaches what is exchanged.
    ObmenToPL(list[0], list[1], trade(1).money, trade(2).money);
    // Positive when side 1 paid: offers of 500 and 200 are told as 300.
    tellTrade(s1, s2, list[0], list[1], trade(1).money - trade(2).money);
    // The trade is no longer open after this, but m_tradeClosing still refuses new proposals until
    // the panel has gone.
    closeTrade();
    co_await m_clock.sleep(kTradeMoneyPauseMs + kTradeClosePauseMs);
    if (epoch != m_epoch)
        co_return;
    m_link.SendMess(QStringLiteral("ObmenPlayerExit|%1").arg(s1), QStringLiteral("123"));
    m_link.SendMess(QStringLiteral("ObmenPlayerExit|%1").arg(s2), QStringLiteral("123"));
    m_link.SendMess(QStringLiteral("OutWaitPlayer"), k111);
    if (GameState::validPosition(m_state.CurrentPlayer.Position) && !currentOnPlainField()) {
        m_info.loadPosInfo(m_state.CurrentPlayer.Position);
        m_info.fadeInPosInfo();
    }
    co_await m_panels.hideTrade();
    // Released only in the same epoch. After a reset the flag has already been cleared and may by
    // now belong to a later exchange.
    if (epoch == m_epoch)
        m_tradeClosing = false;
}

// Reports the exchange with each side's items twice, once as numbers and once as names. Position
// -1 is the card; any other invalid position is left out of both lists.
void DealingsEngine::tellTrade(int s1, int s2, const QList<int> &gave1, const QList<int> &gave2,
                               qint32 money)
{
    const auto texts = [this](const QList<int> &items, bool names) {
        QStringList out;
        for (int p : items)
            if (p == -1)
                out << (names ? QStringLiteral("карточка выхода из тюрьмы") : QStringLiteral("-1"));
            else if (GameState::validPosition(p))
                out << (names ? m_state.pos(p).name : QString::number(p));
        return out;
    };
    tellStory(m_link, QStringLiteral("Obmen"),
              {QString::number(s1), QString::number(s2), QString::number(money),
               texts(gave1, false).join(QLatin1Char(',')),
               texts(gave2, false).join(QLatin1Char(',')), storyList(texts(gave1, true)),
               storyList(texts(gave2, true))});
}

// Moves the money and then each item of both lists. Items are tested again one by one as they are
// handed over, and one that fails is skipped without stopping the rest.
void DealingsEngine::ObmenToPL(const QList<int> &list1, const QList<int> &list2, qint32 m1,
                               qint32 m2)
{
    const int s1 = m_state.PlayerObmen1;
    const int s2 = m_state.PlayerObmen2;
    // Only the difference moves; the agreement that led here has made sure both balances can
    // take it.
    const qint32 diff = static_cast<qint32>(qint64(m1) - m2);
    // With 500 from side 1 and 200 from side 2, player 2 gets 300 and player 1 pays 300.
    m_money.MoneyCash(diff, s2);
    m_money.MoneyCash(-diff, s1);
    const auto hand = [this](int p, int giver, int receiver) {
        if (p == -1) {
            // Tested for each card, so a giver who lists two but holds one hands over one and his
            // count cannot fall below 0.
            if (m_state.player(giver).CardOutPrison < 1)
                return;
            m_state.updatePlayer(receiver, [](TPlayer &pl) { ++pl.CardOutPrison; });
            m_state.updatePlayer(giver, [](TPlayer &pl) { --pl.CardOutPrison; });
            m_link.SendMess(QStringLiteral("AddPrison|%1").arg(receiver),
                            QStringLiteral("PrisonCard"));
            return;
        }
        if (!GameState::validPosition(p))
            return;
        TNedv &n = m_state.pos(p);
        // The giver must still be the owner at this moment. That also makes a position listed
        // twice move once, since after the first time it belongs to the receiver.
        if (!n.isProperty() || n.SobstvennikId != giver || lotInAuction(p))
            return;
        n.SobstvennikId = receiver;
        paintOwner(p);
        n.InZalog = false;
        if (n.typeNedv == kStreet) {
            CheckKvartal(m_state, p, receiver);
            // Buildings are lost in a trade, without refund.
            if (n.TekLevel > 0) {
                m_board.setBuildings(p, 0);
                n.TekLevel = 0;
            }
        } else {
            // One side gains and the other loses, so both holdings are recounted after the owner
            // has changed.
            CountPredpr(m_state, n.typeNedv, receiver);
            CountPredpr(m_state, n.typeNedv, giver);
        }
        // Encoded last, so the receiver is sent the position with its new owner, without mortgage
        // or buildings.
        m_link.SendMess(QStringLiteral("NedvijObmen|%1").arg(receiver), EncodeNedv(n));
    };
    for (const int p : list1)
        hand(p, s1, s2);
    for (const int p : list2)
        hand(p, s2, s1);
}

// Ends a trade, or a proposal not yet answered, without exchanging anything. Once the exchange is
// closing it is refused, because everything has already changed hands.
QCoro::Task<> DealingsEngine::ObmenExit(int id)
{
    if (!gameOn() || m_tradeClosing || tradeSide(id) == 0)
        co_return;
    // Read before closeTrade clears the flags it depends on. A proposal that never opened has no
    // trade panel to hide, so the method ends early for it.
    const bool wasOpen = tradeOpen();
    m_link.SendMess(QStringLiteral("OutWaitPlayer"), k111);
    for (int k = 1; k <= m_state.PlayersCount; ++k)
        if (k != id && m_state.player(k).inObmen)
            m_link.SendMess(QStringLiteral("ObmenPlayerExit|%1").arg(k), QString::number(id));
    closeTrade();
    setAgreed(1, false);
    setAgreed(2, false);
    if (!wasOpen)
        co_return;
    if (!currentOnPlainField())
        m_info.fadeInPosInfo();
    co_await m_panels.hideTrade();
}

QCoro::Task<> DealingsEngine::CancelObmenAll()
{
    // Only the announcement is sent: the offers, agreements and player flags kept here are left as
    // they are.
    m_link.SendMess(QStringLiteral("AllCancelObmen"), k111);
    co_return;
}

} // namespace estatica
