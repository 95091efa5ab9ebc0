#include "boardwindow.h"

#include "boardmodel.h"
#include "playersmodel.h"
#include "quickpresentation.h"
#include "viewsetup.h"

#include <QQuickWindow>
#include <QUrl>

namespace estatica {

BoardWindow::BoardWindow(BoardModel *board, PlayersModel *players)
    : m_engine(std::make_unique<QQmlApplicationEngine>())
{
    load({{QStringLiteral("boardModel"), QVariant::fromValue(board)},
          {QStringLiteral("playersModel"), QVariant::fromValue(players)}});
}

BoardWindow::BoardWindow(QuickPresentation &view)
    : m_engine(std::make_unique<QQmlApplicationEngine>())
{
    load({{QStringLiteral("boardModel"), QVariant::fromValue(view.board())},
          {QStringLiteral("playersModel"), QVariant::fromValue(view.players())},
          {QStringLiteral("stage"), QVariant::fromValue(view.stage())}});
}

void BoardWindow::load(const QVariantMap &properties)
{
    prepareViewEngine(*m_engine);
    QStringList errors;
    QObject::connect(m_engine.get(), &QQmlApplicationEngine::warnings, m_engine.get(),
                     [&errors](const QList<QQmlError> &list) {
                         for (const QQmlError &e : list)
                             errors << e.toString();
                     });
    m_engine->setInitialProperties(properties);
    m_engine->load(QUrl(QString::fromLatin1(kMainQmlUrl)));
    const auto roots = m_engine->rootObjects();
    if (!roots.isEmpty())
        m_window = qobject_cast<QQuickWindow *>(roots.first());
    if (!m_window)
        m_error = errors.isEmpty() ? QStringLiteral("the board view did not load")
                                   : errors.join(QLatin1Char('\n'));
}

BoardWindow::~BoardWindow() = default;

void BoardWindow::show()
{
    if (m_window)
        m_window->showFullScreen();
}

} // namespace estatica
