// The story book sits between the engines and the link: every message passes
// through it on its way to the controllers. It keeps the last events for the
// big screen's line, counts the game's statistics from the events and the
// turns, and when the game is over it sends the results ("Itogi…") to the
// controllers and holds them for the results panel until a new game is set
// up or a game is loaded.
#pragma once

#include "gamestats.h"
#include "link.h"
#include "storyevents.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>

namespace estatica {

class StoryBook : public QObject, public Link {
    Q_OBJECT
    // The last events, newest first, as short lines.
    Q_PROPERTY(QStringList recent READ recent NOTIFY recentChanged)
    Q_PROPERTY(bool resultsShown READ resultsShown NOTIFY resultsChanged)
    // [{id, name, color, worth: [..]}] of every player, in id order.
    Q_PROPERTY(QVariantList series READ series NOTIFY resultsChanged)
    // [{place, id, name, color, worth}] best first.
    Q_PROPERTY(QVariantList ranking READ ranking NOTIFY resultsChanged)
    // [{title, name, figure, color}]
    Q_PROPERTY(QVariantList awards READ awards NOTIFY resultsChanged)
public:
    static constexpr int kRecent = 3;

    StoryBook(Link &inner, const GameState &state, QObject *parent = nullptr);

    void SendMess(const QString &tit, const QString &param) override;
    void SendStream(const QString &tit, const QByteArray &param) override;
    // A message to one controller only (a registration's answer) tells no story.
    void SendMessTo(const QString &manager, const QString &tit, const QString &param) override;

    QStringList recent() const { return m_recent; }
    bool resultsShown() const { return m_resultsShown; }
    QVariantList series() const;
    QVariantList ranking() const;
    QVariantList awards() const;

    const GameStats &stats() const { return m_stats; }
    // The saved game's section, and the statistics of a loaded game (its section's lines
    // after the positions; without a section the count starts from the loaded state).
    QStringList saveSection() const;
    void loaded(const QStringList &sectionLines);

Q_SIGNALS:
    void recentChanged();
    void resultsChanged();

private:
    void event(const StoryEvent &e);
    void startGame();
    void sendResults();
    void setResultsShown(bool shown);
    QString nameOf(int id) const;

    Link &m_inner;
    const GameState &m_state;
    GameStats m_stats;
    QStringList m_recent;
    int m_lastActive = 0;
    bool m_over = false;
    bool m_resultsShown = false;
};

} // namespace estatica
