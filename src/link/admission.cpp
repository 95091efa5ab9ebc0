/*
 * Stands in front of the HTTP server and passes a connection on only once its first request head
 * has been accepted. incomingConnection makes room, wraps the socket and starts a deadline;
 * onReadable feeds the bytes to a RequestHeadScanner, whose verdict leads to the hand-over, a
 * further wait or reject(). After an upgrade, adopt() lifts the deadline and the read limit. The
 * connection limits count m_open, which is in order of arrival. The password pauses and token
 * buckets are separate and take the time from their caller.
 */
#include "admission.h"

#include "tethering.h"

#include <QHttpServerRequest>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace estatica {

// An IPv4 peer may show up as an IPv4-mapped IPv6 address. Both forms give the same dotted text
// here, so the limits count them as one host; other IPv6 addresses keep their own text.
QString hostKey(const QHostAddress &address)
{
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    return ok ? QHostAddress(v4).toString() : address.toString();
}

// ---- upgrades

namespace {

// Whole list items are compared, without regard to case: "keep-alive, Upgrade" has the token
// "upgrade", "upgrade-later" does not.
bool hasToken(const QByteArray &list, QByteArrayView token)
{
    for (const QByteArray &item : list.split(','))
        if (item.trimmed().compare(token, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

// None means that no upgrade is asked for and the request is judged as plain HTTP. Once an Upgrade
// header and the Connection token are both present, one failed condition gives Unacceptable, so a
// broken handshake is turned away instead of passing as an ordinary request. The headers are
// counted because only the last value is kept, and a repeated one would leave it unclear which
// applies.
UpgradeClaim upgradeClaim(QByteArrayView method, QByteArrayView target,
                          const QList<QPair<QByteArray, QByteArray>> &headers)
{
    int upgrades = 0, connections = 0, keys = 0, versions = 0;
    bool connectionUpgrade = false;
    QByteArray upgrade, key, version;
    for (const auto &[rawName, rawValue] : headers) {
        const QByteArray name = rawName.trimmed().toLower();
        const QByteArray value = rawValue.trimmed();
        if (name == "upgrade") {
            ++upgrades;
            upgrade = value;
        } else if (name == "connection") {
            ++connections;
            connectionUpgrade = connectionUpgrade || hasToken(value, "upgrade");
        } else if (name == "sec-websocket-key") {
            ++keys;
            key = value;
        } else if (name == "sec-websocket-version") {
            ++versions;
            version = value;
        }
    }
    if (upgrades == 0 || !connectionUpgrade)
        return UpgradeClaim::None;
    // Strict decoding: a stray character makes the result false instead of being skipped. The
    // WebSocket handshake asks for a key of 16 bytes once decoded.
    const auto decodedKey =
        QByteArray::fromBase64Encoding(key, QByteArray::AbortOnBase64DecodingErrors);
    // The query is cut off before the length test: "/tether/?a" leaves "/tether/", 8 characters
    // with nothing after the slash, and fails.
    const qsizetype query = target.indexOf('?');
    const QByteArrayView path = query < 0 ? target : target.first(query);
    const bool wellFormed = method == "GET" && upgrades == 1 && connections == 1 && keys == 1 &&
                            versions == 1 &&
                            upgrade.compare("websocket", Qt::CaseInsensitive) == 0 && decodedKey &&
                            decodedKey.decoded.size() == 16 && version == "13" &&
                            path.startsWith("/tether/") && path.size() > 8;
    return wellFormed ? UpgradeClaim::WebSocket : UpgradeClaim::Unacceptable;
}

// Puts the request as the HTTP server parsed it through the test the scanner applies to the raw
// head, so both follow one rule. Any method but GET becomes an empty string, which that test does
// not accept.
bool isWebSocketUpgrade(const QHttpServerRequest &request)
{
    const QByteArray method = request.method() == QHttpServerRequest::Method::Get ? "GET" : "";
    return upgradeClaim(method, request.url().path(QUrl::FullyEncoded).toUtf8(),
                        request.headers()) == UpgradeClaim::WebSocket;
}

// ---- RequestHeadScanner

RequestHeadScanner::Verdict RequestHeadScanner::check(const QByteArray &head) const
{
    for (const char c : head) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 && c != '\r' && c != '\n' && c != '\t')
            return Verdict::Malformed;
    }
    // feed() passes a head that ends with CR LF CR LF, so the four bytes cut here are there.
    // Splitting at LF also takes lines without a CR; an empty line that arises this way has no
    // colon and is malformed below.
    const QList<QByteArray> lines = head.left(head.size() - 4).split('\n');
    const QList<QByteArray> request = lines.first().trimmed().split(' ');
    if (request.size() != 3 || !request[2].startsWith("HTTP/1.") || request[1].isEmpty())
        return Verdict::Malformed;
    if (request[0] != "GET" && request[0] != "HEAD")
        return Verdict::BadMethod;
    QList<QPair<QByteArray, QByteArray>> headers;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
        const qsizetype colon = line.indexOf(':');
        // A space or tab before the colon is refused, which also catches folded continuation
        // lines, since they begin with one.
        if (colon <= 0 || line.left(colon).contains(' ') || line.left(colon).contains('\t'))
            return Verdict::Malformed;
        const QByteArray name = line.left(colon).toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "transfer-encoding")
            return Verdict::HasBody;
        // "0" and "00" announce no body; an empty value or "10" is refused. The search for the
        // next head starts right behind this one, so a body would be read as a request.
        if (name == "content-length" && (value.isEmpty() || value.count('0') != value.size()))
            return Verdict::HasBody;
        headers.append({name, value});
    }
    switch (upgradeClaim(request[0], request[1], headers)) {
    case UpgradeClaim::WebSocket:
        return Verdict::Upgrade;
    case UpgradeClaim::Unacceptable:
        return Verdict::BadUpgrade;
    case UpgradeClaim::None:
        break;
    }
    return Verdict::More;
}

