/*
 * Paints a sharp shape, picture or text into an image, blurs it on the CPU and keeps the result
 * for repeated drawing. A setter stores its value through set(), which marks the kept image stale
 * and asks for a repaint; paint() then calls the effect's render() only if the image is stale or
 * the size in device pixels has changed. The renderers work in device pixels, so they multiply
 * their lengths by a scale before drawing. They share blurredImage(), which approximates a
 * Gaussian with three box passes along the rows and then along the columns.
 */
#include "softeffects.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace estatica {

namespace {

// Premultiplied channels with eight bits below the point, so that the faint
// tails of a wide blur are not rounded away pass after pass.
using Fixed = std::array<std::uint16_t, 4>;

// One box pass of width 2 * half + 1 along `count` pixels, from `in` to `out`;
// what lies beyond the ends counts as transparent.
void boxLine(const Fixed *in, Fixed *out, int count, int half)
{
    // `in` and `out` must be different buffers: the pixel leaving the window is read after its
    // place in `out` has been written.
    const int width = 2 * half + 1;
    // A running sum, so the cost per pixel does not grow with the blur. A full channel is 65280,
    // which keeps the sum within int for widths up to about 32,000.
    std::array<int, 4> sum{};
    auto add = [&](const Fixed &p, int sign) {
        for (std::size_t c = 0; c < 4; ++c)
            sum[c] += sign * p[c];
    };
    // Only the first `half` pixels go in here, because the main loop adds in[i + half] before it
    // writes. With half 1, in[0] is added here and in[1] at i = 0, which completes the window for
    // the first pixel.
    for (int i = 0; i < std::min(half, count); ++i)
        add(in[i], 1);
    for (int i = 0; i < count; ++i) {
        if (i + half < count)
            add(in[i + half], 1);
        if (i - half - 1 >= 0)
            add(in[i - half - 1], -1);
        // Divides by the full width even near the ends, so the line fades out there. Adding width
        // / 2 rounds to nearest instead of darkening at every pass.
        for (std::size_t c = 0; c < 4; ++c)
            out[i][c] = std::uint16_t((sum[c] + width / 2) / width);
    }
}

// Half widths of three box passes that together approach a Gaussian of `sigma`.
std::array<int, 3> boxHalves(qreal sigma)
{
    // The width at which three equal boxes would have the variance of the Gaussian. It is rarely
    // an odd whole number, so the passes mix the odd widths on either side of it. For sigma 2 it
    // is about 4.12, giving widths 3 and 5.
    const qreal ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = int(std::floor(ideal));
    // A box needs an odd width to be centred on its pixel; an even one would shift the image.
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const qreal m =
        (12 * sigma * sigma - 3 * lower * lower - 4 * 3 * lower - 3 * 3) / (-4 * lower - 4);
    // How many of the three passes take the narrower box. For sigma 2, m is 1.5 and rounds to 2,
    // so the widths are 3, 3 and 5 and the half widths 1, 1 and 2.
    const int lowerCount = int(std::round(m));
    std::array<int, 3> halves{};
    for (int i = 0; i < 3; ++i)
        halves[std::size_t(i)] = ((i < lowerCount ? lower : upper) - 1) / 2;
    return halves;
}

// Every channel of a premultiplied image times `factor`, kept within its alpha.
void strengthen(QImage &image, qreal factor)
{
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            // With factor 2, alpha 100 and red 80 become 200 and 160, while alpha 200 stops at
            // 255. Colours are capped at the new alpha because a premultiplied colour may not
            // exceed it.
            const int a = std::min(255, int(qAlpha(p) * factor));
            auto c = [&](int v) { return std::min(a, int(v * factor)); };
            line[x] = qRgba(c(qRed(p)), c(qGreen(p)), c(qBlue(p)), a);
        }
    }
}

QImage transparentImage(const QSize &pixels)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so it must be cleared before anything is drawn on
    // it.
    image.fill(Qt::transparent);
    return image;
}

} // namespace

