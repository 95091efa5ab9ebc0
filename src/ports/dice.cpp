/*
 * Draws throws from a seeded Mersenne Twister engine, so one seed and one order of calls repeat
 * the same sequence. parseScript only builds a list; script() must queue it before roll() takes
 * from it.
 */
#include "dice.h"

#include <QRegularExpression>

namespace estatica {

Dice::Dice(quint64 seed) : m_engine(seed) {}

int Dice::uniform(int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(m_engine);
}

int Dice::rollOne()
{
    return uniform(1, 6);
}

TCube Dice::roll()
{
    // A scripted throw leaves the engine untouched, so the random sequence later resumes where it
    // stopped.
    if (!m_script.isEmpty())
        return m_script.takeFirst();
    TCube cube;
    cube.One = rollOne();
    cube.Two = rollOne();
    return cube;
}

std::optional<QList<TCube>> Dice::parseScript(const QString &text)
{
    QList<TCube> throws;
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    // Blank text gives an empty list, not nullopt, while "3,4 7,1" fails whole because of the 7.
    for (const QString &pair : text.split(spaces, Qt::SkipEmptyParts)) {
        const QStringList parts = pair.split(QLatin1Char(','));
        if (parts.size() != 2)
            return std::nullopt;
        bool ok1 = false, ok2 = false;
        const int one = parts[0].toInt(&ok1);
        const int two = parts[1].toInt(&ok2);
        if (!ok1 || !ok2 || one < 1 || one > 6 || two < 1 || two > 6)
            return std::nullopt;
        throws.append(TCube{one, two});
    }
    return throws;
}

} // namespace estatica
