// The board file reader on arbitrary bytes: it never crashes, a load leaves
// every position unowned (whatever the bytes say), the same bytes load the
// same board, and a load that fails names a line of the file.
#include "boardfile.h"
#include "gamestate.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace estatica;

namespace {

bool sameBoard(const GameState &a, const GameState &b)
{
    for (int p = 0; p < kBoardSize; ++p) {
        const TNedv &x = a.pos(p);
        const TNedv &y = b.pos(p);
        if (x.name != y.name || x.typeNedv != y.typeNedv || x.Cost != y.Cost ||
            x.Kvartal != y.Kvartal || x.StreetCount != y.StreetCount || x.Zalog != y.Zalog ||
            x.LevelEmpty != y.LevelEmpty || x.LevelHotel != y.LevelHotel ||
            x.SobstvennikId != y.SobstvennikId || x.TekLevel != y.TekLevel)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    GameState first;
    first.reset();
    const auto error = NedvijParse(first, bytes, QStringLiteral("fuzz"));
    const QStringList broken = checkConsistency(first);
    if (!broken.isEmpty()) {
        std::fprintf(stderr, "inconsistent board: %s\n",
                     qPrintable(broken.join(QStringLiteral("; "))));
        std::abort();
    }
    if (error && error->kind != BoardFileError::Kind::BadEncoding &&
        (error->line < 1 || error->message.isEmpty()))
        std::abort();
    GameState second;
    second.reset();
    const auto again = NedvijParse(second, bytes, QStringLiteral("fuzz"));
    if (bool(error) != bool(again) || !sameBoard(first, second))
        std::abort();
    (void)decodeBoardText(bytes);
    return 0;
}
