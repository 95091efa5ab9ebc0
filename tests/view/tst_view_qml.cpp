// Qt Quick tests of the board. The engine gets the board's module and
// fonts, and `screenshotDir`, where the screenshot test writes its pictures.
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
    }
};

QUICK_TEST_MAIN_WITH_SETUP(view, Setup)

#include "tst_view_qml.moc"
