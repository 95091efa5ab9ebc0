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
#include <QPointer>
#include <QTcpServer>

#include <optional>

class QTcpSocket;

namespace estatica {

struct AdmissionLimits {
    // ---- HTTP, in the front server
    qsizetype maxHeadBytes = 8 * 1024; // a request head (request line and headers)
    int headDeadlineMs = 5000;         // from the connection (or the first byte of a request)
    int idleMs = 30000;                // an HTTP connection with no request is closed after this
    int maxOpenPerAddress = 24;        // open TCP connections of one address
    int maxOpenTotal = 256;            // open TCP connections in all
    // ---- WebSocket, in the tethering server
    int pairingDeadlineMs = 10000; // an open socket must pair within this time
    int maxUnpairedPerAddress = 4; // sockets of one address open and not yet paired
    int maxUnpairedTotal = 32;
    qint64 maxPendingOutputBytes = 4 * 1024 * 1024; // written to a socket and not yet taken
    int messageBurst = 200;                         // frames a paired socket may send at once
    int messagesPerSecond = 40;                     // and then on average
    int pingIntervalMs = 20000; // a paired socket is pinged this often (WebSocket ping)
    int silentPeerMs = 60000;   // and let go when nothing, not even a pong, came for this long
    // ---- passwords, per address over both channels
    int freeWrongPasswords = 5; // wrong tries before the pauses begin
    int firstPauseMs = 1000;    // the pause after the first try beyond them; doubled each time
    int maxPauseMs = 60000;
    int forgetWrongPasswordsMs = 15 * 60 * 1000; // a quiet address starts afresh after this
};

// Addresses compared as hosts: an IPv4 address and its IPv4-mapped IPv6 form are one.
QString hostKey(const QHostAddress &address);

// Reads a stream of HTTP requests as they arrive and tells whether it may go on. Only
// requests without a body are accepted (GET and HEAD); a WebSocket upgrade ends the
// HTTP part of the stream.
class RequestHeadScanner {
public:
    enum class Verdict {
        More,      // nothing wrong so far
        Upgrade,   // a complete, acceptable upgrade head: the rest is WebSocket frames
        TooLarge,  // a head over the cap
        HasBody,   // a request with a body
        BadMethod, // a method other than GET or HEAD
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

private:
    int m_burst;
    int m_rate;
    double m_tokens;
    qint64 m_last = -1;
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
    // The TCP socket of an open connection, by its peer; null when there is none.
    QTcpSocket *socketOf(const QHostAddress &address, quint16 port) const;

Q_SIGNALS:
    // A connection was turned away: "busy", "head", "body", "method", "malformed",
    // "deadline", "idle".
    void turnedAway(const QString &why);

protected:
    void incomingConnection(qintptr handle) override;

private:
    struct Watch;
    void onReadable(QTcpSocket *socket, Watch *watch);
    void reject(QTcpSocket *socket, QByteArrayView status, const QString &why);
    void prune() const;

    const AdmissionLimits &m_limits;
    mutable QList<QPointer<QTcpSocket>> m_open;
};

} // namespace estatica
