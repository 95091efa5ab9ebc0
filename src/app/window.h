// The table's one window: borderless, full screen, captioned "Estatica",
// designed for 1920 x 1080. Escape closes it at once; nothing is saved and
// the controllers are not told. Window mode only: headless runs never create it.
#pragma once

#include <memory>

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

} // namespace estatica
