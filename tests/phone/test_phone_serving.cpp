// The table's side of the phone controller: the page and its assets served
// from the resources on the tethering port, and the join card's addresses,
// URL and QR code.
#include "joininfo.h"
#include "pagecontent.h"
#include "phonepages.h"
#include "tethering.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>

#include <gtest/gtest.h>
#include <zlib.h>

using namespace estatica;

namespace {

// Looks paths up directly, without a server: phoneAsset gives the bytes with their content type,
// or an empty optional for a path it refuses. Two aliases, "/index.html" and "/watch", must give
// the very bytes of "/".
TEST(PhonePages, AssetsComeFromThePageFolderOnly)
{
    const auto index = phoneAsset(QStringLiteral("/"));
    // ASSERT rather than EXPECT, because the lines below dereference the optional, which is
    // undefined when it is empty.
    ASSERT_TRUE(index.has_value());
    EXPECT_EQ(index->contentType, "text/html; charset=utf-8");
    EXPECT_TRUE(index->bytes.contains("<!doctype html>"));
    EXPECT_EQ(phoneAsset(QStringLiteral("/index.html"))->bytes, index->bytes);
    // The onlookers' address is the same page; nothing under it.
    EXPECT_EQ(phoneAsset(QStringLiteral("/watch"))->bytes, index->bytes);
    EXPECT_EQ(phoneAsset(QStringLiteral("/watch"))->contentType, index->contentType);

    const auto library = phoneAsset(QStringLiteral("/vendor/preact-htm.js"));
    ASSERT_TRUE(library.has_value());
    EXPECT_EQ(library->contentType, "text/javascript; charset=utf-8");

    struct Case {
        const char *path;
        const char *why;
    };
    // These paths reach phoneAsset as written, with no URL parsing or decoding before it, so "%2f"
    // arrives undecoded and ".." unresolved. The "/watch" alias matches as a whole: neither a
    // trailing slash nor another case reaches it. Each reason is printed when its row fails.
    for (const Case &c :
         {Case{"/missing.js", "no such file"}, Case{"/js", "a folder"},
          Case{"/../Estatica/View/Main.qml", "climbs out"},
          Case{"/js/../../Estatica/View/Main.qml", "climbs out inside"},
          Case{"/js/..%2f..%2fx", "encoded climb"}, Case{"/c:/x", "a drive"},
          Case{"/js\\app.js", "backslash"}, Case{"/watch/", "below the watch page"},
          Case{"/watch/js/app.js", "below the watch page"}, Case{"/Watch", "case-sensitive"}})
        EXPECT_FALSE(phoneAsset(QString::fromLatin1(c.path)).has_value()) << c.why;
}

// One HTTP/1.1 request on loopback; the whole answer as it came.
QByteArray httpGet(quint16 port, const QByteArray &path, const QByteArray &method = "GET",
                   const QByteArray &extraHeaders = {})
{
    // Pumps the event loop instead of blocking, so that handlers living in this same thread get
    // their turn while the client waits. One timer started here covers both connecting and
    // reading: the request gives up after about 5 seconds and returns what has come so far, which
    // leaves the failure to the caller's checks.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    QElapsedTimer timer;
    timer.start();
    while (socket.state() != QAbstractSocket::ConnectedState && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The last "\r\n" is the blank line that ends the request head, so each line in extraHeaders
    // must bring its own "\r\n". With none given, the blank line follows "Connection: close"
    // directly.
    socket.write(method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                 extraHeaders + "\r\n");
    // The answer is whole once its headers and Content-Length bytes are in.
    QByteArray answer;
    // Captures the buffer by reference, so each call judges the answer as it has grown since the
    // last one.
    const auto complete = [&answer, &method] {
        const qsizetype end = answer.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        // A HEAD answer may state the length of a body it does not carry; counting bytes would
        // then wait for a body that never comes.
        if (method == "HEAD")
            return true;
        const qsizetype at = answer.toLower().indexOf("content-length:");
        // Without a length in the headers there is nothing to count, so the end of the headers is
        // taken as the end. A position past `end` means the words were found in the body, not in a
        // header.
        if (at < 0 || at > end)
            return true;
        const qsizetype eol = answer.indexOf("\r\n", at);
        // 15 is the length of "content-length:". With the blank line at 100 and a length of 20,
        // the answer is whole at 100 + 4 + 20 = 124 bytes.
        const qsizetype length = answer.mid(at + 15, eol - at - 15).trimmed().toLongLong();
        return answer.size() >= end + 4 + length;
    };
    // Three ways out: the answer is whole, the peer has closed the connection, or the time is up.
    // The closing case matters for an answer cut short, which would otherwise hold the loop until
    // the deadline.
    while (!complete() && socket.state() != QAbstractSocket::UnconnectedState &&
           timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        answer += socket.readAll();
    }
    // Bytes that came in together with the disconnect may still be in the socket's buffer, so it
    // is emptied once more.
    return answer + socket.readAll();
}

// The tethering port on loopback, any free port.
TetheringServer::Options pageServerOptions()
{
    TetheringServer::Options options;
    options.bind = QHostAddress::LocalHost;
    // Port 0 lets the system choose, so tests must ask server.port() after listen() and not this
    // field.
    options.port = 0;
    options.gamePassword = QStringLiteral("1357");
    options.connectPassword = QStringLiteral("2468");
    options.discovery = false;
    return options;
}

TEST(PhonePages, ServedOnTheTetheringPortBesideTheChannels)
{
    TetheringServer server(pageServerOptions());
    // listen() returns a value on failure, so an empty optional means the port is open.
    ASSERT_FALSE(server.listen().has_value());

    const QByteArray page = httpGet(server.port(), "/");
    EXPECT_TRUE(page.startsWith("HTTP/1.1 200")) << page.left(200).constData();
    EXPECT_TRUE(page.contains("Content-Security-Policy: default-src 'self'"));
    EXPECT_TRUE(page.contains("<!doctype html>"));
    // The fragment and a query string never change what is served.
    EXPECT_TRUE(httpGet(server.port(), "/?x=1").startsWith("HTTP/1.1 200"));
    EXPECT_TRUE(httpGet(server.port(), "/vendor/preact-htm.js").contains("text/javascript"));
    EXPECT_TRUE(httpGet(server.port(), "/nothing-here.js").startsWith("HTTP/1.1 404"));
    EXPECT_TRUE(httpGet(server.port(), "/", "POST").startsWith("HTTP/1.1 405"));
    // HEAD must give the status of GET with the markup left out, which is why the doctype is
    // looked for and must be missing.
    const QByteArray head = httpGet(server.port(), "/", "HEAD");
    EXPECT_TRUE(head.startsWith("HTTP/1.1 200"));
    EXPECT_FALSE(head.contains("<!doctype html>"));
    // A plain request on a channel path is still the channel's answer.
    EXPECT_TRUE(httpGet(server.port(), "/tether/EstaticaManager").startsWith("HTTP/1.1 426"));
}

// A header's value in an answer; empty when it is not there.
QByteArray headerOf(const QByteArray &answer, const QByteArray &name)
{
    // The + 2 keeps the "\r\n" of the last header line. Without a blank line, indexOf gives -1 and
    // only one byte is kept, so the result is empty. Splitting at '\n' leaves a '\r' on each line,
    // which trimmed() takes off; names are compared without regard to case and the first match
    // wins.
    const QByteArray head = answer.left(answer.indexOf("\r\n\r\n") + 2);
    for (const QByteArray &line : head.split('\n'))
        if (line.toLower().startsWith(name.toLower() + ':'))
            return line.mid(name.size() + 1).trimmed();
    return {};
}

// Expects an answer whose headers have ended: the 4 skips the blank line's "\r\n\r\n". A 304 with
// nothing after it gives an empty array.
QByteArray bodyOf(const QByteArray &answer)
{
    return answer.mid(answer.indexOf("\r\n\r\n") + 4);
}

// Unpacks in a single inflate call into a fixed buffer of 1 MiB. Data that is damaged, cut short
// or larger than that does not reach Z_STREAM_END and comes back empty, so an asset that outgrows
// the buffer needs a larger one here.
QByteArray gunzipped(const QByteArray &z)
{
    z_stream stream{};
    // 15 is zlib's largest window and the added 16 makes it accept the gzip wrapper alone; a bare
    // zlib stream is an error here.
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        return {};
    QByteArray out(1 << 20, Qt::Uninitialized);
    // zlib's next_in is not const in its default build, hence the cast; inflate reads the input
    // and does not write to it.
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(z.constData()));
    stream.avail_in = uInt(z.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = inflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    inflateEnd(&stream);
    return result == Z_STREAM_END ? out : QByteArray();
}

TEST(PageContent, HeadersAsClientsWriteThem)
{
    struct Accept {
        const char *header;
        bool gzip;
    };
    // A quality of zero is a refusal however it is spelled, and "*" covers gzip. The coding is
    // compared as a whole name, so "x-gzip-not" must not match by containing "gzip".
    for (const Accept &c :
         {Accept{"gzip, deflate, br", true}, Accept{"br;q=1.0, GZIP;q=0.5", true},
          Accept{"*", true}, Accept{"gzip;q=0", false}, Accept{"gzip;q=0.000", false},
          Accept{"deflate, br", false}, Accept{"", false}, Accept{"x-gzip-not", false}})
        EXPECT_EQ(acceptsGzip(c.header), c.gzip) << c.header;

    struct Match {
        const char *header;
        bool matches;
    };
    // The quotes are part of the tag, so a bare abc does not match. A "W/" prefix is disregarded,
    // a list matches when one of its entries does, and "abcd" shows that a common beginning is not
    // enough.
    const QByteArray tag = "\"abc\"";
    for (const Match &c :
         {Match{"\"abc\"", true}, Match{"\"x\", \"abc\"", true}, Match{"W/\"abc\"", true},
          Match{"*", true}, Match{"\"abcd\"", false}, Match{"abc", false}, Match{"", false}})
        EXPECT_EQ(matchesEtag(c.header, tag), c.matches) << c.header;

    // In UTF-8 the word takes 8 x 2 bytes and the space one, so the text is 17 x 500 = 8500 bytes
    // and must pack into fewer than 850.
    const QByteArray text = QByteArray("Эстатика ").repeated(500);
    EXPECT_EQ(gunzipped(gzipped(text)), text);
    EXPECT_LT(gzipped(text).size(), text.size() / 10);
    EXPECT_EQ(gunzipped(gzipped({})), QByteArray());
}

// Compressed where the client accepts it, each form with its own tag from its bytes,
// 304 for the tag the client holds; pictures other than SVG as they are.
TEST(PageContent, CompressedAndValidatedOnThePort)
{
    TetheringServer server(pageServerOptions());
    ASSERT_FALSE(server.listen().has_value());

    for (const QByteArray path :
         {"/", "/watch", "/js/app.js", "/style.css", "/assets/token3.svg"}) {
        // The asset taken straight from phoneAsset is the reference that both the plain and the
        // unpacked body are compared with.
        const auto asset = phoneAsset(QString::fromLatin1(path));
        ASSERT_TRUE(asset.has_value()) << path.constData();
        const QByteArray plain = httpGet(server.port(), path);
        EXPECT_TRUE(plain.startsWith("HTTP/1.1 200")) << path.constData();
        EXPECT_EQ(bodyOf(plain), asset->bytes) << path.constData();
        EXPECT_TRUE(headerOf(plain, "Content-Encoding").isEmpty());
        // Sent with the plain form too: a cache that stored it without this header could hand it
        // to a client asking for gzip, or the reverse.
        EXPECT_EQ(headerOf(plain, "Vary"), "Accept-Encoding");
        const QByteArray plainTag = headerOf(plain, "ETag");
        EXPECT_TRUE(plainTag.startsWith('"') && plainTag.endsWith('"')) << plainTag.constData();

        const QByteArray packed = httpGet(server.port(), path, "GET", "Accept-Encoding: gzip\r\n");
        EXPECT_TRUE(packed.startsWith("HTTP/1.1 200"));
        EXPECT_EQ(headerOf(packed, "Content-Encoding"), "gzip") << path.constData();
        // The length must count the compressed bytes; the asset's own size would leave the client
        // waiting for more than is sent.
        EXPECT_EQ(headerOf(packed, "Content-Length").toLongLong(), bodyOf(packed).size());
        EXPECT_LT(bodyOf(packed).size(), asset->bytes.size());
        EXPECT_EQ(gunzipped(bodyOf(packed)), asset->bytes) << path.constData();
        const QByteArray packedTag = headerOf(packed, "ETag");
        EXPECT_NE(packedTag, plainTag) << "each form its own tag";

        // Presents the tag just received under the same Accept-Encoding, so the server picks the
        // same form and can answer without a body. The 304 still names the tag.
        const QByteArray again =
            httpGet(server.port(), path, "GET",
                    "Accept-Encoding: gzip\r\nIf-None-Match: " + packedTag + "\r\n");
        EXPECT_TRUE(again.startsWith("HTTP/1.1 304")) << again.left(80).constData();
        EXPECT_TRUE(bodyOf(again).isEmpty());
        EXPECT_EQ(headerOf(again, "ETag"), packedTag);
        // The plain form's tag does not stand for the compressed bytes, nor a stale one.
        EXPECT_TRUE(httpGet(server.port(), path, "GET",
                            "Accept-Encoding: gzip\r\nIf-None-Match: " + plainTag + "\r\n")
                        .startsWith("HTTP/1.1 200"));
        EXPECT_TRUE(httpGet(server.port(), path, "GET", "If-None-Match: \"stale\"\r\n")
                        .startsWith("HTTP/1.1 200"));
        // With no Accept-Encoding the plain form is chosen, and now the tag refused above is the
        // right one.
        EXPECT_TRUE(httpGet(server.port(), path, "GET", "If-None-Match: " + plainTag + "\r\n")
                        .startsWith("HTTP/1.1 304"));
    }
    // HEAD goes through the same choice of form as GET, so its headers describe the compressed
    // page.
    const QByteArray head = httpGet(server.port(), "/", "HEAD", "Accept-Encoding: gzip\r\n");
    EXPECT_TRUE(head.startsWith("HTTP/1.1 200"));
    EXPECT_EQ(headerOf(head, "Content-Encoding"), "gzip");
    EXPECT_FALSE(headerOf(head, "ETag").isEmpty());
}

TEST(JoinCard, AddressesAPhoneCanReach)
{
    const QHostAddress lan(QStringLiteral("192.168.1.20"));
    const QHostAddress wifi(QStringLiteral("10.0.0.7"));
    const QHostAddress v6(QStringLiteral("2001:db8::5"));
    // A fixed list stands in for the machine's interfaces, so the result does not depend on where
    // the test runs. The IPv6 address comes before the IPv4 ones and `lan` is there twice: the
    // expected lists show IPv4 moved to the front, the order otherwise kept and the repeat
    // dropped.
    const QList<QHostAddress> all{QHostAddress(QStringLiteral("127.0.0.1")),
                                  v6,
                                  QHostAddress(QStringLiteral("169.254.3.4")),
                                  lan,
                                  QHostAddress(QStringLiteral("::1")),
                                  QHostAddress(QStringLiteral("fe80::1")),
                                  wifi,
                                  lan};
    struct Case {
        QHostAddress bind;
        QList<QHostAddress> machine;
        QList<QHostAddress> expected;
        const char *why;
    };
    // A wildcard bind filters the machine's list by protocol, while a specific bind gives just
    // that address. When filtering leaves nothing, loopback is returned, so the card still has an
    // address to show.
    const QList<Case> cases{
        {QHostAddress(QHostAddress::Any), all, {lan, wifi, v6}, "no loopback, no link-local"},
        {QHostAddress(QHostAddress::AnyIPv4), all, {lan, wifi}, "IPv4 only"},
        {QHostAddress(QHostAddress::AnyIPv6), all, {v6}, "IPv6 only"},
        {wifi, all, {wifi}, "bound to one address"},
        {QHostAddress(QHostAddress::LocalHost),
         all,
         {QHostAddress(QHostAddress::LocalHost)},
         "bound to loopback"},
        {QHostAddress(QHostAddress::Any),
         {QHostAddress(QStringLiteral("127.0.0.1")), QHostAddress(QStringLiteral("fe80::1"))},
         {QHostAddress(QHostAddress::LocalHost)},
         "nothing but loopback"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(JoinInfo::reachableAddresses(c.bind, c.machine), c.expected) << c.why;

    // An IPv6 address needs square brackets in a URL, since its own colons would run into the one
    // before the port.
    EXPECT_EQ(JoinInfo::pageUrl(lan, 52020), QStringLiteral("http://192.168.1.20:52020/"));
    EXPECT_EQ(JoinInfo::pageUrl(v6, 8080), QStringLiteral("http://[2001:db8::5]:8080/"));
}

TEST(JoinCard, TheQrCodeCarriesBothPinsInTheFragment)
{
    JoinInfo info(QHostAddress(QHostAddress::LocalHost), 52020, QStringLiteral("4827"),
                  QStringLiteral("6150"));
    EXPECT_EQ(info.urls(), QStringList{QStringLiteral("http://127.0.0.1:52020/")});
    EXPECT_EQ(info.joinUrl(), QStringLiteral("http://127.0.0.1:52020/#g=4827&c=6150"));
    // The port is part of the join URL, so the picture's source has to change with it; the old
    // source would stand for a code with the old port.
    const QString before = info.qrSource();
    info.setPort(40000);
    EXPECT_EQ(info.joinUrl(), QStringLiteral("http://127.0.0.1:40000/#g=4827&c=6150"));
    EXPECT_NE(info.qrSource(), before);

    const QImage code = renderQrCode(info.joinUrl(), 300);
    ASSERT_FALSE(code.isNull());
    EXPECT_EQ(code.width(), code.height());
    // 300 is a lower bound and not the exact width.
    EXPECT_GE(code.width(), 300);
    // Four white modules of quiet zone, then the finder pattern: a black ring
    // of one module around a white ring around a black 3 x 3 centre.
    int edge = 0;
    // Walks down the diagonal from the corner to the first pixel that is not white. The bound on
    // the width ends the walk on a blank picture.
    while (edge < code.width() && code.pixelColor(edge, edge) == QColor(Qt::white))
        ++edge;
    ASSERT_GT(edge, 0);
    ASSERT_EQ(edge % 4, 0);
    // The quiet zone is four modules wide, so a quarter of it is one module in pixels: an edge of
    // 32 gives 8. The checks above rule out a scale of zero and a fraction.
    const int scale = edge / 4;
    // Reads the pixel in the middle of a module, counted from the finder's corner. With edge 32
    // and scale 8, module (3, 3) is read at 32 + 24 + 4 = 60.
    const auto module = [&](int x, int y) {
        return code.pixelColor(edge + x * scale + scale / 2, edge + y * scale + scale / 2);
    };
    // Along the diagonal of the 7 x 7 finder: outer ring, white ring, centre, the outer ring's far
    // corner, then the white separator just outside it.
    EXPECT_EQ(module(0, 0), QColor(Qt::black));
    EXPECT_EQ(module(1, 1), QColor(Qt::white));
    EXPECT_EQ(module(3, 3), QColor(Qt::black));
    EXPECT_EQ(module(6, 6), QColor(Qt::black));
    EXPECT_EQ(module(7, 7), QColor(Qt::white));
    // A longer text needs more modules.
    const QImage longer = renderQrCode(QString(300, QLatin1Char('x')), 1);
    // With a minimum of 1 the requested size does not hide the difference, so the widths follow
    // the number of modules.
    EXPECT_GT(longer.width(), renderQrCode(QStringLiteral("x"), 1).width());
}

} // namespace
