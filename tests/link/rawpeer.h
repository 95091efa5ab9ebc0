// A hostile peer on loopback: a bare TCP socket, optionally from another
// loopback address (127.0.0.2 and up), that writes whatever a test tells it,
// speaks just enough WebSocket to pair, and can stop reading altogether.
#pragma once

#include "coro.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>

#include <memory>

namespace estatica::test {

// Processes events for `ms` of wall time (a wait that may not end early).
inline void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class RawPeer {
public:
    // Connects from `source` (any loopback address) to 127.0.0.1:`port`.
    RawPeer(quint16 port, const QString &source = QStringLiteral("127.0.0.1"))
    {
        m_socket.bind(QHostAddress(source), 0);
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        QObject::connect(&m_socket, &QTcpSocket::readyRead, &m_socket, [this] {
            if (m_reading)
                m_in += m_socket.readAll();
        });
    }
    QTcpSocket &socket() { return m_socket; }
    bool connected(int timeoutMs = 3000)
    {
        return waitUntil([&] { return m_socket.state() == QAbstractSocket::ConnectedState; },
                         timeoutMs);
    }
    bool open() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    // Closed by the table within `timeoutMs` (no test failure when it is not).
    bool closedWithin(int timeoutMs)
    {
        QElapsedTimer t;
        t.start();
        while (open() && t.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return !open();
    }
    void write(const QByteArray &bytes) { m_socket.write(bytes); }
    const QByteArray &received() const { return m_in; }
    // Stops taking bytes from the network: the table's output piles up.
    void stopReading()
    {
        m_reading = false;
        m_socket.setReadBufferSize(1024);
    }

    // Takes bytes from the network again, those held meanwhile first.
    void resumeReading()
    {
        m_reading = true;
        m_socket.setReadBufferSize(0);
        m_in += m_socket.readAll();
    }

    // Reads at once whatever the system holds for it, until nothing came for `quietMs`,
    // without a turn of the event loop (so the table's socket cannot refill the system's
    // buffers meanwhile); then goes on reading as usual.
    void takeNow(int quietMs)
    {
        resumeReading();
        while (m_socket.waitForReadyRead(quietMs)) {
        }
    }

    // The WebSocket handshake on `path`; true once the table has switched protocols.
    bool upgrade(const QString &path)
    {
        if (!connected())
            return false;
        write("GET " + path.toUtf8() +
              " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
              "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
        const bool ok = waitUntil([&] { return m_in.contains("\r\n\r\n") || !open(); }, 3000) &&
                        m_in.startsWith("HTTP/1.1 101");
        m_in.remove(0, m_in.indexOf("\r\n\r\n") + 4);
        return ok;
    }
    // One masked text frame (mask 0, so the payload goes as it stands).
    void sendText(const QByteArray &payload)
    {
        QByteArray frame;
        frame.append(char(0x81));
        const qsizetype n = payload.size();
        if (n < 126) {
            frame.append(char(0x80 | n));
        } else if (n < 65536) {
            frame.append(char(0x80 | 126));
            frame.append(char(n >> 8)).append(char(n & 0xff));
        } else {
            frame.append(char(0x80 | 127));
            for (int i = 7; i >= 0; --i)
                frame.append(char((quint64(n) >> (8 * i)) & 0xff));
        }
        frame.append(4, '\0');
        write(frame + payload);
    }
    // Text payloads of the unmasked frames received so far (a partial last frame waits).
    QList<QByteArray> texts() const
    {
        QList<QByteArray> out;
        qsizetype at = 0;
        while (at + 2 <= m_in.size()) {
            const auto b1 = static_cast<unsigned char>(m_in[at + 1]) & 0x7f;
            qsizetype header = 2;
            quint64 n = b1;
            if (b1 == 126) {
                header = 4;
                if (at + 4 > m_in.size())
                    break;
                n = (quint64(quint8(m_in[at + 2])) << 8) | quint8(m_in[at + 3]);
            } else if (b1 == 127) {
                header = 10;
                if (at + 10 > m_in.size())
                    break;
                n = 0;
                for (int i = 0; i < 8; ++i)
                    n = (n << 8) | quint8(m_in[at + 2 + i]);
            }
            if (at + header + qsizetype(n) > m_in.size())
                break;
            if ((quint8(m_in[at]) & 0x0f) == 1)
                out.append(m_in.mid(at + header, qsizetype(n)));
            at += header + qsizetype(n);
        }
        return out;
    }
    // The type of the table's answer to a pair frame: "paired", or the refusal reason.
    QString pair(const QString &manager, const QString &password)
    {
        sendText(QJsonDocument(QJsonObject{{QStringLiteral("t"), QStringLiteral("pair")},
                                           {QStringLiteral("manager"), manager},
                                           {QStringLiteral("password"), password}})
                     .toJson(QJsonDocument::Compact));
        QString answer;
        waitUntil(
            [&] {
                for (const QByteArray &t : texts()) {
                    const QJsonObject o = QJsonDocument::fromJson(t).object();
                    const QString type = o.value(QStringLiteral("t")).toString();
                    if (type == QLatin1String("paired"))
                        answer = type;
                    else if (type == QLatin1String("refused"))
                        answer = o.value(QStringLiteral("reason")).toString();
                }
                return !answer.isEmpty() || !open();
            },
            3000);
        return answer.isEmpty() ? QStringLiteral("closed") : answer;
    }

private:
    QTcpSocket m_socket;
    QByteArray m_in;
    bool m_reading = true;
};

} // namespace estatica::test