// A verdict other than More is final: it is repeated on later calls and further bytes are ignored.
// One call can complete several heads, as the loop goes on with what follows each accepted one.
RequestHeadScanner::Verdict RequestHeadScanner::feed(QByteArrayView bytes)
{
    if (m_done)
        return m_final;
    // The blank line may be split between two calls. With CR LF CR held and LF arriving, a search
    // from three bytes before the old end finds it without going through the whole head again.
    qsizetype from = std::max<qsizetype>(0, m_head.size() - 3);
    m_head.append(bytes.data(), bytes.size());
    for (;;) {
        // Empty lines between requests are allowed.
        while (m_head.startsWith("\r\n"))
            m_head.remove(0, 2);
        const qsizetype end = m_head.indexOf("\r\n\r\n", std::min(from, m_head.size()));
        if (end < 0) {
            if (m_head.size() > m_max) {
                m_done = true;
                m_final = Verdict::TooLarge;
            }
            return m_final;
        }
        // A head that is completed by this call has skipped the size check on partial ones above,
        // so it is measured here, blank line included.
        if (end + 4 > m_max) {
            m_done = true;
            m_final = Verdict::TooLarge;
            return m_final;
        }
        const Verdict verdict = check(m_head.left(end + 4));
        m_head.remove(0, end + 4);
        from = 0;
        if (verdict != Verdict::More) {
            m_done = true;
            m_final = verdict;
            // The upgrade counts as a request too: onReadable hands a connection over only when
            // requests() is not 0, so without this an upgrade sent first would never reach the
            // HTTP server.
            if (verdict == Verdict::Upgrade)
                ++m_requests;
            m_head.clear();
            return m_final;
        }
        ++m_requests;
    }
}

// ---- PasswordBackoff

