#pragma once
// Servers started by the tests on loopback: an HTTP server that records each request's
// bytes and answers from a script, and a plain line server (Daytime).

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QList>
#include <QObject>
#include <QString>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTimer>

#include <functional>
#include <memory>
#include <ostream>

// Readable failure messages for Qt's texts.
inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << '"' << bytes.toStdString() << '"';
}
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace bramblet::test {

/// A UTF-8 text as a QString (the tests write their Chinese texts as plain literals).
inline QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

/// Runs the event loop until `done` holds or `ms` have passed; whether it held.
template <class Predicate>
bool waitUntil(Predicate done, int ms = 5000) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

/// Runs the event loop for `ms` milliseconds.
void pump(int ms);

/// What the fake server does with one request.
struct FakeAnswer {
    QByteArray bytes;      ///< the whole response (status line, headers, body)
    int chunkBytes = 0;    ///< > 0: written in pieces of this size
    int intervalMs = 0;    ///< pause between pieces
    bool silent = false;   ///< accept, read, never answer
    bool closeAfter = true; ///< close the connection once written
    bool hangUp = false;   ///< close at once without answering
};

/// A status 200 response with Content-Length (or, with `length` < 0, without one).
QByteArray httpResponse(const QByteArray& body, const QByteArray& contentType = "text/xml; charset=utf-8",
                        qint64 length = -2, const QByteArray& status = "200 OK");

class FakeHttpServer : public QObject {
public:
    /// With `tls`, the server speaks HTTPS with that certificate and key.
    /// `port` 0: any free port.
    explicit FakeHttpServer(std::function<FakeAnswer(const QByteArray& request)> script,
                            const QSslConfiguration* tls = nullptr, quint16 port = 0);
    quint16 port() const { return m_server->serverPort(); }
    /// "127.0.0.1:port"
    QString host() const;
    /// Every complete request received (header block and body), in order.
    const QList<QByteArray>& requests() const { return m_requests; }
    int connections() const { return m_connections; }

private:
    void serve(class QTcpSocket* socket);
    void answer(QTcpSocket* socket, const FakeAnswer& a);

    std::unique_ptr<QTcpServer> m_server;
    std::function<FakeAnswer(const QByteArray&)> m_script;
    QList<QByteArray> m_requests;
    int m_connections = 0;
};

/// A server that writes `pieces` to each connection (with a pause between them), then closes.
class FakeLineServer : public QObject {
public:
    explicit FakeLineServer(QList<QByteArray> pieces, int intervalMs = 0, bool closeAfter = true);
    quint16 port() const { return m_server.serverPort(); }
    QString host() const;
    int connections() const { return m_connections; }

private:
    QTcpServer m_server;
    QList<QByteArray> m_pieces;
    int m_interval;
    bool m_closeAfter;
    int m_connections = 0;
};

/// A loopback port nothing listens on (connections are refused).
quint16 refusingPort();

/// The header lines of a request (without the request line), one entry each, sorted.
QList<QByteArray> headerLines(const QByteArray& request);
QByteArray requestLine(const QByteArray& request);
QByteArray requestBody(const QByteArray& request);

} // namespace bramblet::test
