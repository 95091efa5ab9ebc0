/*
 * Runs a game from its start to the winner screen: turns, throws, landings, money, prison, cards
 * and announcements. A controller's order enters through a handler such as Brosok, EndTurn or
 * OplataDolga, which checks it against the current state. A throw leads through Peredvijenie and
 * AnimGo to NaPole, and from there often to Soob, which shows the event and applies its
 * consequence. These are coroutines on a shared GameState that can change at a co_await, so they
 * note the epoch and player first and test them afterwards. EndTurn passes the turn once a landing
 * has allowed it and no step is running.
 */
#include "rulesengine.h"

#include "boardlayout.h"
#include "cards.h"
#include "decimal.h"
#include "ownership.h"
#include "storyevents.h"

#include <algorithm>
#include <limits>

namespace estatica {

Q_LOGGING_CATEGORY(lcRules, "estatica.rules")

namespace {

const QString kPeredv = QStringLiteral("Peredv");
const QString kRenta = QStringLiteral("Renta");
const QString kPrison = QStringLiteral("Prison");
const QString kNextTurnOk = QStringLiteral("NextTurnOk");
const QString k111 = QStringLiteral("111");

constexpr int kPrisonFine = 50;
constexpr int kRentPauseMs = 50;
constexpr int kAfterWalkMs = 150;
constexpr int kAfterLandingMs = 500;
constexpr int kEndGameMs = 10000;

// Where a token stands in prison, and leaves it from.
int prisonField()
{
    return firstField(FieldKind::Prison);
}

std::optional<qint32> parseInt(const QString &text)
{
    return parseDecimal(text);
}

} // namespace

// A snapshot of the epoch and the player on turn, taken before a co_await and handed to alive()
// after it. A coroutine of an ended game or a passed turn finds out this way that it must stop
// writing state.
struct RulesEngine::Step {
    quint64 epoch;
    int id;
};

RulesEngine::RulesEngine(GameState &state, Link &link, Ports ports, Clock &clock, Dice &dice)
    : m_state(state), m_link(link), m_board(ports.get<BoardPort>()),
      m_steps(ports.get<StepsPort>()), m_info(ports.get<InfoPanelPort>()),
      m_screens(ports.get<ScreensPort>()), m_sound(ports.get<SoundPort>()), m_clock(clock),
      m_dice(dice), m_endGameTimer(clock), m_houseClock(clock)
{
}

RulesEngine::~RulesEngine() = default;

RulesEngine::Step RulesEngine::step() const
{
    return Step{m_epoch, m_state.CurrentPlayer.id};
}

bool RulesEngine::gameOn() const
{
    return m_state.StatusGameStart && !m_state.GameOver;
}

// False as soon as a new start has raised the epoch, the game has ended or the turn has passed on.
// Places that must finish after the turn has passed, such as the owner's half of a rent, compare
// the epoch alone.
bool RulesEngine::alive(const Step &s) const
{
    return s.epoch == m_epoch && gameOn() && m_state.CurrentPlayer.id == s.id;
}

// Stricter than comparing ids: NextTurn clears inTurn before it announces the next player, while
// CurrentPlayer still names the previous one. Orders that arrive during that announcement are
// refused here.
bool RulesEngine::isCurrent(int id) const
{
    return gameOn() && m_state.registeredId(id) && m_state.CurrentPlayer.id == id &&
           m_state.player(id).inTurn;
}

void RulesEngine::tell(const QString &kind, const QStringList &fields)
{
    tellStory(m_link, kind, fields);
}

void RulesEngine::sendId(const QString &title, int id)
{
    m_link.SendMess(title, QString::number(id));
}

void RulesEngine::waitOthers(int id)
{
    for (int i = 1; i <= m_state.PlayersCount; ++i)
        if (i != id)
            sendId(QStringLiteral("WaitPlayer"), i);
}

// ---------------------------------------------------------------- turn cycle

QCoro::Task<> RulesEngine::StartGame()
{
    // Raising the epoch stops the steps of the former game: a coroutine that compares it after its
    // next co_await returns without touching the new game.
    const quint64 epoch = ++m_epoch;
    // Left running, the winner screen's timer would bring up the menu over the new game.
    m_endGameTimer.stop();
    // The game plays on the board: the lobby and any splash screen over it go.
    m_state.SplashShown = false;
    co_await m_screens.fadeOutLobby();
    if (epoch != m_epoch)
        co_return;
    m_state.inPrisonCount = 0;
    // Resets the slots up to kMaxPlayers, beyond PlayersCount too: Bankrot and the winner search
    // look at inGame over that whole range, and a leftover true would keep a game from ending.
    for (int i = 1; i <= kMaxPlayers; ++i) {
        TPlayer &p = m_state.player(i);
        p.inGame = false;
        p.inTurn = false;
        p.Color = kPlayerColors[i - 1];
    }
    if (m_state.PlayersCount < 2)
        co_return;

    m_state.GameOver = false;
    m_state.PlayerDouble = false;
    m_state.TokenMoving = false;
    m_choicePending = false;
    m_utilityPending = false;
    for (int i = 1; i <= m_state.PlayersCount; ++i) {
        TPlayer &p = m_state.player(i);
        p.id = i;
        p.inGame = true;
        p.InNetwork = true;
        p.Money = kStartMoney;
        p.Position = 0;
        p.DoubleCount = 0;
        p.PrisonCount = 0;
        p.Prison = false;
        p.PrisonNumber = 0;
        p.CardOutPrison = 0;
        p.brosok = false;
        m_board.setPlayerPanel(i, p.name, p.Money, p.Color, p.imageId);
        m_board.showPlayerPanel(i, true);
        m_board.placeToken(i, 0);
        m_board.setTokenVisible(i, true);
    }
    for (int i = 1; i <= m_state.PlayersCount; ++i)
        m_link.SendMess(QStringLiteral("AddObmenPlayer|%1").arg(i),
                        m_state.player(i).name + QStringLiteral("|-1"));
    // Sent before startHouseGame, so a different starting sum follows as a Money message to
    // controllers that already count from kStartMoney.
    m_link.SendMess(QStringLiteral("StartGame"), QStringLiteral("1"));
    startHouseGame();
    TPlayer &first = m_state.player(1);
    first.inTurn = true;
    first.brosok = true;
    ActivePlayer(first);
}

void RulesEngine::ActivePlayer(const TPlayer &player)
{
    if (!m_state.registeredId(player.id))
        return;
    // CurrentPlayer is a copy of the record. From here on the fields read through it, such as
    // Money, Position and Prison, are changed with updatePlayer, while brosok and inTurn are
    // written and read on player(id). A direct write to a field of the first kind would leave the
    // two apart.
    m_state.CurrentPlayer = player;
    if (!player.Prison)
        m_board.bringTokenToFront(player.id);
    m_board.setTokenBlinking(player.id, true);
    m_state.updatePlayer(player.id, [](TPlayer &p) { p.DoubleCount = 0; });
    // The double flag belongs to the current player's last throw: a new turn starts without one.
    m_state.PlayerDouble = false;
    m_choicePending = false;
    m_utilityPending = false;
    // A fresh turn starts with its throw to come; a loaded one may stand after it.
    m_mayEndTurn = !player.brosok;
    // An offer belongs to the turn that made it; a leftover lot could be put up for auction at the
    // end of this turn.
    m_offeredLot = -1;
    resumeHouseClock();
    sendId(QStringLiteral("Active"), player.id);
}

// Two conditions: the last message about the turn allowed its end, and no throw or move is still
// being played out. A landing on an unowned position meets the first while the walk's StepRun
// still holds back the second.
bool RulesEngine::turnMayEnd() const
{
    return m_mayEndTurn && stepsRunning() == 0;
}

int RulesEngine::stepsRunning() const
{
    return m_stepsEpoch == m_epoch ? m_stepsRunning : 0;
}

// Counts a throw or a move of the current player from its order to its end; a step that a
// new or loaded game ended counts no more.
struct RulesEngine::StepRun {
    RulesEngine &eng;
    quint64 epoch;
    explicit StepRun(RulesEngine &e) : eng(e), epoch(e.m_epoch)
    {
        // The first run of a new epoch restarts the count at zero. If a throw of epoch 4 is still
        // suspended when epoch 5 begins, it does not count in epoch 5, and its destructor leaves
        // that count alone because the epochs differ.
        if (eng.m_stepsEpoch != epoch) {
            eng.m_stepsEpoch = epoch;
            eng.m_stepsRunning = 0;
        }
        ++eng.m_stepsRunning;
    }
    ~StepRun()
    {
        if (eng.m_stepsEpoch == epoch && eng.m_stepsRunning > 0)
            --eng.m_stepsRunning;
    }
    StepRun(const StepRun &) = delete;
    StepRun &operator=(const StepRun &) = delete;
};

// News for another player leaves the flag alone: on card 14 a player who cannot pay his 10 gets a
// debt through Dolg, and the drawing player's turn may still end.
void RulesEngine::toldTurn(int id, bool mayEnd)
{
    if (id == m_state.CurrentPlayer.id)
        m_mayEndTurn = mayEnd;
}

void RulesEngine::sendNextTurnOk(int id)
{
    toldTurn(id, true);
    sendId(kNextTurnOk, id);
}

void RulesEngine::sendDouble(const QString &title, int id)
{
    toldTurn(id, false);
    sendId(title, id);
}

QCoro::Task<> RulesEngine::EndTurn(int id)
{
    // Only once the turn's steps are done: a throw, its walk and its landing over, and the
    // landing's answer one that lets the turn end (not a double, a debt or a utility throw).
    if (!isCurrent(id) || !turnMayEnd())
        co_return;
    co_await passTurn(id);
}

// Passes the turn without asking turnMayEnd: Bankrot uses it to move on while a step of the
// bankrupt player may still be running. EndTurn makes that check before it calls this.
QCoro::Task<> RulesEngine::passTurn(int id)
{
    if (!isCurrent(id))
        co_return;
    if (m_state.houseRules.auctionDeclined) {
        // Awaited apart from the condition: g++ 12 built a broken frame for it inside the &&.
        const bool settled = co_await auctionDeclinedLot();
        if (!settled || !isCurrent(id))
            co_return;
    }
    m_mayEndTurn = false;
    m_info.restoreStatisticsPanel();
    m_info.fadeOutPosInfo();
    co_await NextTurn();
}

QCoro::Task<> RulesEngine::NextTurn()
{
    const int cur = m_state.CurrentPlayer.id;
    if (!m_state.registeredId(cur))
        co_return;
    const quint64 epoch = m_epoch;
    m_board.setTokenBlinking(cur, false);
    m_state.player(cur).inTurn = false;
    m_state.player(cur).brosok = false;
    m_choicePending = false;
    m_utilityPending = false;

    int k = cur;
    bool roundCounted = false;
    for (;;) {
        // The walk: the next id in the game, wrapping round; the current player
        // itself when nobody else is left.
        int found = 0;
        int n = k;
        // Ids run from 1 to PlayersCount: with four players, 4 % 4 + 1 gives 1, and 2 % 4 + 1
        // gives 3. After PlayersCount tries the walk is back at its start, so a sole remaining
        // player finds himself.
        for (int tries = 0; tries < m_state.PlayersCount; ++tries) {
            n = n % m_state.PlayersCount + 1;
            if (m_state.player(n).inGame) {
                found = n;
                break;
            }
        }
        if (found == 0 || m_state.GameOver)
            co_return;
        // The turn goes back to the start of the order: a round has ended.
        if (!roundCounted && found <= cur) {
            // Counted at most once per turn change, even when the announced player drops out and
            // the loop runs again. With player 4 out of a game of four, the walk from 3 finds 1,
            // and 1 <= 3 ends the round.
            roundCounted = true;
            if (roundEndsTheGame()) {
                co_await endOnLimit();
                co_return;
            }
        }
        co_await Soob(TStatus::Turn, found);
        if (epoch != m_epoch || !gameOn() || m_state.CurrentPlayer.id != cur)
            co_return;
        if (!m_state.player(found).inGame) { // went bankrupt while announced
            k = found;
            continue;
        }
        TPlayer &next = m_state.player(found);
        // Set on the record before ActivePlayer, which copies it and derives m_mayEndTurn from
        // brosok; set later, the turn could be ended without a throw.
        next.inTurn = true;
        next.brosok = true;
        ActivePlayer(next);
        if (m_onTurnPassed)
            m_onTurnPassed();
        co_return;
    }
}

// Takes the player out of the count first, then hands over his property when the rule asks for it,
// gives up his cell and announces the farewell; the turn passes last. A repeated call returns at
// once, as inGame is already false.
QCoro::Task<> RulesEngine::Bankrot(int id)
{
    if (!gameOn() || !m_state.registeredId(id) || !m_state.player(id).inGame)
        co_return;
    const quint64 epoch = m_epoch;
    const bool wasCurrent = m_state.CurrentPlayer.id == id;
    m_state.updatePlayer(id, [](TPlayer &p) { p.inGame = false; });
    m_state.Debts[static_cast<size_t>(id)] = {};
    // Counted after the player has been marked out, so 1 means there is a winner. GameOver is set
    // before the first co_await, which makes gameOn() false at once for orders and waiting steps;
    // Soob shows the winner after the farewell.
    int left = 0;
    for (int i = 1; i <= kMaxPlayers; ++i)
        if (m_state.player(i).inGame)
            ++left;
    if (left == 1)
        m_state.GameOver = true;
    tell(QStringLiteral("Bankrot"), {QString::number(id)});
    if (m_onPlayerOut)
        m_onPlayerOut(id);
    if (m_state.houseRules.bankruptcyToCreditor)
        handOverToCreditor(id);
    // A bankrupt prisoner gives up his cell: the others close up.
    if (m_state.player(id).Prison)
        co_await leavePrisonCell(id);
    if (epoch != m_epoch)
        co_return;
    co_await Soob(TStatus::Bankrot, id);
    if (epoch != m_epoch)
        co_return;
    // The turn is passed here only if it is still his after the waits; passing it twice would skip
    // the next player.
    if (wasCurrent && !m_state.GameOver && m_state.CurrentPlayer.id == id &&
        m_state.player(id).inTurn)
        co_await passTurn(id); // whatever step of his was still under way
}

// ---------------------------------------------------------------- dice and movement

QCoro::Task<TCube> RulesEngine::brosok()
{
    const TCube cube = m_dice.roll();
    m_sound.playSound(QStringLiteral("Brosok.mp3"));
    co_await m_steps.rollDice(cube);
    m_sound.stopSound();
    co_return cube;
}

QCoro::Task<> RulesEngine::Brosok(int id, QString value)
{
    if (!isCurrent(id))
        co_return;
    // Lives until this coroutine ends, across its co_awaits, so EndTurn is refused while the
    // throw, the walk and the landing are under way.
    const StepRun running(*this);
    const TPlayer &cur = m_state.CurrentPlayer;
    if (value == kPeredv) {
        // One throw per permission, and none from a prison cell.
        if (cur.Prison || !m_state.player(id).brosok || m_state.TokenMoving)
            co_return;
        // After a double, a lot offered and not bought goes to auction before the next throw.
        if (m_state.houseRules.auctionDeclined &&
            (!co_await auctionDeclinedLot() || !isCurrent(id) || !m_state.player(id).brosok))
            co_return;
        m_mayEndTurn = false;
        co_await Peredvijenie();
    } else if (value == kRenta) {
        if (!m_utilityPending)
            co_return;
        m_mayEndTurn = false;
        co_await RentaJKH();
    } else if (value == kPrison) {
        if (!cur.Prison)
            co_return;
        m_mayEndTurn = false;
        co_await GoOfPrison();
    }
}

QCoro::Task<> RulesEngine::Peredvijenie()
{
    const Step s = step();
    const int id = s.id;
    if (!m_state.registeredId(id))
        co_return;
    m_info.restoreStatisticsPanel();
    waitOthers(id);
    m_info.fadeOutPosInfo();
    // Taken at once, so a second throw cannot start during the roll.
    m_state.player(id).brosok = false;
    const TCube cube = co_await brosok();
    if (!alive(s))
        co_return;
    {
        // Computed ahead of the walk for the story: from field 35 a throw of 9 gives 44 % 40 = 4.
        // The double count has not been raised yet, hence the + 1 below; a third double reports -1
        // and no field name, as the token goes to prison instead.
        const int dest = (m_state.CurrentPlayer.Position + cube.sum()) % kBoardSize;
        const bool caught = cube.isDouble() && m_state.CurrentPlayer.DoubleCount + 1 >= 3;
        tell(QStringLiteral("Brosok"),
             {QString::number(id), QString::number(cube.One), QString::number(cube.Two),
              QString::number(caught ? -1 : dest), caught ? QString() : fieldName(dest)});
    }
    if (cube.isDouble()) {
        m_state.PlayerDouble = true;
        m_state.updatePlayer(id, [](TPlayer &p) { ++p.DoubleCount; });
        // The permission taken before the roll is given back for a double; TokenMoving still
        // blocks its use until the walk and the landing are over.
        m_state.player(id).brosok = true;
    } else {
        m_state.PlayerDouble = false;
        sendId(QStringLiteral("BrosokOk"), id);
        m_state.player(id).brosok = false;
    }
    // DoubleCount starts at 0 with the turn, so the third double in a row makes it 3. The token
    // does not walk that throw; Soob shows the penalty and calls InPrison.
    if (m_state.CurrentPlayer.DoubleCount >= 3) {
        m_link.SendMess(QStringLiteral("OutWaitPlayer"), k111);
        m_state.player(id).brosok = false;
        co_await Soob(TStatus::Zakon, 0);
        co_return;
    }
    co_await AnimGo((m_state.CurrentPlayer.Position + cube.sum()) % kBoardSize);
}

// Walks the token forward field by field to posTurn, then resolves the landing. Cards use it as
// well, so a target behind the token means going round the board and past the start: from 17 to 1
// is 24 hops, with the salary paid on the 23rd.
QCoro::Task<> RulesEngine::AnimGo(int posTurn)
{
    const Step s = step();
    const int id = s.id;
    if (!GameState::validPosition(posTurn) || !m_state.registeredId(id))
        co_return;
    m_steps.beginTokenWalk(id);
    m_state.TokenMoving = true;
    struct Moving { // clears the flag however the walk ends
        GameState &st;
        ~Moving() { st.TokenMoving = false; }
    } moving{m_state};

    int p = m_state.CurrentPlayer.Position;
    while (p != posTurn) {
        m_sound.playSound(QStringLiteral("Jump.wav"));
        p = (p + 1) % kBoardSize;
        m_info.slideInfoPanel(p);
        co_await m_steps.tokenHop(id, p);
        if (!alive(s))
            co_return;
        if (p == 0) {
            const qint32 salary = m_state.houseRules.salary;
            MoneyCash(salary, id);
            tell(QStringLiteral("Start"), {QString::number(id), QString::number(salary)});
        }
    }
    m_sound.stopSound();
    co_await m_clock.sleep(kAfterWalkMs);
    if (!alive(s))
        co_return;
    m_steps.endTokenWalk(id);
    // Position changes once, after the last hop. It must be written before NaPole, since a card
    // drawn there flies from this field and may start another walk from it.
    m_state.updatePlayer(id, [posTurn](TPlayer &pl) { pl.Position = posTurn; });
    // TokenMoving stays set while the landing is resolved, so after a double the next throw is
    // refused until the card, rent or offer has been dealt with.
    co_await NaPole(posTurn);
    if (!alive(s))
        co_return;
    m_link.SendMess(QStringLiteral("OutWaitPlayer"), k111);
    co_await m_clock.sleep(kAfterLandingMs);
    if (s.epoch != m_epoch)
        co_return;
    m_state.TokenMoving = false;
    m_board.setTokenBlinking(id, true);
}

// ---------------------------------------------------------------- landing

QCoro::Task<> RulesEngine::NaPole(int pole)
{
    const Step s = step();
    const int id = s.id;
    if (!GameState::validPosition(pole) || !m_state.registeredId(id))
        co_return;
    const TNedv &field = m_state.pos(pole);
    const FieldKind kind = fieldKind(pole);
    if (kind == FieldKind::Start || kind == FieldKind::Prison) {
        // A balance below zero with no double sends nothing here; MoneyCash allows the end of the
        // turn later, once the balance is covered.
        if (m_state.PlayerDouble)
            sendDouble(QStringLiteral("DoubleBezPole"), id);
        else if (m_state.CurrentPlayer.Money >= 0)
            sendNextTurnOk(id);
    } else if (kind == FieldKind::Parking) {
        // Taken before the balance test, so a pot that lifts the player to zero or above lets the
        // turn end.
        takeJackpot(id);
        if (m_state.PlayerDouble) {
            toldTurn(id, false);
            m_link.SendMess(QStringLiteral("DoubleBezPole|%1").arg(id), QStringLiteral("1"));
        } else if (m_state.CurrentPlayer.Money >= 0) {
            sendNextTurnOk(id);
        }
    } else if (kind == FieldKind::Treasury) {
        co_await Soob(TStatus::Card, m_dice.uniform(1, 16));
    } else if (kind == FieldKind::Chance) {
        co_await Soob(TStatus::Card, m_dice.uniform(17, 32));
    } else if (kind == FieldKind::Tax) {
        // The tax is not booked into a negative balance: a player who is one dollar short gets a
        // debt for the whole sum, while a balance equal to the tax pays at once.
        if (m_state.CurrentPlayer.Money < kTaxSum) {
            Dolg(kTaxSum, id, 0);
        } else {
            payToBank(kTaxSum, id);
            tell(QStringLiteral("Nalog"), {QString::number(id), QString::number(kTaxSum)});
            nextTurnOkRule();
        }
    } else if (kind == FieldKind::GoToPrison) {
        co_await Soob(TStatus::YouInPrison, 0);
    } else if (field.isProperty()) {
        const int owner = field.SobstvennikId;
        if (owner == 0) {
            // The offer may be declined without a word: the turn may end after it (a double
            // pending says otherwise below).
            toldTurn(id, true);
            m_link.SendMess(QStringLiteral("NedvijBuy|%1").arg(id), EncodeNedv(field));
            // Remembered for auctionDeclinedLot, which checks at the end of the turn, or before
            // the next throw after a double, whether the lot is still unowned.
            m_offeredLot = pole;
        } else if (owner != id && !field.InZalog)
            co_await Soob(TStatus::Renta, pole);
        else
            nextTurnOkRule();
        if (!alive(s))
            co_return;
        co_await m_info.showPosInfo(pole);
    } else {
        nextTurnOkRule();
    }
    // Comes last and overrides a permission given above, because the double still has its throw. A
    // token sent to prison gets none: InPrison has cleared PlayerDouble.
    if (alive(s) && m_state.PlayerDouble)
        sendDouble(QStringLiteral("Double"), id);
}

// ---------------------------------------------------------------- money

bool RulesEngine::MoneyCash(qint32 sum, int id)
{
    if (!m_state.registeredId(id))
        return false;
    const qint32 old = m_state.player(id).Money;
    // The sum is formed in 64 bits, as 2147483640 + 100 would overflow qint32. It is refused
    // before the screen, the record or the controllers hear of it, so a false return means nothing
    // happened.
    const qint64 now = qint64(old) + sum;
    if (now < std::numeric_limits<qint32>::min() || now > std::numeric_limits<qint32>::max())
        return false;
    if (sum != 0)
        m_board.countBalance(id, old, static_cast<int>(now));
    m_state.updatePlayer(id, [now](TPlayer &p) { p.Money = static_cast<qint32>(now); });
    // The message carries the change, not the new balance, so a skipped or repeated one would
    // shift the controller's own count.
    m_link.SendMess(QStringLiteral("Money|%1").arg(id), QString::number(sum));
    // Reacts to the step from below zero to zero or above, as in -30 + 50 = 20; growth of a
    // balance that was not negative grants nothing here.
    if (old < 0 && now >= 0 && coveredAfterSteps(id))
        sendNextTurnOk(id);
    return true;
}

bool RulesEngine::coveredAfterSteps(int id) const
{
    // A turn whose steps ended on a balance below zero with no debt told (a trade or an
    // auction took it there) was told nothing: once a sale or a mortgage covers it, the turn
    // may end, as it may after a paid debt.
    if (id != m_state.CurrentPlayer.id || m_mayEndTurn || stepsRunning() != 0)
        return false;
    // Each of these means something is still open: a throw to come, a pending double, a utility
    // throw, the choice of card 15 or an unpaid debt. The steps that settle them report on the
    // turn themselves.
    return !m_state.player(id).brosok && !m_state.PlayerDouble && !m_utilityPending &&
           !m_choicePending && !m_state.Debts[static_cast<size_t>(id)].due;
}

void RulesEngine::Dolg(qint32 sum, int id, int comId)
{
    toldTurn(id, false); // the turn ends only once the debt is paid
    m_rentDebt = {};     // a rent owed says so right after this
    tell(QStringLiteral("Dolg"),
         {QString::number(id), QString::number(comId), QString::number(sum)});
    if (GameState::validId(id))
        m_creditor[static_cast<size_t>(id)] = comId;
    // Records the claim without moving money; OplataDolga books the payment and clears it.
    // m_creditor keeps the creditor for handOverToCreditor, and Debts keeps coveredAfterSteps from
    // releasing the turn while the sum is due.
    if (GameState::validId(id))
        m_state.Debts[static_cast<size_t>(id)] = {comId, sum, true};
    m_link.SendMess(QStringLiteral("Oplata|%1").arg(id),
                    QStringLiteral("%1|%2").arg(comId).arg(sum));
}

QString RulesEngine::fieldName(int pos) const
{
    const QString &name = m_state.pos(pos).name;
    if (!name.isEmpty())
        return name;
    // The board file names the positions only; the other fields by their kind.
    switch (fieldKind(pos)) {
    case FieldKind::Start:
        return QStringLiteral("Старт");
    case FieldKind::Prison:
        return QStringLiteral("Тюрьма");
    case FieldKind::Parking:
        return QStringLiteral("Стоянка");
    case FieldKind::GoToPrison:
        return QStringLiteral("В тюрьму");
    case FieldKind::Treasury:
        return QStringLiteral("Казна");
    case FieldKind::Chance:
        return QStringLiteral("Шанс");
    case FieldKind::Tax:
        return QStringLiteral("Налог");
    case FieldKind::Street:
    case FieldKind::Station:
    case FieldKind::Utility:
        break;
    }
    return QStringLiteral("поле %1").arg(pos);
}

void RulesEngine::tellRent(int payer, int owner, qint32 sum, int pos)
{
    tell(QStringLiteral("Renta"),
         {QString::number(payer), QString::number(owner), QString::number(sum),
          QString::number(pos), m_state.pos(pos).name});
}

// Must be called after Dolg, which clears m_rentDebt. It lets OplataDolga tell the paid sum as
// rent for this position, in addition to the paid debt.
void RulesEngine::rentOwed(int payer, int owner, int pos)
{
    m_rentDebt = {payer, owner};
    m_rentDebtPos = pos;
}

void RulesEngine::nextTurnOkRule()
{
    if (!m_state.PlayerDouble && m_state.CurrentPlayer.Money >= 0 &&
        m_state.registeredId(m_state.CurrentPlayer.id))
        sendNextTurnOk(m_state.CurrentPlayer.id);
}

QCoro::Task<> RulesEngine::MoneyChange(int id, QString sum)
{
    if (!gameOn() || !m_state.registeredId(id))
        co_return;
    const auto v = parseInt(sum);
    if (!v)
        co_return;
    MoneyCash(*v, id);
}

QCoro::Task<> RulesEngine::OplataDolga(int id, QString value)
{
    if (!gameOn() || !m_state.registeredId(id))
        co_return;
    const qsizetype bar = value.indexOf(QLatin1Char('|'));
    if (bar < 0)
        co_return;
    const QString creditorText = value.left(bar);
    const auto creditor = parseInt(creditorText);
    const auto sum = parseInt(value.mid(bar + 1));
    // The whole payment or nothing: the creditor must be the bank or a player, the sum not
    // negative.
    if (!creditor || !sum || *sum < 0)
        co_return;
    if (*creditor != 0 && !m_state.registeredId(*creditor))
        co_return;
    // The creditor's limit is tested before the debtor is charged; otherwise a refused credit
    // would leave the money taken and paid to nobody.
    if (*creditor != 0 &&
        qint64(m_state.player(*creditor).Money) + *sum > std::numeric_limits<qint32>::max())
        co_return;
    if (!MoneyCash(-*sum, id))
        co_return;
    // Both records of the debt go together: a leftover creditor would inherit the player's
    // property in a later bankruptcy, and a leftover due would hold the turn.
    m_creditor[static_cast<size_t>(id)] = 0;
    m_state.Debts[static_cast<size_t>(id)] = {};
    if (*creditor != 0)
        MoneyCash(*sum, *creditor);
    else
        addToJackpot(*sum); // the debts to the bank are taxes and fines
    tell(QStringLiteral("DolgOplachen"),
         {QString::number(id), QString::number(*creditor), QString::number(*sum)});
    // Told as rent only when payer and creditor match the noted pair; a birthday debt, for
    // example, does not, because Dolg cleared the pair.
    if (*creditor != 0 && m_rentDebt == std::pair{id, *creditor})
        tell(QStringLiteral("Renta"),
             {QString::number(id), QString::number(*creditor), QString::number(*sum),
              QString::number(m_rentDebtPos), m_state.pos(m_rentDebtPos).name});
    m_rentDebt = {};
    nextTurnOkRule();
}

QCoro::Task<> RulesEngine::RentaJKH()
{
    const Step s = step();
    const int id = s.id;
    // Used up before the roll, so a second order for the rent is refused while the dice are still
    // rolling.
    m_utilityPending = false;
    m_info.fadeOutPosInfo();
    const TCube cube = co_await brosok();
    if (!alive(s))
        co_return;
    const int pos = m_state.CurrentPlayer.Position;
    const TNedv &field = m_state.pos(pos);
    const int owner = field.SobstvennikId;
    // The utility may have changed hands during the throw: then nothing is due.
    if (field.typeNedv != kJkh || owner == id || !m_state.registeredId(owner) || field.InZalog) {
        nextTurnOkRule();
        co_return;
    }
    // A throw of 7 costs 28 with one utility held and 70 with both. A double here gives no further
    // throw: PlayerDouble still speaks of the throw that brought the token.
    const int rent = cube.sum() * utilityFactor(field);
    if (m_state.CurrentPlayer.Money < rent) {
        Dolg(rent, id, owner);
        rentOwed(id, owner, pos);
    } else {
        MoneyCash(-rent, id);
        MoneyCash(rent, owner);
        tellRent(id, owner, rent, pos);
        if (m_state.PlayerDouble || m_state.CurrentPlayer.Money < 0)
            sendDouble(QStringLiteral("DoubleBezPole"), id);
        else
            sendNextTurnOk(id);
    }
    co_await m_info.showPosInfo(pos);
}

// ---------------------------------------------------------------- prison

QCoro::Task<> RulesEngine::InPrison()
{
    const Step s = step();
    const int id = s.id;
    if (!m_state.registeredId(id) || m_state.CurrentPlayer.Prison)
        co_return;
    sendId(QStringLiteral("InPrison"), id);
    tell(QStringLiteral("Tyurma"), {QString::number(id)});
    // Cells are numbered from 0 without gaps, so the number of prisoners is the next free one.
    // leavePrisonCell closes the gaps; without that two tokens could share a cell.
    const int cell = m_state.inPrisonCount;
    m_state.updatePlayer(id, [cell](TPlayer &p) {
        p.PrisonNumber = cell;
        // Counts the throws from the cell, beginning with the first; GoOfPrison compares it with
        // 3.
        p.PrisonCount = 1;
        p.Prison = true;
    });
    ++m_state.inPrisonCount;
    // The turn's throwing ends in the cell: no double is pending any more.
    m_state.PlayerDouble = false;
    m_state.player(id).brosok = false;
    co_await m_steps.moveTokenToPrison(id, cell);
    if (!alive(s))
        co_return;
    // Someone may have left the cells meanwhile; the token sits where its record says.
    if (m_state.CurrentPlayer.PrisonNumber != cell)
        m_board.placeTokenInPrison(id, m_state.CurrentPlayer.PrisonNumber);
    sendNextTurnOk(id);
}

QCoro::Task<> RulesEngine::leavePrisonCell(int id)
{
    const int leaving = m_state.player(id).PrisonNumber;
    m_state.updatePlayer(id, [](TPlayer &p) {
        p.Prison = false;
        p.PrisonNumber = 0;
        p.PrisonCount = 0;
    });
    --m_state.inPrisonCount;
    QList<std::pair<int, int>> slides;
    // The numbers are moved up before the first slide is awaited, so a coroutine that runs
    // meanwhile sees no gap. With cells 0, 1 and 2 taken and 0 given up, the prisoner of 1 goes to
    // 0 and the one of 2 to 1.
    for (int k = 1; k <= m_state.PlayersCount; ++k) {
        const TPlayer &p = m_state.player(k);
        if (k != id && p.Prison && p.PrisonNumber > leaving) {
            m_state.updatePlayer(k, [](TPlayer &q) { --q.PrisonNumber; });
            slides.append({k, m_state.player(k).PrisonNumber});
        }
    }
    for (const auto &[k, cell] : slides)
        co_await m_steps.slidePrisonToken(k, cell);
}

QCoro::Task<> RulesEngine::OutPrison()
{
    const Step s = step();
    const int id = s.id;
    if (!m_state.registeredId(id) || !m_state.CurrentPlayer.Prison)
        co_return;
    sendId(QStringLiteral("OutPrison"), id);
    const int cell = m_state.CurrentPlayer.PrisonNumber;
    // Back on the board surface and in front of the other tokens, then onto field 10.
    m_board.bringTokenToFront(id);
    // InPrison leaves Position at the field of the arrest. It must name the prison field before
    // GoOfPrison calls AnimGo, which walks from Position.
    m_state.updatePlayer(id, [](TPlayer &p) { p.Position = prisonField(); });
    co_await m_steps.moveTokenOutOfPrison(id, cell);
    if (s.epoch != m_epoch)
        co_return;
    co_await leavePrisonCell(id);
}

QCoro::Task<> RulesEngine::GoOfPrison()
{
    const Step s = step();
    const int id = s.id;
    const TCube cube = co_await brosok();
    m_state.PlayerDouble = false;
    if (!alive(s) || !m_state.CurrentPlayer.Prison)
        co_return;
    // PrisonCount is 1 on arrival and grows with each failed throw. Three throws without a double
    // take it from 1 to 4, and the fourth frees by term whatever the dice show.
    const bool freed = cube.isDouble() || m_state.CurrentPlayer.PrisonCount > 3;
    const int dest = (prisonField() + cube.sum()) % kBoardSize;
    tell(QStringLiteral("Brosok"),
         {QString::number(id), QString::number(cube.One), QString::number(cube.Two),
          QString::number(freed ? dest : -1), freed ? fieldName(dest) : QString()});
    if (freed)
        tell(QStringLiteral("IzTyurmy"),
             {QString::number(id),
              cube.isDouble() ? QStringLiteral("Dubl") : QStringLiteral("Srok")});
    if (!cube.isDouble() && m_state.CurrentPlayer.PrisonCount <= 3) {
        m_state.updatePlayer(id, [](TPlayer &p) { ++p.PrisonCount; });
        sendNextTurnOk(id);
        co_return;
    }
    waitOthers(id);
    m_state.PlayerDouble = false;
    m_state.updatePlayer(id, [](TPlayer &p) { p.PrisonCount = 0; });
    // The throw that frees also moves: no further throw in this turn.
    m_state.player(id).brosok = false;
    sendId(QStringLiteral("OutPrison"), id);
    co_await OutPrison();
    if (!alive(s))
        co_return;
    // The throw that freed the player is walked from the prison field: with a sum of 8, from 10 to
    // 18.
    co_await AnimGo((prisonField() + cube.sum()) % kBoardSize);
}

QCoro::Task<> RulesEngine::GoOutOfPrison(int id, QString value)
{
    if (!isCurrent(id) || !m_state.CurrentPlayer.Prison || m_state.TokenMoving)
        co_return;
    const StepRun running(*this);
    m_mayEndTurn = false; // a throw follows
    // Freed by the fine or a card, the player then throws normally from field 10.
    m_state.player(id).brosok = true;
    // The text 50 means the fine, which feeds the jackpot when that rule is on; another value is
    // taken as the card.
    if (value == QStringLiteral("50")) {
        payToBank(kPrisonFine, id);
        tell(QStringLiteral("IzTyurmy"), {QString::number(id), QStringLiteral("Shtraf")});
        co_await OutPrison();
    } else {
        tell(QStringLiteral("IzTyurmy"), {QString::number(id), QStringLiteral("Karta")});
        co_await OutPrison();
        // The controller counts its cards; the table lets the player out and
        // never keeps a negative count (a card given later would be lost).
        m_state.updatePlayer(
            id, [](TPlayer &p) { p.CardOutPrison = std::max(0, p.CardOutPrison - 1); });
    }
}

// ---------------------------------------------------------------- announcements

QCoro::Task<> RulesEngine::Soob(TStatus stat, int NumberCard)
{
    // Arguments are checked before waiting for the overlay, so a wrong number does not take a
    // place in the queue. What NumberCard holds depends on the kind: a card, a position or a
    // player id.
    switch (stat) {
    case TStatus::Card:
        if (!validCard(NumberCard))
            co_return;
        break;
    case TStatus::Renta:
        if (!GameState::validPosition(NumberCard))
            co_return;
        break;
    case TStatus::Winer:
        // The win names its winner and its lot through the auction's state.
        if (!GameState::validPosition(NumberCard) || !m_state.registeredId(m_state.Pobeditel) ||
            !GameState::validPosition(m_state.LotAuktion))
            co_return;
        break;
    case TStatus::Bankrot:
    case TStatus::Turn:
        if (!m_state.registeredId(NumberCard))
            co_return;
        break;
    case TStatus::YouOutPrison:
        co_return; // never announced
    default:
        break;
    }
    // Taken before the lock: an announcement may wait behind others, and alive() has to compare
    // with the moment it was asked for.
    const Step s = step();
    // The guard holds the overlay from here through the texts and animations. The early returns
    // below free it through its destructor.
    auto guard = co_await m_soob.lock();
    if (s.epoch != m_epoch)
        co_return;
    // A request that waited for the overlay may have gone stale meanwhile: the
    // turn of a player who has left the game, or an event of a step that has
    // ended (the game is over, the turn has passed). It is not shown; the
    // auction's win and a bankruptcy always are.
    switch (stat) {
    case TStatus::Turn:
        if (!alive(s) || !m_state.player(NumberCard).inGame)
            co_return;
        break;
    case TStatus::YouInPrison:
    case TStatus::Card:
    case TStatus::Zakon:
    case TStatus::Renta:
        if (!alive(s))
            co_return;
        break;
    default:
        break;
    }
    // Preparation and texts are taken when the overlay's turn comes.
    const TPlayer &cur = m_state.CurrentPlayer;
    StepsPort::Announcement a;
    a.kind = stat;
    a.figureId = cur.id;
    QString sound;
    int rent = 0;
    int owner = 0;
    bool payRent = false, rentDebt = false, utility = false;
    m_info.hidePosInfo();
    switch (stat) {
    case TStatus::YouInPrison:
        a.title = QStringLiteral("Упс!!!!!");
        a.text = cur.name +
                 QStringLiteral(
                     " Вас арестовали за вождение в нетрезвом виде, отправляйтесь в тюрьму!!!");
        a.picture = 7;
        sound = QStringLiteral("cardlose.wav");
        break;
    case TStatus::Card:
        a.cardNumber = NumberCard;
        a.title = isTreasuryCard(NumberCard) ? QStringLiteral("Казна") : QStringLiteral("Шанс");
        // The texts of all cards name the player who draws; the whole set is made again
        // only for another player (every text holds the name, and the set is only ever
        // written whole, so one text that reads right shows the set is his).
        a.text = cardText(NumberCard, cur.name);
        if (m_state.CardText[static_cast<size_t>(NumberCard)] != a.text)
            m_state.CardText = CardGenerateTexts(cur.name);
        a.picture = cardPicture(NumberCard);
        sound = cardSound(NumberCard);
        break;
    case TStatus::Zakon:
        a.title = QStringLiteral("Не может быть!!!");
        a.text = cur.name +
                 QStringLiteral(" Вы смухлевали в кости, как не хорошо, ОТПРАВЛЯЙТЕСЬ В ТЮРЬМУ!!!");
        a.picture = 7;
        sound = QStringLiteral("cardlose.wav");
        break;
    case TStatus::Renta: {
        const TNedv &n = m_state.pos(NumberCard);
        // Kept beside rent and the flags: what is announced is what is charged, and the owner is
        // compared again after the announcement in case the position was sold.
        owner = n.SobstvennikId;
        const QString ownerName =
            m_state.registeredId(owner) ? m_state.player(owner).name : QString();
        a.title = QStringLiteral("Рента");
        a.picture = 4;
        sound = QStringLiteral("cardgo.wav");
        if (n.typeNedv != kJkh) {
            // The choice between paying and owing is made here and carried past the animation: 40
            // in hand and a rent of 50 become a debt. A balance equal to the rent pays.
            rent = rentDue(n);
            (cur.Money < rent ? rentDebt : payRent) = true;
            a.text = cur.name + QStringLiteral(" Вы остановились на улице пренадлежащей ") +
                     ownerName + QStringLiteral(", оплатите ренту в сумме ") +
                     QString::number(rent) + QStringLiteral("$");
        } else {
            utility = true;
            a.text =
                cur.name + QStringLiteral(" Вы остановились в компании пренадлежащей ") +
                ownerName +
                QStringLiteral(", оплатите ренту равную сумме выпавших костей умноженных на ") +
                QString::number(utilityFactor(n));
        }
        break;
    }
    case TStatus::Winer: {
        const int w = m_state.Pobeditel;
        a.figureId = w;
        a.title = QStringLiteral("Поздравляем!!!!!");
        a.text = (m_state.registeredId(w) ? m_state.player(w).name : QString()) +
                 QStringLiteral(" Вы выйграли в аукционе, теперь ") + m_state.pos(NumberCard).name +
                 QStringLiteral(" принадлежит вам!!!");
        a.picture = 11;
        sound = QStringLiteral("cardwin.wav");
        break;
    }
    case TStatus::Bankrot:
        a.figureId = NumberCard;
        a.title = m_state.player(NumberCard).name + QStringLiteral(" Вы банкрот!!!");
        a.text = QStringLiteral("Прощай друг!!!");
        a.picture = 9;
        sound = QStringLiteral("cardlose.wav");
        m_board.setTokenVisible(NumberCard, false);
        m_board.showPlayerPanel(NumberCard, false);
        break;
    case TStatus::Turn:
        a.figureId = NumberCard;
        a.title = m_state.player(NumberCard).name;
        a.text = QStringLiteral("Ваш ход!!!");
        a.picture = 2;
        sound = QStringLiteral("Mess.mp3");
        break;
    case TStatus::YouOutPrison:
        break;
    }

    if (stat == TStatus::Card) {
        tell(QStringLiteral("Karta"),
             {QString::number(cur.id), QString::number(NumberCard), a.text});
        m_sound.playSound(QStringLiteral("Card.mp3"));
        co_await m_steps.cardFlight(NumberCard, cur.Position);
        m_sound.stopSound();
    }
    m_sound.playSound(sound);
    co_await m_steps.showAnnouncement(a);
    m_sound.stopSound();
    guard.unlock(); // the overlay is free; the consequence may announce again

    if (s.epoch != m_epoch)
        co_return;
    const int id = s.id;
    switch (stat) {
    case TStatus::Renta: {
        if (!alive(s))
            co_return;
        const TNedv &n = m_state.pos(NumberCard);
        // Sold or mortgaged during the announcement: nothing is due any more.
        if (n.SobstvennikId != owner || n.InZalog || !m_state.registeredId(owner)) {
            nextTurnOkRule();
            co_return;
        }
        if (rentDebt) {
            Dolg(rent, id, owner);
            rentOwed(id, owner, NumberCard);
        } else if (payRent) {
            // Payer first, then a pause, then the owner. After the pause the epoch alone decides,
            // since the money is already taken: the owner is paid even if the turn has passed
            // meanwhile.
            MoneyCash(-rent, id);
            co_await m_clock.sleep(kRentPauseMs);
            if (s.epoch != m_epoch)
                co_return;
            MoneyCash(rent, owner);
            tellRent(id, owner, rent, NumberCard);
            if (alive(s))
                nextTurnOkRule();
        } else if (utility) {
            m_utilityPending = true;
            toldTurn(id, false);
            m_link.SendMess(QStringLiteral("RentaJkh|%1").arg(id), QStringLiteral("1"));
        }
        break;
    }
    case TStatus::YouInPrison:
    case TStatus::Zakon:
        if (alive(s))
            co_await InPrison();
        break;
    case TStatus::Card:
        // A card can lead to another Soob through AnimGo and NaPole; with the guard still held,
        // that call would wait for its own caller for ever.
        if (alive(s))
            co_await ExeCard(NumberCard);
        break;
    case TStatus::Winer:
        m_link.SendMess(QStringLiteral("EndAuktion"), k111);
        if (m_state.registeredId(m_state.Pobeditel) && GameState::validPosition(m_state.LotAuktion))
            m_link.SendMess(QStringLiteral("AddLot|%1").arg(m_state.Pobeditel),
                            EncodeNedv(m_state.pos(m_state.LotAuktion)));
        break;
    case TStatus::Bankrot:
        if (m_state.GameOver) {
            int winner = 0; // the last player in the game
            for (int i = 1; i <= kMaxPlayers; ++i)
                if (m_state.player(i).inGame)
                    winner = i;
            co_await winnerScreen(winner);
        }
        break;
    default:
        break;
    }
}

QCoro::Task<> RulesEngine::winnerScreen(int winner)
{
    const quint64 epoch = m_epoch;
    tell(QStringLiteral("Pobeda"), {QString::number(winner)});
    // What was left of a limited game, and the pot, leave with the game.
    m_screens.setGameLimit(HouseRules::Limit::None, 0);
    m_screens.setJackpot(false, 0);
    co_await m_screens.showWinnerScreen(winner);
    if (epoch != m_epoch)
        co_return;
    m_endGameTimer.start(kEndGameMs, false, [this] {
        m_endGameTimer.stop();
        m_link.SendMess(QStringLiteral("MenuVisible"), QStringLiteral("true"));
        m_state.SplashShown = true;
        m_screens.closeWinnerScreen();
    });
}

// ---------------------------------------------------------------- cards

QCoro::Task<> RulesEngine::payCard(qint32 sum)
{
    const int id = m_state.CurrentPlayer.id;
    // Creditor 0 is the bank; the turn then waits for OplataDolga. With enough money the sum also
    // feeds the jackpot when that rule is on.
    if (m_state.CurrentPlayer.Money < sum) {
        Dolg(sum, id, 0);
    } else {
        payToBank(sum, id);
        nextTurnOkRule();
    }
    co_return;
}

QCoro::Task<> RulesEngine::receiveCard(qint32 sum)
{
    MoneyCash(sum, m_state.CurrentPlayer.id);
    nextTurnOkRule();
    co_return;
}

QCoro::Task<> RulesEngine::goBack()
{
    const Step s = step();
    const int id = s.id;
    const int from = m_state.CurrentPlayer.Position;
    // The target depends on where the card was drawn: fields 7 to 21 lead to 1, 22 to 35 lead to
    // 16, and the rest to 29. From 22, for example, the token goes to 16.
    int dest = 29;
    if (from >= 7 && from <= 21)
        dest = 1;
    else if (from >= 22 && from <= 35)
        dest = 16;
    // Straight back in one move: no walk round the board, no start bonus. The
    // token counts as moving until the landing there is resolved; afterwards
    // the flag is what it was (set when the card was drawn at the end of a walk).
    struct Moving {
        GameState &st;
        bool before;
        ~Moving() { st.TokenMoving = before; }
    } moving{m_state, m_state.TokenMoving};
    m_steps.beginTokenWalk(id);
    m_state.TokenMoving = true;
    m_info.slideInfoPanel(dest);
    co_await m_steps.tokenHop(id, dest);
    if (!alive(s))
        co_return;
    m_steps.endTokenWalk(id);
    m_state.updatePlayer(id, [dest](TPlayer &p) { p.Position = dest; });
    co_await NaPole(dest);
    if (!alive(s))
        co_return;
    m_board.setTokenBlinking(id, true);
    nextTurnOkRule();
}

QCoro::Task<> RulesEngine::ExeCard(int n)
{
    const int id = m_state.CurrentPlayer.id;
    if (!validCard(n) || !m_state.registeredId(id))
        co_return;
    // The sums and targets repeat what the texts of the same numbers in cards.cpp announce; a
    // change must be made in both places.
    switch (n) {
    case 1:
        co_await receiveCard(200);
        break;
    case 2:
    case 4:
    case 6:
        co_await receiveCard(25);
        break;
    case 3:
    case 19:
        m_state.updatePlayer(id, [](TPlayer &p) { ++p.CardOutPrison; });
        m_link.SendMess(QStringLiteral("AddPrison|%1").arg(id), QStringLiteral("PrisonCard"));
        nextTurnOkRule();
        break;
    case 5:
    case 13:
    case 30:
        co_await receiveCard(100);
        break;
    case 7:
    case 24:
        co_await InPrison();
        nextTurnOkRule();
        break;
    case 8:
    case 16:
        co_await payCard(50);
        break;
    case 9:
        co_await receiveCard(10);
        break;
    case 10:
    case 27:
        co_await receiveCard(50);
        break;
    case 11:
        co_await payCard(100);
        break;
    case 12:
        co_await AnimGo(1);
        break;
    case 14:
        // Each other player in the game pays for himself: one with 10 or more at once, one with
        // less as a debt to the drawing player, so no balance is pushed below zero. Three payers
        // with 50, 10 and 9 bring 20 now and leave 10 owed.
        for (int k = 1; k <= m_state.PlayersCount; ++k) {
            const TPlayer &p = m_state.player(k);
            if (!p.inGame || k == id)
                continue;
            if (p.Money >= 10) {
                MoneyCash(-10, k);
                MoneyCash(10, id);
            } else {
                Dolg(10, k, id);
            }
        }
        nextTurnOkRule();
        break;
    case 15:
        // Admits one answer, Shance or Shtraf; whichever comes first clears it.
        m_choicePending = true;
        m_link.SendMess(QStringLiteral("YouChose|%1").arg(id), QStringLiteral("10"));
        nextTurnOkRule();
        break;
    case 17:
        co_await AnimGo(39);
        break;
    case 18:
        co_await AnimGo(0);
        break;
    case 20:
    case 25: {
        // A hotel counts as four houses and the hotel. On card 20, a street with 3 houses and one
        // with a hotel cost 120 + (160 + 115) = 395; on card 25 the same streets cost 75 + 200 =
        // 275. Stations are left out, since their TekLevel is the number held.
        const bool big = n == 20;
        const int house = big ? 40 : 25;
        const int hotel = big ? 115 : 100;
        qint32 total = 0;
        for (const TNedv &f : m_state.Nedvij) {
            if (f.SobstvennikId != id || f.typeNedv != kStreet)
                continue;
            if (f.TekLevel >= 1 && f.TekLevel <= 4)
                total += f.TekLevel * house;
            else if (f.TekLevel == 5)
                total += 4 * house + hotel;
        }
        co_await payCard(total);
        break;
    }
    case 21:
        co_await AnimGo(21);
        break;
    case 22:
        co_await payCard(15);
        break;
    case 23:
        co_await receiveCard(150);
        break;
    case 26:
        co_await AnimGo(15);
        break;
    case 28:
        co_await payCard(20);
        break;
    case 29:
        co_await payCard(150);
        break;
    case 31:
        co_await AnimGo(6);
        break;
    case 32:
        co_await goBack();
        break;
    default:
        break;
    }
}

QCoro::Task<> RulesEngine::Shance()
{
    if (!gameOn() || !m_choicePending)
        co_return;
    // Cleared before the draw is awaited, so a second answer sent during the card's flight is
    // refused.
    m_choicePending = false;
    const StepRun running(*this); // the card drawn may move the token
    co_await Soob(TStatus::Card, m_dice.uniform(17, 32));
}

QCoro::Task<> RulesEngine::Shtraf()
{
    if (!gameOn() || !m_choicePending)
        co_return;
    m_choicePending = false;
    // This fine too feeds the jackpot when that rule is on. The function awaits nothing, so it
    // runs through without a StepRun to hold the turn.
    payToBank(10, m_state.CurrentPlayer.id);
    nextTurnOkRule();
}

} // namespace estatica
