#include "tethering.h"

#include "phonepages.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <QUuid>
#include <QWebSocket>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/socket.h>
#endif

namespace estatica {

Q_LOGGING_CATEGORY(lcLink, "estatica.link", QtInfoMsg)

namespace {

constexpr int kCloseGraceMs = 3000; // a closing socket is aborted after this time
constexpr qsizetype kMaxProfileText = 256;
constexpr qsizetype kMaxDatagram = 256;

int index(Channel channel)
{
    return channel == Channel::Game ? 0 : 1;
}

QString toText(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// UTF-8 size of a frame, computed only when it could exceed the cap.
bool overCap(const QString &frame)
{
    if (frame.size() * 3 <= frames::kMaxFrameBytes)
        return false;
    return frame.toUtf8().size() > frames::kMaxFrameBytes;
}

// Compares without stopping at the first differing character.
bool samePassword(const QString &given, const QString &expected)
{
    const QByteArray a = given.toUtf8();
    const QByteArray b = expected.toUtf8();
    int diff = a.size() == b.size() ? 0 : 1;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= a[i] ^ (i < b.size() ? b[i] : 0);
    return diff == 0 && !expected.isEmpty();
}

bool sameHost(const QHostAddress &a, const QHostAddress &b)
{
    bool okA = false, okB = false;
    const quint32 a4 = a.toIPv4Address(&okA);
    const quint32 b4 = b.toIPv4Address(&okB);
    if (okA && okB)
        return a4 == b4; // IPv4 and IPv4-mapped IPv6 alike
    return a.isEqual(b, QHostAddress::StrictConversion);
}

// Appends `text` as a JSON string: quotes, backslashes and control characters escaped,
// everything else as it stands (the socket sends it as UTF-8).
void appendJsonString(QString &out, const QString &text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += QLatin1Char('"');
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '"' || u == '\\') {
            out += QLatin1Char('\\');
            out += c;
        } else if (u >= 0x20) {
            out += c;
        } else if (u == '\n') {
            out += QLatin1String("\\n");
        } else if (u == '\r') {
            out += QLatin1String("\\r");
        } else if (u == '\t') {
            out += QLatin1String("\\t");
        } else {
            out += QLatin1String("\\u00");
            out += QLatin1Char(kHex[u >> 4]);
            out += QLatin1Char(kHex[u & 0xF]);
        }
    }
    out += QLatin1Char('"');
}

// A str or bin frame, written directly: it is on the path of every reply, and the
// general JSON writer costs more than the message itself.
QString resourceFrame(QLatin1String type, const QString &hint, const QString &value)
{
    QString out;
    out.reserve(32 + hint.size() + value.size() + value.size() / 8);
    out += QLatin1String("{\"hint\":");
    appendJsonString(out, hint);
    out += QLatin1String(",\"t\":\"");
    out += type;
    out += QLatin1String("\",\"value\":");
    appendJsonString(out, value);
    out += QLatin1Char('}');
    return out;
}

// A server's text frame on the wire (RFC 6455: final, unmasked, one frame): what
// QWebSocket::sendTextMessage writes for a message within its outgoing frame size.
QByteArray textFrameBytes(const QString &frame)
{
    const QByteArray payload = frame.toUtf8();
    const auto n = static_cast<quint64>(payload.size());
    QByteArray out;
    out.reserve(payload.size() + 10);
    out.append(char(0x81));
    if (n < 126) {
        out.append(char(n));
    } else if (n <= 0xFFFF) {
        out.append(char(126));
        out.append(char(n >> 8));
        out.append(char(n & 0xFF));
    } else {
        out.append(char(127));
        for (int shift = 56; shift >= 0; shift -= 8)
            out.append(char((n >> shift) & 0xFF));
    }
    out.append(payload);
    return out;
}

} // namespace

QString managerText(Channel channel)
{
    return channel == Channel::Game ? QStringLiteral("EstaticaManager")
                                    : QStringLiteral("EstaticaConnect");
}

QString profileText(Channel channel)
{
    return channel == Channel::Game ? QStringLiteral("EstaticaAppProfile")
                                    : QStringLiteral("EstaticaConnectProfile");
}

