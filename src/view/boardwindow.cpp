#include "boardwindow.h"

#include "boardmodel.h"
#include "joininfo.h"
#include "playersmodel.h"
#include "viewsetup.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

namespace estatica {

namespace {

// Fills every item named "joinCard" (the splash and lobby screens' places) with a
// JoinCard of the table's join info.
void placeJoinCards(QQmlEngine &engine, QQuickWindow &window, JoinInfo *join)
{
    const QList<QQuickItem *> places =
        window.findChildren<QQuickItem *>(QStringLiteral("joinCard"));
    if (places.isEmpty())
        return;
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Estatica/View/JoinCard.qml")));
    for (QQuickItem *place : places) {
        auto *card = qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{QStringLiteral("info"), QVariant::fromValue(join)}}));
        if (!card)
            continue;
        card->setParent(place);
        card->setParentItem(place);
        card->setSize(place->size());
        QObject::connect(place, &QQuickItem::widthChanged, card,
                         [card, place] { card->setWidth(place->width()); });
        QObject::connect(place, &QQuickItem::heightChanged, card,
                         [card, place] { card->setHeight(place->height()); });
        join->setPlacedInScreens(true);
    }
}

} // namespace

BoardWindow::BoardWindow(BoardModel *board, PlayersModel *players, JoinInfo *join)
    : m_engine(std::make_unique<QQmlApplicationEngine>())
{
    prepareViewEngine(*m_engine);
    QStringList errors;
    QObject::connect(m_engine.get(), &QQmlApplicationEngine::warnings, m_engine.get(),
                     [&errors](const QList<QQmlError> &list) {
                         for (const QQmlError &e : list)
                             errors << e.toString();
                     });
    m_engine->setInitialProperties(
        {{QStringLiteral("boardModel"), QVariant::fromValue(board)},
         {QStringLiteral("playersModel"), QVariant::fromValue(players)}});
    if (join) {
        m_engine->addImageProvider(QStringLiteral("joinqr"), new JoinQrProvider(join));
        m_engine->setInitialProperties(
            {{QStringLiteral("boardModel"), QVariant::fromValue(board)},
             {QStringLiteral("playersModel"), QVariant::fromValue(players)},
             {QStringLiteral("joinInfo"), QVariant::fromValue(join)}});
    }
    m_engine->load(QUrl(QString::fromLatin1(kMainQmlUrl)));
    const auto roots = m_engine->rootObjects();
    if (!roots.isEmpty())
        m_window = qobject_cast<QQuickWindow *>(roots.first());
    if (m_window && join)
        placeJoinCards(*m_engine, *m_window, join);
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
