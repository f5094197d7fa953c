#pragma once
// The Daytime protocol (RFC 867) as the NIST servers speak it: a line
// "JJJJJ YR-MO-DA HH:MM:SS TT L H msADV UTC(NIST) OTM" with the time in UTC. Five servers are
// asked at once; the first usable reply gives the difference to the local clock.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpSocket>

#include <functional>
#include <memory>
#include <optional>

namespace bramblet::net {

inline constexpr int kDaytimePort = 13;
inline constexpr int kDaytimeClients = 5;

/// The server's instant (ms since the epoch, UTC) in a NIST reply received `elapsedMs` after
/// the request started: its date and time plus the elapsed time rounded to whole seconds.
/// Empty when the reply is not in that form or names no real date and time.
std::optional<qint64> daytimeServerInstant(const QByteArray& reply, qint64 elapsedMs);

/// Local minus server time in whole seconds (the local clock read to the second).
qint64 wholeSecondsBetween(qint64 localUtcMs, qint64 serverUtcMs);

/// "host", "host:port" (port 13 when absent).
struct ServerAddress {
    QString host;
    quint16 port = 0;
};
std::optional<ServerAddress> parseServerAddress(const QString& text, quint16 defaultPort);

/// Asks up to five Daytime servers at once.
class DaytimeCheck : public QObject {
    Q_OBJECT
public:
    /// `nowUtcMs`: the local clock; `monotonicMs`: the elapsed-time clock.
    DaytimeCheck(std::function<qint64()> nowUtcMs, std::function<qint64()> monotonicMs, QObject* parent = nullptr);
    ~DaytimeCheck() override;

    /// Connects to the first five servers. Servers that are not addresses count as refused.
    void start(const QStringList& servers);
    /// Drops every connection; no further signal.
    void abandon();
    bool isRunning() const { return m_running; }

signals:
    /// The first connection succeeded, or none did (`connected` false: the check is over).
    void connectionResult(bool connected);
    /// A usable reply: local minus server time in whole seconds.
    void replied(qint64 differenceSeconds);
    /// Every connection has ended without a usable reply.
    void noReply();

private:
    struct Client {
        QTcpSocket* socket = nullptr; ///< deleted later, never inside its own signal
        QByteArray buffer;
        bool settled = false; ///< connected or failed
        bool done = false;    ///< closed, failed or used
    };
    void settle(Client& c, bool connected);
    void tryReply(Client& c, bool closing);
    void finishClient(Client& c);
    void reportConnection(bool connected);

    std::function<qint64()> m_now;
    std::function<qint64()> m_monotonic;
    QList<std::shared_ptr<Client>> m_clients;
    qint64 m_start = 0;
    bool m_running = false;
    bool m_connected = false;
    bool m_connectionReported = false;
};

} // namespace bramblet::net