QString channelPath(Channel channel)
{
    return QStringLiteral("/tether/") + managerText(channel);
}

bool validManagerIdentifier(const QString &id)
{
    if (id.isEmpty() || id.size() > 64)
        return false;
    for (const QChar c : id) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                        (u >= '0' && u <= '9') || u == '{' || u == '}' || u == '-';
        if (!ok)
            return false;
    }
    return true;
}

namespace frames {

QString pair(const QString &manager, const QString &password, const QString &profile, bool watch)
{
    QJsonObject o{{QStringLiteral("t"), QStringLiteral("pair")},
                  {QStringLiteral("manager"), manager},
                  {QStringLiteral("password"), password}};
    if (!profile.isEmpty())
        o.insert(QStringLiteral("profile"), profile);
    if (watch)
        o.insert(QStringLiteral("watch"), true);
    return toText(o);
}

QString paired(const QString &manager, const QString &text, const QString &profile)
{
    return toText({{QStringLiteral("t"), QStringLiteral("paired")},
                   {QStringLiteral("manager"), manager},
                   {QStringLiteral("text"), text},
                   {QStringLiteral("profile"), profile}});
}

QString refused(const QString &reason)
{
    return toText(
        {{QStringLiteral("t"), QStringLiteral("refused")}, {QStringLiteral("reason"), reason}});
}

QString str(const QString &hint, const QString &value)
{
    return resourceFrame(QLatin1String("str"), hint, value);
}

QString bin(const QString &hint, const QByteArray &value)
{
    return resourceFrame(QLatin1String("bin"), hint, QString::fromLatin1(value.toBase64()));
}

QString bye()
{
    return toText({{QStringLiteral("t"), QStringLiteral("bye")}});
}

namespace {

// A JSON string at `at` (its opening quote) made only of characters that need no escape and
// stand for themselves in UTF-8 and UTF-16 alike (no control character, no backslash, nothing
// from U+D800 up): its end past the closing quote, or -1 for anything else.
qsizetype plainString(const QString &frame, qsizetype at)
{
    if (at >= frame.size() || frame.at(at) != QLatin1Char('"'))
        return -1;
    const QChar *p = frame.constData();
    for (qsizetype i = at + 1; i < frame.size(); ++i) {
        const char16_t u = p[i].unicode();
        if (u == '"')
            return i + 1;
        if (u < 0x20 || u == '\\' || u >= 0xD800)
            return -1;
    }
    return -1;
}

// The frame every controller sends, a str frame of exactly the keys t, hint and value (in any
// order, each once), all plain strings, without spaces. nullopt for any other frame: the
// general reader then decides, so the result is the same either way.
std::optional<Incoming> readPlainStr(const QString &frame)
{
    if (frame.size() < 2 || frame.front() != QLatin1Char('{') || frame.back() != QLatin1Char('}'))
        return std::nullopt;
    QStringView hint, value, type;
    bool hasHint = false, hasValue = false, hasType = false;
    qsizetype at = 1;
    for (int field = 0; field < 3; ++field) {
        const qsizetype keyEnd = plainString(frame, at);
        if (keyEnd < 0 || keyEnd >= frame.size() || frame.at(keyEnd) != QLatin1Char(':'))
            return std::nullopt;
        const QStringView key = QStringView(frame).sliced(at + 1, keyEnd - at - 2);
        const qsizetype valueEnd = plainString(frame, keyEnd + 1);
        if (valueEnd < 0)
            return std::nullopt;
        const QStringView text = QStringView(frame).sliced(keyEnd + 2, valueEnd - keyEnd - 3);
        bool *seen = nullptr;
        QStringView *into = nullptr;
        if (key == QLatin1String("hint")) {
            seen = &hasHint;
            into = &hint;
        } else if (key == QLatin1String("value")) {
            seen = &hasValue;
            into = &value;
        } else if (key == QLatin1String("t")) {
            seen = &hasType;
            into = &type;
        }
        if (!seen || *seen)
            return std::nullopt;
        *seen = true;
        *into = text;
        const QChar next = frame.at(valueEnd); // within the frame: it ends with '}'
        at = valueEnd + 1;
        if (next != (field < 2 ? QLatin1Char(',') : QLatin1Char('}')))
            return std::nullopt;
    }
    if (at != frame.size() || type != QLatin1String("str"))
        return std::nullopt;
    Incoming in;
    in.type = Incoming::Type::Str;
    in.resource.hint = hint.toString();
    in.resource.text = value.toString();
    return in;
}

} // namespace

std::optional<Incoming> read(const QString &frame)
{
    if (overCap(frame))
        return std::nullopt;
    // The common frame without the general JSON reader, on the path of every request.
    if (auto plain = readPlainStr(frame))
        return plain;
    return readGeneral(frame);
}

std::optional<Incoming> readGeneral(const QString &frame)
{
    if (overCap(frame))
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(frame.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    const QJsonValue t = o.value(QStringLiteral("t"));
    if (!t.isString())
        return std::nullopt;
    const QString type = t.toString();
    Incoming in;
    if (type == QLatin1String("pair")) {
        const QJsonValue manager = o.value(QStringLiteral("manager"));
        const QJsonValue pass = o.value(QStringLiteral("password"));
        const QJsonValue profile = o.value(QStringLiteral("profile"));
        const QJsonValue watch = o.value(QStringLiteral("watch"));
        if (!manager.isString() || !pass.isString() ||
            !validManagerIdentifier(manager.toString()) ||
            !(profile.isUndefined() ||
              (profile.isString() && profile.toString().size() <= kMaxProfileText)) ||
            !(watch.isUndefined() || watch.isBool()))
            return std::nullopt;
        in.type = Incoming::Type::Pair;
        in.manager = manager.toString();
        in.password = pass.toString();
        in.profile = profile.toString();
        in.watch = watch.toBool(false);
        // JSON escapes can spell a lone surrogate ("\ud807"), which no UTF-8 text frame carries
        // and which would not survive being written again.
        if (!in.password.isValidUtf16() || !in.profile.isValidUtf16())
            return std::nullopt;
        return in;
    }
    if (type == QLatin1String("str") || type == QLatin1String("bin")) {
        const QJsonValue hint = o.value(QStringLiteral("hint"));
        const QJsonValue value = o.value(QStringLiteral("value"));
        // A string resource without a value (or with null) carries the empty text.
        const bool emptyText =
            type == QLatin1String("str") && (value.isUndefined() || value.isNull());
        if (!hint.isString() || !(value.isString() || emptyText))
            return std::nullopt;
        in.resource.hint = hint.toString();
        if (!in.resource.hint.isValidUtf16()) // a lone surrogate escape, as above
            return std::nullopt;
        if (type == QLatin1String("str")) {
            in.type = Incoming::Type::Str;
            in.resource.text = value.toString();
            if (!in.resource.text.isValidUtf16())
                return std::nullopt;
            return in;
        }
        auto decoded = QByteArray::fromBase64Encoding(value.toString().toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        in.type = Incoming::Type::Bin;
        in.resource.isStream = true;
        in.resource.bytes = std::move(*decoded);
        return in;
    }
    if (type == QLatin1String("bye"))
        return in;
    return std::nullopt;
}

} // namespace frames

TetheringServer::TetheringServer(Options options, QObject *parent)
    : QObject(parent), m_options(std::move(options))
{
    qRegisterMetaType<estatica::Channel>();
    qRegisterMetaType<estatica::Resource>();
    m_ids[0] = QUuid::createUuid().toString();
    m_ids[1] = QUuid::createUuid().toString();
    m_uptime.start();
    // Dead peers (a phone gone off the network without a word) are found by pings.
    m_pings = new QTimer(this);
    connect(m_pings, &QTimer::timeout, this, &TetheringServer::pingPeers);
    m_http = std::make_unique<QHttpServer>();
    // A WebSocket request is upgraded only when a route matches its path and
    // the route writes no response.
    // A plain request on a channel's path is answered at once, so it does not hang open.
    for (const Channel channel : {Channel::Game, Channel::Connect})
        m_http->route(channelPath(channel),
                      [](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
                          if (!isWebSocketUpgrade(request))
                              responder.write(QHttpServerResponder::StatusCode::UpgradeRequired);
                      });
    connect(m_http.get(), &QHttpServer::newWebSocketConnection, this,
            &TetheringServer::takeSockets);
}

TetheringServer::~TetheringServer()
{
    // Sockets are children of this object; drop them without raising events.
    for (auto it = m_peers.begin(); it != m_peers.end(); ++it)
        it.key()->disconnect(this);
    m_peers.clear();
}

const QString &TetheringServer::password(Channel channel) const
{
    return channel == Channel::Game ? m_options.gamePassword : m_options.connectPassword;
}

QString TetheringServer::managerIdentifier(Channel channel) const
{
    return m_ids[index(channel)];
}

std::optional<QString> TetheringServer::listen()
{
    if (m_front)
        return std::nullopt;
    // The phone controller page and its assets, after every other route.
    addPhonePages(*m_http);
    // Connections reach the HTTP server only through the front, with a checked head.
    auto *front = new AdmissionServer(m_options.limits, m_http.get());
    if (!front->listen(m_options.bind, m_options.port)) {
        delete front;
        return QStringLiteral("cannot listen on %1 port %2")
            .arg(m_options.bind.toString())
            .arg(m_options.port);
    }
    m_front = front;
    m_http->bind(front);
    m_port = front->serverPort();
    m_pings->start(m_options.limits.pingIntervalMs);
    if (m_options.discovery) {
        m_udp = std::make_unique<QUdpSocket>();
        if (m_udp->bind(m_options.bind, m_port, QUdpSocket::ShareAddress))
            connect(m_udp.get(), &QUdpSocket::readyRead, this, &TetheringServer::answerDiscovery);
        else {
            qCWarning(lcLink) << "discovery not available on port" << m_port;
            m_udp.reset();
        }
    }
    qCInfo(lcLink) << "tethering on" << m_options.bind.toString() << "port" << m_port;
    return std::nullopt;
}

void TetheringServer::takeSockets()
{
    while (m_http && m_http->hasPendingWebSocketConnections()) {
        QWebSocket *socket = m_http->nextPendingWebSocketConnection().release();
        if (!socket)
            continue;
        socket->setParent(this);
        // Frames over the cap are refused below; far larger ones are cut by the socket itself.
        socket->setMaxAllowedIncomingMessageSize(2 * frames::kMaxFrameBytes);
        socket->setMaxAllowedIncomingFrameSize(2 * frames::kMaxFrameBytes);
        const QString path = socket->requestUrl().path();
        Peer peer;
        peer.socket = socket;
        if (m_front)
            peer.tcp = m_front->socketOf(socket->peerAddress(), socket->peerPort());
        // Each frame its own segment: a controller that seldom answers (every one but the
        // sender of a request) would otherwise have its next frame held back by Nagle's
        // algorithm until it acknowledges the last one.
        if (m_front)
            m_front->adopt(peer.tcp);
        if (peer.tcp)
            peer.tcp->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        peer.channel = path == channelPath(Channel::Connect) ? Channel::Connect : Channel::Game;
        peer.pings = std::make_shared<RateLimiter>(m_options.limits.pingBurst,
                                                   m_options.limits.pingsPerSecond);
        peer.serial = ++m_serial;
        m_peers.insert(socket, peer);
        watchPings(socket);
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket](const QString &frame) { onText(socket, frame); });
        connect(socket, &QWebSocket::binaryMessageReceived, this,
                [this, socket](const QByteArray &) { onBinary(socket); });
        connect(socket, &QWebSocket::disconnected, this,
                [this, socket] { onDisconnected(socket); });
        connect(socket, &QWebSocket::pong, this, [this, socket] {
            if (auto it = m_peers.find(socket); it != m_peers.end())
                it->heard = m_uptime.elapsed();
        });
        if (path != channelPath(Channel::Game) && path != channelPath(Channel::Connect)) {
            refuse(socket, QStringLiteral("protocol"));
            continue;
        }
        makeUnpairedRoom(socket);
        QTimer::singleShot(m_options.limits.pairingDeadlineMs, socket, [this, socket] {
            auto it = m_peers.find(socket);
            if (it != m_peers.end() && it->manager.isEmpty())
                refuse(socket, QStringLiteral("protocol"));
        });
    }
}

