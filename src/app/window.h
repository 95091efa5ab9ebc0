// The table's one window: borderless, full screen, captioned "Estatica",
// designed for 1920 x 1080. Escape closes it at once; nothing is saved and
// the controllers are not told. Window mode only: headless runs never create it.
#pragma once

#include <QString>
#include <memory>

class QWindow;

namespace estatica {

class Table;

class TableWindow {
public:
    virtual ~TableWindow() = default;
    // Shows the window full screen; called once the table has started.
    virtual void show() = 0;
};

// Builds the window before the table starts (hidden), so that it can give
// the table its presentation first. Closing it ends the event loop.
std::unique_ptr<TableWindow> createTableWindow(Table &table);

// The table could not start: a plain window captioned "Estatica" that shows
// the error until the user closes it (Escape, Enter, a click). Window mode
// only; headless runs print the error and end.
std::unique_ptr<QWindow> createStartupErrorWindow(const QString &error);

} // namespace estatica
