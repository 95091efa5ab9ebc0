// The join card as the table's window draws it, wide (the splash screen's
// place) and tall (over the board): the QR code loads from the image
// provider and the PINs and address are on it. Writes joincard-wide.png and
// joincard-tall.png for the docs. Runs under Xvfb.
#include "joininfo.h"
#include "viewsetup.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>

using namespace estatica;

namespace {

// Shared by check() and main(): it only grows, and its final value decides the exit code.
int failures = 0;

// A failed check is counted and printed but does not stop the run, so one run can report several
// failures. Callers must still guard against null themselves before they use what was checked.
void check(bool ok, const char *what)
{
    if (!ok) {
        ++failures;
        std::fprintf(stderr, "FAIL: %s\n", what);
    }
}

// Items by object name among the visual descendants (Repeater delegates are
// not QObject children of the card).
QList<QQuickItem *> named(QQuickItem *root, const QString &name)
{
    // Depth first: a match is added before the matches below it, and the search goes on beneath a
    // match too. The root itself is not tested, and it must not be null.
    QList<QQuickItem *> found;
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == name)
            found << child;
        found << named(child, name);
    }
    return found;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // Declared before the engine so that it is destroyed after it: the image provider and the QML
    // context both keep a pointer to it.
    JoinInfo info(QHostAddress(QStringLiteral("192.168.1.20")), 52020, QStringLiteral("4827"),
                  QStringLiteral("6150"));
    QQmlApplicationEngine engine;
    prepareViewEngine(engine);
    // The engine takes ownership of the provider. Provider and context property must both be in
    // place before loadData(), which creates the cards that use them.
    engine.addImageProvider(QStringLiteral("joinqr"), new JoinQrProvider(&info));
    engine.rootContext()->setContextProperty(QStringLiteral("joinInfo"), &info);
    engine.loadData(R"(
        import QtQuick
        import QtQuick.Window
        import Estatica.View
        Window {
            width: 1500; height: 800; visible: true; color: "#2b2f33"
            JoinCard { objectName: "wide"; x: 20; y: 20; width: 860; height: 340; info: joinInfo }
            JoinCard { objectName: "tall"; x: 900; y: 20; width: 560; height: 680; info: joinInfo }
        })");
    // The list of root objects is empty when the QML fails to load, so first() is called only
    // after that test.
    auto *window = engine.rootObjects().isEmpty()
                       ? nullptr
                       : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    check(window != nullptr, "the window loads");
    if (!window)
        return 1;
    const QString dir = QString::fromLocal8Bit(qgetenv("ESTATICA_SCREENSHOT_DIR"));
    // The delay lets the event loop show the window and load the images before the grab. Capturing
    // by reference works because main() stays in app.exec() while the timer runs.
    QTimer::singleShot(1500, &app, [&] {
        const QImage all = window->grabWindow();
        for (const char *name : {"wide", "tall"}) {
            auto *card = window->findChild<QQuickItem *>(QString::fromLatin1(name));
            check(card != nullptr, "the card is there");
            if (!card)
                continue;
            auto *qr = card->findChild<QQuickItem *>(QStringLiteral("joinQr"));
            // Status 1 is Image.Ready; null, loading and error have other values.
            check(qr && qr->property("status").toInt() == 1, "the QR code loaded");
            int pins = 0;
            for (QQuickItem *text : named(card, QStringLiteral("joinPin")))
                pins += text->property("text").toString() == u"4827" ||
                        text->property("text").toString() == u"6150";
            check(pins == 2, "both PINs are shown");
            const auto urls = named(card, QStringLiteral("joinUrl"));
            // The size is tested first, so first() is never called on an empty list.
            check(urls.size() == 1 &&
                      urls.first()->property("text").toString() == u"http://192.168.1.20:52020/",
                  "the address is shown");
            if (qr) {
                // The code's quiet zone is white and its finder pattern black.
                const QRectF r = qr->mapRectToScene(QRectF(0, 0, qr->width(), qr->height()));
                // Item geometry is in logical pixels, the grabbed image in device pixels: with a
                // ratio of 2, an item at x 100 is probed at (100 + 2) * 2 = 204.
                const qreal dpr = all.devicePixelRatio();
                check(all.pixelColor(QPoint(int((r.x() + 2) * dpr), int((r.y() + 2) * dpr))) ==
                          QColor(Qt::white),
                      "quiet zone");
                // The probe scales with the item: at a width of 200 it lies 24 logical pixels in
                // from the left.
                check(all.pixelColor(QPoint(int((r.x() + r.width() * 0.12) * dpr),
                                            int((r.y() + r.height() * 0.12) * dpr))) ==
                          QColor(Qt::black),
                      "finder pattern");
            }
            // With the variable unset the string is empty, and the checks run without writing
            // pictures.
            if (!dir.isEmpty()) {
                QDir().mkpath(dir);
                const QRectF r = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
                all.copy(r.toRect())
                    .save(dir + QStringLiteral("/joincard-%1.png").arg(QLatin1String(name)));
            }
        }
        // Ends app.exec() below, which returns this value as the exit code of the program.
        app.exit(failures == 0 ? 0 : 1);
    });
    return app.exec();
}
