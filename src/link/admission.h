// Admission: what stands between the network and the table's HTTP and
// WebSocket server. A front TCP server reads and checks every request head
// (size, deadline, no body) before the HTTP server sees the connection, caps
// the connections per address and in all, and closes idle HTTP connections.
// Beside it, the per-address and per-controller bookkeeping the tethering
// server uses: the back-off of wrong passwords and the rate of incoming
// frames. Every limit is a field of AdmissionLimits (docs/protocol.md).
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QTcpServer>

#include <optional>

class QHttpServerRequest;
class QTcpSocket;

namespace estatica {

struct AdmissionLimits {
    // ---- HTTP, in the front server
    qsizetype maxHeadBytes = 8 * 1024; // a request head (request line and headers)
    int headDeadlineMs = 5000;         // from the connection (or the first byte of a request)
    int idleMs = 5000;                 // an HTTP connection with no request is closed after this
    // Open TCP connections of one address, and in all. A newcomer beyond either cap takes the
    // place of the oldest HTTP connection of its own address, or (in all) of the address that
    // holds the most; it is turned away only when all those are WebSockets.
    int maxOpenPerAddress = 24;
    int maxOpenTotal = 256;
    // ---- WebSocket, in the tethering server
    int pairingDeadlineMs = 10000; // an open socket must pair within this time
    // Sockets open and not yet paired, of one address and in all. A newcomer beyond either cap
    // takes the place of the oldest unpaired socket of its own address, or (in all) of the
    // address that holds the most.
    int maxUnpairedPerAddress = 4;
    int maxUnpairedTotal = 32;
    // Written to any connection (a page, a frame, a pong) and not yet taken by the network:
    // beyond it the connection is dropped.
    qint64 maxPendingOutputBytes = 4 * 1024 * 1024;
    int pingBurst = 20;         // WebSocket pings a socket may send at once
    int pingsPerSecond = 5;     // and then on average
    int messageBurst = 200;     // frames a paired socket may send at once
    int messagesPerSecond = 40; // and then on average
    int pingIntervalMs = 20000; // a paired socket is pinged this often (WebSocket ping)
    int silentPeerMs = 60000;   // and let go when nothing, not even a pong, came for this long
    // ---- passwords, per address over both channels
    int freeWrongPasswords = 5; // wrong tries before the pauses begin
    int firstPauseMs = 1000;    // the pause after the first try beyond them; doubled each time
    int maxPauseMs = 60000;
    int forgetWrongPasswordsMs = 15 * 60 * 1000; // a quiet address starts afresh after this
    // ---- UDP discovery
    int discoveryBurst = 3;           // answers to one address at once
    int discoveryPerSecond = 1;       // and then on average
    int discoveryBurstTotal = 20;     // answers in all at once
    int discoveryPerSecondTotal = 10; // and then on average
    int discoveryAddresses = 256;     // addresses remembered at most
};

// Addresses compared as hosts: an IPv4 address and its IPv4-mapped IPv6 form are one.
QString hostKey(const QHostAddress &address);

// What a request head says about a protocol upgrade. The HTTP server switches protocols
// when `Connection` names "upgrade" and an `Upgrade` header is present, whatever else the
// head holds; the table switches only to a WebSocket on a channel path, and only for a
// head that is one without doubt: GET, `Upgrade` exactly "websocket", `Connection` with
// the "upgrade" token, one `Sec-WebSocket-Key` of 16 bytes in base64 and
// `Sec-WebSocket-Version` 13, each header once, a path under /tether/. An `Upgrade`
// header without the `Connection` token asks for nothing: the request is a plain one.
enum class UpgradeClaim {
    None,         // a plain request
    WebSocket,    // a well-formed WebSocket upgrade
    Unacceptable, // asks to switch protocols, and is not a well-formed WebSocket upgrade
};
UpgradeClaim upgradeClaim(QByteArrayView method, QByteArrayView target,
                          const QList<QPair<QByteArray, QByteArray>> &headers);
// The same for a request the HTTP server has read. A route must write no answer to a
// well-formed upgrade (the server then switches protocols) and must answer anything else.
bool isWebSocketUpgrade(const QHttpServerRequest &request);

// Reads a stream of HTTP requests as they arrive and tells whether it may go on. Only
// requests without a body are accepted (GET and HEAD); a well-formed WebSocket upgrade ends
// the HTTP part of the stream.
class RequestHeadScanner {
public:
    enum class Verdict {
        More,       // nothing wrong so far
        Upgrade,    // a complete, well-formed upgrade head: the rest is WebSocket frames
        TooLarge,   // a head over the cap
        HasBody,    // a request with a body
        BadMethod,  // a method other than GET or HEAD
        BadUpgrade, // a request to switch protocols that is not a well-formed upgrade
        Malformed,
    };
    explicit RequestHeadScanner(qsizetype maxHeadBytes) : m_max(maxHeadBytes) {}
    // Takes the next bytes of the stream.
    Verdict feed(QByteArrayView bytes);
    // Complete requests seen so far.
    int requests() const { return m_requests; }
    // Bytes of a request head under way (0 between requests).
    qsizetype partial() const { return m_head.size(); }

private:
    Verdict check(const QByteArray &head) const;
    qsizetype m_max;
    QByteArray m_head;
    int m_requests = 0;
    bool m_done = false;
    Verdict m_final = Verdict::More;
};

// Wrong passwords per address: a few are free, then each one buys a pause that doubles,
// during which every pairing from that address is refused without looking at the password.
class PasswordBackoff {
public:
    explicit PasswordBackoff(const AdmissionLimits &limits) : m_limits(limits) {}
    // Whether the address must wait at `nowMs`.
    bool blocked(const QHostAddress &address, qint64 nowMs);
    void failed(const QHostAddress &address, qint64 nowMs);
    int failures(const QHostAddress &address) const;

private:
    struct Entry {
        int failures = 0;
        qint64 until = 0; // blocked before this time
        qint64 last = 0;  // the last failure
    };
    void forget(qint64 nowMs);
    const AdmissionLimits &m_limits;
    QHash<QString, Entry> m_entries;
};

// A token bucket: `burst` at once, then `perSecond` on average.
class RateLimiter {
public:
    RateLimiter(int burst, int perSecond) : m_burst(burst), m_rate(perSecond), m_tokens(burst) {}
    bool take(qint64 nowMs);
    // Whether the bucket has filled up again by `nowMs` (nothing taken would be missed).
    bool full(qint64 nowMs) const;

private:
    int m_burst;
    int m_rate;
    double m_tokens;
    qint64 m_last = -1;
};

// Which discovery datagrams are answered: a few per address, and a bound in all, so that
// the table neither floods a network nor answers for others (a source can be forged).
class DiscoveryLimiter {
public:
    explicit DiscoveryLimiter(const AdmissionLimits &limits);
    bool allow(const QHostAddress &source, qint64 nowMs);
    int addresses() const { return static_cast<int>(m_sources.size()); }

private:
    const AdmissionLimits &m_limits;
    RateLimiter m_total;
    QHash<QString, RateLimiter> m_sources;
};

// The front of the port: a TCP server whose pending connections are only those whose
// request head has been read and checked. The HTTP server is bound to it.
class AdmissionServer final : public QTcpServer {
    Q_OBJECT
public:
    explicit AdmissionServer(const AdmissionLimits &limits, QObject *parent = nullptr);
    ~AdmissionServer() override;

