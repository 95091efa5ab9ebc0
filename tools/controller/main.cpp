// A controller in the terminal: pairs with the table, registers a player (or
// only announces itself with --no-register), answers the heartbeat, prints
// every message it receives as "title|value" and sends each line read from
// stdin: "Word|id|value" for the words that carry an id ("OplataDolga|1|0|200"
// sends the title "OplataDolga|1" with the value "0|200"), "Word|value" for the
// others ("BuyNedv|200"), and "Ready|1" or "CloseMenu" with no value.
// With --bot it plays on its own as an automated player instead.
#include "bot.h"
#include "testcontroller.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

using estatica::Channel;
using estatica::TestController;

namespace {

// Writes a line as UTF-8 together with its newline in one call, then flushes. Without the flush, a
// stdout that is a pipe or a file would hold the text back in its buffer, and a script reading
// along would see messages late.
void print(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

// A coroutine that hands control back to the event loop while it waits for the table. It holds its
// parameters by reference across those waits, so both objects must outlive it; they are locals of
// main, which stays in app.exec() meanwhile.
QCoro::Task<> run(TestController &controller, QCommandLineParser &args)
{
    if (!co_await controller.pairBoth(args.value(QStringLiteral("game-password")),
                                      args.value(QStringLiteral("connect-password")))) {
        // Both refusals go on the line, since the single result of pairBoth does not tell which
        // channel failed.
        print(QStringLiteral("! pairing failed: ") + controller.lastRefusal(Channel::Game) +
              QLatin1Char(' ') + controller.lastRefusal(Channel::Connect));
        QCoreApplication::exit(1);
        co_return;
    }
    print(QStringLiteral("! paired as ") + controller.managerId(Channel::Game) +
          QStringLiteral(", connect manager ") + controller.managerId(Channel::Connect));
    // Ends only this coroutine: the event loop goes on, so messages are still printed and lines
    // from stdin still sent.
    if (args.isSet(QStringLiteral("no-register")))
        co_return;
    // An icon that is not a number becomes 0 through toInt. The last argument is the inverse of
    // the option: with --not-ready it is false.
    const int id = co_await controller.registerPlayer(args.value(QStringLiteral("name")),
                                                      args.value(QStringLiteral("icon")).toInt(),
                                                      !args.isSet(QStringLiteral("not-ready")));
    // Only an id above 0 counts as registered. Otherwise the notice is printed and the program
    // keeps running.
    print(id > 0 ? QStringLiteral("! registered as player %1").arg(id)
                 : QStringLiteral("! no answer to AddPlayer"));
}

// The automated player: joins, plays and prints what it receives; ends with the game.
int runBot(QCoreApplication &app, QCommandLineParser &args, const QUrl &base)
{
    estatica::Bot::Options options;
    options.name = args.value(QStringLiteral("name"));
    options.icon = args.value(QStringLiteral("icon")).toInt();
    options.seed = args.value(QStringLiteral("seed")).toULongLong();
    options.thinkMs = args.value(QStringLiteral("think-ms")).toInt();
    options.gamePassword = args.value(QStringLiteral("game-password"));
    options.connectPassword = args.value(QStringLiteral("connect-password"));
    estatica::Bot bot(base, options);
    const bool quietPings = args.isSet(QStringLiteral("quiet-heartbeat"));
    // Connected before the join below starts, so an end that comes early is noticed too. The
    // lambda refers to the local bot, which lives until app.exec() returns.
    QObject::connect(&bot, &estatica::Bot::finished, &app, [&bot] {
        print(bot.bankrupt() ? QStringLiteral("! gave up") : QStringLiteral("! the game is over"));
        // The last orders (the bankruptcy) are still on their way out of the socket.
        QTimer::singleShot(1000, [] { QCoreApplication::exit(0); });
    });
    // The lambda captures nothing and gets its values as parameters: the closure is a temporary,
    // gone after this statement, while the coroutine may still be waiting. Parameters are kept in
    // the coroutine's own frame.
    auto task = [](estatica::Bot &bot, bool quietPings) -> QCoro::Task<> {
        if (!co_await bot.join()) {
            print(QStringLiteral("! could not join the table"));
            QCoreApplication::exit(1);
            co_return;
        }
        print(QStringLiteral("! playing as player %1").arg(bot.id()));
        // Connected only after the join, so messages received during it are not printed. The flag
        // is captured by value because the slot runs on after this coroutine has finished.
        QObject::connect(&bot.controller(), &TestController::received, &bot,
                         [quietPings](const TestController::Message &m) {
                             // Drops a message only when both conditions hold: with
                             // --quiet-heartbeat "tuk" is skipped and other titles are printed;
                             // without it "tuk" is printed too.
                             if (!(quietPings && m.title == QLatin1String("tuk")))
                                 print(m.title + QLatin1Char('|') + m.value);
                         });
    }(bot, quietPings);
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("estatica-controller"));
    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral("A terminal controller for the Estatica table."));
    args.addHelpOption();
    args.addOptions({
        {QStringLiteral("host"), QStringLiteral("Table address."), QStringLiteral("address"),
         QStringLiteral("127.0.0.1")},
        {QStringLiteral("port"), QStringLiteral("Table port."), QStringLiteral("port"),
         QStringLiteral("52020")},
        {QStringLiteral("game-password"), QStringLiteral("Game channel password."),
         QStringLiteral("digits"), QStringLiteral("4827")},
        {QStringLiteral("connect-password"), QStringLiteral("Connect channel password."),
         QStringLiteral("digits"), QStringLiteral("6150")},
        {QStringLiteral("name"), QStringLiteral("Player name."), QStringLiteral("name"),
         QStringLiteral("Терминал")},
        {QStringLiteral("icon"), QStringLiteral("Figure number, from 1."), QStringLiteral("n"),
         QStringLiteral("1")},
        {QStringLiteral("not-ready"), QStringLiteral("Register without declaring ready.")},
        {QStringLiteral("no-register"),
         QStringLiteral("Only pair; send AddPlayer or RequestId yourself.")},
        {QStringLiteral("quiet-heartbeat"), QStringLiteral("Do not print the heartbeat pings.")},
        {QStringLiteral("bot"), QStringLiteral("Play on its own as an automated player.")},
        {QStringLiteral("seed"), QStringLiteral("Seed of the automated player's choices."),
         QStringLiteral("N"), QStringLiteral("1")},
        {QStringLiteral("think-ms"), QStringLiteral("The automated player's pause before a move."),
         QStringLiteral("ms"), QStringLiteral("700")},
    });
    // Handles --help and unknown options itself by ending the program, so the code below sees only
    // options declared above.
    args.process(app);

