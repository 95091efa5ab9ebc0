// The dispatcher with the live engines behind it, on a virtual clock: the
// input is a script of controller actions, one per line, and after each one
// the clock runs every step to its end and the whole-state check must hold.
//
//   N+            controller N (0..7) pairs on both channels
//   N-            controller N leaves (its game manager shuts down)
//   N>Title=Value controller N sends a game-channel message; a value "$" is its
//                 own game manager identifier, "%" its connect manager identifier
//   N~Title=Value the same on the connect channel ("Tuktuk")
//   N*Title=Value the same as a stream resource; "\n" in the value is a line break
//   h             one heartbeat tick
//   tMS           the clock moves MS milliseconds on
//   dA,B C,D      throws for the dice script
#include "boardfile.h"
#include "dealingsengine.h"
#include "dispatcher.h"
#include "gamestate.h"
#include "handlerset.h"
#include "headlesspresentation.h"
#include "lobby.h"
#include "rulesengine.h"
#include "session.h"
#include "shippedboard.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace estatica;

namespace {

// The table's two managers as the dispatcher and the lobby see them.
class FuzzTethering final : public Tethering {
public:
    QList<RemoteProfile> peers[2];
    QList<RemoteProfile> remoteProfiles(Channel channel) const override
    {
        return peers[channel == Channel::Game ? 0 : 1];
    }
    QStringList remoteManagers(Channel channel) const override
    {
        QStringList out;
        for (const auto &p : remoteProfiles(channel))
            out << p.manager;
        return out;
    }
    bool SendString(Channel, const RemoteProfile &, const QString &, const QString &) override
    {
        return true;
    }
    bool SendStream(Channel, const RemoteProfile &, const QString &, const QByteArray &) override
    {
        return true;
    }
    bool UnPairManager(Channel channel, const QString &manager) override
    {
        auto &list = peers[channel == Channel::Game ? 0 : 1];
        for (qsizetype i = 0; i < list.size(); ++i)
            if (list[i].manager == manager) {
                list.removeAt(i);
                return true;
            }
        return false;
    }
};

class CountingLink final : public Link {
public:
    void SendMess(const QString &title, const QString &value) override
    {
        ++sent;
        static const bool trace = qEnvironmentVariableIsSet("ESTATICA_FUZZ_TRACE");
        if (trace)
            std::fprintf(
                stderr, "    sent %s=%s\n", qPrintable(title),
                qPrintable(QString(value).replace(QStringLiteral("\r\n"), QStringLiteral("/"))));
    }
    void SendStream(const QString &, const QByteArray &) override { ++sent; }
    void SendMessTo(const QString &, const QString &, const QString &) override { ++sent; }
    quint64 sent = 0;
};

using fuzz::startState;

// The saved games of every run go here; ESTATICA_FUZZ_SAVES names a folder to keep them.
const QString &workDir()
{
    static QTemporaryDir temporary;
    static const QString dir = [] {
        const QString kept = qEnvironmentVariable("ESTATICA_FUZZ_SAVES");
        const QString d = kept.isEmpty() ? temporary.path() : kept;
        QDir(d).mkpath(QStringLiteral("Saves"));
        return d;
    }();
    return dir;
}

QString gameId(int n)
{
    return QStringLiteral("{fuzz-game-%1}").arg(n);
}
QString peerId(int n)
{
    return QStringLiteral("{fuzz-peer-%1}").arg(n);
}

// Long enough for any step, auction or countdown to finish; the heartbeat runs only
// when the script says so.
constexpr qint64 kStepLimitMs = 120000;
constexpr int kNoHeartbeatMs = 1000000000;

struct Table {
    VirtualClock clock;
    GameState state;
    CountingLink link;
    FuzzTethering tethering;
    HeadlessPresentation presentation{clock};
    Dice dice{7};
    HandlerSet handlers;
    std::unique_ptr<RulesEngine> rules;
    std::unique_ptr<DealingsEngine> dealings;
    std::unique_ptr<SessionEngine> session;
    std::unique_ptr<Lobby> lobby;
    std::unique_ptr<Dispatcher> dispatcher;

