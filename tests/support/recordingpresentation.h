// Presentation double: records every operation as one readable line, in order,
// and finishes the waiting ones at once or, given a clock, after their duration
// on that clock (so a virtual clock shows where the engine waits). The dealings'
// lists are not lines: the bid list and the trade sides are built from their
// calls as the view builds them.
#pragma once

#include "clock.h"
#include "presentation.h"

#include <QStringList>

namespace estatica::test {

// Operations that return nothing record their line and are done. Those that return a task go
// through wait, which adds the second line when the duration is over. A test can therefore read
// from the order of ops what the engine did while an animation was still running.
class RecordingPresentation : public Presentation {
public:
    // With no clock the waiting operations finish inside the call, so their two lines stand next
    // to each other.
    RecordingPresentation() = default;
    // The clock is kept by pointer and has to outlive this object.
    explicit RecordingPresentation(Clock &clock) : m_clock(&clock) {}

    // One line per operation; a waiting one adds "done <line>" when it finishes.
    QStringList ops;
    // Kept whole beside the line in ops, so that a test can compare the fields without taking the
    // line apart.
    QList<Announcement> announcements;
    // The dealings' panels' lists as the calls left them.
    QList<AuctionBid> bids;
    // Side 1 is at index 0; any other side number goes to index 1.
    TradeSide trade[2];

    // The comparison is by plain prefix: "hop 1" also finds "hop 12 5", so end the prefix with a
    // space to select one id. Finishing lines begin with "done " and are found by that prefix, not
    // by the operation's name.
    QStringList opsStartingWith(const QString &prefix) const
    {
        QStringList out;
        for (const QString &o : ops)
            if (o.startsWith(prefix))
                out << o;
        return out;
    }
    // The bids and the trade sides stay, since they are the panels' present contents and not a
    // record of calls.
    void clear()
    {
        ops.clear();
        announcements.clear();
    }

    // ---- BoardPort
    void setOwnerColor(int pos, quint32 argb) override
    {
        // The colour is padded to eight hexadecimal digits, so 0xff0000 reads 00ff0000.
        rec(QStringLiteral("ownerColor %1 %2").arg(pos).arg(argb, 8, 16, QLatin1Char('0')));
    }
    void setBuildings(int pos, int level) override
    {
        rec(QStringLiteral("buildings %1 %2").arg(pos).arg(level));
    }
    void restoreHouses(int pos) override { rec(QStringLiteral("restoreHouses %1").arg(pos)); }
    void placeToken(int id, int pos) override
    {
        rec(QStringLiteral("placeToken %1 %2").arg(id).arg(pos));
    }
    void placeTokenInPrison(int id, int cell) override
    {
        rec(QStringLiteral("placeTokenInPrison %1 %2").arg(id).arg(cell));
    }
    void setTokenVisible(int id, bool visible) override
    {
        // The flag is formatted as a number, so the line ends in 1 or 0, not in true or false.
        rec(QStringLiteral("tokenVisible %1 %2").arg(id).arg(visible));
    }
    void setTokenBlinking(int id, bool on) override
    {
        rec(QStringLiteral("blink %1 %2").arg(id).arg(on));
    }
    void bringTokenToFront(int id) override { rec(QStringLiteral("front %1").arg(id)); }
    void showPlayerPanel(int id, bool visible) override
    {
        rec(QStringLiteral("playerPanel %1 %2").arg(id).arg(visible));
    }
    // The unnamed parameter is left out of the line, so a test cannot see it there.
    void setPlayerPanel(int id, const QString &name, int balance, quint32, int imageId) override
    {
        rec(QStringLiteral("setPlayerPanel %1 %2 %3 %4")
                .arg(id)
                .arg(name)
                .arg(balance)
                .arg(imageId));
    }
    void setPlayerBalance(int id, int balance) override
    {
        rec(QStringLiteral("balance %1 %2").arg(id).arg(balance));
    }
    void countBalance(int id, int from, int to) override
    {
        // Counting does not hold the engine up: there is one line and no "done" after it.
        rec(QStringLiteral("count %1 %2 %3").arg(id).arg(from).arg(to));
    }
    void markStandIn(int id, bool on) override
    {
        rec(QStringLiteral("markStandIn %1 %2").arg(id).arg(on));
    }

