// The tethering frame reader on arbitrary text: it never crashes, and a frame
// it accepts says the same thing once written again by the frame writers.
#include "tethering.h"

#include <cstdint>
#include <cstdlib>

using namespace estatica;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString frame =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const auto in = frames::read(frame);
    if (!in)
        return 0;
    using Type = frames::Incoming::Type;
    QString again;
    switch (in->type) {
    case Type::Pair:
        if (!validManagerIdentifier(in->manager))
            std::abort();
        again = frames::pair(in->manager, in->password, in->profile);
        break;
    case Type::Str:
        again = frames::str(in->resource.hint, in->resource.text);
        break;
    case Type::Bin:
        if (!in->resource.isStream)
            std::abort();
        again = frames::bin(in->resource.hint, in->resource.bytes);
        break;
    case Type::Bye:
        again = frames::bye();
        break;
    }
    const auto back = frames::read(again);
    // A frame just under the cap may grow past it when written again (escapes).
    if (!back) {
        if (again.toUtf8().size() <= frames::kMaxFrameBytes)
            std::abort();
        return 0;
    }
    if (back->type != in->type || back->manager != in->manager || back->password != in->password ||
        back->profile != in->profile || back->resource.hint != in->resource.hint ||
        back->resource.text != in->resource.text || back->resource.bytes != in->resource.bytes)
        std::abort();
    return 0;
}
