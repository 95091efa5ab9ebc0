// The evening that goes on: in the lobby of a table started anew (not a new
// game from the menu) the first player's phone is offered the autosave, which
// it loads with "LoadingGame" like any slot.
#include "session.h"

namespace estatica {

QCoro::Task<> SessionEngine::HouseRulesAsk(int id)
{
    if (id != 1 || m_state.StatusGameStart || !m_state.MenuOnJoin)
        co_return;
    if (listSlots(m_savesHome).contains(kAutosaveSlot))
        m_link.SendMess(QStringLiteral("AutosaveOffer|1"), kAutosaveSlot);
}

} // namespace estatica
