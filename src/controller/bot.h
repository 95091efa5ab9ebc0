// An automated player: a controller that plays a whole game through the
// protocol on its own. It registers (or claims its player back after a lost
// connection), throws, buys or declines, builds evenly on complete groups,
// mortgages to pay a debt and redeems when rich, bids in auctions, proposes
// and answers trades, pays debts or gives up, and may open the game menu.
//
// It is three parts: the board as its messages tell it (BoardMirror), the game
// it plays (BotPlayer, with its Strategy for every choice: no socket, no
// timer), and this shell, which owns the connection, the reconnection and the
// timers (think time, the stall).
//
// Like every controller it enforces the game's conditions itself (enough
// money, complete groups, even building); the table checks only who sends.
#pragma once

#include "botplayer.h"
#include "testcontroller.h"

#include <QObject>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

namespace estatica {

class Bot final : public QObject, private BotPlayer::Outbox {
    Q_OBJECT
public:
    using Options = BotPlayer::Options;
    using Stats = BotPlayer::Stats;
    using MenuAction = BotPlayer::MenuAction;

    Bot(QUrl base, Options options, QObject *parent = nullptr);
    ~Bot() override;

    // Pairs both channels and registers a player, ready unless the options say otherwise.
    // False when the table refused.
    QCoro::Task<bool> join();
    // Marks the registered player ready in the lobby ("Ready"), once.
    void markReady();
    bool markedReady() const { return m_markedReady; }
    // A new connection, with the bot's identifiers, that claims the bot's player back from
    // the running game ("AddPlayer", then "RequestId" when the player is offered).
    QCoro::Task<bool> reconnect();
    // A new connection, with identifiers of its own, that claims player `seat` of the running
    // game, whose controller is gone, and plays for him ("AddPlayer", then "RequestId" when
    // the seat is offered). False when the table did not give it the seat.
    // `beforeClaim` hears the bot's game manager identifier right before it claims.
    QCoro::Task<bool> standIn(int seat, std::function<void(const QString &)> beforeClaim);
    // The identifier of the bot's manager on `channel`; empty before it has a connection.
    QString managerId(Channel channel) const
    {
        return m_controller ? m_controller->managerId(channel) : QString();
    }
    // Closes both sockets without a word (a lost connection).
    void drop();
    // Opens the game menu, saves the game under `name` and loads it again at once; every
    // bot then claims its seat anew.
    void saveAndLoad(const QString &name) { m_player.saveAndLoad(name); }
    // Opens the game menu, lists the saved games and does `action` (Continue closes the
    // menu again). Save, Delete and Load use the bot's own slots; false when there is none
    // to delete or load, or the bot is not connected.
    bool useMenu(MenuAction action) { return m_player.useMenu(action); }
    // The slots this bot saved that the table has not lost (a listing shows them).
    QStringList ownSlots() const { return m_player.ownSlots(); }
    // Goes bankrupt ("Bankrot") at once.
    void giveUp() { m_player.giveUp(); }
    // Stops or resumes answering the heartbeat.
    void setSilent(bool silent);
    // Plays on its own from now on; until then it only registers.
    void setPlaying(bool playing) { m_player.setPlaying(playing); }

    int id() const override { return m_controller ? m_controller->id() : 0; }
    qint64 money() const { return m_player.money(); }
    bool bankrupt() const { return m_player.bankrupt(); }
    bool gameOver() const { return m_player.gameOver(); }
    bool connected() const override;
    const Stats &stats() const { return m_player.stats(); }
    const Options &options() const { return m_player.options(); }
    TestController &controller() { return *m_controller; }
    // The bot's view of its turn, for a report of a game that stopped.
    QString debugState() const { return m_player.debugState(); }
    // Positions the bot believes it owns.
    QList<int> holdings() const { return m_player.mirror().mine().keys(); }
    // The board as the bot has heard it.
    const BoardMirror &mirror() const { return m_player.mirror(); }
    // Every message the bot sent while playing, "title=value", in order (the pairing and
    // the heartbeat aside): two runs of one seeded game send the same.
    const QStringList &transcript() const { return m_player.transcript(); }

Q_SIGNALS:
    // The game is over for this bot: it won, it gave up, or the winner screen closed.
    void finished();
    // A message of the game channel, before the bot acts on it (for records of what it heard
    // between its orders: it lasts across reconnects, unlike the controller's own signal).
    void heard(const estatica::TestController::Message &message);

private:
    void attach();
    // Asks a running game for its absent players ("AddPlayer") until seat `seat` is offered.
    static QCoro::Task<bool> askForSeat(TestController &c, int seat);
    void onMessage(const TestController::Message &m);

    // The outbox of the player.
    void sendText(const QString &title, const QString &value) override;
    void sendStream(const QString &title, const QByteArray &bytes) override;
    void claim(int seat) override { m_controller->claim(seat); }
    // Runs the next decision after the think time; later calls before it runs add nothing.
    void schedule() override;
    void startStall() override { m_stall.start(); }
    void stopStall() override { m_stall.stop(); }
    bool stallActive() const override { return m_stall.isActive(); }
    void stopDecision() override { m_decision.stop(); }
    void gameEnded() override { Q_EMIT finished(); }

    QUrl m_base;
    BotPlayer m_player;
    std::unique_ptr<TestController> m_controller;
    QTimer m_decision;
    QTimer m_stall;
    bool m_silent = false;
    bool m_markedReady = false;
    bool m_deciding = false; // decide() runs: a further call only asks for another round
    bool m_decideAgain = false;
};

} // namespace estatica
