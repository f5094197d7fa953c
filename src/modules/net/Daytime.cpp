/*
 * Parses NIST Daytime replies and server addresses, and runs DaytimeCheck, which opens one socket
 * per server, up to kDaytimeClients. It emits connectionResult once, then either replied for the
 * first reply that parses or noReply once every client has ended. Each Client is shared between
 * m_clients and its own signal handlers; settled records the connection outcome and done records
 * the reply outcome. m_running guards every handler, so nothing is emitted after abandon. The
 * clocks come in as functions, so elapsed time and the local time can be supplied from outside.
 */
#include "modules/net/Daytime.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

#include <cctype>
#include <cmath>

namespace bramblet::net {

std::optional<qint64> daytimeServerInstant(const QByteArray& reply, qint64 elapsedMs) {
    // simplified() trims the surrounding whitespace, including CR and LF, and collapses runs of
    // blanks, so the fields split cleanly on single spaces.
    const QList<QByteArray> parts = reply.simplified().split(' ');
    if (parts.size() < 3)
        return std::nullopt;
    // The modified Julian day comes first; the date is the second field, the time the third.
    const QList<QByteArray> date = parts.at(1).split('-');
    if (date.size() < 3)
        return std::nullopt;
    bool okYear = false;
    bool okMonth = false;
    bool okDay = false;
    // The year field must be exactly two characters and is counted from 2000; one digit or four
    // digits are refused by the check below.
    const int year = 2000 + date.at(0).toInt(&okYear);
    const int month = date.at(1).toInt(&okMonth);
    const int day = date.at(2).toInt(&okDay);
    const QTime time = QTime::fromString(QString::fromLatin1(parts.at(2)), QStringLiteral("HH:mm:ss"));
    const QDate d(year, month, day);
    if (!okYear || !okMonth || !okDay || date.at(0).size() != 2 || !d.isValid() || !time.isValid())
        return std::nullopt;
    const qint64 server = QDateTime(d, time, QTimeZone::utc()).toMSecsSinceEpoch();
    // Elapsed time is rounded to whole seconds: 1499 ms adds 1000 ms, 1500 ms adds 2000 ms.
    return server + std::llround(elapsedMs / 1000.0) * 1000;
}

qint64 wholeSecondsBetween(qint64 localUtcMs, qint64 serverUtcMs) {
    // The local time is floored to seconds, so -1 ms counts as -1 s where plain division would
    // give 0; the server instant here is already whole seconds.
    const qint64 localSeconds = localUtcMs >= 0 ? localUtcMs / 1000 : -((-localUtcMs + 999) / 1000);
    return localSeconds - serverUtcMs / 1000;
}

std::optional<ServerAddress> parseServerAddress(const QString& text, quint16 defaultPort) {
    const QString t = text.trimmed();
    if (t.isEmpty() || t.contains(QLatin1Char(' ')))
        return std::nullopt;
    const qsizetype colon = t.lastIndexOf(QLatin1Char(':'));
    // Text with more than one colon, such as a bare IPv6 address, is taken whole as the host with
    // the default port.
    if (colon < 0 || t.count(QLatin1Char(':')) > 1)
        return ServerAddress{t, defaultPort};
    bool ok = false;
    const int port = t.mid(colon + 1).toInt(&ok);
    // An empty or non-numeric port, a port outside 1 to 65535, or an empty host (a leading colon)
    // is refused.
    if (!ok || port <= 0 || port > 65535 || colon == 0)
        return std::nullopt;
    return ServerAddress{t.left(colon), static_cast<quint16>(port)};
}

DaytimeCheck::DaytimeCheck(std::function<qint64()> nowUtcMs, std::function<qint64()> monotonicMs, QObject* parent)
    : QObject(parent), m_now(std::move(nowUtcMs)), m_monotonic(std::move(monotonicMs)) {}

DaytimeCheck::~DaytimeCheck() {
    abandon();
}

void DaytimeCheck::abandon() {
    m_running = false;
    for (const auto& c : m_clients) {
        // Signals are cut before abort so that abort does not call the handlers again; deleteLater
        // is used because abandon can run inside one of the socket's own signals.
        c->socket->disconnect(this);
        c->socket->abort();
        c->socket->deleteLater();
    }
    m_clients.clear();
}

void DaytimeCheck::start(const QStringList& servers) {
    abandon();
    m_running = true;
    m_connected = false;
    m_connectionReported = false;
    m_start = m_monotonic();
    QList<std::shared_ptr<Client>> unusable;
    // Servers after the fifth are ignored. An unusable address still gets a socket and a place in
    // m_clients, so it counts when checking whether all clients have settled.
    for (const QString& server : servers.mid(0, kDaytimeClients)) {
        auto c = std::make_shared<Client>();
        c->socket = new QTcpSocket(this);
        m_clients << c;
        const std::optional<ServerAddress> address = parseServerAddress(server, kDaytimePort);
        if (!address) {
            unusable << c;
            continue;
        }
        // Each handler holds its client, so a client dropped inside one stays alive to its end.
        QTcpSocket* s = c->socket;
        connect(s, &QTcpSocket::connected, this, [this, c] { settle(*c, true); });
        connect(s, &QTcpSocket::readyRead, this, [this, c] {
            c->buffer += c->socket->readAll();
            tryReply(*c, false);
        });
        connect(s, &QTcpSocket::disconnected, this, [this, c] {
            c->buffer += c->socket->readAll();
            tryReply(*c, true);
        });
        connect(s, &QTcpSocket::errorOccurred, this, [this, c](QAbstractSocket::SocketError) {
            if (!c->settled) {
                settle(*c, false);
                finishClient(*c);
            } else if (c->socket->state() == QAbstractSocket::UnconnectedState) {
                c->buffer += c->socket->readAll();
                tryReply(*c, true);
            }
        });
        s->connectToHost(address->host, address->port);
    }
    // An empty server list ends the check at once with connectionResult(false).
    if (m_clients.isEmpty()) {
        reportConnection(false);
        return;
    }
    // Unusable clients are settled only after the loop, once every client is in m_clients;
    // settling one earlier could find all of the few clients listed so far settled and report a
    // failed connection too soon.
    for (const auto& c : unusable) {
        settle(*c, false);
        finishClient(*c);
    }
}

void DaytimeCheck::reportConnection(bool connected) {
    m_connectionReported = true;
    if (!connected)
        abandon();
    emit connectionResult(connected);
}

// The first successful connection is reported at once; failure is reported only when every client
// has settled without one, and m_connectionReported keeps connectionResult to a single emission.
void DaytimeCheck::settle(Client& c, bool connected) {
    if (c.settled || !m_running)
        return;
    c.settled = true;
    m_connected = m_connected || connected;
    if (m_connectionReported)
        return;
    bool allSettled = true;
    for (const auto& other : m_clients)
        allSettled = allSettled && other->settled;
    if (m_connected || allSettled)
        reportConnection(m_connected);
}

void DaytimeCheck::tryReply(Client& c, bool closing) {
    if (!m_running || c.done)
        return;
    // A reply may come in pieces: wait for the end of its line (or for the server to close).
    qsizetype first = 0;
    while (first < c.buffer.size() && std::isspace(static_cast<unsigned char>(c.buffer.at(first))))
        ++first;
    // A buffer holding only whitespace does not count as a line, so a stray newline does not
    // trigger a parse until more data arrives or the server closes.
    const bool lineEnded = first < c.buffer.size() && c.buffer.indexOf('\n', first) >= 0;
    if (!lineEnded && !closing)
        return;
    const std::optional<qint64> server = daytimeServerInstant(c.buffer, m_monotonic() - m_start);
    if (server) {
        const qint64 difference = wholeSecondsBetween(m_now(), *server);
        // Every client is dropped before replied is emitted, so no other reply can follow, and a
        // receiver that calls start again begins from empty state.
        abandon();
        emit replied(difference);
        return;
    }
    finishClient(c);
}

void DaytimeCheck::finishClient(Client& c) {
    if (c.done || !m_running)
        return;
    c.done = true;
    c.socket->disconnect(this);
    c.socket->abort();
    // noReply waits until a successful connection has been reported and every client is done;
    // after a failed connection, abandon has already cleared m_running.
    if (!m_connectionReported || !m_connected)
        return;
    for (const auto& other : m_clients) {
        if (!other->done)
            return;
    }
    abandon();
    emit noReply();
}

} // namespace bramblet::net