    QUrl base;
    base.setScheme(QStringLiteral("ws"));
    base.setHost(args.value(QStringLiteral("host")));
    base.setPort(args.value(QStringLiteral("port")).toInt());
    // The bot takes over here, before stdin is watched: typed lines have no effect in this mode.
    if (args.isSet(QStringLiteral("bot")))
        return runBot(app, args, base);
    TestController controller(base);
    const bool quietPings = args.isSet(QStringLiteral("quiet-heartbeat"));
    QObject::connect(&controller, &TestController::received, &app,
                     [quietPings](const TestController::Message &m) {
                         if (quietPings && m.title == QLatin1String("tuk"))
                             return;
                         print(m.title + QLatin1Char('|') + m.value);
                     });
    // One channel closing is enough to end the program, with status 0; status 1 is kept for a
    // failed pairing or join.
    QObject::connect(&controller, &TestController::channelClosed, &app, [](Channel channel) {
        print(QStringLiteral("! the table closed the %1 channel")
                  .arg(channel == Channel::Game ? QStringLiteral("game")
                                                : QStringLiteral("connect")));
        QCoreApplication::exit(0);
    });

    // Stdin is watched from the same event loop as the sockets. Waiting for a line in a blocking
    // read would stop the heartbeat answers until someone typed.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QTextStream in(stdin);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        QString line;
        // False at the end of input, such as a closed pipe: the controller leaves the table and
        // the program ends.
        if (!in.readLineInto(&line)) {
            controller.leave();
            QCoreApplication::exit(0);
            return;
        }
        // Leaves the table without calling exit here, unlike the end of input.
        if (line == QLatin1String("!leave")) {
            controller.leave();
            return;
        }
        // Switches for the controller itself, not sent to the table: "!silent" passes true,
        // "!answer" passes false.
        if (line == QLatin1String("!silent") || line == QLatin1String("!answer")) {
            controller.setSilent(line == QLatin1String("!silent"));
            return;
        }
        // Every other line goes out as typed, whether or not a player is registered; --no-register
        // relies on this.
        const auto [title, value] = TestController::splitLine(line);
        controller.send(title, value);
    });

    // Started last, once the message, close and stdin handlers are connected, so what arrives
    // during pairing is already printed.
    auto task = run(controller, args);
    return app.exec();
}
