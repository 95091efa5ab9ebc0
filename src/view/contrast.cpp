/*
 * Measures how well colours stand out from each other and adjusts text until it can be read.
 * Luminance ignores alpha, so translucent colours are first laid over what is beneath them, and
 * only then compared.
 */
#include "contrast.h"

#include <algorithm>
#include <cmath>

namespace estatica {

namespace {
// Undoes the sRGB curve, since luminance weights apply to linear light.
double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}
// Colours come back as plain 8-bit RGB, as QML and the tests compare them.
QColor rgb8(double r, double g, double b)
{
    const auto c = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return QColor(c(r), c(g), c(b));
}
QColor mixed(const QColor &from, const QColor &to, double t)
{
    return rgb8(from.redF() + (to.redF() - from.redF()) * t,
                from.greenF() + (to.greenF() - from.greenF()) * t,
                from.blueF() + (to.blueF() - from.blueF()) * t);
}
const QColor kNearBlack(0x12, 0x14, 0x16);
} // namespace

QColor composed(const QColor &over, const QColor &under)
{
    const double a = over.alphaF();
    return rgb8(over.redF() * a + under.redF() * (1 - a),
                over.greenF() * a + under.greenF() * (1 - a),
                over.blueF() * a + under.blueF() * (1 - a));
}

double relativeLuminance(const QColor &c)
{
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// The order of the arguments does not matter. White on black gives 1.05 / 0.05 = 21, equal colours
// give 1.
double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor legibleOn(const QColor &text, const QColor &background, double ratio)
{
    // A translucent background is taken to lie on black, which gives an opaque colour to measure
    // against.
    const QColor under = background.alpha() == 255 ? background : composed(background, Qt::black);
    const QColor start = composed(text, under);
    if (contrastRatio(start, under) >= ratio)
        return text.alpha() == 255 ? text : start;
    // The text moves away from the background: at luminance 0.18 white still reaches 1.05 / 0.23,
    // about 4.6.
    const QColor target = relativeLuminance(under) < 0.18 ? QColor(Qt::white) : kNearBlack;
    // Contrast grows steadily along the mix: halve the interval for the least
    // mix that reaches the ratio (or the end colour when nothing does).
    double lo = 0;
    double hi = 1;
    // After 24 halvings the interval is far smaller than one 8-bit colour step.
    for (int i = 0; i < 24; ++i) {
        const double mid = (lo + hi) / 2;
        if (contrastRatio(mixed(start, target, mid), under) >= ratio)
            hi = mid;
        else
            lo = mid;
    }
    // The upper end is the last mix that passed, while the lower one fell short.
    return mixed(start, target, hi);
}

// A tie goes to white.
QColor textOnBand(const QColor &band, const QColor &under)
{
    const QColor shown = composed(band, under.alpha() == 255 ? under : composed(under, Qt::black));
    return contrastRatio(Qt::white, shown) >= contrastRatio(kNearBlack, shown) ? QColor(Qt::white)
                                                                               : kNearBlack;
}

} // namespace estatica
