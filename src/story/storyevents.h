// The events of a game as the table tells them: one message "Sobytie" per
// event, its value the kind and the fields joined by "|" (see
// docs/protocol.md for the kinds). The engines tell; the story book, the
// phone's log and the big screen's line read them.
#pragma once

#include "link.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace estatica {

inline const QString kSobytie = QStringLiteral("Sobytie");

// Sends one event. Texts lose bars, line breaks and other control characters, so that
// every field stays one field.
void tellStory(Link &link, const QString &kind, const QStringList &fields);
// The fields of a list inside one event ("Obmen"): joined by ";", which the names lose.
QString storyList(const QStringList &items);

struct StoryEvent {
    QString kind;
    QStringList fields;
    // Field i as a number (0 when missing or not one), or as text (empty when missing).
    int number(int i) const;
    QString text(int i) const { return i < fields.size() ? fields[i] : QString(); }
};
std::optional<StoryEvent> parseStoryEvent(const QString &value);

// One or two short lines for the big screen; `name` gives a player's name by id.
QString storyLine(const StoryEvent &event, const std::function<QString(int)> &name);

} // namespace estatica
