// The panels in the board's centre: the property information panel, which the
// rules, the dealings and a loaded game fill for a position, and the player
// statistics panel that makes way for it.
#pragma once

#include <QCoroTask>

namespace estatica {

class InfoPanelPort {
public:
    virtual ~InfoPanelPort() = default;

    // Durations (ms, before the time scale): the slide in, the dealings' fades.
    static constexpr int kInfoSlideMs = 500;
    static constexpr int kPosInfoFadeMs = 100;

    // Filled for a position and slid in (waited for).
    virtual QCoro::Task<> showPosInfo(int pos) = 0;
    // Filled for `pos` and slid in (not waited for), never over an open auction or trade.
    virtual void loadPosInfo(int pos) = 0;
    // Fade out (not waited for), made transparent at once, faded back in.
    virtual void fadeOutPosInfo() = 0;
    virtual void hidePosInfo() = 0;
    virtual void fadeInPosInfo() = 0;
    // The panel's resting place follows the walking token to field `pos`.
    virtual void slideInfoPanel(int pos) = 0;
    // Something of position `pos` changed (owner, buildings, mortgage): the panel shows it
    // again if it is showing that position, without sliding or fading.
    virtual void refreshPosInfo(int pos) { (void)pos; }
    // The owner picture of the panel shows the token of player `id`.
    virtual void setPosInfoOwner(int id) = 0;
    // The player statistics panel goes back to its home place in the board's centre.
    virtual void restoreStatisticsPanel() = 0;
};

} // namespace estatica
