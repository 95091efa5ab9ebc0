// The table's side of the phone controller: the page and its assets served
// from the resources on the tethering port, and the join card's addresses,
// URL and QR code.
#include "joininfo.h"
#include "phonepages.h"
#include "tethering.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace estatica;

namespace {

TEST(PhonePages, AssetsComeFromThePageFolderOnly)
{
    const auto index = phoneAsset(QStringLiteral("/"));
    ASSERT_TRUE(index.has_value());
    EXPECT_EQ(index->contentType, "text/html; charset=utf-8");
    EXPECT_TRUE(index->bytes.contains("<!doctype html>"));
    EXPECT_EQ(phoneAsset(QStringLiteral("/index.html"))->bytes, index->bytes);

    const auto library = phoneAsset(QStringLiteral("/vendor/preact-htm.js"));
    ASSERT_TRUE(library.has_value());
    EXPECT_EQ(library->contentType, "text/javascript; charset=utf-8");

    struct Case {
        const char *path;
        const char *why;
    };
    for (const Case &c : {Case{"/missing.js", "no such file"}, Case{"/js", "a folder"},
                          Case{"/../Estatica/View/Main.qml", "climbs out"},
                          Case{"/js/../../Estatica/View/Main.qml", "climbs out inside"},
                          Case{"/js/..%2f..%2fx", "encoded climb"}, Case{"/c:/x", "a drive"},
                          Case{"/js\\app.js", "backslash"}})
        EXPECT_FALSE(phoneAsset(QString::fromLatin1(c.path)).has_value()) << c.why;
}

// One HTTP/1.1 request on loopback; the whole answer as it came.
QByteArray httpGet(quint16 port, const QByteArray &path, const QByteArray &method = "GET")
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    QElapsedTimer timer;
    timer.start();
    while (socket.state() != QAbstractSocket::ConnectedState && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    socket.write(method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    // The answer is whole once its headers and Content-Length bytes are in.
    QByteArray answer;
    const auto complete = [&answer, &method] {
        const qsizetype end = answer.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        if (method == "HEAD")
            return true;
        const qsizetype at = answer.toLower().indexOf("content-length:");
        if (at < 0 || at > end)
            return true;
        const qsizetype eol = answer.indexOf("\r\n", at);
        const qsizetype length = answer.mid(at + 15, eol - at - 15).trimmed().toLongLong();
        return answer.size() >= end + 4 + length;
    };
    while (!complete() && socket.state() != QAbstractSocket::UnconnectedState &&
           timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        answer += socket.readAll();
    }
    return answer + socket.readAll();
}

TEST(PhonePages, ServedOnTheTetheringPortBesideTheChannels)
{
    TetheringServer::Options options;
    options.bind = QHostAddress::LocalHost;
    options.port = 0;
    options.gamePassword = QStringLiteral("1357");
    options.connectPassword = QStringLiteral("2468");
    options.discovery = false;
    TetheringServer server(options);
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
    const QByteArray head = httpGet(server.port(), "/", "HEAD");
    EXPECT_TRUE(head.startsWith("HTTP/1.1 200"));
    EXPECT_FALSE(head.contains("<!doctype html>"));
    // A plain request on a channel path is still the channel's answer.
    EXPECT_TRUE(httpGet(server.port(), "/tether/EstaticaManager").startsWith("HTTP/1.1 426"));
}

TEST(JoinCard, AddressesAPhoneCanReach)
{
    const QHostAddress lan(QStringLiteral("192.168.1.20"));
    const QHostAddress wifi(QStringLiteral("10.0.0.7"));
    const QHostAddress v6(QStringLiteral("2001:db8::5"));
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

    EXPECT_EQ(JoinInfo::pageUrl(lan, 52020), QStringLiteral("http://192.168.1.20:52020/"));
    EXPECT_EQ(JoinInfo::pageUrl(v6, 8080), QStringLiteral("http://[2001:db8::5]:8080/"));
}

TEST(JoinCard, TheQrCodeCarriesBothPinsInTheFragment)
{
    JoinInfo info(QHostAddress(QHostAddress::LocalHost), 52020, QStringLiteral("4827"),
                  QStringLiteral("6150"));
    EXPECT_EQ(info.urls(), QStringList{QStringLiteral("http://127.0.0.1:52020/")});
    EXPECT_EQ(info.joinUrl(), QStringLiteral("http://127.0.0.1:52020/#g=4827&c=6150"));
    const QString before = info.qrSource();
    info.setPort(40000);
    EXPECT_EQ(info.joinUrl(), QStringLiteral("http://127.0.0.1:40000/#g=4827&c=6150"));
    EXPECT_NE(info.qrSource(), before);

    const QImage code = renderQrCode(info.joinUrl(), 300);
    ASSERT_FALSE(code.isNull());
    EXPECT_EQ(code.width(), code.height());
    EXPECT_GE(code.width(), 300);
    // Four white modules of quiet zone, then the finder pattern: a black ring
    // of one module around a white ring around a black 3 x 3 centre.
    int edge = 0;
    while (edge < code.width() && code.pixelColor(edge, edge) == QColor(Qt::white))
        ++edge;
    ASSERT_GT(edge, 0);
    ASSERT_EQ(edge % 4, 0);
    const int scale = edge / 4;
    const auto module = [&](int x, int y) {
        return code.pixelColor(edge + x * scale + scale / 2, edge + y * scale + scale / 2);
    };
    EXPECT_EQ(module(0, 0), QColor(Qt::black));
    EXPECT_EQ(module(1, 1), QColor(Qt::white));
    EXPECT_EQ(module(3, 3), QColor(Qt::black));
    EXPECT_EQ(module(6, 6), QColor(Qt::black));
    EXPECT_EQ(module(7, 7), QColor(Qt::white));
    // A longer text needs more modules.
    const QImage longer = renderQrCode(QString(300, QLatin1Char('x')), 1);
    EXPECT_GT(longer.width(), renderQrCode(QStringLiteral("x"), 1).width());
}

} // namespace
