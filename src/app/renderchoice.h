// Which scene graph draws the window. On a machine whose OpenGL draws on the CPU
// (Mesa's llvmpipe and its kin, or no OpenGL at all) the OpenGL scene graph
// blends the whole window again at every frame, where Qt Quick's software scene
// graph repaints only what changed: `--render auto` takes the software one there
// and OpenGL on a real graphics card.
#pragma once

#include "settings.h"

#include <QString>
#include <functional>

namespace estatica {

enum class RenderBackend { Software, OpenGl };

struct RenderDecision {
    RenderBackend backend = RenderBackend::OpenGl;
    QString reason; // for the log: what the choice was made on
};

// Whether the OpenGL renderer named `renderer` (GL_RENDERER) rasterises on the CPU.
bool isSoftwareRasteriser(const QString &renderer);

// The decision for `choice`; `renderer` gives GL_RENDERER (empty when no OpenGL
// context can be made) and is asked only for `RenderChoice::Automatic`.
RenderDecision decideRender(RenderChoice choice, const std::function<QString()> &renderer);

// GL_RENDERER of an OpenGL context made on this display; empty when none can be made.
QString openGlRenderer();

// Decides for `choice` on this display, sets Qt Quick's graphics API before the
// first window and logs the decision under estatica.render. Needs a QGuiApplication.
RenderDecision applyRenderChoice(RenderChoice choice);

} // namespace estatica
