// Qt Quick tests of the board. The engine gets the board's module and
// fonts, `screenshotDir`, where the screenshot tests write their pictures, and
// `animationClock`: the animations of the whole test run on a clock that moves
// only when a test steps it, so a test can tell where an animation stands
// after a given time, whatever the machine's speed. (The animation timer
// counts the time stepped while no animation runs into the next one's first
// frame: a test that steps the clock keeps one animation running throughout.)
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
        // Installed before any window exists, so the render loop keeps out of it.
        m_clock = new ManualAnimationClock;
        m_clock->installRunning();
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        estatica::prepareViewEngine(*engine);
        const QString dir = QStringLiteral(ESTATICA_SCREENSHOT_DIR);
        QDir().mkpath(dir);
        engine->rootContext()->setContextProperty(QStringLiteral("screenshotDir"), dir);
        engine->rootContext()->setContextProperty(QStringLiteral("animationClock"), m_clock);
    }

private:
    ManualAnimationClock *m_clock = nullptr;
};

QUICK_TEST_MAIN_WITH_SETUP(view, Setup)

#include "tst_view_qml.moc"