TetheringServer::Peer *TetheringServer::pairedPeer(Channel channel, const QString &manager)
{
    for (QWebSocket *socket : m_order[index(channel)]) {
        auto it = m_peers.find(socket);
        if (it != m_peers.end() && it->manager == manager)
            return &*it;
    }
    return nullptr;
}

void TetheringServer::onText(QWebSocket *socket, const QString &frame)
{
    auto it = m_peers.find(socket);
    if (it == m_peers.end())
        return; // closing already
    const Channel channel = it->channel;
    const std::optional<frames::Incoming> in = frames::read(frame);
    if (!in)
        return refuse(socket, QStringLiteral("protocol"));
    using Type = frames::Incoming::Type;

    if (!it->manager.isEmpty() && !withinRate(*it))
        return refuse(socket, QStringLiteral("protocol"));
    it->heard = m_uptime.elapsed();
    if (it->manager.isEmpty()) {
        if (in->type != Type::Pair)
            return refuse(socket, QStringLiteral("protocol"));
        // Wrong passwords from one address buy growing pauses; during a pause the password
        // is not even looked at, and the answer is the same as for a wrong one.
        const QHostAddress from = socket->peerAddress();
        if (m_backoff.blocked(from, m_uptime.elapsed()))
            return refuse(socket, QStringLiteral("password"));
        if (!samePassword(in->password, password(channel))) {
            m_backoff.failed(from, m_uptime.elapsed());
            return refuse(socket, QStringLiteral("password"));
        }
        const QString id = in->manager;
        // An onlooker has no heartbeat: it pairs the game channel alone.
        if (in->watch && (channel != Channel::Game || !m_options.onlookers))
            return refuse(socket, QStringLiteral("protocol"));
        // Pairing again with the same identifier replaces the old socket. Identifiers are
        // no secret (the table's answers carry them), so only a socket from the same host
        // may take over a live pairing: a seat cannot be taken from another device. An
        // onlooker never takes a controller's pairing (a controller takes an onlooker's).
        if (Peer *old = pairedPeer(channel, id)) {
            if (!sameHost(old->socket->peerAddress(), socket->peerAddress()) ||
                (in->watch && !old->watching))
                return refuse(socket, QStringLiteral("protocol"));
            closeQuietly(old->socket);
        }
        it = m_peers.find(socket);
        it->manager = id;
        it->watching = in->watch;
        it->profile = in->profile.isEmpty() ? id : in->profile;
        it->heard = m_uptime.elapsed();
        if (ownController(socket, channel, id))
            it->rate.reset();
        else
            it->rate = std::make_shared<RateLimiter>(m_options.limits.messageBurst,
                                                     m_options.limits.messagesPerSecond);
        m_order[index(channel)].append(socket);
        qCDebug(lcLink) << "paired" << managerText(channel) << id << (in->watch ? "to watch" : "");
        sendFrame(socket, frames::paired(m_ids[index(channel)], managerText(channel),
                                         profileText(channel)));
        return;
    }

    if (in->type == Type::Str || in->type == Type::Bin) {
        const QString manager = it->manager;
        Q_EMIT resourceReceived(channel, manager, in->resource);
        return;
    }
    if (in->type == Type::Bye) {
        const QString manager = it->manager;
        const bool watching = it->watching;
        closeQuietly(socket);
        departed(channel, manager, watching);
        return;
    }
    refuse(socket, QStringLiteral("protocol"));
}

