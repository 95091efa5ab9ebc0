// Qt Quick tests of the board. The engine gets the board's module and
// fonts, and `screenshotDir`, where the screenshot test writes its pictures;
// the screens' tests also `lobbyFixture`, `joinFixture` and `buildVersion`.
#include "joininfo.h"
#include "lobbyfixture.h"
#include "viewsetup.h"

#include <QDir>
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

class Setup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        estatica::prepareViewEngine(*engine);
        const QString dir = QStringLiteral(ESTATICA_SCREENSHOT_DIR);
        QDir().mkpath(dir);
        engine->rootContext()->setContextProperty(QStringLiteral("screenshotDir"), dir);
        // The splash and lobby screens: the link's lobby model and the build's version.
        engine->rootContext()->setContextProperty(QStringLiteral("lobbyFixture"), &m_lobby);
        engine->rootContext()->setContextProperty(QStringLiteral("buildVersion"),
                                                  QStringLiteral(ESTATICA_VERSION));
        // A join card with a fixed address and example PINs, for the screenshots.
        engine->addImageProvider(QStringLiteral("joinqr"), new estatica::JoinQrProvider(&m_join));
        engine->rootContext()->setContextProperty(QStringLiteral("joinFixture"), &m_join);
    }

private:
    LobbyFixture m_lobby;
    estatica::JoinInfo m_join{QHostAddress(QStringLiteral("192.168.1.20")), 52020,
                              QStringLiteral("4821"), QStringLiteral("7306")};
};

QUICK_TEST_MAIN_WITH_SETUP(view, Setup)

#include "tst_view_qml.moc"
