#include "viewsetup.h"

#include <QFont>
#include <QFontDatabase>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Estatica_ViewPlugin)

namespace estatica {

void installViewFonts()
{
    const QString design = QStringLiteral("PF BeauSans Pro");
    if (!QFontDatabase::hasFamily(design))
        QFont::insertSubstitutions(design,
                                   {QStringLiteral("PT Sans"), QStringLiteral("DejaVu Sans")});
}

void prepareViewEngine(QQmlEngine &engine)
{
    installViewFonts();
    engine.addImportPath(QStringLiteral("qrc:/"));
}

} // namespace estatica
