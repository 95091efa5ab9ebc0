#pragma once
// Legibility of coloured texts: the WCAG contrast ratio of two colours and the
// nearest colour of the same hue that reaches a wanted ratio on a background.
// Translucent colours are first composed over what they are drawn on.

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace estatica {

// The ratio that normal-size text needs (WCAG 2, level AA).
inline constexpr double kLegibleRatio = 4.5;

// `over` composed onto an opaque `under` (source-over).
QColor composed(const QColor &over, const QColor &under);
// Relative luminance of an opaque colour, 0 (black) to 1 (white).
double relativeLuminance(const QColor &c);
// (L1 + 0.05) / (L2 + 0.05) of the lighter and the darker: 1 to 21.
double contrastRatio(const QColor &a, const QColor &b);
// `text` (composed over `background`) if it already reaches `ratio`, else the
// same hue mixed towards white on a dark background or black on a light one,
// just far enough to reach it. Always opaque.
QColor legibleOn(const QColor &text, const QColor &background, double ratio = kLegibleRatio);
// White or near-black, whichever reads better on `band` composed over `under`.
QColor textOnBand(const QColor &band, const QColor &under);

// The same for QML: `Contrast.legible(color, background)`.
class Contrast : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE QColor legible(const QColor &text, const QColor &background) const
    {
        return legibleOn(text, background);
    }
    Q_INVOKABLE QColor onBand(const QColor &band, const QColor &under) const
    {
        return textOnBand(band, under);
    }
    Q_INVOKABLE double ratio(const QColor &a, const QColor &b) const { return contrastRatio(a, b); }
    Q_INVOKABLE QColor composed(const QColor &over, const QColor &under) const
    {
        return estatica::composed(over, under);
    }
};

} // namespace estatica
