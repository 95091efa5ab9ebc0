// The board's engine stays off the network: an image URL of another host (one a
// controller's text could name) fails at once, and nothing connects to that host.
#include "viewsetup.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(viewOffline, ARemoteImageIsNeverFetched)
{
    QTcpServer host;
    ASSERT_TRUE(host.listen(QHostAddress::LocalHost, 0));
    int connections = 0;
    QObject::connect(&host, &QTcpServer::newConnection, [&] {
        ++connections;
        delete host.nextPendingConnection();
    });

    QQmlEngine engine;
    estatica::prepareViewEngine(engine);
    QQmlComponent component(&engine);
    const QString url = QStringLiteral("http://127.0.0.1:%1/x.png").arg(host.serverPort());
    component.setData(QStringLiteral("import QtQuick\nImage { source: \"%1\" }").arg(url).toUtf8(),
                      {});
    std::unique_ptr<QObject> image(component.create());
    ASSERT_TRUE(image) << component.errorString().toStdString();
    // A fetch let through would connect and then wait for an answer that never comes.
    QTRY_COMPARE_WITH_TIMEOUT(image->property("status").toInt(), 3 /* Image.Error */, 10000);
    EXPECT_EQ(connections, 0);

    EXPECT_TRUE(estatica::isLocalViewUrl(QUrl(QStringLiteral("qrc:/Estatica/View/Main.qml"))));
    EXPECT_TRUE(estatica::isLocalViewUrl(QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"))));
    for (const char *remote : {"http://127.0.0.1/x.png", "https://example.org/", "ftp://h/x"})
        EXPECT_FALSE(estatica::isLocalViewUrl(QUrl(QString::fromLatin1(remote)))) << remote;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
