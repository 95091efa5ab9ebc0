#pragma once
// Soft effects drawn once on the CPU and then shown as a still picture: the glow
// or shadow of a rounded rectangle, the shadow of a picture, a blurred part of a
// picture and the glow of a line of text. Unlike shader effects they draw under
// every scene graph backend, the software one included, and cost nothing per
// frame while their properties stay the same.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace estatica {

// `image` (any format) blurred with a Gaussian of deviation `sigma` pixels
// (three box passes); ARGB32 premultiplied, of the same size.
QImage blurredImage(const QImage &image, qreal sigma);
// The picture at `url` (qrc:, file: or a plain path) rasterised at `size`; null if
// it does not read.
QImage loadPicture(const QUrl &url, const QSize &size);

// What the effects share: the picture is made again only when a property changed.
class SoftEffect : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(int renders READ renders NOTIFY rendered)
public:
    explicit SoftEffect(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) final;
    // How many times the picture was made (the tests read it).
    int renders() const { return m_renders; }

Q_SIGNALS:
    void rendered();

protected:
    // The effect at `pixels` (the item's size in device pixels).
    virtual QImage render(const QSize &pixels, qreal scale) = 0;
    // A property changed: make the picture again at the next frame.
    void invalidate();
    // Sets `field`; true, and a new picture asked for, when the value is new.
    template <typename T> bool set(T &field, const T &value)
    {
        if (field == value)
            return false;
        field = value;
        invalidate();
        return true;
    }

private:
    QImage m_image;
    QSize m_madeFor;
    bool m_stale = true;
    int m_renders = 0;
};

// A rounded rectangle's glow, as wide as `glowRadius` round the item's area less
// `glowRadius` on each side (the QML wrapper RectGlow makes the room).
class SoftRectGlow : public SoftEffect {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(qreal glowRadius READ glowRadius WRITE setGlowRadius NOTIFY changed)
    Q_PROPERTY(qreal spread READ spread WRITE setSpread NOTIFY changed)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY changed)
public:
    using SoftEffect::SoftEffect;
    QColor color() const { return m_color; }
    void setColor(const QColor &c);
    qreal glowRadius() const { return m_glowRadius; }
    void setGlowRadius(qreal r);
    qreal spread() const { return m_spread; }
    void setSpread(qreal s);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal r);

Q_SIGNALS:
    void changed();

protected:
    QImage render(const QSize &pixels, qreal scale) override;

private:
    QColor m_color = Qt::white;
    qreal m_glowRadius = 0;
    qreal m_spread = 0;
    qreal m_cornerRadius = 0;
};

// The shadow of the picture at `source`, drawn where the picture stands (the item's
// area less `margin` on each side) moved by the offsets, blurred by `radius`.
class SoftPictureShadow : public SoftEffect {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY changed)
    Q_PROPERTY(qreal margin READ margin WRITE setMargin NOTIFY changed)
    Q_PROPERTY(
        qreal horizontalOffset READ horizontalOffset WRITE setHorizontalOffset NOTIFY changed)
    Q_PROPERTY(qreal verticalOffset READ verticalOffset WRITE setVerticalOffset NOTIFY changed)
public:
    using SoftEffect::SoftEffect;
    QUrl source() const { return m_source; }
    void setSource(const QUrl &u);
    QColor color() const { return m_color; }
    void setColor(const QColor &c);
    qreal radius() const { return m_radius; }
    void setRadius(qreal r);
    qreal margin() const { return m_margin; }
    void setMargin(qreal m);
    qreal horizontalOffset() const { return m_dx; }
    void setHorizontalOffset(qreal d);
    qreal verticalOffset() const { return m_dy; }
    void setVerticalOffset(qreal d);

Q_SIGNALS:
    void changed();

protected:
    QImage render(const QSize &pixels, qreal scale) override;

private:
    QUrl m_source;
    QColor m_color = Qt::black;
    qreal m_radius = 0;
    qreal m_margin = 0;
    qreal m_dx = 0;
    qreal m_dy = 0;
};

// The part `sourceRect` of the picture at `source` shown at `sourceSize`, blurred
// by `radius`, stretched over the item. `refresh()` makes it again.
class SoftPictureBlur : public SoftEffect {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY changed)
    Q_PROPERTY(QSizeF sourceSize READ sourceSize WRITE setSourceSize NOTIFY changed)
    Q_PROPERTY(QRectF sourceRect READ sourceRect WRITE setSourceRect NOTIFY changed)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY changed)
public:
    using SoftEffect::SoftEffect;
    QUrl source() const { return m_source; }
    void setSource(const QUrl &u);
    QSizeF sourceSize() const { return m_sourceSize; }
    void setSourceSize(const QSizeF &s);
    QRectF sourceRect() const { return m_sourceRect; }
    void setSourceRect(const QRectF &r);
    qreal radius() const { return m_radius; }
    void setRadius(qreal r);
    Q_INVOKABLE void refresh() { invalidate(); }

Q_SIGNALS:
    void changed();

protected:
    QImage render(const QSize &pixels, qreal scale) override;

private:
    QUrl m_source;
    QSizeF m_sourceSize;
    QRectF m_sourceRect;
    qreal m_radius = 0;
};

// The glow of one line of text, centred in the item as a centred Text draws it.
class SoftTextGlow : public SoftEffect {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY changed)
    Q_PROPERTY(qreal spread READ spread WRITE setSpread NOTIFY changed)
public:
    using SoftEffect::SoftEffect;
    QString text() const { return m_text; }
    void setText(const QString &t);
    QFont font() const { return m_font; }
    void setFont(const QFont &f);
    QColor color() const { return m_color; }
    void setColor(const QColor &c);
    qreal radius() const { return m_radius; }
    void setRadius(qreal r);
    qreal spread() const { return m_spread; }
    void setSpread(qreal s);

Q_SIGNALS:
    void changed();

protected:
    QImage render(const QSize &pixels, qreal scale) override;

private:
    QString m_text;
    QFont m_font;
    QColor m_color = Qt::white;
    qreal m_radius = 0;
    qreal m_spread = 0;
};

} // namespace estatica