QImage blurredImage(const QImage &image, qreal sigma)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A deviation under half a pixel counts as no blur and returns the converted image as it is; a
    // null image ends here too.
    if (sigma < 0.5 || out.isNull())
        return out;
    const int w = out.width();
    const int h = out.height();
    std::vector<Fixed> pixels(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(out.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = row[x];
            // Alpha is channel 0, which the write-back below relies on. The largest value, 255
            // shifted by 8, is 65280 and still fits 16 bits.
            pixels[std::size_t(y) * std::size_t(w) + std::size_t(x)] = {
                std::uint16_t(qAlpha(p) << 8), std::uint16_t(qRed(p) << 8),
                std::uint16_t(qGreen(p) << 8), std::uint16_t(qBlue(p) << 8)};
        }
    }
    const auto halves = boxHalves(sigma);
    // As long as the longer side, so that the same two buffers serve both rows and columns.
    std::vector<Fixed> line(std::size_t(std::max(w, h)));
    std::vector<Fixed> back(line.size());
    // Three passes along each line, through `at(i)`, the line's i-th pixel.
    auto blurLines = [&](int lines, int count, auto at) {
        for (int l = 0; l < lines; ++l) {
            for (int i = 0; i < count; ++i)
                line[std::size_t(i)] = at(l, i);
            for (const int half : halves) {
                boxLine(line.data(), back.data(), count, half);
                // The swap makes this pass's output the next one's input without copying pixels,
                // and leaves the final result in `line`.
                line.swap(back);
            }
            for (int i = 0; i < count; ++i)
                at(l, i) = line[std::size_t(i)];
        }
    };
    // A Gaussian can be split into a horizontal and a vertical blur, so the rows are done first
    // and the columns then work on their result. The accessors return references, which lets
    // blurLines() write back in place.
    blurLines(h, w, [&](int y, int x) -> Fixed & {
        return pixels[std::size_t(y) * std::size_t(w) + std::size_t(x)];
    });
    blurLines(w, h, [&](int x, int y) -> Fixed & {
        return pixels[std::size_t(y) * std::size_t(w) + std::size_t(x)];
    });
    for (int y = 0; y < h; ++y) {
        // scanLine() detaches `out` if it still shares its data with the caller's image, so the
        // input is left unchanged.
        auto *row = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const Fixed &p = pixels[std::size_t(y) * std::size_t(w) + std::size_t(x)];
            // Adding 128, half a unit, rounds to nearest when the fraction bits are dropped.
            auto channel = [&](std::size_t c) { return std::min(255, (p[c] + 128) >> 8); };
            const int a = channel(0);
            row[x] =
                qRgba(std::min(a, channel(1)), std::min(a, channel(2)), std::min(a, channel(3)), a);
        }
    }
    return out;
}

QImage loadPicture(const QUrl &url, const QSize &size)
{
    QString path;
    // Turns qrc:/a.png into :/a.png, the form in which QImageReader opens resources. Schemes other
    // than qrc, file and none give a null image.
    if (url.scheme() == QLatin1String("qrc"))
        path = QLatin1Char(':') + url.path();
    else if (url.isLocalFile())
        path = url.toLocalFile();
    else if (url.scheme().isEmpty())
        path = url.path();
    else
        return {};
    QImageReader reader(path);
    // An empty or invalid size keeps the picture's own size. Otherwise it is stretched to exactly
    // `size`, whatever its proportions.
    if (size.isValid() && !size.isEmpty())
        reader.setScaledSize(size);
    return reader.read();
}

SoftEffect::SoftEffect(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    connect(this, &QQuickItem::widthChanged, this, &SoftEffect::invalidate);
    connect(this, &QQuickItem::heightChanged, this, &SoftEffect::invalidate);
}

void SoftEffect::invalidate()
{
    // Only sets a flag and schedules a repaint, so several property changes before the next frame
    // cost one render.
    m_stale = true;
    update();
}

