// Program entry: parse the settings, choose the data folders (the working
// directory, or the installed data and the user's data folder), start the
// table, then run until Escape (window) or SIGINT/SIGTERM (both modes).
// A start-up that fails ends with status 1, in window mode once its error
// window is closed.
#include "settings.h"
#include "table.h"
#include "tablelink.h"
#include "window.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QWindow>

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};
// What a signal does once the table runs: stop it, then quit. Before, it quits at once.
std::function<void()> onStopSignal;

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

// SIGINT and SIGTERM reach the event loop through a self-pipe: the table
// stops there, its waiting steps run to their end, and the event loop ends.
void quitOnSignals(QCoreApplication &app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(signalPipe[0], &byte, 1);
        if (onStopSignal)
            onStopSignal();
        else
            app.quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void print(std::FILE *to, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), to);
    if (!text.endsWith(QLatin1Char('\n')))
        std::fputc('\n', to);
    std::fflush(to);
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const auto parsed = estatica::parseSettings(args);
    if (const auto *exit = std::get_if<estatica::SettingsExit>(&parsed)) {
        print(exit->status == 0 ? stdout : stderr, exit->text);
        return exit->status;
    }
    const estatica::Settings settings = std::get<estatica::Settings>(parsed);

    std::unique_ptr<QCoreApplication> app;
    if (settings.headless) {
        app = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        app = std::make_unique<QGuiApplication>(argc, argv);
        // The menu entry: desktops take the window's icon and name from it.
        QGuiApplication::setDesktopFileName(QStringLiteral("estatica"));
    }
    QCoreApplication::setApplicationName(QStringLiteral("Estatica"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ESTATICA_VERSION));
    quitOnSignals(*app);

    int status = 0;
    {
        estatica::Table table(settings,
                              estatica::chooseDataFolders(estatica::dataPlaces(
                                  QDir::currentPath(), QCoreApplication::applicationDirPath())));
        std::unique_ptr<estatica::TableWindow> window;
        if (!settings.headless)
            window = estatica::createTableWindow(table);
        if (const auto error = table.start()) {
            print(stderr, QStringLiteral("estatica: ") + *error);
            // In front of the screen nobody reads stderr: the error stays on
            // screen until the user closes it; the table itself never opens.
            if (window) {
                window.reset();
                const auto message = estatica::createStartupErrorWindow(*error);
                message->show();
                app->exec();
            }
            return 1;
        }
        if (window)
            window->show();
        // One line once the table is up; scripts and tests wait for it, and take the port
        // from it when they asked for any free one (--port 0).
        print(stdout, QStringLiteral("estatica: started in %1 on port %2, saved games in %3")
                          .arg(table.workDir())
                          .arg(table.tableLink().port())
                          .arg(QDir(table.savesHome()).filePath(QStringLiteral("Saves"))));
        onStopSignal = [&table, &app] { table.stop([&app] { app->quit(); }); };
        status = app->exec();
        onStopSignal = nullptr;
    }
    return status;
}
