// The join card's content: the addresses a phone on the LAN can open the
// controller page at (`http://<address>:<port>/`), the two four-digit PINs,
// and a QR code of the first address that carries both PINs in the URL
// fragment (`#g=<game>&c=<connect>`), which never reaches a server log.
// JoinQrProvider serves the code to QML as `image://joinqr/<anything>`.
#pragma once

#include <QHostAddress>
#include <QImage>
#include <QList>
#include <QObject>
#include <QQuickImageProvider>
#include <QString>
#include <QStringList>

namespace estatica {

class JoinInfo final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList urls READ urls NOTIFY changed)
    Q_PROPERTY(QString gamePin READ gamePin NOTIFY changed)
    Q_PROPERTY(QString connectPin READ connectPin NOTIFY changed)
    Q_PROPERTY(QString qrSource READ qrSource NOTIFY changed)
public:
    JoinInfo(QHostAddress bind, quint16 port, QString gamePin, QString connectPin,
             QObject *parent = nullptr);

    // The port the table listens on, once it is known (a setting of 0 takes any).
    void setPort(quint16 port);
    // Reads the machine's interfaces again (a network came up or went away).
    Q_INVOKABLE void refresh();

    QStringList urls() const { return m_urls; }
    QString gamePin() const { return m_gamePin; }
    QString connectPin() const { return m_connectPin; }
    // The first page address with both PINs in the fragment: what the QR code says.
    QString joinUrl() const;
    // Changes with every refresh, so that QML reloads the picture.
    QString qrSource() const;

    // Of the machine's addresses, those a phone can reach: the bound address when
    // the table listens on one, else every address except loopback and link-local,
    // IPv4 first. Loopback only when nothing else is left.
    static QList<QHostAddress> reachableAddresses(const QHostAddress &bind,
                                                  const QList<QHostAddress> &all);
    // http://<address>:<port>/, an IPv6 address in brackets and without its scope.
    static QString pageUrl(const QHostAddress &address, quint16 port);

Q_SIGNALS:
    void changed();

private:
    QHostAddress m_bind;
    quint16 m_port;
    QString m_gamePin;
    QString m_connectPin;
    QStringList m_urls;
    int m_revision = 0;
};

// The QR code of `text` (error correction M) as a black-on-white picture with
// a quiet zone of four modules, at least `side` pixels wide; null when the text
// cannot be encoded.
QImage renderQrCode(const QString &text, int side);

class JoinQrProvider final : public QQuickImageProvider {
public:
    explicit JoinQrProvider(const JoinInfo *info);
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

private:
    const JoinInfo *m_info;
};

} // namespace estatica
