/*
 * Picks the scene graph that Qt Quick draws with and logs the reason. The decision is kept apart
 * from the probe: applyRenderChoice() hands openGlRenderer() to decideRender() as a callback, so
 * the rules can run with any other source of a renderer name and no display. The probe's context
 * and surface live only for that one call.
 */
#include "renderchoice.h"

#include <QLoggingCategory>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace estatica {

namespace {

Q_LOGGING_CATEGORY(lcRender, "estatica.render", QtInfoMsg)

} // namespace

bool isSoftwareRasteriser(const QString &renderer)
{
    // Mesa's llvmpipe, softpipe and swrast, Google's SwiftShader, Windows' own.
    for (const char *name :
         {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader", "gdi generic"})
        if (renderer.contains(QLatin1String(name), Qt::CaseInsensitive))
            return true;
    return false;
}

RenderDecision decideRender(RenderChoice choice, const std::function<QString()> &renderer)
{
    switch (choice) {
    case RenderChoice::Software:
        return {RenderBackend::Software, QStringLiteral("--render software")};
    case RenderChoice::OpenGl:
        return {RenderBackend::OpenGl, QStringLiteral("--render gl")};
    case RenderChoice::Automatic:
        break;
    }
    const QString name = renderer();
    // This test has to come before the name match: an empty name contains none of the known
    // rasteriser names, so a machine without OpenGL would otherwise fall through to the OpenGL
    // backend.
    if (name.isEmpty())
        return {RenderBackend::Software, QStringLiteral("no OpenGL context could be made")};
    if (isSoftwareRasteriser(name))
        return {RenderBackend::Software,
                QStringLiteral("OpenGL renderer \"%1\" draws on the CPU").arg(name)};
    return {RenderBackend::OpenGl, QStringLiteral("OpenGL renderer \"%1\"").arg(name)};
}

QString openGlRenderer()
{
    QOpenGLContext context;
    if (!context.create())
        return {};
    QOffscreenSurface surface;
    // The surface takes the format the context really got, because makeCurrent() needs the two to
    // be compatible.
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return {};
    const auto *name =
        reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    // glGetString() may return null, and its text belongs to the driver, so it is copied while the
    // context is still current.
    QString renderer = name ? QString::fromLatin1(name) : QString();
    context.doneCurrent();
    return renderer;
}

RenderDecision applyRenderChoice(RenderChoice choice)
{
    const RenderDecision decision = decideRender(choice, openGlRenderer);
    QQuickWindow::setGraphicsApi(decision.backend == RenderBackend::Software
                                     ? QSGRendererInterface::Software
                                     : QSGRendererInterface::OpenGL);
    qCInfo(lcRender, "drawn by the %s scene graph (%s)",
           decision.backend == RenderBackend::Software ? "software" : "OpenGL",
           qPrintable(decision.reason));
    return decision;
}

} // namespace estatica
