#include "window.h"

#include "table.h"

#include <QKeyEvent>
#include <QPainter>
#include <QRasterWindow>

namespace estatica {

namespace {

// A plain dark screen until the board view takes this place.
class PlaceholderWindow final : public QRasterWindow, public TableWindow {
public:
    PlaceholderWindow()
    {
        setTitle(QStringLiteral("Estatica"));
        setFlag(Qt::FramelessWindowHint);
    }

    void show() override { showFullScreen(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(0, 0), size()), QColor(0x1E, 0x22, 0x26));
        painter.setPen(QColor(0x9F, 0x62, 0x6A));
        QFont font = painter.font();
        font.setPixelSize(std::max(24, height() / 12));
        painter.setFont(font);
        painter.drawText(QRect(QPoint(0, 0), size()), Qt::AlignCenter, QStringLiteral("Estatica"));
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape)
            close();
    }
};

} // namespace

std::unique_ptr<TableWindow> createTableWindow(Table &)
{
    return std::make_unique<PlaceholderWindow>();
}

} // namespace estatica
