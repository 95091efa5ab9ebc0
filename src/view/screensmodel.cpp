#include "screensmodel.h"

#include <algorithm>

namespace estatica {

ScreensModel::ScreensModel(QObject *parent) : QObject(parent) {}

void ScreensModel::fadeSplash(qreal opacity, int ms)
{
    m_splashVisible = true;
    m_splashOpacity = std::clamp<qreal>(opacity, 0, 1);
    m_fadeMs = std::max(0, ms);
    Q_EMIT changed();
}

void ScreensModel::fadeLobby(qreal opacity, int ms)
{
    m_lobbyVisible = true;
    m_lobbyOpacity = std::clamp<qreal>(opacity, 0, 1);
    m_fadeMs = std::max(0, ms);
    Q_EMIT changed();
}

void ScreensModel::hideSplash()
{
    m_splashVisible = false;
    m_splashOpacity = 0;
    Q_EMIT changed();
}

void ScreensModel::hideLobby()
{
    m_lobbyVisible = false;
    m_lobbyOpacity = 0;
    Q_EMIT changed();
}

void ScreensModel::setLoading(bool visible, int percent)
{
    m_loadingVisible = visible;
    m_loadingPercent = std::clamp(percent, 0, 100);
    Q_EMIT changed();
}

void ScreensModel::setNotice(const QString &text)
{
    m_notice = text;
    Q_EMIT changed();
}

} // namespace estatica
