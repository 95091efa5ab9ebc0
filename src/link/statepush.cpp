#include "statepush.h"

#include "positiontext.h"

namespace estatica {

namespace {

// The player whose turn it is; 0 while the turn passes on (its announcement showing).
int playerOnTurn(const GameState &state)
{
    if (!state.StatusGameStart || state.GameOver)
        return 0;
    for (int k = 1; k <= state.PlayersCount; ++k)
        if (state.player(k).inTurn && state.player(k).inGame)
            return k;
    return 0;
}

} // namespace

void SendDataToId(GameState &state, Link &link, int id, bool utilityThrowDue)
{
    if (!state.registeredId(id))
        return;
    // The table entry, also for the active player: the working copy is not read.
    TPlayer &p = state.player(id);
    const QString n = QString::number(id);
    const QString bar = QStringLiteral("|") + n;
    link.SendMess(QStringLiteral("idChoise") + bar, p.name);
    link.SendMess(QStringLiteral("PlayerName") + bar, p.name);
    link.SendMess(QStringLiteral("PlayerFigure") + bar, QString::number(p.imageId));
    // The controller starts every balance at 1500 and adds each change.
    link.SendMess(QStringLiteral("Money") + bar, QString::number(qint64(p.Money) - kStartMoney));
    if (p.Prison)
        link.SendMess(QStringLiteral("InPrison"), n);
    for (int c = 0; c < p.CardOutPrison; ++c)
        link.SendMess(QStringLiteral("AddPrison") + bar, QStringLiteral("PrisonCard"));
    if (!p.inAuktion)
        link.SendMess(QStringLiteral("StartGameId"), n);
    p.InNetwork = true;
    p.Error = 0;
    for (int k = 0; k < kBoardSize; ++k)
        if (state.pos(k).SobstvennikId == id)
            link.SendMess(QStringLiteral("AddLot") + bar, EncodeNedv(state.pos(k)));
    // A debt he was told of and has not paid: told again before where his turn stands.
    if (const GameState::Debt &debt = state.Debts[static_cast<size_t>(id)]; debt.due && p.inGame)
        link.SendMess(QStringLiteral("Oplata") + bar,
                      QStringLiteral("%1|%2").arg(debt.creditor).arg(debt.sum));
    if (p.inTurn) {
        const TNedv *here = GameState::validPosition(p.Position) ? &state.pos(p.Position) : nullptr;
        if (here && here->SobstvennikId <= 0 && here->Kvartal >= 1) {
            link.SendMess(QStringLiteral("NedvijBuy") + bar, EncodeNedv(*here));
            link.SendMess(QStringLiteral("Active"), n);
        } else if (utilityThrowDue) {
            // As the landing told it: the utility's throw, then the double's throw if one is
            // due; never the end of the turn, which waits for the rent.
            link.SendMess(QStringLiteral("RentaJkh") + bar, QStringLiteral("1"));
            if (p.brosok)
                link.SendMess(QStringLiteral("Active"), n);
        } else {
            link.SendMess(p.brosok ? QStringLiteral("Active") : QStringLiteral("NextTurnOk"), n);
        }
    } else {
        link.SendMess(QStringLiteral("NoTurn"), n);
    }
    // An addition: whose turn it is. "Active" names the player on turn only when the turn
    // begins, so a controller that comes back in the middle of it would not know.
    const int onTurn = playerOnTurn(state);
    if (onTurn != 0)
        link.SendMess(QStringLiteral("TurnOf") + bar, QString::number(onTurn));
    if (p.inAuktion) {
        const bool ownLot = GameState::validPosition(state.LotAuktion) &&
                            state.pos(state.LotAuktion).SobstvennikId == id;
        const QString lotName = GameState::validPosition(state.LotAuktion)
                                    ? state.pos(state.LotAuktion).name
                                    : QString();
        link.SendMess(ownLot ? QStringLiteral("StartAuktion|false")
                             : QStringLiteral("StartAuktion|true"),
                      lotName);
    }
    for (int k = 1; k <= state.PlayersCount; ++k) {
        const TPlayer &q = state.player(k);
        link.SendMess(QStringLiteral("AddObmenPlayer|") + QString::number(q.id),
                      q.name + (q.inGame ? QStringLiteral("|True") : QStringLiteral("|False")));
    }
    if (p.inObmen)
        link.SendMess(QStringLiteral("ObmenOk") + bar, QStringLiteral("1"));
}

void SendWatchState(const GameState &state, Link &link, const QString &manager,
                    const std::function<bool(int)> &standIn, const QList<AuctionBid> &bids)
{
    const auto send = [&](const QString &title, const QString &value) {
        link.SendMessTo(manager, title, value);
    };
    const bool running = state.StatusGameStart && !state.GameOver;
    send(QStringLiteral("Smotret"), running ? QStringLiteral("1") : QStringLiteral("0"));
    if (!running)
        return;
    bool auction = false;
    for (int k = 1; k <= state.PlayersCount; ++k) {
        const TPlayer &p = state.player(k);
        const QString bar = QStringLiteral("|") + QString::number(k);
        send(QStringLiteral("AddObmenPlayer") + bar,
             p.name + (p.inGame ? QStringLiteral("|True") : QStringLiteral("|False")));
        send(QStringLiteral("PlayerFigure") + bar, QString::number(p.imageId));
        send(QStringLiteral("Money") + bar, QString::number(qint64(p.Money) - kStartMoney));
        if (p.Prison)
            send(QStringLiteral("InPrison"), QString::number(k));
        for (int pos = 0; pos < kBoardSize; ++pos)
            if (state.pos(pos).SobstvennikId == k)
                send(QStringLiteral("AddLot") + bar, EncodeNedv(state.pos(pos)));
        if (standIn(k))
            send(QStringLiteral("StandIn") + bar, QStringLiteral("1"));
        auction = auction || (p.inGame && p.inAuktion);
    }
    if (const int onTurn = playerOnTurn(state); onTurn != 0)
        send(QStringLiteral("Active"), QString::number(onTurn));
    if (auction && GameState::validPosition(state.LotAuktion)) {
        send(QStringLiteral("StartAuktion|false"), state.pos(state.LotAuktion).name);
        // The bids so far, as each was broadcast: an onlooker who comes in mid-auction sees
        // the list the big screen shows.
        for (const AuctionBid &b : bids)
            send(QStringLiteral("ChatStavka"), b.name + QLatin1Char('|') + QString::number(b.bid));
    }
    const int s1 = state.PlayerObmen1;
    const int s2 = state.PlayerObmen2;
    if (state.registeredId(s1) && state.registeredId(s2) && s1 != s2 && state.player(s1).inObmen &&
        state.player(s2).inObmen) {
        send(QStringLiteral("ObmenTo|") + QString::number(s2), QString::number(s1));
        send(QStringLiteral("ObmenOk|") + QString::number(s2), QStringLiteral("1"));
    }
}

} // namespace estatica
