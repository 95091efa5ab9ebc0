#include "window.h"

#include "boardwindow.h"
#include "joininfo.h"
#include "qtaudiobackend.h"
#include "quickpresentation.h"
#include "renderchoice.h"
#include "storybook.h"
#include "table.h"
#include "tableaudio.h"
#include "tablelink.h"

#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRasterWindow>

namespace estatica {

namespace {

// A plain dark screen, for when the board view cannot be loaded.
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

// The board view: the Qt Quick presentation becomes the table's, and the
// window shows its models. Escape closes the window (Main.qml).
class QuickTableWindow final : public TableWindow {
public:
    QuickTableWindow(Table &table, QuickPresentation *view, QObject *lobby)
        : m_table(table),
          m_join(std::make_unique<JoinInfo>(table.settings().bind, table.settings().port,
                                            table.settings().gamePassword,
                                            table.settings().connectPassword)),
          m_board(*view, lobby, m_join.get())
    {
    }
    bool loaded() const { return m_board.window() != nullptr; }
    QString error() const { return m_board.error(); }
    void show() override
    {
        // The port is known once the table listens (a setting of 0 takes any).
        m_join->setPort(m_table.tableLink().port());
        m_board.show();
    }

private:
    Table &m_table;
    std::unique_ptr<JoinInfo> m_join;
    BoardWindow m_board;
};

// The error that stopped the start-up, for a player in front of the screen.
class StartupErrorWindow final : public QRasterWindow {
public:
    explicit StartupErrorWindow(QString error) : m_error(std::move(error))
    {
        setTitle(QStringLiteral("Estatica"));
        resize(960, 360);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRect all(QPoint(0, 0), size());
        painter.fillRect(all, QColor(0x1E, 0x22, 0x26));
        const int margin = std::max(16, width() / 24);
        const QRect text = all.adjusted(margin, margin, -margin, -margin);
        QFont font = painter.font();
        font.setPixelSize(std::max(16, height() / 14));
        painter.setFont(font);
        painter.setPen(QColor(0xEC, 0xEC, 0xEC));
        painter.drawText(text, Qt::AlignCenter | Qt::TextWordWrap, m_error);
        font.setPixelSize(std::max(12, height() / 22));
        painter.setFont(font);
        painter.setPen(QColor(0x9F, 0x62, 0x6A));
        painter.drawText(text, Qt::AlignBottom | Qt::AlignHCenter, QStringLiteral("Esc"));
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return ||
            event->key() == Qt::Key_Enter)
            close();
    }

    void mouseReleaseEvent(QMouseEvent *) override { close(); }

private:
    QString m_error;
};

} // namespace

std::unique_ptr<QWindow> createStartupErrorWindow(const QString &error)
{
    return std::make_unique<StartupErrorWindow>(error);
}

std::unique_ptr<TableWindow> createTableWindow(Table &table)
{
    // Before the first Qt Quick window: which scene graph draws it.
    applyRenderChoice(table.settings().render);
    auto presentation =
        std::make_unique<QuickPresentation>(table.clock(), table.clock().timeScale());
    presentation->setGameState(&table.state());
    QuickPresentation *view = presentation.get();
    table.setPresentation(std::move(presentation));
    view->screens()->setStory(&table.story());
    // The sound of the window mode: the music from start-up, the engine's effects.
    auto audio = std::make_unique<TableAudio>(
        makeSystemAudioBackend(), table.clock(),
        QDir(table.workDir()).absoluteFilePath(QStringLiteral("Music")));
    view->setAudio(audio.get());
    table.setAudio(std::move(audio));
    auto window =
        std::make_unique<QuickTableWindow>(table, view, &table.tableLink().lobby().model());
    if (window->loaded())
        return window;
    // The board failed to load (a broken installation): say why, and keep a
    // plain window so that Escape still ends the table.
    qCritical("estatica: %s", qPrintable(window->error()));
    return std::make_unique<PlaceholderWindow>();
}

} // namespace estatica
