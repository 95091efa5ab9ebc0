/*
 * Stores what the panels display and emits one signal per group of properties, even when the value
 * is the same as before.
 */
#include "dealingspanels.h"

namespace estatica {

void DealingsPanels::showAuction(int pos, const QString &name, int kvartal)
{
    m_lotPos = pos;
    m_lotName = name;
    // A lot outside the coloured groups keeps the colour of the previous one.
    if (kvartal >= 1 && kvartal <= 10)
        m_lotKvartal = kvartal;
    m_auctionShown = true;
    Q_EMIT auctionChanged();
}

void DealingsPanels::hideAuction()
{
    // Only the flag falls; the lot's position, name and group keep their last values.
    m_auctionShown = false;
    Q_EMIT auctionChanged();
}

void DealingsPanels::setRing(int angle, int ms)
{
    // Both are set before the single signal, so a binding never pairs a new angle with an old
    // duration.
    m_ringAngle = angle;
    m_ringMs = ms;
    Q_EMIT timerChanged();
}

void DealingsPanels::setTimerText(const QString &text)
{
    m_timerText = text;
    Q_EMIT timerChanged();
}

void DealingsPanels::setTradeShown(bool shown)
{
    m_tradeShown = shown;
    Q_EMIT tradeChanged();
}

void DealingsPanels::setAwaited(const QStringList &names, int seconds)
{
    m_awaitedNames = names;
    m_awaitedSeconds = seconds;
    Q_EMIT awaitedChanged();
}

} // namespace estatica
