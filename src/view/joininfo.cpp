/*
 * Works out the page addresses of the table and draws a QR code for the first one. A refresh
 * filters the machine's addresses, rebuilds the URLs and raises a revision number that is part of
 * the image source, so QML requests the picture again and the provider encodes the join URL as it
 * is at that moment. The provider keeps a plain pointer to the JoinInfo, which therefore has to
 * outlive it.
 */
#include "joininfo.h"

#include <QNetworkInterface>
#include <QPainter>

#include <qrencode.h>

#include <algorithm>
#include <memory>

namespace estatica {

JoinInfo::JoinInfo(QHostAddress bind, quint16 port, QString gamePin, QString connectPin,
                   QObject *parent)
    : QObject(parent), m_bind(std::move(bind)), m_port(port), m_gamePin(std::move(gamePin)),
      m_connectPin(std::move(connectPin))
{
    refresh();
}

void JoinInfo::setPort(quint16 port)
{
    if (port == m_port)
        return;
    m_port = port;
    refresh();
}

void JoinInfo::refresh()
{
    QStringList urls;
    for (const QHostAddress &address :
         reachableAddresses(m_bind, QNetworkInterface::allAddresses()))
        urls << pageUrl(address, m_port);
    m_urls = urls;
    // Raised before the signal, so that a binding woken by it already reads the new image source.
    ++m_revision;
    Q_EMIT changed();
}

QString JoinInfo::joinUrl() const
{
    if (m_urls.isEmpty())
        return {};
    return m_urls.first() + QStringLiteral("#g=%1&c=%2").arg(m_gamePin, m_connectPin);
}

QString JoinInfo::qrSource() const
{
    return QStringLiteral("image://joinqr/%1").arg(m_revision);
}

namespace {

// Qt keeps the dual-stack wildcard and those of the two families as distinct addresses, so each is
// compared.
bool isWildcard(const QHostAddress &address)
{
    return address == QHostAddress(QHostAddress::Any) ||
           address == QHostAddress(QHostAddress::AnyIPv4) ||
           address == QHostAddress(QHostAddress::AnyIPv6);
}

} // namespace

QList<QHostAddress> JoinInfo::reachableAddresses(const QHostAddress &bind,
                                                 const QList<QHostAddress> &all)
{
    // A specific address is returned without looking at the interfaces, even if it is loopback. A
    // null one counts as a wildcard.
    if (!bind.isNull() && !isWildcard(bind))
        return {bind};
    QList<QHostAddress> v4;
    QList<QHostAddress> v6;
    for (const QHostAddress &address : all) {
        if (address.isNull() || address.isLoopback() || address.isLinkLocal())
            continue;
        if (address.protocol() == QAbstractSocket::IPv4Protocol) {
            // A wildcard of one family shuts out addresses of the other; the dual-stack one and a
            // null address admit both. The contains test drops repeats.
            if (bind != QHostAddress(QHostAddress::AnyIPv6) && !v4.contains(address))
                v4 << address;
        } else if (address.protocol() == QAbstractSocket::IPv6Protocol) {
            if (bind != QHostAddress(QHostAddress::AnyIPv4) && !v6.contains(address))
                v6 << address;
        }
    }
    QList<QHostAddress> reachable = v4 + v6;
    // The loopback address follows the bound family, and the list is never empty.
    if (reachable.isEmpty())
        reachable << (bind == QHostAddress(QHostAddress::AnyIPv6)
                          ? QHostAddress(QHostAddress::LocalHostIPv6)
                          : QHostAddress(QHostAddress::LocalHost));
    return reachable;
}

QString JoinInfo::pageUrl(const QHostAddress &address, quint16 port)
{
    QHostAddress bare = address;
    // A scope names an interface of this machine and means nothing on the phone.
    bare.setScopeId({});
    const QString host = bare.protocol() == QAbstractSocket::IPv6Protocol
                             ? QStringLiteral("[%1]").arg(bare.toString())
                             : bare.toString();
    return QStringLiteral("http://%1:%2/").arg(host).arg(port);
}

QImage renderQrCode(const QString &text, int side)
{
    const QByteArray bytes = text.toUtf8();
    // Version 0 lets libqrencode pick the smallest symbol that fits. The result is null on failure
    // and otherwise has to be released with QRcode_free, which the deleter does.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(bytes.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code || code->width <= 0)
        return {};
    constexpr int kQuiet = 4;
    const int modules = code->width + 2 * kQuiet;
    // Rounded up to whole pixels per module: a code 25 modules wide is 33 with its quiet zone, so
    // a side of 256 gives 288 / 33 = 8 and a picture of 264 pixels.
    const int scale = std::max(1, (side + modules - 1) / modules);
    QImage image(modules * scale, modules * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Only the lowest bit of a module's byte tells black from white; libqrencode uses the others
    // for the module's role.
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                painter.fillRect((x + kQuiet) * scale, (y + kQuiet) * scale, scale, scale,
                                 Qt::black);
    return image;
}

JoinQrProvider::JoinQrProvider(const JoinInfo *info)
    : QQuickImageProvider(QQuickImageProvider::Image), m_info(info)
{
}

QImage JoinQrProvider::requestImage(const QString &, QSize *size, const QSize &requestedSize)
{
    // The floor of 256 also covers a request without a size, whose sides are zero or negative.
    const int side = std::max({requestedSize.width(), requestedSize.height(), 256});
    QImage image = renderQrCode(m_info->joinUrl(), side);
    if (size)
        *size = image.size();
    return image;
}

} // namespace estatica
