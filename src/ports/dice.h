// The dice: one generator seeded once at start-up, with an optional script of
// throws that is used up first (tests, and the --dice setting).
#pragma once

#include "records.h"

#include <QList>
#include <QString>
#include <optional>
#include <random>

namespace estatica {

class Dice {
public:
    explicit Dice(quint64 seed = std::random_device{}());

    // The next throw: the next scripted one while any is left, else two uniform 1..6.
    TCube roll();
    // One die alone (cards and other draws that need a single 1..6).
    int rollOne();
    // Draws uniformly in [low, high].
    int uniform(int low, int high);

    void script(const QList<TCube> &throws) { m_script.append(throws); }
    qsizetype scriptedLeft() const { return m_script.size(); }

    // Parses "a,b c,d ..." (each value 1..6); nullopt on any malformed or out-of-range throw.
    static std::optional<QList<TCube>> parseScript(const QString &text);

private:
    std::mt19937_64 m_engine;
    QList<TCube> m_script;
};

} // namespace estatica
