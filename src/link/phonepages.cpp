/*
 * Answers the page's HTTP requests from the compiled-in resources. Both routes end in the same
 * helper, which passes over WebSocket upgrades, refuses methods other than GET and HEAD, and has
 * the path turned into a resource's bytes and type. Those go to the page content code, which picks
 * plain or gzip bytes and the caching headers; the helper then writes the result through the
 * responder.
 */
#include "phonepages.h"

#include "admission.h"
#include "pagecontent.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QUrl>

namespace estatica {

namespace {

const QString kRoot = QStringLiteral(":/phone");

// The type also steers servePageContent: text, SVG and JSON types may be compressed, and image
// types are kept by the client for an hour.
QByteArray contentTypeOf(const QString &file)
{
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix == u"html")
        return "text/html; charset=utf-8";
    if (suffix == u"js" || suffix == u"mjs")
        return "text/javascript; charset=utf-8";
    if (suffix == u"css")
        return "text/css; charset=utf-8";
    if (suffix == u"svg")
        return "image/svg+xml";
    if (suffix == u"png")
        return "image/png";
    if (suffix == u"json" || suffix == u"webmanifest")
        return "application/json; charset=utf-8";
    // Answers carry nosniff, so a browser will not run a script or apply a style sheet sent under
    // this type; a new kind of code file needs its own case above.
    return "application/octet-stream";
}

// The page builds every element itself and talks only to its own table.
constexpr const char *kSecurityPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
    "connect-src 'self' ws: wss:; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

void answer(const QHttpServerRequest &request, QHttpServerResponder &&responder,
            const QString &path)
{
    // A WebSocket upgrade on another path under /tether/ is left to the channels, which
    // refuse it; anything else is answered, whatever its headers say.
    if (isWebSocketUpgrade(request))
        return;
    if (request.method() != QHttpServerRequest::Method::Get &&
        request.method() != QHttpServerRequest::Method::Head) {
        responder.write(QHttpServerResponder::StatusCode::MethodNotAllowed);
        return;
    }
    const std::optional<PhoneAsset> asset = phoneAsset(path);
    if (!asset) {
        responder.write(QHttpServerResponder::StatusCode::NotFound);
        return;
    }
    // The cache key is the path as asked, so "/" and "watch" each get an entry although both give
    // index.html.
    const PageAnswer content = servePageContent(
        {path.toUtf8(), request.value("accept-encoding"), request.value("if-none-match"),
         request.method() == QHttpServerRequest::Method::Head},
        asset->bytes, asset->contentType);
    // The responder streams its output, so the order is fixed: status line, headers, body.
    responder.writeStatusLine(content.notModified ? QHttpServerResponder::StatusCode::NotModified
                                                  : QHttpServerResponder::StatusCode::Ok);
    responder.writeHeaders({{"X-Content-Type-Options", "nosniff"},
                            {"Referrer-Policy", "no-referrer"},
                            {"Content-Security-Policy", kSecurityPolicy}});
    for (const auto &[name, value] : content.headers)
        responder.writeHeader(name, value);
    responder.writeHeader("Content-Length", QByteArray::number(content.body.size()));
    responder.writeBody(content.body);
}

} // namespace

std::optional<PhoneAsset> phoneAsset(const QString &path)
{
    QString relative = path;
    while (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    // The onlookers' address opens the same page, which watches when it finds itself there.
    if (relative.isEmpty() || relative == u"watch")
        relative = QStringLiteral("index.html");
    // Checked before cleanPath, which would fold ".." away: "img/../app.js" is refused, while a
    // name such as "a..b.js" passes, since whole segments are compared.
    if (relative.contains(QLatin1Char('\\')) || relative.contains(QLatin1Char(':')) ||
        relative.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return std::nullopt;
    const QString file = QDir::cleanPath(kRoot + QLatin1Char('/') + relative);
    // A path of "." cleans to ":/phone" with no slash after it and ends here.
    if (!file.startsWith(kRoot + QLatin1Char('/')))
        return std::nullopt;
    QFile resource(file);
    if (QFileInfo(file).isDir() || !resource.open(QIODevice::ReadOnly))
        return std::nullopt;
    return PhoneAsset{resource.readAll(), contentTypeOf(file)};
}

void addPhonePages(QHttpServer &server)
{
    server.route("/", [](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        answer(request, std::move(responder), QStringLiteral("/"));
    });
    // A QUrl argument takes the rest of the path, slashes included, so files in subfolders are
    // reached too.
    server.route("/<arg>", [](const QUrl &rest, const QHttpServerRequest &request,
                              QHttpServerResponder &&responder) {
        // path() decodes percent escapes, so phoneAsset checks the real characters.
        answer(request, std::move(responder), rest.path());
    });
}

} // namespace estatica
