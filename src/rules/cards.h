// The 32 cards: 1..16 the treasury deck ("Казна"), 17..32 the chance deck
// ("Шанс"). Texts carry the drawing player's name; each card has an
// illustration and a sound for its announcement.
#pragma once

#include <QString>
#include <array>

namespace estatica {

constexpr int kCardCount = 32;
inline bool validCard(int n)
{
    return n >= 1 && n <= kCardCount;
}
inline bool isTreasuryCard(int n)
{
    return n >= 1 && n <= 16;
}

// The text of card n (1..32) with `name` built in; empty for other numbers.
QString cardText(int n, const QString &name);
// All 32 texts, index 1..32 ([0] stays empty).
std::array<QString, 33> CardGenerateTexts(const QString &name);
// The illustration (2..11) and the sound file of card n's announcement.
int cardPicture(int n);
QString cardSound(int n);

} // namespace estatica
