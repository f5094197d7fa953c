/*
 * Loopback servers and request helpers for the network tests. FakeHttpServer collects each
 * socket's bytes until a header block and its Content-Length body are complete. It records that
 * request and answers with the FakeAnswer its script returns, handling several requests on one
 * connection in order. FakeLineServer writes fixed pieces to each connection on a timer. Nothing
 * happens unless the test runs the event loop, for example through pump or waitUntil.
 */
#include "FakeServers.h"

#include <QSslServer>
#include <QTcpSocket>

#include <algorithm>
#include <memory>

namespace bramblet::test {

void pump(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QByteArray httpResponse(const QByteArray& body, const QByteArray& contentType, qint64 length,
                        const QByteArray& status) {
    QByteArray r = "HTTP/1.1 " + status + "\r\nContent-Type: " + contentType + "\r\n";
    // -2 means "use the body's size": body "abc" gives Content-Length: 3, while -1 leaves the
    // header out.
    if (length == -2)
        length = body.size();
    if (length >= 0)
        r += "Content-Length: " + QByteArray::number(length) + "\r\n";
    r += "Connection: close\r\n\r\n" + body;
    return r;
}

FakeHttpServer::FakeHttpServer(std::function<FakeAnswer(const QByteArray&)> script, const QSslConfiguration* tls,
                               quint16 port)
    : m_script(std::move(script)) {
    if (tls) {
        auto server = std::make_unique<QSslServer>();
        server->setSslConfiguration(*tls);
        m_server = std::move(server);
    } else {
        m_server = std::make_unique<QTcpServer>();
    }
    // With port 0 the system picks a free loopback port, which port() reads back afterwards.
    m_server->listen(QHostAddress::LocalHost, port);
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
        // One signal may cover several queued connections, so the loop drains them all.
        while (QTcpSocket* s = m_server->nextPendingConnection()) {
            ++m_connections;
            serve(s);
        }
    });
}

QString FakeHttpServer::host() const {
    return QStringLiteral("127.0.0.1:") + QString::number(port());
}

void FakeHttpServer::serve(QTcpSocket* socket) {
    // Shared by every readyRead call on this socket, so a request split over several reads is
    // joined again.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        *buffer += socket->readAll();
        for (;;) {
            // The loop goes on after each request because one read may hold several pipelined
            // requests.
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            qint64 length = 0;
            for (const QByteArray& line : buffer->left(end).split('\n')) {
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            }
            // For example, a blank line at 100 with Content-Length 10 needs 114 buffered bytes.
            if (buffer->size() < end + 4 + length)
                return;
            const QByteArray request = buffer->left(end + 4 + length);
            buffer->remove(0, request.size());
            m_requests << request;
            answer(socket, m_script(request));
        }
    });
}

void FakeHttpServer::answer(QTcpSocket* socket, const FakeAnswer& a) {
    if (a.hangUp) {
        // The request is already recorded, but nothing is written.
        socket->abort();
        socket->deleteLater();
        return;
    }
    // The socket stays open with no reply, so the client has to time out.
    if (a.silent)
        return;
    if (a.chunkBytes <= 0) {
        socket->write(a.bytes);
        if (a.closeAfter)
            socket->disconnectFromHost();
        return;
    }
    // Both the offset and the timer belong to this socket; the timer is its child and is deleted
    // with it.
    auto offset = std::make_shared<qsizetype>(0);
    auto* timer = new QTimer(socket);
    timer->setInterval(a.intervalMs);
    connect(timer, &QTimer::timeout, socket, [socket, timer, offset, a] {
        socket->write(a.bytes.mid(*offset, a.chunkBytes));
        *offset += a.chunkBytes;
        // For 10 bytes in chunks of 4, ticks write 4, 4 and 2 bytes, then the offset 12 stops the
        // timer.
        if (*offset >= a.bytes.size()) {
            timer->stop();
            if (a.closeAfter)
                socket->disconnectFromHost();
        }
    });
    timer->start();
}

FakeLineServer::FakeLineServer(QList<QByteArray> pieces, int intervalMs, bool closeAfter)
    : m_pieces(std::move(pieces)), m_interval(intervalMs), m_closeAfter(closeAfter) {
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = m_server.nextPendingConnection()) {
            ++m_connections;
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            auto index = std::make_shared<int>(0);
            auto* timer = new QTimer(s);
            timer->setInterval(m_interval);
            connect(timer, &QTimer::timeout, s, [this, s, timer, index] {
                // Each tick writes one piece; the tick after the last one stops the timer and
                // closes, so n pieces take n + 1 ticks.
                if (*index < m_pieces.size()) {
                    s->write(m_pieces.at((*index)++));
                    return;
                }
                timer->stop();
                if (m_closeAfter)
                    s->disconnectFromHost();
            });
            timer->start();
        }
    });
}

QString FakeLineServer::host() const {
    return QStringLiteral("127.0.0.1:") + QString::number(port());
}

quint16 refusingPort() {
    // Returns a port the system just handed out and then released, so nothing is listening on it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

QByteArray requestLine(const QByteArray& request) {
    // Without a CRLF, indexOf gives -1 and the whole request is returned.
    return request.left(request.indexOf("\r\n"));
}

QList<QByteArray> headerLines(const QByteArray& request) {
    const qsizetype first = request.indexOf("\r\n");
    const qsizetype end = request.indexOf("\r\n\r\n");
    QList<QByteArray> lines;
    // A request with no header lines, or no blank line, yields an empty list.
    if (first < 0 || end <= first)
        return lines;
    for (const QByteArray& line : request.mid(first + 2, end - first - 2).split('\n'))
        lines << line.trimmed();
    // Sorting lets tests compare headers without depending on the order they were sent in.
    std::sort(lines.begin(), lines.end());
    return lines;
}

QByteArray requestBody(const QByteArray& request) {
    return request.mid(request.indexOf("\r\n\r\n") + 4);
}

} // namespace bramblet::test
