// The tethering layer: the table's two managers (game and connect channel),
// served as WebSocket channels on the HTTP port, with pairing by password,
// the lists of paired remote managers and profiles, sending to one remote
// profile, the resource-received and remote-manager-shutdown events, and the
// UDP discovery answer. Frames are JSON text frames (docs/protocol.md).
#pragma once

#include "admission.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QHttpServer;
class QTcpSocket;
class QTimer;
class QUdpSocket;
class QWebSocket;

namespace estatica {

Q_DECLARE_LOGGING_CATEGORY(lcLink)

enum class Channel { Game, Connect };

// The channel's manager text, profile text and WebSocket path.
QString managerText(Channel channel);
QString profileText(Channel channel);
QString channelPath(Channel channel);

// A manager identifier: 1..64 characters of A-Z a-z 0-9 { } -.
bool validManagerIdentifier(const QString &id);

struct RemoteProfile {
    QString manager; // the remote manager's identifier
    QString profile; // the text of its app profile
    bool operator==(const RemoteProfile &) const = default;
};

// One received resource: a string, or the bytes of a stream.
struct Resource {
    QString hint;
    QString text;     // string resources
    QByteArray bytes; // stream resources
    bool isStream = false;
    // The value read as text: a stream is decoded as UTF-8.
    QString asText() const { return isStream ? QString::fromUtf8(bytes) : text; }
    // The value as bytes: a string is encoded as UTF-8.
    QByteArray asBytes() const { return isStream ? bytes : text.toUtf8(); }
};

// What the sender and the departure procedure use of the two managers.
class Tethering {
public:
    virtual ~Tethering() = default;
    // Paired remote profiles of the channel, in pairing order.
    virtual QList<RemoteProfile> remoteProfiles(Channel channel) const = 0;
    // Identifiers of the paired remote managers of the channel that may play, in pairing
    // order: the onlookers' are not among them (they get every broadcast all the same).
    virtual QStringList remoteManagers(Channel channel) const = 0;
    // Sends to one remote profile; false when it is not paired or the frame could not be written.
    virtual bool SendString(Channel channel, const RemoteProfile &to, const QString &description,
                            const QString &text) = 0;
    virtual bool SendStream(Channel channel, const RemoteProfile &to, const QString &description,
                            const QByteArray &stream) = 0;
    // Ends the pairing with one remote manager (its socket is closed); false when not paired.
    virtual bool UnPairManager(Channel channel, const QString &manager) = 0;
    // The network address of a paired remote manager's socket; nullopt when not paired.
    virtual std::optional<QHostAddress> peerAddress(Channel, const QString &) const
    {
        return std::nullopt;
    }
    // Whether game manager `manager` paired as an onlooker: it watches, it never plays.
    virtual bool watching(const QString &) const { return false; }
};

// Two addresses of one host (IPv4 and IPv4-mapped IPv6 alike).
bool sameHostAddress(const QHostAddress &a, const QHostAddress &b);

// Frame checks shared by the server and the controllers.
namespace frames {
constexpr qsizetype kMaxFrameBytes = 64 * 1024;
// `watch`: the connection watches the game and plays no seat (game channel only).
QString pair(const QString &manager, const QString &password, const QString &profile,
             bool watch = false);
QString paired(const QString &manager, const QString &text, const QString &profile);
QString refused(const QString &reason);
QString str(const QString &hint, const QString &value);
QString bin(const QString &hint, const QByteArray &value);
QString bye();

// One frame from a controller, read and checked as the server reads it.
struct Incoming {
    enum class Type { Pair, Str, Bin, Bye };
    Type type = Type::Bye;
    QString manager;    // pair: a valid manager identifier
    QString password;   // pair
    QString profile;    // pair: empty when absent
    bool watch = false; // pair: an onlooker's connection ("watch": true)
    Resource resource;  // str, bin
};
// nullopt for anything the server refuses as "protocol": over the cap, not a
// JSON object, an unknown or mistyped field, bad base64.
std::optional<Incoming> read(const QString &frame);
// The same through the general JSON reader alone (read() takes a short cut for the common
// str frame; the two give the same result for every frame).
std::optional<Incoming> readGeneral(const QString &frame);
} // namespace frames

class TetheringServer final : public QObject, public Tethering {
    Q_OBJECT
public:
    struct Options {
        QHostAddress bind = QHostAddress(QHostAddress::Any);
        quint16 port = 52020; // 0 = any free port
        QString gamePassword;
        QString connectPassword;
        bool discovery = true; // answer UDP discovery on the same port number
        bool onlookers = true; // connections may pair to watch ("watch" in the pair frame)
        AdmissionLimits limits;
    };

    explicit TetheringServer(Options options, QObject *parent = nullptr);
    ~TetheringServer() override;

    // Starts listening. An error text when the port cannot be taken.
    std::optional<QString> listen();
    quint16 port() const { return m_port; }
    QString managerIdentifier(Channel channel) const;