void PasswordBackoff::forget(qint64 nowMs)
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        // Both conditions are needed: a pause longer than the forgetting time still runs to its
        // end.
        if (nowMs - it->last >= m_limits.forgetWrongPasswordsMs && nowMs >= it->until)
            it = m_entries.erase(it);
        else
            ++it;
    }
}

bool PasswordBackoff::blocked(const QHostAddress &address, qint64 nowMs)
{
    forget(nowMs);
    const auto it = m_entries.constFind(hostKey(address));
    return it != m_entries.cend() && nowMs < it->until;
}

void PasswordBackoff::failed(const QHostAddress &address, qint64 nowMs)
{
    forget(nowMs);
    Entry &e = m_entries[hostKey(address)];
    ++e.failures;
    e.last = nowMs;
    const int beyond = e.failures - m_limits.freeWrongPasswords;
    if (beyond <= 0)
        return;
    // With 3 free failures, a first pause of 1000 ms and a maximum of 5000, the fourth failure
    // pauses for 1000, the fifth 2000, the sixth 4000, and the seventh 8000, cut to 5000. Doubling
    // stops at the maximum, so a long run of failures cannot overflow it.
    qint64 pause = m_limits.firstPauseMs;
    for (int i = 1; i < beyond && pause < m_limits.maxPauseMs; ++i)
        pause *= 2;
    e.until = nowMs + std::min<qint64>(pause, m_limits.maxPauseMs);
}

// Only reads: an unknown address gets a default entry that is not stored, and entries due to be
// forgotten still count.
int PasswordBackoff::failures(const QHostAddress &address) const
{
    return m_entries.value(hostKey(address)).failures;
}

// ---- RateLimiter

bool RateLimiter::take(qint64 nowMs)
{
    // A negative m_last means no earlier call, so there is no time to credit. At 2 tokens a
    // second, 250 ms add half a token, and the fraction is kept for the next call.
    if (m_last >= 0 && nowMs > m_last)
        m_tokens = std::min<double>(m_burst, m_tokens + (nowMs - m_last) * m_rate / 1000.0);
    // m_last does not move back when the clock does, or the same stretch of time would be credited
    // twice.
    m_last = std::max(m_last, nowMs);
    if (m_tokens < 1)
        return false;
    m_tokens -= 1;
    return true;
}

// Works out the refill without storing it, so asking does not change the bucket. One that was
// never used counts as full.
bool RateLimiter::full(qint64 nowMs) const
{
    const qint64 since = m_last < 0 ? 0 : std::max<qint64>(0, nowMs - m_last);
    return m_last < 0 || m_tokens + since * m_rate / 1000.0 >= m_burst;
}

// ---- DiscoveryLimiter

DiscoveryLimiter::DiscoveryLimiter(const AdmissionLimits &limits)
    : m_limits(limits), m_total(limits.discoveryBurstTotal, limits.discoveryPerSecondTotal)
{
}

bool DiscoveryLimiter::allow(const QHostAddress &source, qint64 nowMs)
{
    const QString key = hostKey(source);
    auto it = m_sources.find(key);
    if (it == m_sources.end()) {
        // An address whose bucket has filled up again is forgotten: it lost nothing.
        if (m_sources.size() >= m_limits.discoveryAddresses)
            m_sources.removeIf([&](const auto &entry) { return entry.value().full(nowMs); });
        // While no bucket can be forgotten, a new address is refused, which keeps the table within
        // its size.
        if (m_sources.size() >= m_limits.discoveryAddresses)
            return false;
        it = m_sources.insert(key,
                              RateLimiter(m_limits.discoveryBurst, m_limits.discoveryPerSecond));
    }
    // The address's own bucket is asked first, so a source that has used it up takes nothing from
    // the shared one. When the shared one refuses, the source has still spent its token.
    return it->take(nowMs) && m_total.take(nowMs);
}

// ---- AdmissionServer