    // Open connections (admitted or being checked) in all and of one address.
    int openConnections() const;
    int openConnections(const QHostAddress &address) const;
    // The TCP socket of an open connection, by its peer; null when there is none. Every
    // connection's output is bounded (AdmissionLimits::maxPendingOutputBytes): one that
    // goes beyond is aborted.
    QTcpSocket *socketOf(const QHostAddress &address, quint16 port) const;
    // The WebSocket layer has taken the connection after its upgrade: from now on it reads
    // without the front's read buffer and deadline, under its own limits.
    void adopt(QTcpSocket *socket);

Q_SIGNALS:
    // A connection was turned away: "busy", "head", "body", "method", "upgrade",
    // "malformed", "deadline", "idle", "evicted" (its place went to a newcomer), "output"
    // (the network did not take what was written to it).
    void turnedAway(const QString &why);

protected:
    void incomingConnection(qintptr handle) override;

private:
    struct Watch;
    class BoundedSocket;
    void onReadable(QTcpSocket *socket, Watch *watch);
    void reject(QTcpSocket *socket, QByteArrayView status, const QString &why);
    void prune() const;
    // Makes room for a connection from `address`; false when every connection that could
    // give way is a WebSocket.
    bool makeRoom(const QHostAddress &address);

    const AdmissionLimits &m_limits;
    mutable QList<QPointer<QTcpSocket>> m_open;
};

} // namespace estatica
