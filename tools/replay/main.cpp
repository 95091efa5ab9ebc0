// The replay record: plays one seeded game of two automated players against the
// table with scripted dice (no trouble, no stall timer, no menu, so nothing
// depends on wall time) and prints every message the table sent on the game
// channel, as each seat heard it, one line per message ("seat<TAB>title<TAB>
// value", escaped so that the line holds every byte). The controllers' manager
// identifiers, new random GUIDs at each run, are written as "{manager N}" in the
// order they first appear. Two builds that play the same game print the same
// record:
//
//   estatica-replay --data data > before.txt   (and after a change: diff)
#include "soakgame.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QRegularExpression>

#include <cstdio>

using namespace estatica::soak;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser args;
    args.setApplicationDescription(
        QStringLiteral("Prints the messages of one seeded game of the Estatica table."));
    args.addHelpOption();
    args.addOptions({
        {QStringLiteral("data"), QStringLiteral("Data folder (board file, Music/Start.mp3)."),
         QStringLiteral("DIR"), QStringLiteral("data")},
        {QStringLiteral("seed"), QStringLiteral("Seed of the table's dice after the script."),
         QStringLiteral("N"), QStringLiteral("77")},
        {QStringLiteral("bot-seed"), QStringLiteral("Seed of the bots' choices."),
         QStringLiteral("N"), QStringLiteral("10")},
        {QStringLiteral("dice"), QStringLiteral("Throws made first, as for --dice."),
         QStringLiteral("THROWS"), QStringLiteral("3,4 1,1 2,5 6,6 6,5 4,2 1,3 5,5 2,3 6,4")},
    });
    args.process(app);

    GameOptions o = replayOptions(QDir(args.value(QStringLiteral("data"))).absolutePath(),
                                  args.value(QStringLiteral("bot-seed")).toULongLong());
    o.tableSeed = args.value(QStringLiteral("seed")).toULongLong();
    o.dice = args.value(QStringLiteral("dice"));
    o.timeoutMs = 60000;
    const GameResult r = playGame(o);
    if (!r.error.isEmpty() || !r.finished) {
        std::fprintf(
            stderr, "estatica-replay: %s\n",
            qPrintable(r.error.isEmpty() ? QStringLiteral("the game did not finish") : r.error));
        return 1;
    }
    const QRegularExpression guid(QStringLiteral(
        "\\{[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}\\}"));
    QHash<QString, int> managers;
    for (qsizetype seat = 0; seat < r.heard.size(); ++seat)
        for (QString line : r.heard[seat]) {
            for (auto m = guid.globalMatch(line); m.hasNext();) {
                const QString id = m.next().captured();
                if (!managers.contains(id))
                    managers.insert(id, int(managers.size()) + 1);
            }
            for (auto it = managers.cbegin(); it != managers.cend(); ++it)
                line.replace(it.key(), QStringLiteral("{manager %1}").arg(it.value()));
            const QByteArray bytes =
                QString::number(seat + 1).toUtf8() + '\t' + line.toUtf8() + '\n';
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        }
    return 0;
}