// What the front knows of one connection: its requests so far and its deadline. A child of
// the socket, so it goes with it.
struct AdmissionServer::Watch : QObject {
    Watch(QTcpSocket *socket, qsizetype maxHead) : QObject(socket), scanner(maxHead), timer(this)
    {
        timer.setSingleShot(true);
    }
    RequestHeadScanner scanner;
    QTimer timer;
    qsizetype seen = 0;      // bytes of the socket's buffer already read by the scanner
    bool handedOver = false; // the HTTP server has the connection
    bool upgraded = false;   // a well-formed upgrade: no more requests to read
    bool adopted = false;    // the WebSocket layer has taken the socket, with limits of its own
    bool closed = false;     // turned away
};

// A connection whose output is bounded: a write that leaves more than the cap waiting for
// the network (a peer that does not read: pages, frames, the pongs of its pings alike) is
// the last one taken, and the connection is aborted at the next turn of the event loop.
class AdmissionServer::BoundedSocket final : public QTcpSocket {
public:
    BoundedSocket(qint64 cap, AdmissionServer *server) : QTcpSocket(server), m_cap(cap) {}
    Watch *watch = nullptr;
    std::function<void()> overflowed;

protected:
    qint64 writeData(const char *data, qint64 size) override
    {
        if (m_over)
            return -1;
        const qint64 written = QTcpSocket::writeData(data, size);
        if (bytesToWrite() > m_cap) {
            m_over = true;
            // Deferred because this runs inside the caller's write(), and an abort here would
            // close the connection underneath it. With the socket as context, the call is dropped
            // if the socket is destroyed first.
            QTimer::singleShot(0, this, [this] {
                if (overflowed)
                    overflowed();
            });
        }
        return written;
    }

private:
    qint64 m_cap;
    bool m_over = false;
};

AdmissionServer::AdmissionServer(const AdmissionLimits &limits, QObject *parent)
    : QTcpServer(parent), m_limits(limits)
{
}

AdmissionServer::~AdmissionServer() = default;

void AdmissionServer::prune() const
{
    // A QPointer turns null when its socket is deleted, and callers dereference the entries right
    // after pruning. Sockets that are disconnected but not yet deleted go as well, or they would
    // still take up a place.
    m_open.removeIf([](const QPointer<QTcpSocket> &s) {
        return s.isNull() || s->state() == QAbstractSocket::UnconnectedState;
    });
}

int AdmissionServer::openConnections() const
{
    prune();
    return static_cast<int>(m_open.size());
}

int AdmissionServer::openConnections(const QHostAddress &address) const
{
    prune();
    const QString key = hostKey(address);
    return static_cast<int>(std::count_if(m_open.cbegin(), m_open.cend(), [&](const auto &s) {
        return hostKey(s->peerAddress()) == key;
    }));
}

QTcpSocket *AdmissionServer::socketOf(const QHostAddress &address, quint16 port) const
{
    prune();
    const QString key = hostKey(address);
    for (const QPointer<QTcpSocket> &s : m_open)
        if (s->peerPort() == port && hostKey(s->peerAddress()) == key)
            return s.data();
    return nullptr;
}