    Table()
    {
        state = startState();
        rules = std::make_unique<RulesEngine>(state, link, presentation, clock, dice);
        handlers.setRules(*rules);
        dealings = std::make_unique<DealingsEngine>(state, link, presentation, clock, dice, *rules);
        handlers.setDealings(*dealings);
        lobby =
            std::make_unique<Lobby>(state, link, tethering, clock, presentation, kNoHeartbeatMs);
        session = std::make_unique<SessionEngine>(state, link, presentation, *lobby, *rules, clock,
                                                  workDir());
        handlers.setSession(*session);
        dispatcher = std::make_unique<Dispatcher>(state, *lobby, tethering);
        dispatcher->setMenuShown([this] { return session->menuShown(); });
        handlers.wireTo([this](const GameHandlers &ports) {
            lobby->setHandlers(ports.get<LobbyHandlers>());
            dispatcher->setHandlers(ports);
        });
    }
    ~Table()
    {
        // Steps still waiting end before the engine goes.
        clock.runUntilIdle(kStepLimitMs);
        handlers.wireTo({});
        dispatcher.reset();
        handlers.clearSession();
        handlers.clearDealings();
        session.reset();
        lobby.reset();
        dealings.reset();
        rules.reset();
    }

    void check(const QString &line)
    {
        static const bool trace = qEnvironmentVariableIsSet("ESTATICA_FUZZ_TRACE");
        if (trace)
            std::fprintf(
                stderr, "%-40s players %d game %d current %d at %d money %d sent %llu idle %d\n",
                qPrintable(line), state.PlayersCount, int(state.StatusGameStart),
                state.CurrentPlayer.id, state.CurrentPlayer.Position, state.CurrentPlayer.Money,
                static_cast<unsigned long long>(link.sent), int(dispatcher->idle()));
        const QStringList broken = checkConsistency(state);
        if (broken.isEmpty())
            return;
        std::fprintf(stderr, "after \"%s\": %s\n", qPrintable(line),
                     qPrintable(broken.join(QStringLiteral("; "))));
        std::abort();
    }

    void run(const QString &line)
    {
        if (line.isEmpty())
            return;
        const QChar c = line.at(0);
        if (c == QLatin1Char('h')) {
            lobby->heartbeatTick();
        } else if (c == QLatin1Char('t')) {
            const qint64 ms = std::clamp<qint64>(line.mid(1).toLongLong(), 0, kStepLimitMs);
            clock.advance(ms);
        } else if (c == QLatin1Char('d')) {
            if (const auto throws = Dice::parseScript(line.mid(1)))
                dice.script(*throws);
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('7') && line.size() >= 2) {
            const int n = c.unicode() - '0';
            const QChar op = line.at(1);
            const QString rest = line.mid(2);
            if (op == QLatin1Char('+')) {
                tethering.peers[0].append({gameId(n), gameId(n)});
                tethering.peers[1].append({peerId(n), peerId(n)});
            } else if (op == QLatin1Char('-')) {
                tethering.UnPairManager(Channel::Game, gameId(n));
                tethering.UnPairManager(Channel::Connect, peerId(n));
                lobby->departure(gameId(n));
            } else if (op == QLatin1Char('>') || op == QLatin1Char('~') || op == QLatin1Char('*')) {
                const qsizetype eq = rest.indexOf(QLatin1Char('='));
                Resource r;
                r.hint = eq < 0 ? rest : rest.left(eq);
                QString value = eq < 0 ? QString() : rest.mid(eq + 1);
                if (value == QLatin1String("$"))
                    value = gameId(n);
                else if (value == QLatin1String("%"))
                    value = peerId(n);
                if (op == QLatin1Char('*')) {
                    r.isStream = true;
                    r.bytes = value.replace(QLatin1String("\\n"), QLatin1String("\n")).toUtf8();
                } else {
                    r.text = value;
                }
                // Only paired managers reach the dispatcher, as with the real server.
                const Channel channel = op == QLatin1Char('~') ? Channel::Connect : Channel::Game;
                const QString manager = channel == Channel::Game ? gameId(n) : peerId(n);
                if (tethering.remoteManagers(channel).contains(manager))
                    dispatcher->receive(channel, manager, r);
            }
        }
        clock.runUntilIdle(kStepLimitMs);
        check(line);
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    startState();
    workDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 8192)
        return -1; // long scripts only slow the search down
    const QString script =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    Table table;
    int lines = 0;
    for (const QString &line : script.split(QLatin1Char('\n'))) {
        if (++lines > 400)
            break;
        table.run(line);
    }
    return 0;
}