void SoftEffect::paint(QPainter *painter)
{
    // Without a window the ratio is 1. Sizes round up and are at least one pixel, so an item of
    // zero size still gets a valid image: 100.5 wide at ratio 1.5 gives 151 pixels.
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels(std::max(1, qCeil(width() * dpr)), std::max(1, qCeil(height() * dpr)));
    // Comparing sizes also catches a new device pixel ratio, which changes neither the item's
    // width nor its height.
    if (m_stale || m_madeFor != pixels) {
        m_image = render(pixels, dpr);
        m_madeFor = pixels;
        m_stale = false;
        ++m_renders;
        Q_EMIT rendered();
    }
    if (!m_image.isNull())
        painter->drawImage(QRectF(0, 0, width(), height()), m_image);
}

void SoftRectGlow::setColor(const QColor &c)
{
    if (set(m_color, c))
        Q_EMIT changed();
}
void SoftRectGlow::setGlowRadius(qreal r)
{
    if (set(m_glowRadius, r))
        Q_EMIT changed();
}
void SoftRectGlow::setSpread(qreal s)
{
    // Clamped before the comparison, so setting 1.5 when the spread is already 1 changes nothing
    // and emits nothing.
    if (set(m_spread, std::clamp(s, 0.0, 1.0)))
        Q_EMIT changed();
}
void SoftRectGlow::setCornerRadius(qreal r)
{
    if (set(m_cornerRadius, r))
        Q_EMIT changed();
}

QImage SoftRectGlow::render(const QSize &pixels, qreal scale)
{
    QImage image = transparentImage(pixels);
    const qreal glow = m_glowRadius * scale;
    // The part of the glow that stays solid. Radius 10, spread 0.2 and scale 2 give a glow of 20
    // and a solid part of 4: the body starts 16 pixels inside the image and is blurred with sigma
    // 6.4, so those 16 pixels span 2.5 deviations. At spread 1 sigma is 0 and the shape stays
    // sharp.
    const qreal solid = glow * m_spread;
    const QRectF inner = QRectF(QPointF(0, 0), QSizeF(pixels)).adjusted(glow, glow, -glow, -glow);
    const QRectF body = inner.adjusted(-solid, -solid, solid, solid);
    // The radius shrinks by the same 16 pixels in that example, so a corner radius of 30 becomes
    // 60 - 20 + 4 = 44; smaller radii end at square corners.
    const qreal corner = std::max(0.0, m_cornerRadius * scale - glow + solid);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawRoundedRect(body, corner, corner);
    }
    // The glow fades out over what is left of its radius.
    return blurredImage(image, (glow - solid) / 2.5);
}

void SoftPictureShadow::setSource(const QUrl &u)
{
    if (set(m_source, u))
        Q_EMIT changed();
}
void SoftPictureShadow::setColor(const QColor &c)
{
    if (set(m_color, c))
        Q_EMIT changed();
}
void SoftPictureShadow::setRadius(qreal r)
{
    if (set(m_radius, r))
        Q_EMIT changed();
}
void SoftPictureShadow::setMargin(qreal m)
{
    if (set(m_margin, m))
        Q_EMIT changed();
}
void SoftPictureShadow::setHorizontalOffset(qreal d)
{
    if (set(m_dx, d))
        Q_EMIT changed();
}
void SoftPictureShadow::setVerticalOffset(qreal d)
{
    if (set(m_dy, d))
        Q_EMIT changed();
}

QImage SoftPictureShadow::render(const QSize &pixels, qreal scale)
{
    QImage image = transparentImage(pixels);
    const int margin = qRound(m_margin * scale);
    const QSize inner(pixels.width() - 2 * margin, pixels.height() - 2 * margin);
    // Margins that use up the item leave no room for the picture, so the image stays transparent;
    // so it does if the picture cannot be read.
    if (inner.isEmpty())
        return image;
    const QImage picture = loadPicture(m_source, inner);
    if (picture.isNull())
        return image;
    {
        QPainter p(&image);
        p.drawImage(QPointF(margin + m_dx * scale, margin + m_dy * scale), picture);
        // SourceIn keeps the coverage already drawn and replaces its colour, which turns the
        // picture into a silhouette in the shadow's colour.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), m_color);
    }
    return blurredImage(image, m_radius * scale / 2);
}

