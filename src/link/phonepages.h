// The phone controller page on the table's HTTP port: `/` serves the page (and so does
// `/watch`, where the page watches the game without a seat) and `/<file>` its assets, all from the
// resources under :/phone (src/phone, compiled in at build time). Nothing is read from the disk and
// nothing from outside the resource folder is served; well-formed WebSocket upgrades pass
// untouched, and every other request is answered.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QHttpServer;

namespace estatica {

// One file of the page: its bytes and its content type.
struct PhoneAsset {
    QByteArray bytes;
    QByteArray contentType;
};

// The asset a request path names ("/" and "/watch" are index.html); nullopt for anything else:
// a missing file, a folder, a path that climbs out of the page's folder.
std::optional<PhoneAsset> phoneAsset(const QString &path);

// Adds the page's routes to the server; after the routes of the channels.
void addPhonePages(QHttpServer &server);

} // namespace estatica
