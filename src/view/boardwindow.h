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
class JoinInfo;

class BoardWindow {
public:
    // Loads the board; `window()` is nullptr and `error()` says why when it failed.
    BoardWindow(BoardModel *board, PlayersModel *players);
    // The same with the models of the splash and lobby screens and, when given, the join
    // card's content (Main.qml's joinInfo, image://joinqr) and what the dealings' panels
    // show (Main.qml's dealingsPanels).
    BoardWindow(BoardModel *board, PlayersModel *players, QObject *screens, QObject *lobby,
                JoinInfo *join = nullptr, QObject *dealingsPanels = nullptr);
    ~BoardWindow();

    QQuickWindow *window() const { return m_window; }
    QString error() const { return m_error; }
    // Full screen, borderless.
    void show();

private:
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    QString m_error;
};

} // namespace estatica