void SoftPictureBlur::setSource(const QUrl &u)
{
    if (set(m_source, u))
        Q_EMIT changed();
}
void SoftPictureBlur::setSourceSize(const QSizeF &s)
{
    if (set(m_sourceSize, s))
        Q_EMIT changed();
}
void SoftPictureBlur::setSourceRect(const QRectF &r)
{
    if (set(m_sourceRect, r))
        Q_EMIT changed();
}
void SoftPictureBlur::setRadius(qreal r)
{
    if (set(m_radius, r))
        Q_EMIT changed();
}

QImage SoftPictureBlur::render(const QSize &pixels, qreal)
{
    // Also keeps the division by the part's width below from dividing by zero.
    if (m_sourceRect.isEmpty() || m_sourceSize.isEmpty())
        return transparentImage(pixels);
    // The picture at the scale the item shows its part at.
    const qreal scale = qreal(pixels.width()) / m_sourceRect.width();
    // The whole picture is loaded at this scale, not just the part. An item 300 pixels wide
    // showing a part 100 wide has scale 3, so a source size of 800 by 600 is loaded as 2400 by
    // 1800.
    const QImage picture = loadPicture(m_source, (m_sourceSize * scale).toSize());
    if (picture.isNull())
        return transparentImage(pixels);
    // A margin of the picture round the part, so that its edges blur into their
    // neighbours rather than into nothing.
    const qreal sigma = m_radius * scale / 2;
    // Beyond three deviations a Gaussian adds next to nothing. Radius 8 at scale 3 gives sigma 12
    // and a margin of 36 pixels.
    const qreal room = 3 * sigma;
    const QRectF part(m_sourceRect.topLeft() * scale, m_sourceRect.size() * scale);
    const QRect wide =
        part.adjusted(-room, -room, room, room).toAlignedRect().intersected(picture.rect());
    const QImage blurred = blurredImage(picture.copy(wide), sigma);
    QImage image = transparentImage(pixels);
    QPainter p(&image);
    // The part's position is made relative to the cut-out: a part at 200 whose cut-out starts at
    // 164 is read from 36. The margin is thereby left out, and the part is stretched to fill the
    // item.
    p.drawImage(QRectF(QPointF(0, 0), QSizeF(pixels)), blurred,
                part.translated(-QPointF(wide.topLeft())));
    return image;
}

void SoftTextGlow::setText(const QString &t)
{
    if (set(m_text, t))
        Q_EMIT changed();
}
void SoftTextGlow::setFont(const QFont &f)
{
    if (set(m_font, f))
        Q_EMIT changed();
}
void SoftTextGlow::setColor(const QColor &c)
{
    if (set(m_color, c))
        Q_EMIT changed();
}
void SoftTextGlow::setRadius(qreal r)
{
    if (set(m_radius, r))
        Q_EMIT changed();
}
void SoftTextGlow::setSpread(qreal s)
{
    // Stays below 1 because render() divides by 1 - spread; 0.9 makes the factor about ten.
    if (set(m_spread, std::clamp(s, 0.0, 0.9)))
        Q_EMIT changed();
}

QImage SoftTextGlow::render(const QSize &pixels, qreal scale)
{
    QImage image = transparentImage(pixels);
    QFont font = m_font;
    // pixelSize() is -1 for a font set in points, so whichever unit the font uses is scaled. The
    // image is drawn in device pixels, and unscaled text would come out too small on a dense
    // screen.
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, qRound(font.pixelSize() * scale)));
    else
        font.setPointSizeF(font.pointSizeF() * scale);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(font);
        p.setPen(m_color);
        p.drawText(image.rect(), Qt::AlignCenter, m_text);
    }
    QImage glow = blurredImage(image, m_radius * scale / 2);
    // The spread keeps more of the glow at full strength near the letters.
    strengthen(glow, 1 / (1 - m_spread));
    return glow;
}

} // namespace estatica
