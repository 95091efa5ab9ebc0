// The trade offer stream reader on arbitrary bytes: it never crashes, every
// item it keeps names a position of the board or a card, the money is never
// negative, and the offer list written from those items reads as ASCII lines.
#include "offerstream.h"

#include <cstdint>
#include <cstdlib>

using namespace estatica;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    (void)decodeOfferText(bytes);
    const auto offer = parseOffer(bytes);
    if (!offer)
        return 0;
    if (offer->money < 0 || offer->rejectedItems < 0)
        std::abort();
    QList<int> positions;
    for (const OfferItem &item : offer->items) {
        if (item.position < -1 || item.position > 39)
            std::abort();
        positions << item.position;
    }
    for (const int side : {1, 2}) {
        const QByteArray list = encodeOfferList(side, positions);
        const QList<QByteArray> lines = list.split('\n');
        if (!list.endsWith("\r\n") || lines.size() != positions.size() + 2 ||
            lines.first() != (side == 1 ? "Obmen1\r" : "Obmen2\r"))
            std::abort();
        for (const char c : list)
            if (static_cast<unsigned char>(c) > 0x7F)
                std::abort();
    }
    return 0;
}
