// Everything the table shows or plays, as the engine asks for it: meaning
// (which player, which field, which announcement), never geometry. Each
// subsystem has its own small port; an engine takes only those it uses.
// Operations that the table waits for return a task; the rest return at once.
//
// Presentation is all of them at once, for the composition root, which hands
// each engine its ports, and for the implementations: the Qt Quick view, the
// headless one (waits the scaled durations) and the recording double of the
// tests.
#pragma once

#include "boardport.h"
#include "dealingsport.h"
#include "infopanelport.h"
#include "screensport.h"
#include "soundport.h"
#include "stepsport.h"

namespace estatica {

class Presentation : public BoardPort,
                     public StepsPort,
                     public InfoPanelPort,
                     public DealingsPort,
                     public ScreensPort,
                     public SoundPort {};

} // namespace estatica