    // ---- StepsPort
    QCoro::Task<> rollDice(TCube c) override
    {
        // A throw of 3 and 4 gives "dice 3 4" at once and "done dice 3 4" when kDiceRollMs has
        // passed on the clock.
        return wait(QStringLiteral("dice %1 %2").arg(c.One).arg(c.Two), kDiceRollMs);
    }
    void beginTokenWalk(int id) override { rec(QStringLiteral("walkBegin %1").arg(id)); }
    QCoro::Task<> tokenHop(int id, int pos) override
    {
        return wait(QStringLiteral("hop %1 %2").arg(id).arg(pos), kTokenHopMs);
    }
    void endTokenWalk(int id) override { rec(QStringLiteral("walkEnd %1").arg(id)); }
    QCoro::Task<> moveTokenToPrison(int id, int cell) override
    {
        return wait(QStringLiteral("toPrison %1 %2").arg(id).arg(cell), kToPrisonMs);
    }
    QCoro::Task<> moveTokenOutOfPrison(int id, int cell) override
    {
        return wait(QStringLiteral("outOfPrison %1 %2").arg(id).arg(cell), kOutOfPrisonMs);
    }
    QCoro::Task<> slidePrisonToken(int id, int toCell) override
    {
        return wait(QStringLiteral("prisonSlide %1 %2").arg(id).arg(toCell), kPrisonSlideMs);
    }
    QCoro::Task<> cardFlight(int n, int fromPos) override
    {
        return wait(QStringLiteral("cardFlight %1 %2").arg(n).arg(fromPos), kCardFlightMs);
    }
    QCoro::Task<> showAnnouncement(Announcement a) override
    {
        // Added before the wait begins, so the announcement can already be checked while it is on
        // show.
        announcements.append(a);
        // Title and text are filled in by one call, so a percent sign with a digit inside the
        // title is not taken for the place of the text. The duration depends on the kind of the
        // announcement.
        return wait(QStringLiteral("soob %1 %2 | %3").arg(int(a.kind)).arg(a.title, a.text),
                    announcementMs(a.kind));
    }

    // ---- InfoPanelPort
    QCoro::Task<> showPosInfo(int pos) override
    {
        return wait(QStringLiteral("showPosInfo %1").arg(pos), kInfoSlideMs);
    }
    void loadPosInfo(int pos) override { rec(QStringLiteral("loadPosInfo %1").arg(pos)); }
    void fadeOutPosInfo() override { rec(QStringLiteral("fadeOutPosInfo")); }
    void hidePosInfo() override { rec(QStringLiteral("hidePosInfo")); }
    void fadeInPosInfo() override { rec(QStringLiteral("fadeInPosInfo")); }
    void slideInfoPanel(int pos) override { rec(QStringLiteral("slideInfo %1").arg(pos)); }
    void setPosInfoOwner(int id) override { rec(QStringLiteral("posInfoOwner %1").arg(id)); }
    void restoreStatisticsPanel() override { rec(QStringLiteral("restoreStatistics")); }

    // ---- DealingsPort: the bid list and the trade sides are kept, not recorded as lines
    // (the agreement marks are lines too)
    QCoro::Task<> showAuction(int lotPos, QString lotName, int kvartal) override
    {
        return wait(QStringLiteral("showAuction %1 %2 %3").arg(lotPos).arg(lotName).arg(kvartal),
                    kAuctionFadeInMs);
    }
    void setAuctionRing(int endAngle, int ms) override
    {
        rec(QStringLiteral("ring %1 %2").arg(endAngle).arg(ms));
    }
    void setAuctionTimerText(const QString &text) override { rec(QStringLiteral("timer ") + text); }
    void setAuctionAwaited(const QStringList &names, int secondsLeft) override
    {
        rec(QStringLiteral("awaited %1 %2").arg(names.join(QLatin1Char(','))).arg(secondsLeft));
    }
    void setBid(const AuctionBid &bid) override
    {
        // A player who bids again keeps the row and just the sum changes, so the list stays in the
        // order of the first bids. With rows for players 1 and 2, a new bid by 1 leaves 1 in
        // front.
        if (const qsizetype row = bidRow(bids, bid.playerId); row >= 0)
            bids[row].bid = bid.bid;
        else
            bids.append(bid);
    }
    void removeBid(int playerId) override
    {
        // Removing a player who has no row changes nothing.
        if (const qsizetype row = bidRow(bids, playerId); row >= 0)
            bids.removeAt(row);
    }
    void clearBids() override { bids.clear(); }
    QCoro::Task<> hideAuction() override
    {
        return wait(QStringLiteral("hideAuction"), kAuctionFadeOutMs);
    }
    QCoro::Task<> showTrade(int side1, int side2) override
    {
        return wait(QStringLiteral("showTrade %1 %2").arg(side1).arg(side2), kTradeFadeMs);
    }
    QCoro::Task<> hideTrade() override { return wait(QStringLiteral("hideTrade"), kTradeFadeMs); }
    void setTradePlayer(int side, int playerId, const QString &name, int imageId) override
    {
        // Sets who sits on the side and leaves the money, the items and the agreement mark from
        // earlier calls as they are.
        TradeSide &s = trade[side == 1 ? 0 : 1];
        s.playerId = playerId;
        s.name = name;
        s.imageId = imageId;
    }
    void setTradeOffer(int side, qint32 money, const QList<TradeItem> &items) override
    {
        // A changed offer does not take back the agreement mark here; the mark changes when the
        // engine calls setTradeMark.
        trade[side == 1 ? 0 : 1].money = money;
        trade[side == 1 ? 0 : 1].items = items;
    }
    void setTradeMark(int side, bool agreed) override
    {
        // The mark is both kept as state and recorded as a line, so its place among the other
        // operations can be checked too.
        trade[side == 1 ? 0 : 1].agreed = agreed;
        rec(QStringLiteral("tradeMark %1 %2").arg(side).arg(agreed));
    }