    QList<RemoteProfile> remoteProfiles(Channel channel) const override;
    QStringList remoteManagers(Channel channel) const override;
    bool SendString(Channel channel, const RemoteProfile &to, const QString &description,
                    const QString &text) override;
    bool SendStream(Channel channel, const RemoteProfile &to, const QString &description,
                    const QByteArray &stream) override;
    bool UnPairManager(Channel channel, const QString &manager) override;
    std::optional<QHostAddress> peerAddress(Channel channel, const QString &manager) const override;
    bool watching(const QString &manager) const override;

    // Sockets that are open but not yet paired. Beyond the caps (in all, and per address)
    // the oldest unpaired socket of the newcomer's address, or (in all) of the address that
    // holds the most, is refused and closed.
    int pendingSockets() const;
    int pendingSockets(const QHostAddress &address) const;

    // Tells the table's own controllers (its automated players) by channel and manager
    // identifier. A socket that pairs as one of them from this very machine (its peer
    // address is the connection's own local address) is not held to the frame rate: the
    // table's own players play as fast as the table answers. A peer on the network cannot
    // have the table's own address.
    void setOwnControllers(std::function<bool(Channel, const QString &)> isOwn)
    {
        m_isOwn = std::move(isOwn);
    }

    // The HTTP server of the port, for pages: add GET routes to it before listen(), since
    // the phone page's routes, added then, take every path left (requests with a body
    // never reach it). serveStatic() is the common case.
    QHttpServer &http() { return *m_http; }
    void serveStatic(const QString &path, const QByteArray &contentType, const QByteArray &bytes);
    // Takes no new connection; the open ones stay.
    void stopListening();
    // The front that admits connections (null before listen()).
    AdmissionServer *admission() const { return m_front; }

Q_SIGNALS:
    void resourceReceived(estatica::Channel channel, const QString &manager,
                          const estatica::Resource &resource);
    // A playing remote manager has gone (an onlooker's going is no departure).
    void remoteManagerShutdown(estatica::Channel channel, const QString &manager);
    // A socket was refused ("password" or "protocol") and closed.
    void refusedSocket(estatica::Channel channel, const QString &reason);

private Q_SLOTS:
    // A WebSocket ping arrived (the socket has answered it already).
    void onPing();

private:
    struct Peer {
        Channel channel = Channel::Game;
        QString manager; // empty until paired
        QString profile;
        bool watching = false; // paired as an onlooker
        QWebSocket *socket = nullptr;
        std::shared_ptr<RateLimiter> rate;  // frames of a paired socket (none: the table's own)
        std::shared_ptr<RateLimiter> pings; // WebSocket pings, paired or not
        quint64 serial = 0;                 // the order of opening
        QPointer<QTcpSocket> tcp;           // the socket under it, for its pending output
        qint64 heard = 0;                   // when it last sent anything, a pong included
    };

    void takeSockets();
    void onText(QWebSocket *socket, const QString &frame);
    void onBinary(QWebSocket *socket);
    void onDisconnected(QWebSocket *socket);
    void refuse(QWebSocket *socket, const QString &reason);
    void closeQuietly(QWebSocket *socket);
    // Tells of the departure of a paired controller whose socket has closed; an onlooker's
    // going is none.
    void departed(Channel channel, const QString &manager, bool watching);
    Peer *pairedPeer(Channel channel, const QString &manager);
    void answerDiscovery();
    const QString &password(Channel channel) const;
    // ---- limits (the admission of sockets, their output and their rate)
    // Keeps the unpaired sockets within their caps once `newcomer` is counted.
    void makeUnpairedRoom(QWebSocket *newcomer);
    void watchPings(QWebSocket *socket);
    bool ownController(QWebSocket *socket, Channel channel, const QString &manager) const;
    // `wire`, when given, caches the frame's bytes on the wire for the next socket.
    bool sendFrame(QWebSocket *socket, const QString &frame, QByteArray *wire = nullptr);
    bool writeMessage(QWebSocket *socket, const QString &frame);
    bool writeWire(QWebSocket *socket, QTcpSocket &tcp, const QString &frame, QByteArray *wire);
    bool withinRate(Peer &peer);
    void pingPeers();

    struct LastFrame {
        QString hint;
        QString text;
        QString frame;
        QByteArray wire; // the frame on the wire, once written
    };
    LastFrame m_lastFrame; // the str frame written last, for the next profile

    Options m_options;
    std::unique_ptr<QHttpServer> m_http;
    QPointer<AdmissionServer> m_front; // owned by m_http
    PasswordBackoff m_backoff{m_options.limits};
    DiscoveryLimiter m_discovery{m_options.limits};
    std::function<bool(Channel, const QString &)> m_isOwn;
    quint64 m_serial = 0;
    QElapsedTimer m_uptime;
    QTimer *m_pings = nullptr;
    std::unique_ptr<QUdpSocket> m_udp;
    quint16 m_port = 0;
    QString m_ids[2];
    // Every open socket; paired ones in pairing order per channel.
    QHash<QWebSocket *, Peer> m_peers;
    QList<QWebSocket *> m_order[2];
};

} // namespace estatica

Q_DECLARE_METATYPE(estatica::Channel)
Q_DECLARE_METATYPE(estatica::Resource)
