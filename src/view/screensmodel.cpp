/*
 * Keeps the state of the splash screen, the lobby, the loading bar and the short texts that QML
 * binds to. Each change writes its fields first and then emits one signal, so that a binding
 * reading both a shown flag and its fade time gets matching values.
 */
#include "screensmodel.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace estatica {

ScreensModel::ScreensModel(QObject *parent) : QObject(parent) {}

QString ScreensModel::versionText(const QString &version)
{
    // "1.2" splits into two parts and is padded to 1.2.0.0. An empty part, as in "1..2", fails
    // toUInt() and so rejects the whole version.
    const QStringList parts = version.split(QLatin1Char('.'));
    QStringList numbers;
    bool good = !version.isEmpty() && parts.size() <= 4;
    for (const QString &part : parts) {
        bool ok = false;
        const uint n = part.toUInt(&ok);
        // toUInt() accepts a leading plus sign, so it has to be ruled out separately.
        good = good && ok && !part.startsWith(QLatin1Char('+'));
        numbers << QString::number(n);
    }
    if (!good)
        return QStringLiteral("Версия: 1.0.1.157");
    while (numbers.size() < 4)
        numbers << QStringLiteral("0");
    return QStringLiteral("Версия: ") + numbers.join(QLatin1Char('.')) + QStringLiteral(" Beta");
}

void ScreensModel::showSplash(int ms)
{
    m_splashShown = true;
    m_splashFadeMs = std::max(0, ms);
    Q_EMIT splashChanged();
}

void ScreensModel::hideSplash(int ms)
{
    m_splashShown = false;
    m_splashFadeMs = std::max(0, ms);
    Q_EMIT splashChanged();
}

void ScreensModel::showLobby(int ms)
{
    m_lobbyShown = true;
    m_lobbyFadeMs = std::max(0, ms);
    // Goes up even if the lobby is already shown, so each call counts as a new showing.
    ++m_lobbyShowings;
    Q_EMIT lobbyChanged();
}

void ScreensModel::hideLobby(int ms)
{
    m_lobbyShown = false;
    m_lobbyFadeMs = std::max(0, ms);
    Q_EMIT lobbyChanged();
}

void ScreensModel::showLoading(qreal progress)
{
    m_loadingShown = true;
    // clamp() would let NaN through, so NaN is caught first; infinities also become 0.
    m_loadingProgress = std::isfinite(progress) ? std::clamp<qreal>(progress, 0, 1) : 0;
    Q_EMIT loadingChanged();
}

void ScreensModel::hideLoading()
{
    m_loadingShown = false;
    m_loadingProgress = 0;
    Q_EMIT loadingChanged();
}

void ScreensModel::setGameRunning(bool running)
{
    // An unchanged value emits nothing, so bindings are not evaluated for no reason.
    if (running == m_gameRunning)
        return;
    m_gameRunning = running;
    Q_EMIT gameRunningChanged();
}

void ScreensModel::setMenuOpener(const QString &name)
{
    if (name == m_menuOpener)
        return;
    m_menuOpener = name;
    Q_EMIT menuOpenerChanged();
}

void ScreensModel::setNotice(const QString &text)
{
    if (text == m_notice)
        return;
    m_notice = text;
    Q_EMIT noticeChanged();
}

} // namespace estatica
