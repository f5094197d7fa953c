#pragma once
// SNTP (RFC 4330): one request a server, the reply checked (mode, stratum, leap indicator,
// our own timestamp echoed back, a transmit time), a kiss-of-death recognised, and the
// clock offset and round-trip delay computed to the millisecond.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUdpSocket>

#include <functional>
#include <optional>

namespace bramblet::net {

inline constexpr int kNtpPort = 123;
inline constexpr int kNtpPacketBytes = 48;

/// NTP timestamp (seconds since 1900 in the high 32 bits, fraction in the low) of a Unix
/// instant in milliseconds, and back (the era is chosen as RFC 4330 says: a high bit of 0
/// means after 2036).
quint64 ntpTimestampFromUnixMs(qint64 unixMs);
double unixMsFromNtpTimestamp(quint64 timestamp);

/// A client request sent at `t1` (Unix ms) with `nonce` in the low fraction bits.
QByteArray sntpRequest(qint64 t1UnixMs, quint16 nonce = 0);

struct SntpMeasurement {
    bool ok = false;
    double offsetMs = 0; ///< server minus local clock
    double delayMs = 0;  ///< round trip, less the server's own time
    int stratum = 0;
    QString kissCode; ///< "RATE", "DENY", "RSTR"… when the server sent a kiss-of-death
    QString problem;  ///< why the reply was refused (Chinese)
};

/// Checks a reply to `request` received at `t4` (Unix ms, the local clock) and measures.
SntpMeasurement evaluateSntpReply(const QByteArray& request, qint64 t1UnixMs, const QByteArray& reply,
                                  qint64 t4UnixMs);

/// Asks SNTP servers in turn until one gives a usable measurement.
class SntpQuery : public QObject {
    Q_OBJECT
public:
    /// `nowUtcMs`: the local clock the offset is measured against.
    explicit SntpQuery(std::function<qint64()> nowUtcMs, QObject* parent = nullptr);

    /// How long one server is waited for.
    void setTimeoutMs(int ms) { m_timeout.setInterval(ms); }
    void start(const QStringList& servers);
    void abandon();
    bool isRunning() const { return m_running; }

signals:
    void measured(const QString& server, const bramblet::net::SntpMeasurement& m);
    /// No server gave a usable reply; `lastProblem` says what went wrong with the last one.
    void failed(const QString& lastProblem);

private:
    void next();
    void send(const QHostAddress& address);
    void onDatagram();
    void giveUpOnServer(const QString& problem);

    std::function<qint64()> m_now;
    QUdpSocket m_socket;
    QTimer m_timeout;
    QStringList m_servers;
    int m_index = -1;
    quint16 m_port = kNtpPort;
    QHostAddress m_address;
    QByteArray m_request;
    qint64 m_t1 = 0;
    int m_lookup = -1;
    bool m_running = false;
    QString m_lastProblem;
};

} // namespace bramblet::net
