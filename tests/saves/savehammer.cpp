// Saves a game again and again into three slots of <workDir>/Saves, each
// time with other numbers (so the files differ in size), for a bounded time.
// Prints "saving" once the first round is written. The kill test ends it
// with SIGKILL in the middle of a write.
#include "savedgames.h"
#include "savefile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

using namespace estatica;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString workDir = QString::fromLocal8Bit(argv[1]);
    GameState state = test::gameInTheMiddle();
    QElapsedTimer running;
    running.start();
    for (int i = 0; running.elapsed() < 5000; ++i) {
        state.player(1).Money = 1000 + (i % 2 ? i : -i) * 997;
        state.player(2).name = QString(i % 7 + 1, QChar(0x0416)); // "Ж" repeated
        if (SaveGame(workDir, QStringLiteral("slot%1").arg(i % 3), encodeSavedGame(state)))
            return 1;
        if (i == 2) {
            std::puts("saving");
            std::fflush(stdout);
        }
    }
    return 0;
}
