// Set-up the board view needs before any QML is loaded.
#pragma once

class QQmlEngine;
class QUrl;

namespace estatica {

// The texts ask for the design family "PF BeauSans Pro"; where it is not
// installed they are drawn in PT Sans (Cyrillic, Debian fonts-paratype).
void installViewFonts();

// Makes the board's QML module importable ("import Estatica.View") in `engine`, and
// keeps the engine off the network: it loads only the program's resources and local
// files (isLocalViewUrl), whatever a URL in the QML or in a text asks for.
void prepareViewEngine(QQmlEngine &engine);
bool isLocalViewUrl(const QUrl &url);

// The root of the table's window, by its qrc: URL.
inline constexpr const char *kMainQmlUrl = "qrc:/Estatica/View/Main.qml";

} // namespace estatica
