// Start-up: time from process start to the first frame the table's window
// shows, beside the same for a bare Qt Quick window, as a ratio. Each child
// process prints one line at its first frame and ends; the parent times it
// from QProcess::start. Run under an X server (xvfb-run); read by hand.
//
//   bench_startup [--runs N] [--data DIR]
#include "settings.h"
#include "table.h"
#include "window.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <algorithm>
#include <cstdio>
#include <map>
#include <unistd.h>
#include <vector>

namespace {

// Time since main() began, for the stages of the start-up.
QElapsedTimer sinceMain;

void stage(const char *name)
{
    std::printf("stage %s %.1f\n", name, static_cast<double>(sinceMain.nsecsElapsed()) / 1e6);
    std::fflush(stdout);
}

// The first frame has been swapped to the screen: say so and end at once.
void endAtFirstFrame(QQuickWindow *window)
{
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] {
            static const char line[] = "frame\n";
            [[maybe_unused]] const auto n = ::write(1, line, sizeof line - 1);
            ::_exit(0);
        },
        Qt::DirectConnection);
}

int bareWindow(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    stage("application");
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\nWindow { width: 1920; height: 1080; color: \"black\" }");
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return 2;
    stage("window");
    endAtFirstFrame(window);
    window->showFullScreen();
    stage("shown");
    return app.exec();
}

int tableWindow(int argc, char **argv, const QString &data)
{
    QGuiApplication app(argc, argv);
    stage("application");
    QDir::setCurrent(data);
    const auto parsed = estatica::parseSettings(
        {QStringLiteral("estatica"), QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
         QStringLiteral("--port"), QStringLiteral("0")});
    estatica::Table table(std::get<estatica::Settings>(parsed), data);
    stage("table");
    auto window = estatica::createTableWindow(table);
    stage("window");
    for (QWindow *w : QGuiApplication::topLevelWindows())
        if (auto *quick = qobject_cast<QQuickWindow *>(w))
            endAtFirstFrame(quick);
    if (table.start())
        return 2;
    stage("started");
    window->show();
    stage("shown");
    return app.exec();
}

// Milliseconds from the start of `mode`'s process to its first frame; -1 on failure.
// The child's stages (ms after its main() began) are added to `stages`.
double timeChild(const QString &self, const QString &mode, const QString &data,
                 std::map<QByteArray, std::vector<double>> *stages = nullptr)
{
    QProcess child;
    child.setProgram(self);
    child.setArguments({QStringLiteral("--child"), mode, data});
    QElapsedTimer timer;
    timer.start();
    child.start();
    QByteArray out;
    double ms = -1;
    while (child.waitForReadyRead(60000)) {
        out += child.readAll();
        if (out.contains("frame")) {
            ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            break;
        }
    }
    if (stages)
        for (const QByteArray &line : out.split('\n'))
            if (line.startsWith("stage ")) {
                const QList<QByteArray> f = line.split(' ');
                if (f.size() == 3)
                    (*stages)[f[1]].push_back(f[2].toDouble());
            }
    const bool framed = child.waitForFinished(10000) && child.exitCode() == 0;
    if (!framed || ms < 0) {
        child.kill();
        child.waitForFinished();
        return -1;
    }
    return ms;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    sinceMain.start();
    if (argc >= 3 && QByteArray(argv[1]) == "--child") {
        if (QByteArray(argv[2]) == "bare")
            return bareWindow(argc, argv);
        return tableWindow(argc, argv, argc >= 4 ? QString::fromLocal8Bit(argv[3]) : QString());
    }
    QCoreApplication app(argc, argv);
    int runs = 5;
    QString data = qEnvironmentVariable("ESTATICA_DATA_DIR");
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--data"))
            data = args[i + 1];
    }
    data = QDir(data).absolutePath();
    std::vector<double> bare, table;
    std::map<QByteArray, std::vector<double>> stages, bareStages;
    for (int i = 0; i < runs; ++i) {
        const double b =
            timeChild(app.applicationFilePath(), QStringLiteral("bare"), data, &bareStages);
        const double t =
            timeChild(app.applicationFilePath(), QStringLiteral("table"), data, &stages);
        if (b < 0 || t < 0) {
            std::fprintf(stderr, "bench_startup: a window showed no frame\n");
            return 1;
        }
        bare.push_back(b);
        table.push_back(t);
    }
    const double b = median(bare), t = median(table);
    std::printf("first frame after process start, median of %d runs:\n"
                "  bare Qt Quick window  %8.1f ms\n"
                "  table (splash screen) %8.1f ms\n"
                "  ratio                 %8.2f x\n",
                runs, b, t, b > 0 ? t / b : 0.0);
    std::printf("stages, ms after main() began (median): bare / table\n");
    for (const char *name : {"application", "table", "window", "started", "shown"})
        std::printf("  %-12s %8.1f %8.1f\n", name, median(bareStages[name]), median(stages[name]));
    return 0;
}