void TetheringServer::onBinary(QWebSocket *socket)
{
    refuse(socket, QStringLiteral("protocol"));
}

void TetheringServer::onDisconnected(QWebSocket *socket)
{
    auto it = m_peers.find(socket);
    if (it == m_peers.end())
        return;
    const Channel channel = it->channel;
    const QString manager = it->manager;
    const bool watching = it->watching;
    closeQuietly(socket);
    departed(channel, manager, watching);
}

void TetheringServer::refuse(QWebSocket *socket, const QString &reason)
{
    auto it = m_peers.find(socket);
    if (it == m_peers.end())
        return;
    const Channel channel = it->channel;
    const QString manager = it->manager;
    const bool watching = it->watching;
    qCDebug(lcLink) << "refused" << managerText(channel) << reason;
    socket->sendTextMessage(frames::refused(reason));
    closeQuietly(socket);
    Q_EMIT refusedSocket(channel, reason);
    departed(channel, manager, watching);
}

void TetheringServer::departed(Channel channel, const QString &manager, bool watching)
{
    if (!manager.isEmpty() && !watching)
        Q_EMIT remoteManagerShutdown(channel, manager);
}

// Forgets the socket (no event) and closes it once its last frames are out.
void TetheringServer::closeQuietly(QWebSocket *socket)
{
    auto it = m_peers.find(socket);
    if (it != m_peers.end()) {
        m_order[index(it->channel)].removeAll(socket);
        m_peers.erase(it);
    }
    socket->disconnect(this);
    connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(kCloseGraceMs, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    socket->close();
}

QList<RemoteProfile> TetheringServer::remoteProfiles(Channel channel) const
{
    QList<RemoteProfile> out;
    out.reserve(m_order[index(channel)].size());
    for (QWebSocket *socket : m_order[index(channel)]) {
        const auto it = m_peers.constFind(socket); // not operator[]: that copies the peer
        if (it != m_peers.cend())
            out.append({it->manager, it->profile});
    }
    return out;
}

QStringList TetheringServer::remoteManagers(Channel channel) const
{
    QStringList out;
    for (QWebSocket *socket : m_order[index(channel)])
        if (const auto it = m_peers.constFind(socket); it != m_peers.cend() && !it->watching)
            out.append(it->manager);
    return out;
}

bool TetheringServer::watching(const QString &manager) const
{
    for (QWebSocket *socket : m_order[index(Channel::Game)])
        if (const auto it = m_peers.constFind(socket);
            it != m_peers.cend() && it->manager == manager)
            return it->watching;
    return false;
}

bool TetheringServer::SendString(Channel channel, const RemoteProfile &to,
                                 const QString &description, const QString &text)
{
    Peer *peer = pairedPeer(channel, to.manager);
    if (!peer || !peer->socket->isValid())
        return false;
    // A broadcast writes the same frame to every profile: it is made once, as the bytes
    // on the wire.
    if (m_lastFrame.frame.isEmpty() || m_lastFrame.hint != description || m_lastFrame.text != text)
        m_lastFrame = {description, text, frames::str(description, text), {}};
    return sendFrame(peer->socket, m_lastFrame.frame, &m_lastFrame.wire);
}

bool TetheringServer::SendStream(Channel channel, const RemoteProfile &to,
                                 const QString &description, const QByteArray &stream)
{
    Peer *peer = pairedPeer(channel, to.manager);
    if (!peer || !peer->socket->isValid())
        return false;
    return sendFrame(peer->socket, frames::bin(description, stream));
}

bool TetheringServer::UnPairManager(Channel channel, const QString &manager)
{
    Peer *peer = pairedPeer(channel, manager);
    if (!peer)
        return false;
    closeQuietly(peer->socket);
    return true;
}

std::optional<QHostAddress> TetheringServer::peerAddress(Channel channel,
                                                         const QString &manager) const
{
    for (QWebSocket *socket : m_order[index(channel)])
        if (const auto it = m_peers.constFind(socket);
            it != m_peers.cend() && it->manager == manager)
            return socket->peerAddress();
    return std::nullopt;
}

bool sameHostAddress(const QHostAddress &a, const QHostAddress &b)
{
    return sameHost(a, b);
}

int TetheringServer::pendingSockets() const
{
    int n = 0;
    for (const Peer &peer : m_peers)
        n += peer.manager.isEmpty() ? 1 : 0;
    return n;
}

// ---- limits

int TetheringServer::pendingSockets(const QHostAddress &address) const
{
    const QString key = hostKey(address);
    int n = 0;
    for (const Peer &peer : m_peers)
        n += peer.manager.isEmpty() && hostKey(peer.socket->peerAddress()) == key ? 1 : 0;
    return n;
}

// An address that opens socket after socket cannot hold every place: beyond its own cap its
// oldest unpaired socket goes, and beyond the cap in all the oldest of the address that holds
// the most. An honest controller pairs at once, so a newcomer always gets in.
void TetheringServer::makeUnpairedRoom(QWebSocket *newcomer)
{
    const QString own = hostKey(newcomer->peerAddress());
    QString from;
    if (pendingSockets(newcomer->peerAddress()) > m_options.limits.maxUnpairedPerAddress) {
        from = own;
    } else if (pendingSockets() > m_options.limits.maxUnpairedTotal) {
        // Per address: how many unpaired, and the opening of its oldest (a tie goes to the
        // address that has waited longest).
        QHash<QString, std::pair<int, quint64>> held;
        for (const Peer &peer : m_peers) {
            if (!peer.manager.isEmpty())
                continue;
            auto &[count, oldest] = held[hostKey(peer.socket->peerAddress())];
            oldest = count == 0 ? peer.serial : std::min(oldest, peer.serial);
            ++count;
        }
        std::pair<int, quint64> best{0, 0};
        for (auto it = held.cbegin(); it != held.cend(); ++it) {
            const bool more =
                it->first > best.first || (it->first == best.first && it->second < best.second);
            if (more) {
                best = *it;
                from = it.key();
            }
        }
    } else {
        return;
    }
    QWebSocket *victim = nullptr;
    quint64 oldest = 0;
    for (const Peer &peer : m_peers)
        if (peer.manager.isEmpty() && peer.socket != newcomer &&
            hostKey(peer.socket->peerAddress()) == from && (!victim || peer.serial < oldest)) {
            victim = peer.socket;
            oldest = peer.serial;
        }
    if (victim) {
        qCDebug(lcLink) << "an unpaired socket gave way to a newcomer";
        refuse(victim, QStringLiteral("protocol"));
    }
}

// QWebSocket answers every ping by itself and says nothing of it; its frame reader, a child
// object, does raise a signal for each one.
void TetheringServer::watchPings(QWebSocket *socket)
{
    for (QObject *child : socket->children())
        if (child->metaObject()->indexOfSignal("pingReceived(QByteArray)") >= 0) {
            connect(child, SIGNAL(pingReceived(QByteArray)), this, SLOT(onPing()));
            return;
        }
    // The output bound still holds; only the count of pings is not kept.
    qCWarning(lcLink) << "the pings of a socket cannot be counted";
}

void TetheringServer::onPing()
{
    QObject *from = sender();
    auto *socket = from ? qobject_cast<QWebSocket *>(from->parent()) : nullptr;
    const auto it = m_peers.find(socket);
    if (it == m_peers.end() || !it->pings)
        return;
    if (!it->pings->take(m_uptime.elapsed()))
        refuse(socket, QStringLiteral("protocol"));
}

bool TetheringServer::ownController(QWebSocket *socket, Channel channel,
                                    const QString &manager) const
{
    return m_isOwn && sameHost(socket->peerAddress(), socket->localAddress()) &&
           m_isOwn(channel, manager);
}

bool TetheringServer::withinRate(Peer &peer)
{
    return !peer.rate || peer.rate->take(m_uptime.elapsed());
}

// Writes one frame. A socket whose output piles up does not read: it is let go (the
// departure of its manager), so that it holds no memory; its controller may come back.
bool TetheringServer::sendFrame(QWebSocket *socket, const QString &frame, QByteArray *wire)
{
    auto it = m_peers.find(socket);
    const bool written = it != m_peers.end() && it->tcp ? writeWire(socket, *it->tcp, frame, wire)
                                                        : writeMessage(socket, frame);
    it = m_peers.find(socket);
    if (it == m_peers.end() || !it->tcp ||
        it->tcp->bytesToWrite() <= m_options.limits.maxPendingOutputBytes)
        return written;
    const Channel channel = it->channel;
    const QString manager = it->manager;
    const bool watching = it->watching;
    qCInfo(lcLink) << "a controller that does not read was let go:" << managerText(channel);
    closeQuietly(socket);
    socket->abort();
    if (!manager.isEmpty())
        QTimer::singleShot(0, this, [this, channel, manager, watching] {
            if (!pairedPeer(channel, manager))
                departed(channel, manager, watching);
        });
    return false;
}

bool TetheringServer::writeMessage(QWebSocket *socket, const QString &frame)
{
    const bool written = socket->sendTextMessage(frame) > 0;
    // Handed to the system now rather than at the next turn of the event loop: the reply
    // leaves while its request is being handled. What the system cannot take stays
    // buffered and counts against the output cap.
    socket->flush();
    return written;
}

// The frame's bytes go straight to the system when nothing of this socket waits in its
// buffer: one call, where the socket's own path converts the text again for every
// profile, queues it, switches its write notifier on (a wake-up of the event loop),
// flushes and switches it off again (another). What the system does not take waits in the
// socket's buffer, behind nothing, so the order holds; so does everything after it until
// the buffer is empty. Control frames (pings, the close) are whole frames of the same
// socket and go through that buffer. `wire` holds the bytes for the next profile of a
// broadcast.
bool TetheringServer::writeWire(QWebSocket *socket, QTcpSocket &tcp, const QString &frame,
                                QByteArray *wire)
{
    if (socket->state() != QAbstractSocket::ConnectedState ||
        static_cast<quint64>(frame.size()) * 3 > socket->outgoingFrameSize())
        return writeMessage(socket, frame); // closing, or a message the socket would split
    QByteArray local;
    QByteArray &bytes = wire ? *wire : local;
    if (bytes.isEmpty())
        bytes = textFrameBytes(frame);
    qsizetype sent = 0;
#ifdef Q_OS_UNIX
    if (tcp.bytesToWrite() == 0 && tcp.socketDescriptor() >= 0) {
        const int fd = static_cast<int>(tcp.socketDescriptor());
        ssize_t n = 0;
        do {
            n = ::send(fd, bytes.constData(), static_cast<size_t>(bytes.size()),
                       MSG_NOSIGNAL | MSG_DONTWAIT);
        } while (n < 0 && errno == EINTR);
        sent = n > 0 ? n : 0; // on an error the socket's own write below finds it and reports it
    }
#endif
    if (sent == bytes.size())
        return true;
    const bool written = tcp.write(bytes.constData() + sent, bytes.size() - sent) >= 0;
    tcp.flush();
    return written;
}

void TetheringServer::pingPeers()
{
    const qint64 now = m_uptime.elapsed();
    QList<QWebSocket *> silent;
    for (auto it = m_peers.begin(); it != m_peers.end(); ++it) {
        if (it->manager.isEmpty())
            continue; // the pairing deadline looks after these
        if (now - it->heard >= m_options.limits.silentPeerMs)
            silent.append(it.key());
        else
            it.key()->ping();
    }
    for (QWebSocket *socket : silent) {
        auto it = m_peers.find(socket);
        if (it == m_peers.end())
            continue;
        const Channel channel = it->channel;
        const QString manager = it->manager;
        const bool watching = it->watching;
        qCInfo(lcLink) << "a silent controller was let go:" << managerText(channel);
        closeQuietly(socket);
        socket->abort();
        departed(channel, manager, watching);
    }
}

void TetheringServer::stopListening()
{
    m_pings->stop();
    if (m_front)
        m_front->close();
    m_udp.reset();
}

void TetheringServer::serveStatic(const QString &path, const QByteArray &contentType,
                                  const QByteArray &bytes)
{
    m_http->route(path, [contentType, bytes] { return QHttpServerResponse(contentType, bytes); });
}

void TetheringServer::answerDiscovery()
{
    while (m_udp && m_udp->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_udp->receiveDatagram(kMaxDatagram + 1);
        if (!datagram.isValid() || datagram.data().size() > kMaxDatagram)
            continue;
        // Exactly {"t":"discover"}; anything else, and anything beyond the rates, gets
        // nothing.
        const QJsonDocument doc = QJsonDocument::fromJson(datagram.data());
        if (!doc.isObject() || doc.object().size() != 1 ||
            doc.object().value(QStringLiteral("t")).toString() != QLatin1String("discover"))
            continue;
        if (!m_discovery.allow(datagram.senderAddress(), m_uptime.elapsed()))
            continue;
        const QJsonObject answer{{QStringLiteral("t"), QStringLiteral("table")},
                                 {QStringLiteral("port"), int(m_port)},
                                 {QStringLiteral("game"), channelPath(Channel::Game)},
                                 {QStringLiteral("connect"), channelPath(Channel::Connect)}};
        m_udp->writeDatagram(
            datagram.makeReply(QJsonDocument(answer).toJson(QJsonDocument::Compact)));
    }
}

} // namespace estatica
