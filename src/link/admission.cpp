#include "admission.h"

#include "tethering.h"

#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace estatica {

QString hostKey(const QHostAddress &address)
{
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    return ok ? QHostAddress(v4).toString() : address.toString();
}

// ---- RequestHeadScanner

RequestHeadScanner::Verdict RequestHeadScanner::check(const QByteArray &head) const
{
    for (const char c : head) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 && c != '\r' && c != '\n' && c != '\t')
            return Verdict::Malformed;
    }
    const QList<QByteArray> lines = head.left(head.size() - 4).split('\n');
    const QList<QByteArray> request = lines.first().trimmed().split(' ');
    if (request.size() != 3 || !request[2].startsWith("HTTP/1.") || request[1].isEmpty())
        return Verdict::Malformed;
    if (request[0] != "GET" && request[0] != "HEAD")
        return Verdict::BadMethod;
    bool upgrade = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || line.left(colon).contains(' ') || line.left(colon).contains('\t'))
            return Verdict::Malformed;
        const QByteArray name = line.left(colon).toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "transfer-encoding")
            return Verdict::HasBody;
        if (name == "content-length" && (value.isEmpty() || value.count('0') != value.size()))
            return Verdict::HasBody;
        if (name == "upgrade" && value.toLower().contains("websocket"))
            upgrade = true;
    }
    return upgrade ? Verdict::Upgrade : Verdict::More;
}

RequestHeadScanner::Verdict RequestHeadScanner::feed(QByteArrayView bytes)
{
    if (m_done)
        return m_final;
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
    qint64 pause = m_limits.firstPauseMs;
    for (int i = 1; i < beyond && pause < m_limits.maxPauseMs; ++i)
        pause *= 2;
    e.until = nowMs + std::min<qint64>(pause, m_limits.maxPauseMs);
}

int PasswordBackoff::failures(const QHostAddress &address) const
{
    return m_entries.value(hostKey(address)).failures;
}

// ---- RateLimiter

bool RateLimiter::take(qint64 nowMs)
{
    if (m_last >= 0 && nowMs > m_last)
        m_tokens = std::min<double>(m_burst, m_tokens + (nowMs - m_last) * m_rate / 1000.0);
    m_last = std::max(m_last, nowMs);
    if (m_tokens < 1)
        return false;
    m_tokens -= 1;
    return true;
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
    bool upgraded = false;   // the WebSocket server has it
};

AdmissionServer::AdmissionServer(const AdmissionLimits &limits, QObject *parent)
    : QTcpServer(parent), m_limits(limits)
{
}

AdmissionServer::~AdmissionServer() = default;

void AdmissionServer::prune() const
{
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

void AdmissionServer::incomingConnection(qintptr handle)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    if (openConnections() >= m_limits.maxOpenTotal ||
        openConnections(socket->peerAddress()) >= m_limits.maxOpenPerAddress) {
        reject(socket, "503 Service Unavailable", QStringLiteral("busy"));
        return;
    }
    m_open.append(socket);
    // The socket buffers no more than a head or two while nobody reads it.
    socket->setReadBufferSize(2 * m_limits.maxHeadBytes);
    auto *watch = new Watch(socket, m_limits.maxHeadBytes);
    connect(socket, &QTcpSocket::readyRead, watch,
            [this, socket, watch] { onReadable(socket, watch); });
    connect(socket, &QTcpSocket::disconnected, watch, [socket, watch] {
        if (!watch->handedOver)
            socket->deleteLater();
    });
    connect(&watch->timer, &QTimer::timeout, this, [this, socket, watch] {
        if (watch->upgraded)
            return;
        const bool idle = watch->scanner.requests() > 0 && watch->scanner.partial() == 0;
        reject(socket, "408 Request Timeout",
               idle ? QStringLiteral("idle") : QStringLiteral("deadline"));
    });
    watch->timer.start(m_limits.headDeadlineMs);
}

void AdmissionServer::onReadable(QTcpSocket *socket, Watch *watch)
{
    if (watch->upgraded || !socket->isOpen())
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
    case V::Malformed:
        return reject(socket, "400 Bad Request", QStringLiteral("malformed"));
    case V::Upgrade:
        // From here on the WebSocket server reads frames of its own, with its own limits.
        watch->upgraded = true;
        watch->timer.stop();
        socket->setReadBufferSize(0);
        break;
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
    Q_EMIT newConnection();
    QTimer::singleShot(0, socket, [socket] {
        if (socket->isOpen())
            Q_EMIT socket->readyRead();
    });
}

void AdmissionServer::reject(QTcpSocket *socket, QByteArrayView status, const QString &why)
{
    socket->disconnect(this);
    for (QObject *child : socket->children())
        if (auto *watch = dynamic_cast<Watch *>(child)) {
            watch->upgraded = true; // nothing more to check
            watch->timer.stop();
        }
    socket->write(QByteArray("HTTP/1.1 ") + status.toByteArray() +
                  "\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
    socket->flush();
    socket->abort();
    socket->deleteLater();
    qCDebug(lcLink) << "connection turned away:" << why;
    Q_EMIT turnedAway(why);
}

} // namespace estatica
