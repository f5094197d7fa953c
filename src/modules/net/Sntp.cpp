/*
 * Builds and checks SNTP packets and runs SntpQuery over a list of servers. start resets the state
 * and calls next, which takes the next server, resolves its name when it is not a literal address,
 * and has send write one request with a random nonce. onDatagram accepts only the asked server's
 * reply and evaluates it; every per-server failure goes through giveUpOnServer, which schedules
 * next with a zero-delay timer. One timer bounds each server's lookup and reply. A usable reply
 * emits measured and stops, and running out of servers emits failed with the last problem.
 */
#include "modules/net/Sntp.h"

#include "modules/net/Daytime.h"

#include <QHostInfo>
#include <QNetworkDatagram>
#include <QRandomGenerator>

#include <cmath>

namespace bramblet::net {
namespace {

// The seconds between the NTP epoch, 1900, and the Unix epoch, 1970.
constexpr quint64 kSecondsFrom1900To1970 = 2208988800ULL;
constexpr int kDefaultTimeoutMs = 3000;

// Reads eight bytes big-endian. The caller keeps at + 8 within the packet; evaluateSntpReply
// checks for 48 bytes first.
quint64 readTimestamp(const QByteArray& p, int at) {
    quint64 v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | static_cast<unsigned char>(p.at(at + i));
    return v;
}

void writeTimestamp(QByteArray& p, int at, quint64 v) {
    for (int i = 7; i >= 0; --i) {
        p[at + i] = static_cast<char>(v & 0xff);
        v >>= 8;
    }
}

// Byte offsets of the fields in the 48-byte packet.
constexpr int kReferenceId = 12;
constexpr int kOriginate = 24;
constexpr int kReceive = 32;
constexpr int kTransmit = 40;

} // namespace

quint64 ntpTimestampFromUnixMs(qint64 unixMs) {
    // Floor division keeps ms in 0..999 for instants before 1970. For -1, seconds is (-1 - 999) /
    // 1000 = -1 and ms is 999.
    const qint64 seconds = unixMs >= 0 ? unixMs / 1000 : (unixMs - 999) / 1000;
    const qint64 ms = unixMs - seconds * 1000;
    const quint64 ntpSeconds = static_cast<quint64>(seconds + static_cast<qint64>(kSecondsFrom1900To1970)) & 0xffffffffULL;
    // Milliseconds as a 32-bit fraction of a second: 500 ms gives 2^31 = 0x80000000.
    const quint64 fraction = (static_cast<quint64>(ms) << 32) / 1000;
    return (ntpSeconds << 32) | fraction;
}

double unixMsFromNtpTimestamp(quint64 timestamp) {
    // Seconds values from 0x80000000 upward stay in era 0; smaller ones get 2^32 added.
    quint64 seconds = timestamp >> 32;
    if ((seconds & 0x80000000ULL) == 0)
        seconds += 0x100000000ULL; // era 1: from 7 February 2036
    const double fraction = static_cast<double>(timestamp & 0xffffffffULL) / 4294967296.0;
    return (static_cast<double>(seconds) - static_cast<double>(kSecondsFrom1900To1970) + fraction) * 1000.0;
}

QByteArray sntpRequest(qint64 t1UnixMs, quint16 nonce) {
    QByteArray p(kNtpPacketBytes, '\0');
    // The byte is 0x23.
    p[0] = static_cast<char>((0 << 6) | (4 << 3) | 3); // no warning, version 4, client
    // The low fraction bits (well below a millisecond) carry a nonce, so a reply must echo
    // this very request.
    writeTimestamp(p, kTransmit, ntpTimestampFromUnixMs(t1UnixMs) | nonce);
    return p;
}

SntpMeasurement evaluateSntpReply(const QByteArray& request, qint64 t1UnixMs, const QByteArray& reply,
                                  qint64 t4UnixMs) {
    SntpMeasurement m;
    if (reply.size() < kNtpPacketBytes) {
        m.problem = QStringLiteral("服务器的回答不完整");
        return m;
    }
    const auto first = static_cast<unsigned char>(reply.at(0));
    const int leap = first >> 6;
    const int version = (first >> 3) & 7;
    const int mode = first & 7;
    m.stratum = static_cast<unsigned char>(reply.at(1));
    // Mode 4 is a server reply; versions 1 to 4 are accepted.
    if (mode != 4 || version < 1 || version > 4) {
        m.problem = QStringLiteral("服务器的回答不是 NTP 服务器的回答");
        return m;
    }
    if (m.stratum == 0) {
        const QByteArray code = reply.mid(kReferenceId, 4);
        // A kiss code must be printable ASCII or NUL padding. Any other byte marks the reply as
        // malformed and keeps control bytes out of the problem text.
        for (char c : code) {
            if (c != '\0' && (c < 0x20 || c > 0x7e)) {
                m.problem = QStringLiteral("服务器的回答有误");
                return m;
            }
        }
        m.kissCode = QString::fromLatin1(code).remove(QChar(u'\0'));
        m.problem = QStringLiteral("服务器拒绝了请求（") + m.kissCode + QStringLiteral("）");
        return m;
    }
    // Leap indicator 3 and strata above 15 both mean the server itself is unsynchronised.
    if (leap == 3 || m.stratum > 15) {
        m.problem = QStringLiteral("服务器自身尚未与标准时间同步");
        return m;
    }
    // The eight bytes must match exactly, nonce included, so a reply to an earlier or a forged
    // request fails here.
    if (reply.mid(kOriginate, 8) != request.mid(kTransmit, 8)) {
        m.problem = QStringLiteral("服务器的回答与请求不符");
        return m;
    }
    const quint64 t2 = readTimestamp(reply, kReceive);
    const quint64 t3 = readTimestamp(reply, kTransmit);
    if (t2 == 0 || t3 == 0) {
        m.problem = QStringLiteral("服务器的回答没有时间");
        return m;
    }
    const double t1 = static_cast<double>(t1UnixMs);
    const double t4 = static_cast<double>(t4UnixMs);
    const double t2ms = unixMsFromNtpTimestamp(t2);
    const double t3ms = unixMsFromNtpTimestamp(t3);
    // With t1 = 1000, t2 = 1600, t3 = 1610 and t4 = 1020, the offset is (600 + 590) / 2 = 595 and
    // the delay is 20 - 10 = 10.
    m.offsetMs = ((t2ms - t1) + (t3ms - t4)) / 2.0;
    m.delayMs = (t4 - t1) - (t3ms - t2ms);
    if (m.delayMs < 0)
        m.delayMs = 0; // clocks of different precision can make a very short trip look negative
    m.ok = true;
    return m;
}

SntpQuery::SntpQuery(std::function<qint64()> nowUtcMs, QObject* parent)
    : QObject(parent), m_now(std::move(nowUtcMs)) {
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(kDefaultTimeoutMs);
    connect(&m_timeout, &QTimer::timeout, this,
            [this] { giveUpOnServer(QStringLiteral("服务器没有回答")); });
    connect(&m_socket, &QUdpSocket::readyRead, this, &SntpQuery::onDatagram);
}

// abandon ends any earlier run first. With an empty list, next at once emits failed with this
// default problem.
void SntpQuery::start(const QStringList& servers) {
    abandon();
    m_servers = servers;
    m_index = -1;
    m_running = true;
    m_lastProblem = QStringLiteral("没有设置 NTP 服务器");
    next();
}

void SntpQuery::abandon() {
    m_running = false;
    m_timeout.stop();
    // Aborting the lookup keeps an abandoned run from sending to its result.
    if (m_lookup >= 0) {
        QHostInfo::abortHostLookup(m_lookup);
        m_lookup = -1;
    }
    m_socket.close();
}

// Closing here makes send bind afresh for each server, with the protocol of that server's address.
// The m_running check ends chains scheduled before abandon.
void SntpQuery::next() {
    m_timeout.stop();
    m_socket.close();
    if (!m_running)
        return;
    if (++m_index >= m_servers.size()) {
        m_running = false;
        emit failed(m_lastProblem);
        return;
    }
    const std::optional<ServerAddress> address = parseServerAddress(m_servers.at(m_index), kNtpPort);
    if (!address) {
        m_lastProblem = QStringLiteral("服务器地址有误");
        // Scheduled, not called directly, so a long list of bad addresses does not recurse.
        QTimer::singleShot(0, this, &SntpQuery::next);
        return;
    }
    m_port = address->port;
    const QHostAddress literal(address->host);
    if (!literal.isNull()) {
        send(literal);
        return;
    }
    m_timeout.start(); // the name lookup counts against the server's time
    m_lookup = QHostInfo::lookupHost(address->host, this, [this](const QHostInfo& info) {
        m_lookup = -1;
        for (const QHostAddress& a : info.addresses()) {
            // The first IPv4 or IPv6 address is used; the others are not tried.
            if (a.protocol() == QAbstractSocket::IPv4Protocol || a.protocol() == QAbstractSocket::IPv6Protocol) {
                send(a);
                return;
            }
        }
        giveUpOnServer(QStringLiteral("找不到服务器"));
    });
}

void SntpQuery::send(const QHostAddress& address) {
    m_address = address;
    // The time is read just before the request is built, so the packet and m_t1 carry the same t1.
    m_t1 = m_now();
    m_request = sntpRequest(m_t1, static_cast<quint16>(QRandomGenerator::global()->generate()));
    if (m_socket.state() != QAbstractSocket::BoundState)
        m_socket.bind(address.protocol() == QAbstractSocket::IPv6Protocol ? QHostAddress::AnyIPv6
                                                                           : QHostAddress::AnyIPv4, 0);
    m_timeout.start();
    // The timeout is already running; next stops it when it takes the following server.
    if (m_socket.writeDatagram(m_request, address, m_port) != m_request.size())
        giveUpOnServer(QStringLiteral("无法发出请求"));
}

void SntpQuery::onDatagram() {
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram d = m_socket.receiveDatagram();
        // t4 is read right after each datagram is taken, before any check, to stay close to its
        // arrival.
        const qint64 t4 = m_now();
        // Datagrams that arrive after the query ended or after giving up, when m_request is empty,
        // are drained and dropped.
        if (!m_running || m_request.isEmpty())
            continue;
        // Only the server asked may answer.
        if (d.senderPort() != m_port || !d.senderAddress().isEqual(m_address, QHostAddress::TolerantConversion))
            continue;
        const SntpMeasurement m = evaluateSntpReply(m_request, m_t1, d.data(), t4);
        if (!m.ok) {
            // A bad reply from the asked server ends that server at once, without waiting for
            // another reply.
            giveUpOnServer(m.problem);
            return;
        }
        m_timeout.stop();
        m_running = false;
        m_socket.close();
        emit measured(m_servers.at(m_index), m);
        return;
    }
}

void SntpQuery::giveUpOnServer(const QString& problem) {
    m_lastProblem = problem;
    // Clearing the request makes onDatagram ignore that server's late replies. The zero-delay
    // timer runs next only after the current handler, a datagram slot or lookup callback, has
    // returned.
    m_request.clear();
    QTimer::singleShot(0, this, &SntpQuery::next);
}

} // namespace bramblet::net
