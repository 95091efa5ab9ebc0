// Qt Quick tests of the board. The engine gets the board's module and
// fonts, `screenshotDir`, where the screenshot tests write their pictures, and
// `animationClock`: the animations of the whole test run on a clock that moves
// only when a test steps it, so a test can tell where an animation stands
// after a given time, whatever the machine's speed. (The animation timer
// counts the time stepped while no animation runs into the next one's first
// frame: a test that steps the clock keeps one animation running throughout.)
// The stepped clock is the suite `view_qml_stepped` (qml-stepped/); the other
// suites run on the animation timer as it is, and also get `lobbyFixture`,
// `joinFixture` and `buildVersion` for the screens' tests. Each suite runs on
// the OpenGL scene graph and again on the software one, which the table takes
// where OpenGL draws on the CPU (its screenshots then go to `software/`).
#include "joininfo.h"
#include "lobbyfixture.h"
#include "viewsetup.h"

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

class ManualAnimationClock : public QAnimationDriver {
    Q_OBJECT
public:
    // Frames come from `step` only, not from the window's render loop.
    void advance() override {}
    qint64 elapsed() const override { return m_elapsed; }
    // Installed and running for good: the animation timer then reads its time from
    // here only (a driver that stops hands the time back to the wall clock).
    void installRunning()
    {
        install();
        QAnimationDriver::start();
    }

    // Moves the animations on by `ms`, one frame of 16 ms (or less) at a time. Between
    // frames the queued calls are delivered (an animation started by another one
    // begins there), but nothing is painted: a test waits for a painted frame itself.
    Q_INVOKABLE void step(int ms)
    {
        while (ms > 0) {
            const int frame = std::min(ms, 16);
            m_elapsed += frame;
            ms -= frame;
            advanceAnimation();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        }
    }
    Q_INVOKABLE qint64 now() const { return m_elapsed; }

protected:
    void stop() override {}

private:
    qint64 m_elapsed = 0;
};

class Setup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void applicationAvailable()
    {
#ifdef ESTATICA_STEPPED_CLOCK
        // Installed before any window exists, so the render loop keeps out of it.
        m_clock = new ManualAnimationClock;
        m_clock->installRunning();
#endif
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        estatica::prepareViewEngine(*engine);
        // The runs on the software scene graph keep their pictures apart, for a look beside.
        const bool software = qEnvironmentVariable("QT_QUICK_BACKEND") == QLatin1String("software");
        const QString dir = QStringLiteral(ESTATICA_SCREENSHOT_DIR) +
                            (software ? QStringLiteral("/software") : QString());
        QDir().mkpath(dir);
        engine->rootContext()->setContextProperty(QStringLiteral("screenshotDir"), dir);
        engine->rootContext()->setContextProperty(QStringLiteral("animationClock"), m_clock);
        // The splash and lobby screens: the link's lobby model and the build's version.
        engine->rootContext()->setContextProperty(QStringLiteral("lobbyFixture"), &m_lobby);
        engine->rootContext()->setContextProperty(QStringLiteral("buildVersion"),
                                                  QStringLiteral(ESTATICA_VERSION));
        // A join card with a fixed address and example PINs, for the screenshots.
        engine->addImageProvider(QStringLiteral("joinqr"), new estatica::JoinQrProvider(&m_join));
        engine->rootContext()->setContextProperty(QStringLiteral("joinFixture"), &m_join);
    }

private:
    ManualAnimationClock *m_clock = nullptr;
    LobbyFixture m_lobby;
    estatica::JoinInfo m_join{QHostAddress(QStringLiteral("192.168.1.20")), 52020,
                              QStringLiteral("4821"), QStringLiteral("7306")};
};

QUICK_TEST_MAIN_WITH_SETUP(view, Setup)

#include "tst_view_qml.moc"
