#include "pagecontent.h"

#include <QCryptographicHash>
#include <QHash>

#include <zlib.h>

namespace estatica {

namespace {

// Text compresses well; pictures other than SVG are compressed already.
bool worthCompressing(const QByteArray &contentType)
{
    return contentType.startsWith("text/") || contentType.startsWith("image/svg+xml") ||
           contentType.startsWith("application/json");
}

QByteArray etagOf(const QByteArray &bytes)
{
    return '"' + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(32) + '"';
}

// One file as it is sent: plain and, where it pays, compressed, each with its own tag.
struct Prepared {
    QByteArray plainTag;
    QByteArray compressed; // empty: sent plain to everybody
    QByteArray compressedTag;
};

const Prepared &prepared(const QByteArray &path, const QByteArray &bytes,
                         const QByteArray &contentType)
{
    static QHash<QByteArray, Prepared> cache;
    const auto found = cache.constFind(path);
    if (found != cache.constEnd())
        return *found;
    Prepared p;
    p.plainTag = etagOf(bytes);
    if (worthCompressing(contentType)) {
        QByteArray z = gzipped(bytes);
        if (!z.isEmpty() && z.size() < bytes.size()) {
            p.compressedTag = etagOf(z);
            p.compressed = std::move(z);
        }
    }
    return *cache.insert(path, std::move(p));
}

// The list items of a header, trimmed, without their parameters.
QList<QByteArray> itemsOf(const QByteArray &header)
{
    QList<QByteArray> items;
    for (const QByteArray &part : header.split(','))
        items.push_back(part.trimmed());
    return items;
}

} // namespace

QByteArray gzipped(const QByteArray &bytes)
{
    z_stream stream{};
    // 15 window bits, plus 16: a gzip header and trailer instead of zlib's.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        return {};
    QByteArray out(qsizetype(deflateBound(&stream, uLong(bytes.size()))) + 32, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    const auto written = qsizetype(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        return {};
    out.truncate(written);
    return out;
}

bool acceptsGzip(const QByteArray &acceptEncoding)
{
    for (const QByteArray &item : itemsOf(acceptEncoding)) {
        const qsizetype semicolon = item.indexOf(';');
        const QByteArray coding = (semicolon < 0 ? item : item.left(semicolon)).trimmed().toLower();
        if (coding != "gzip" && coding != "*")
            continue;
        if (semicolon < 0)
            return true;
        const QByteArray parameter = item.mid(semicolon + 1).trimmed().toLower();
        if (!parameter.startsWith("q="))
            return true;
        bool ok = false;
        const double quality = parameter.mid(2).toDouble(&ok);
        return ok && quality > 0;
    }
    return false;
}

bool matchesEtag(const QByteArray &ifNoneMatch, const QByteArray &etag)
{
    for (QByteArray item : itemsOf(ifNoneMatch)) {
        if (item == "*")
            return true;
        if (item.startsWith("W/"))
            item.remove(0, 2);
        if (item == etag)
            return true;
    }
    return false;
}

PageAnswer servePageContent(const PageRequest &request, const QByteArray &bytes,
                            const QByteArray &contentType)
{
    const Prepared &p = prepared(request.path, bytes, contentType);
    const bool compressed = !p.compressed.isEmpty() && acceptsGzip(request.acceptEncoding);
    const QByteArray &tag = compressed ? p.compressedTag : p.plainTag;
    PageAnswer answer;
    answer.headers.push_back({"Content-Type", contentType});
    // The page's code is checked again before each use, so that a newer table's page
    // is taken at once; its pictures are kept for an hour, so that a picture shown in
    // several places (a figure, the page's icon) is fetched once.
    answer.headers.push_back(
        {"Cache-Control", contentType.startsWith("image/") ? "max-age=3600" : "no-cache"});
    answer.headers.push_back({"ETag", tag});
    if (!p.compressed.isEmpty())
        answer.headers.push_back({"Vary", "Accept-Encoding"});
    if (compressed)
        answer.headers.push_back({"Content-Encoding", "gzip"});
    if (matchesEtag(request.ifNoneMatch, tag)) {
        answer.notModified = true;
        return answer;
    }
    if (!request.head)
        answer.body = compressed ? p.compressed : bytes;
    return answer;
}

} // namespace estatica
