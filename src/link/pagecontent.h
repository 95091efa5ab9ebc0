// How the phone page's files are served once found (phonepages.h finds them):
// compressed with gzip for a client that accepts it, with a strong ETag made
// from a hash of the bytes sent, and "304 Not Modified" for a request whose
// If-None-Match names the ETag the client already holds. The page's files are
// resources that never change while the table runs, so each is hashed and
// compressed once, at its first request.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

namespace estatica {

struct PageRequest {
    QByteArray path;           // the file's resource path: the key of the cache
    QByteArray acceptEncoding; // the Accept-Encoding header, as sent
    QByteArray ifNoneMatch;    // the If-None-Match header, as sent
    bool head = false;         // a HEAD request: the headers without the body
};

struct PageAnswer {
    bool notModified = false; // 304, with no body
    QByteArray body;
    // Content-Type, Cache-Control, ETag, Vary, Content-Encoding
    QList<QPair<QByteArray, QByteArray>> headers;
};

// The answer for `bytes` of type `contentType` under `request`.
PageAnswer servePageContent(const PageRequest &request, const QByteArray &bytes,
                            const QByteArray &contentType);

// The whole gzip stream (RFC 1952) of `bytes`.
QByteArray gzipped(const QByteArray &bytes);

// Whether an Accept-Encoding header lets the answer be gzip ("gzip" or "*" with a
// quality above zero).
bool acceptsGzip(const QByteArray &acceptEncoding);

// Whether an If-None-Match header names `etag` (or is "*"); weak forms compare too.
bool matchesEtag(const QByteArray &ifNoneMatch, const QByteArray &etag);

} // namespace estatica
