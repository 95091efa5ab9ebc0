// The saved-game reader on arbitrary bytes: it never crashes; a file it takes
// gives a whole state (checkConsistency holds once it is put on the shipped
// board), and what it took writes back to a file that reads back the same.
#include "boardfile.h"
#include "gamestate.h"
#include "savefile.h"
#include "shippedboard.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace estatica;

namespace {

using fuzz::startState;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    startState();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const auto parsed = parseSavedGame(bytes);
    if (const auto *error = std::get_if<SaveFileError>(&parsed)) {
        if (error->message.isEmpty())
            std::abort();
        return 0;
    }
    const SavedGame &game = std::get<SavedGame>(parsed);
    const QStringList broken = checkConsistency(withSavedGame(game, startState()));
    if (!broken.isEmpty()) {
        std::fprintf(stderr, "a taken file breaks the state: %s\n",
                     qPrintable(broken.join(QStringLiteral("; "))));
        std::abort();
    }
    const QByteArray written = encodeSavedGame(game);
    const auto again = parseSavedGame(written);
    if (const auto *error = std::get_if<SaveFileError>(&again)) {
        std::fprintf(stderr, "a written file is refused: %s\n", qPrintable(error->message));
        std::abort();
    }
    if (encodeSavedGame(std::get<SavedGame>(again)) != written)
        std::abort();
    return 0;
}