    // ---- ScreensPort
    QCoro::Task<> fadeOutLobby() override
    {
        return wait(QStringLiteral("fadeOutLobby"), kLobbyFadeMs);
    }
    QCoro::Task<> showLobbyScreen() override
    {
        return wait(QStringLiteral("showLobbyScreen"), kSplashFadeMs);
    }
    void showSplash() override { rec(QStringLiteral("showSplash")); }
    QCoro::Task<> fadeOutSplash() override
    {
        return wait(QStringLiteral("fadeOutSplash"), kSplashFadeMs);
    }
    void setMenuOpener(const QString &name) override { rec(QStringLiteral("menuOpener ") + name); }
    QCoro::Task<> showLoadingBar() override
    {
        return wait(QStringLiteral("showLoadingBar"), kLoadingBarInMs);
    }
    void setLoadingProgress(int percent) override
    {
        rec(QStringLiteral("loading %1").arg(percent));
    }
    QCoro::Task<> closeScreensAfterLoad() override
    {
        return wait(QStringLiteral("closeScreens"), kSplashFadeMs);
    }
    void showNotice(const QString &text) override { rec(QStringLiteral("notice ") + text); }
    QCoro::Task<> showWinnerScreen(int id) override
    {
        return wait(QStringLiteral("winner %1").arg(id), kWinnerFadeMs);
    }
    void closeWinnerScreen() override { rec(QStringLiteral("closeWinner")); }
    void setHouseRules(const HouseRules &rules) override
    {
        rec(QStringLiteral("houseRules ") + rules.text());
    }
    void setGameLimit(HouseRules::Limit kind, int left) override
    {
        // The names are looked up by the enumerator's value, so they have to follow the order of
        // HouseRules::Limit, and a new kind needs an entry here.
        static const char *kinds[] = {"none", "rounds", "minutes", "until"};
        rec(QStringLiteral("limit %1 %2").arg(QLatin1String(kinds[int(kind)])).arg(left));
    }
    void setJackpot(bool shown, int amount) override
    {
        rec(QStringLiteral("jackpot %1 %2").arg(int(shown)).arg(amount));
    }

    // ---- SoundPort
    void playSound(const QString &name) override { rec(QStringLiteral("sound ") + name); }
    void stopSound() override { rec(QStringLiteral("stopSound")); }
    void setMusicVolume(double volume) override
    {
        rec(QStringLiteral("musicVolume %1").arg(volume));
    }

private:
    void rec(const QString &line) { ops << line; }
    // The line is taken by value because the coroutine uses it again after its sleep, when a
    // temporary of the caller would be gone.
    QCoro::Task<> wait(QString line, int ms)
    {
        // A QCoro task starts running when it is called, so this line is recorded even before the
        // caller awaits the result.
        rec(line);
        if (m_clock)
            co_await m_clock->sleep(ms);
        rec(QStringLiteral("done ") + line);
    }

    // Null means that no operation sleeps.
    Clock *m_clock = nullptr;
};

} // namespace estatica::test