// Runs before the new socket joins m_open. An address at its own limit can only displace one of
// its own connections. False means that nobody may give way: upgraded connections count towards
// the limits but are not closed for a newcomer.
bool AdmissionServer::makeRoom(const QHostAddress &address)
{
    prune();
    const auto watchOf = [](const QPointer<QTcpSocket> &s) {
        return static_cast<BoundedSocket *>(s.data())->watch;
    };
    const auto yields = [&](const QPointer<QTcpSocket> &s) {
        return watchOf(s) && !watchOf(s)->upgraded && !watchOf(s)->closed;
    };
    QString from = hostKey(address);
    if (openConnections(address) < m_limits.maxOpenPerAddress) {
        if (m_open.size() < m_limits.maxOpenTotal)
            return true;
        // Full in all: the address with the most connections that may give way gives one
        // (on a tie the one whose oldest is older).
        QHash<QString, int> counts;
        for (const QPointer<QTcpSocket> &s : m_open)
            if (yields(s))
                ++counts[hostKey(s->peerAddress())];
        int most = 0;
        from.clear();
        for (const QPointer<QTcpSocket> &s : m_open) {
            const QString key = hostKey(s->peerAddress());
            // With two addresses at three connections each, the strict comparison keeps the one
            // met first in m_open.
            if (yields(s) && counts.value(key) > most) {
                most = counts.value(key);
                from = key;
            }
        }
    }
    const auto victim = std::find_if(m_open.cbegin(), m_open.cend(), [&](const auto &s) {
        return yields(s) && hostKey(s->peerAddress()) == from;
    });
    if (victim == m_open.cend())
        return false;
    // The oldest gives way; one the HTTP server is answering is closed without a word.
    QTcpSocket *socket = victim->data();
    // A 503 written here could land in the middle of the HTTP server's own response, hence the
    // empty status after a hand-over.
    reject(socket, watchOf(*victim)->handedOver ? QByteArrayView() : "503 Service Unavailable",
           QStringLiteral("evicted"));
    return true;
}

