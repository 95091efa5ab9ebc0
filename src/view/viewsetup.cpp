#include "viewsetup.h"

#include <QFont>
#include <QFontDatabase>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Estatica_ViewPlugin)

namespace estatica {

void installViewFonts()
{
    // Names are whatever the players typed: emoji and symbols come from the colour
    // emoji font before DejaVu's plain outlines, never as boxes.
    const QString design = QStringLiteral("PF BeauSans Pro");
    if (!QFontDatabase::hasFamily(design))
        QFont::insertSubstitutions(design,
                                   {QStringLiteral("PT Sans"), QStringLiteral("Noto Color Emoji"),
                                    QStringLiteral("DejaVu Sans")});
}

void prepareViewEngine(QQmlEngine &engine)
{
    installViewFonts();
    engine.addImportPath(QStringLiteral("qrc:/"));
}

} // namespace estatica
