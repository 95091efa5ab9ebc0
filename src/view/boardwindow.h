// The table's window on the Qt Quick board: the engine, the root window of
// Main.qml and the two models it shows.
#pragma once

#include <QQmlApplicationEngine>
#include <QString>
#include <memory>

class QQuickWindow;

namespace estatica {

class BoardModel;
class PlayersModel;
class QuickPresentation;

class BoardWindow {
public:
    // Loads the board; `window()` is nullptr and `error()` says why when it failed.
    BoardWindow(BoardModel *board, PlayersModel *players);
    // The presentation's board, animated by its stage.
    explicit BoardWindow(QuickPresentation &view);
    ~BoardWindow();

    QQuickWindow *window() const { return m_window; }
    QString error() const { return m_error; }
    // Full screen, borderless.
    void show();

private:
    void load(const QVariantMap &properties);
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    QString m_error;
};

} // namespace estatica
