// The presentation without a window or sound: board operations are no-ops,
// and every operation the table waits for waits its duration on the clock
// (which carries the time scale). The Qt Quick presentation derives from it
// and overrides what it shows, so anything not yet animated still takes its time.
#pragma once

#include "clock.h"
#include "presentation.h"

namespace estatica {

class HeadlessPresentation : public Presentation {
public:
    explicit HeadlessPresentation(Clock &clock) : m_clock(clock) {}

    void setOwnerColor(int, quint32) override {}
    void setBuildings(int, int) override {}
    void placeToken(int, int) override {}
    void placeTokenInPrison(int, int) override {}
    void setTokenVisible(int, bool) override {}
    void showPlayerPanel(int, bool) override {}
    void setPlayerPanel(int, const QString &, int, quint32, int) override {}
    void setPlayerBalance(int, int) override {}

    // ---- rules: added by the rules engine below this line

protected:
    Clock &clock() { return m_clock; }

private:
    Clock &m_clock;
};

} // namespace estatica
