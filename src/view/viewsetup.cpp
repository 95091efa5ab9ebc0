#include "viewsetup.h"

#include <QFont>
#include <QFontDatabase>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Estatica_ViewPlugin)

namespace estatica {

namespace {

// The board shows only what it ships: a URL outside the program's resources and the
// local files (one a controller's text might name) is never fetched.
class LocalOnlyAccess final : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override
    {
        if (isLocalViewUrl(request.url()))
            return QNetworkAccessManager::createRequest(op, request, outgoingData);
        // A scheme nothing serves: the reply is an error at once and nothing is sent.
        QNetworkRequest refused(QUrl(QStringLiteral("refused:")));
        return QNetworkAccessManager::createRequest(GetOperation, refused, nullptr);
    }
};

class LocalOnlyAccessFactory final : public QQmlNetworkAccessManagerFactory {
public:
    QNetworkAccessManager *create(QObject *parent) override { return new LocalOnlyAccess(parent); }
};

} // namespace

bool isLocalViewUrl(const QUrl &url)
{
    const QString scheme = url.scheme();
    return scheme == QLatin1String("qrc") || scheme == QLatin1String("file") ||
           scheme == QLatin1String("data");
}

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
    // The engine does not own its factory; one serves every engine of the program.
    static LocalOnlyAccessFactory localOnly;
    engine.setNetworkAccessManagerFactory(&localOnly);
}

} // namespace estatica
