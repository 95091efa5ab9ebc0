// The levels of the table's automated players, and their names: the Russian
// words the lobby shows and the phones send ("лёгкий", "средний", "сильный"),
// and the English keys the command line takes as well.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace estatica {

enum class BotLevel { Easy, Medium, Strong };

inline constexpr std::array<BotLevel, 3> kBotLevels = {BotLevel::Easy, BotLevel::Medium,
                                                       BotLevel::Strong};

// The level as the lobby shows it and the phones send it.
inline QString botLevelName(BotLevel level)
{
    switch (level) {
    case BotLevel::Easy:
        return QStringLiteral("лёгкий");
    case BotLevel::Medium:
        return QStringLiteral("средний");
    case BotLevel::Strong:
        return QStringLiteral("сильный");
    }
    return QString();
}

inline QString botLevelKey(BotLevel level)
{
    switch (level) {
    case BotLevel::Easy:
        return QStringLiteral("easy");
    case BotLevel::Medium:
        return QStringLiteral("medium");
    case BotLevel::Strong:
        return QStringLiteral("strong");
    }
    return QString();
}

// A level from its Russian name or its English key; nothing for any other text.
inline std::optional<BotLevel> parseBotLevel(const QString &text)
{
    for (BotLevel level : kBotLevels)
        if (text == botLevelName(level) || text == botLevelKey(level))
            return level;
    return std::nullopt;
}

} // namespace estatica
