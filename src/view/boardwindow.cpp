/*
 * Loads the QML board into its own engine and keeps the root window. The constructors differ in
 * where the models come from, and all end in load(), which hands them over as initial properties
 * and leaves either a window or an error text. The models are passed as plain pointers, so they
 * must live as long as the view uses them.
 */
#include "boardwindow.h"

#include "boardmodel.h"
#include "joininfo.h"
#include "playersmodel.h"
#include "quickpresentation.h"
#include "viewsetup.h"

#include <QQuickWindow>
#include <QUrl>

namespace estatica {

// With no join info, load() registers no QR image provider.
BoardWindow::BoardWindow(BoardModel *board, PlayersModel *players)
    : BoardWindow(board, players, nullptr, nullptr, nullptr)
{
}

BoardWindow::BoardWindow(BoardModel *board, PlayersModel *players, QObject *screens, QObject *lobby,
                         JoinInfo *join, QObject *dealingsPanels)
    : m_engine(std::make_unique<QQmlApplicationEngine>())
{
    load({{QStringLiteral("boardModel"), QVariant::fromValue(board)},
          {QStringLiteral("playersModel"), QVariant::fromValue(players)},
          {QStringLiteral("screensModel"), QVariant::fromValue(screens)},
          {QStringLiteral("lobbyModel"), QVariant::fromValue(lobby)},
          {QStringLiteral("joinInfo"), QVariant::fromValue(join)},
          {QStringLiteral("dealingsPanels"), QVariant::fromValue(dealingsPanels)}},
         join);
    // The lobby may be null here, as it is from the short constructor.
    if (players)
        players->followLobby(lobby);
}

BoardWindow::BoardWindow(QuickPresentation &view, QObject *lobby, JoinInfo *join)
    : m_engine(std::make_unique<QQmlApplicationEngine>())
{
    // The player panels show the automated players' levels of the lobby's list.
    view.players()->followLobby(lobby);
    // Unlike the other constructor, this one also sets "stage".
    load({{QStringLiteral("boardModel"), QVariant::fromValue(view.board())},
          {QStringLiteral("playersModel"), QVariant::fromValue(view.players())},
          {QStringLiteral("stage"), QVariant::fromValue(view.stage())},
          {QStringLiteral("screensModel"), QVariant::fromValue(view.screens())},
          {QStringLiteral("lobbyModel"), QVariant::fromValue(lobby)},
          {QStringLiteral("joinInfo"), QVariant::fromValue(join)},
          {QStringLiteral("dealingsPanels"), QVariant::fromValue(view.dealingsPanels())}},
         join);
}

void BoardWindow::load(const QVariantMap &properties, JoinInfo *join)
{
    prepareViewEngine(*m_engine);
    QStringList errors;
    QObject::connect(m_engine.get(), &QQmlApplicationEngine::warnings, m_engine.get(),
                     [&errors](const QList<QQmlError> &list) {
                         for (const QQmlError &e : list)
                             errors << e.toString();
                     });
    if (join)
        m_engine->addImageProvider(QStringLiteral("joinqr"), new JoinQrProvider(join));
    // Initial properties must be set before load(), because they are applied as the root object is
    // created.
    m_engine->setInitialProperties(properties);
    m_engine->load(QUrl(QString::fromLatin1(kMainQmlUrl)));
    const auto roots = m_engine->rootObjects();
    // A root that is not a window casts to null and so counts as a failed load, with the fixed
    // text if there were no warnings.
    if (!roots.isEmpty())
        m_window = qobject_cast<QQuickWindow *>(roots.first());
    if (!m_window)
        m_error = errors.isEmpty() ? QStringLiteral("the board view did not load")
                                   : errors.join(QLatin1Char('\n'));
}

// The engine deletes its root objects, so a pointer got from window() ends with this object.
BoardWindow::~BoardWindow() = default;

// Does nothing after a failed load.
void BoardWindow::show()
{
    if (m_window)
        m_window->showFullScreen();
}

} // namespace estatica
