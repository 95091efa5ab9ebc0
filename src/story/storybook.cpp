#include "storybook.h"

namespace estatica {

namespace {

QList<int> positions(const QString &list)
{
    QList<int> items;
    for (const QString &p : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        items << p.toInt();
    return items;
}

QString colorName(quint32 argb)
{
    return QStringLiteral("#%1").arg(argb & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
}

} // namespace

StoryBook::StoryBook(Link &inner, const GameState &state, QObject *parent)
    : QObject(parent), m_inner(inner), m_state(state)
{
}

QString StoryBook::nameOf(int id) const
{
    return m_state.registeredId(id) ? m_state.player(id).name : QStringLiteral("Банк");
}

void StoryBook::SendMess(const QString &tit, const QString &param)
{
    if (tit == kSobytie) {
        if (const auto e = parseStoryEvent(param))
            event(*e);
    } else if (tit == QStringLiteral("StartGame")) {
        startGame();
    } else if (tit == QStringLiteral("Active")) {
        const int id = param.toInt();
        if (m_state.registeredId(id) && !m_over) {
            // The turn passes back to a lower id: a round is over.
            if (m_lastActive && id <= m_lastActive)
                recordWorth(m_stats, m_state);
            m_lastActive = id;
            if (m_state.player(id).Prison)
                ++m_stats.of(id).prisonTurns;
        }
    } else if (tit == QStringLiteral("MenuVisible") && param == QStringLiteral("true") && m_over &&
               !m_resultsShown) {
        // The winner screen closes: the results come before the controllers' game over.
        sendResults();
        setResultsShown(true);
    } else if (tit == QStringLiteral("NewGame")) {
        m_over = false;
        setResultsShown(false);
    }
    m_inner.SendMess(tit, param);
}

void StoryBook::SendStream(const QString &tit, const QByteArray &param)
{
    m_inner.SendStream(tit, param);
}

void StoryBook::SendMessTo(const QString &manager, const QString &tit, const QString &param)
{
    m_inner.SendMessTo(manager, tit, param);
}

void StoryBook::startGame()
{
    m_stats = GameStats{};
    m_lastActive = 0;
    m_over = false;
    recordWorth(m_stats, m_state);
    m_recent.clear();
    Q_EMIT recentChanged();
    setResultsShown(false);
}

void StoryBook::event(const StoryEvent &e)
{
    const QString line = storyLine(e, [this](int id) { return nameOf(id); });
    if (!line.isEmpty()) {
        m_recent.prepend(line);
        while (m_recent.size() > kRecent)
            m_recent.removeLast();
        Q_EMIT recentChanged();
    }
    const int id = e.number(0);
    const bool player = id >= 1 && id <= kMaxPlayers;
    const QString &k = e.kind;
    if (k == QStringLiteral("Renta")) {
        const int owner = e.number(1);
        if (player)
            m_stats.of(id).rentOut += e.number(2);
        if (owner >= 1 && owner <= kMaxPlayers)
            m_stats.of(owner).rentIn += e.number(2);
    } else if (k == QStringLiteral("Pokupka") && player) {
        ++m_stats.of(id).purchases;
    } else if (k == QStringLiteral("Dom") && player) {
        ++m_stats.of(id).buildings;
    } else if (k == QStringLiteral("AuktionPobeda") && player) {
        ++m_stats.of(id).auctionsWon;
    } else if (k == QStringLiteral("Obmen")) {
        const int b = e.number(1);
        if (player && b >= 1 && b <= kMaxPlayers) {
            const qint32 gain =
                tradeGain(m_state, positions(e.text(3)), positions(e.text(4)), e.number(2));
            PlayerStats &sa = m_stats.of(id);
            PlayerStats &sb = m_stats.of(b);
            ++sa.trades;
            ++sb.trades;
            sa.bestTrade = std::max(sa.bestTrade, gain);
            sb.bestTrade = std::max(sb.bestTrade, -gain);
        }
    } else if (k == QStringLiteral("Pobeda")) {
        // The last round counts as far as it went.
        recordWorth(m_stats, m_state);
        m_over = true;
    } else if (k == QStringLiteral("Zagruzka")) {
        m_over = false;
        setResultsShown(false);
    }
}

void StoryBook::setResultsShown(bool shown)
{
    if (m_resultsShown == shown)
        return;
    m_resultsShown = shown;
    Q_EMIT resultsChanged();
}

void StoryBook::sendResults()
{
    const QList<int> ranking = finalRanking(m_stats, m_state);
    for (int place = 1; place <= ranking.size(); ++place) {
        const int id = ranking[place - 1];
        const PlayerStats &p = m_stats.of(id);
        QStringList fields{QString::number(place),
                           QString::number(p.worth.isEmpty() ? 0 : p.worth.last())};
        fields << counterTexts(p);
        m_inner.SendMess(QStringLiteral("Itogi|%1").arg(id), fields.join(QLatin1Char('|')));
        m_inner.SendMess(QStringLiteral("ItogiGrafik|%1").arg(id), worthList(p.worth));
    }
    for (const Award &a : chooseAwards(m_stats, m_state.PlayersCount))
        m_inner.SendMess(QStringLiteral("ItogiNagrada"),
                         QStringLiteral("%1|%2|%3").arg(a.id).arg(a.title, a.figure));
}

QVariantList StoryBook::series() const
{
    QVariantList list;
    for (int id = 1; id <= m_state.PlayersCount; ++id) {
        QVariantList worth;
        for (qint32 w : m_stats.of(id).worth)
            worth << w;
        list << QVariantMap{{QStringLiteral("id"), id},
                            {QStringLiteral("name"), nameOf(id)},
                            {QStringLiteral("color"), colorName(m_state.player(id).Color)},
                            {QStringLiteral("worth"), worth}};
    }
    return list;
}

QVariantList StoryBook::ranking() const
{
    QVariantList list;
    int place = 0;
    for (int id : finalRanking(m_stats, m_state)) {
        const auto &w = m_stats.of(id).worth;
        list << QVariantMap{{QStringLiteral("place"), ++place},
                            {QStringLiteral("id"), id},
                            {QStringLiteral("name"), nameOf(id)},
                            {QStringLiteral("color"), colorName(m_state.player(id).Color)},
                            {QStringLiteral("worth"), w.isEmpty() ? 0 : w.last()}};
    }
    return list;
}

QVariantList StoryBook::awards() const
{
    QVariantList list;
    for (const Award &a : chooseAwards(m_stats, m_state.PlayersCount))
        list << QVariantMap{{QStringLiteral("title"), a.title},
                            {QStringLiteral("name"), nameOf(a.id)},
                            {QStringLiteral("figure"), a.figure},
                            {QStringLiteral("color"), colorName(m_state.player(a.id).Color)}};
    return list;
}

QStringList StoryBook::saveSection() const
{
    return encodeStatsSection(m_stats, m_state.PlayersCount);
}

void StoryBook::loaded(const QStringList &sectionLines)
{
    m_over = false;
    m_lastActive = m_state.CurrentPlayer.id;
    if (auto stats = parseStatsSection(sectionLines, m_state.PlayersCount)) {
        m_stats = *stats;
    } else {
        m_stats = GameStats{};
        recordWorth(m_stats, m_state);
    }
    setResultsShown(false);
    Q_EMIT resultsChanged();
}

} // namespace estatica