void AdmissionServer::incomingConnection(qintptr handle)
{
    auto *socket = new BoundedSocket(m_limits.maxPendingOutputBytes, this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    if (!makeRoom(socket->peerAddress())) {
        // This socket has no Watch and is not in m_open, so reject() must cope with a null watch.
        reject(socket, "503 Service Unavailable", QStringLiteral("busy"));
        return;
    }
    m_open.append(socket);
    // The socket buffers no more than a head or two while nobody reads it.
    socket->setReadBufferSize(2 * m_limits.maxHeadBytes);
    auto *watch = new Watch(socket, m_limits.maxHeadBytes);
    socket->watch = watch;
    socket->overflowed = [this, socket] {
        qCInfo(lcLink) << "a connection that does not read was dropped";
        socket->abort();
        Q_EMIT turnedAway(QStringLiteral("output"));
    };
    // Connected before the HTTP server can connect its own slot. Qt calls slots in the order of
    // connection, so onReadable can still peek at bytes the server is about to read.
    connect(socket, &QTcpSocket::readyRead, watch,
            [this, socket, watch] { onReadable(socket, watch); });
    // Until the hand-over nobody else would delete the socket; afterwards that is left to whoever
    // took it.
    connect(socket, &QTcpSocket::disconnected, watch, [socket, watch] {
        if (!watch->handedOver)
            socket->deleteLater();
    });
    connect(&watch->timer, &QTimer::timeout, this, [this, socket, watch] {
        if (watch->adopted || watch->closed)
            return;
        // Idle means between requests: at least one head is complete and none has begun. A peer
        // that never sent anything, or stopped within a head, counts as a missed deadline.
        const bool idle =
            !watch->upgraded && watch->scanner.requests() > 0 && watch->scanner.partial() == 0;
        reject(socket, "408 Request Timeout",
               idle ? QStringLiteral("idle") : QStringLiteral("deadline"));
    });
    // The deadline runs from the moment of acceptance, so a silent connection does not hold its
    // place for ever.
    watch->timer.start(m_limits.headDeadlineMs);
}

void AdmissionServer::adopt(QTcpSocket *socket)
{
    if (!socket)
        return;
    // The cast below rests on this search: m_open holds only sockets made by incomingConnection,
    // which are BoundedSockets.
    const auto it = std::find(m_open.cbegin(), m_open.cend(), socket);
    if (it == m_open.cend())
        return;
    Watch *watch = static_cast<BoundedSocket *>(socket)->watch;
    if (!watch || watch->closed)
        return;
    watch->adopted = true;
    watch->timer.stop();
    // In Qt, 0 means a read buffer without a limit.
    socket->setReadBufferSize(0);
}

void AdmissionServer::onReadable(QTcpSocket *socket, Watch *watch)
{
    // These slots hang on `watch` and stay connected after reject() until the socket is deleted,
    // so the flags have to stop them.
    if (watch->upgraded || watch->closed || !socket->isOpen())
        return;
    // Before the hand-over nobody reads the socket: the new bytes are those after `seen`.
    // After it the HTTP server reads all there is at each readyRead, after this slot.
    const QByteArray available = socket->peek(socket->bytesAvailable());
    const QByteArrayView fresh =
        watch->handedOver
            ? QByteArrayView(available)
            : QByteArrayView(available).sliced(std::min(watch->seen, available.size()));
    if (!watch->handedOver)
        watch->seen = available.size();
    if (fresh.isEmpty())
        return;
    const int before = watch->scanner.requests();
    const bool hadPartial = watch->scanner.partial() > 0;
    using V = RequestHeadScanner::Verdict;
    const V verdict = watch->scanner.feed(fresh);
    switch (verdict) {
    case V::TooLarge:
        return reject(socket, "431 Request Header Fields Too Large", QStringLiteral("head"));
    case V::HasBody:
        return reject(socket, "413 Content Too Large", QStringLiteral("body"));
    case V::BadMethod:
        return reject(socket, "405 Method Not Allowed", QStringLiteral("method"));
    case V::BadUpgrade:
        return reject(socket, "400 Bad Request", QStringLiteral("upgrade"));
    case V::Malformed:
        return reject(socket, "400 Bad Request", QStringLiteral("malformed"));
    case V::Upgrade:
        // From here on the WebSocket server reads frames of its own, with its own limits, once
        // the WebSocket layer has taken the socket (adopt()); until then the read buffer and
        // the deadline hold, should the HTTP server not switch protocols after all.
        watch->upgraded = true;
        watch->timer.start(m_limits.headDeadlineMs);
        break;
    // A completed request starts a new wait, short or long depending on whether the next head has
    // begun. More bytes of a head already begun leave the timer alone, so sending one byte at a
    // time does not extend the deadline.
    case V::More:
        if (watch->scanner.requests() > before)
            watch->timer.start(watch->scanner.partial() > 0 ? m_limits.headDeadlineMs
                                                            : m_limits.idleMs);
        else if (!hadPartial && watch->scanner.partial() > 0)
            watch->timer.start(m_limits.headDeadlineMs); // a new request has begun
        break;
    }
    if (watch->handedOver || watch->scanner.requests() == 0)
        return;
    // The first complete head: the HTTP server takes the connection, and reads what is
    // already buffered at the readyRead raised here.
    watch->handedOver = true;
    addPendingConnection(socket);
    // Raised by hand because the socket becomes pending only now, well after incomingConnection()
    // has returned.
    Q_EMIT newConnection();
    // A client that has sent its whole request waits for the answer and sends no more, so the
    // network would raise no further readyRead for the HTTP server.
    QTimer::singleShot(0, socket, [socket] {
        if (socket->isOpen())
            Q_EMIT socket->readyRead();
    });
}

void AdmissionServer::reject(QTcpSocket *socket, QByteArrayView status, const QString &why)
{
    socket->disconnect(this);
    if (Watch *watch = static_cast<BoundedSocket *>(socket)->watch) {
        watch->closed = true; // nothing more to check
        watch->timer.stop();
    }
    // An empty status closes the connection without a response.
    if (!status.isEmpty()) {
        socket->write(QByteArray("HTTP/1.1 ") + status.toByteArray() +
                      "\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
        // abort() discards whatever is still buffered, so the response has to be pushed out before
        // it.
        socket->flush();
    }
    socket->abort();
    // Deleted later because reject() can run inside a slot called by this very socket's signal.
    socket->deleteLater();
    qCDebug(lcLink) << "connection turned away:" << why;
    Q_EMIT turnedAway(why);
}

} // namespace estatica
