#pragma once
// The one HTTP request routine of the network module, on QNetworkAccessManager and driven by
// its signals on the thread that owns it (no blocking, no polling). The request carries the
// agent text and header lines of the stored design; the body is kept in memory or written to
// a file through a temporary file that replaces the target only when the fetch succeeded.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;

namespace bramblet::net {

inline constexpr const char* kAgentText = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
inline constexpr const char* kAcceptText =
    "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*";

/// Milliseconds of a steady clock that starts at 0 on its first reading (the default
/// elapsed-time clock of the module's timers and watchdogs; tests pass their own).
std::function<qint64()> steadyMilliseconds();

/// A URL taken apart the way the request routine reads it.
struct FetchUrl {
    bool valid = false;
    bool secure = false; ///< https://
    QString host;        ///< without the port
    int port = 80;
    bool portGiven = false;
    QString path; ///< from the first "/" after the host; "/" when there is none

    /// host, or host + ":" + port when the URL names a port.
    QString hostWithPort() const;
};

/// "http://" or "https://", then the host (up to the first "/"), an optional ":port" (80 or
/// 443 when absent) and the path ("/" when absent). A last path segment without a dot gets
/// a "/" appended (before any "?query").
FetchUrl parseFetchUrl(const QString& url);

/// The caller's header lines completed with Accept, Referer (the full URL) and
/// Accept-Language lines when they lack them (looked for without regard to case).
QByteArray completeHeaderText(const QByteArray& headers, const QString& url);

/// The request text the weather page fallback sends over a plain TCP connection.
QByteArray buildRawGetRequest(const FetchUrl& url, const QByteArray& cookies = {});

struct FetchRequest {
    QString url;
    QString saveFile;      ///< empty: keep the body in memory
    int limitPercent = 100; ///< stop once this share of Content-Length has arrived
    QString method;        ///< "GET", "POST" or empty (GET)
    QByteArray headers;    ///< extra header lines, each ending in "\r\n"
    QByteArray body;       ///< POST body
    /// Reading stops once this many milliseconds have passed since it began (0: no limit).
    qint64 readTimeLimitMs = 0;
};

struct FetchProgress {
    qint64 received = 0;
    qint64 contentLength = -1; ///< -1 when the response names none
    double percent = 0;        ///< received × 100 / Content-Length (0 while unknown)
    double kilobytesPerSecond = 0;
};

enum class FetchError {
    None,
    BadUrl,
    BadMethod,
    SaveFileNotCreatable,
    Network,    ///< connection, TLS, or an HTTP error status
    Cancelled,  ///< the cancel flag
    Stopped,    ///< stopped by the caller (watchdog)
    TimeLimit,  ///< readTimeLimitMs passed before the limit was reached
    Short,      ///< fewer bytes than Content-Length
    SaveFailed, ///< the file could not be written or put in place
};

struct FetchResult {
    bool ok = false;
    FetchError error = FetchError::None;
    QByteArray body; ///< when kept in memory
    qint64 received = 0;
    qint64 contentLength = -1;
    int httpStatus = 0;
    QString detail; ///< the transport's own error text, for diagnostics
};

class HttpFetch : public QObject {
    Q_OBJECT
public:
    explicit HttpFetch(QObject* parent = nullptr);
    ~HttpFetch() override;

    /// Direct connections unless the desktop's proxy is wanted.
    void setUseSystemProxy(bool use);
    /// Milliseconds of a monotonic clock (tests move time by hand).
    void setMonotonicClock(std::function<qint64()> clock);

    /// Starts a fetch; finished() follows exactly once, also for a request that fails at
    /// once. False (and no signal) while another fetch of this object runs.
    bool start(const FetchRequest& request);
    bool isRunning() const { return m_reply != nullptr || m_pendingFailure; }

    /// Sets the cancel flag: a running fetch stops and fails, and every later start fails at
    /// once until clearCancel().
    void cancel();
    void clearCancel() { m_cancelled = false; }
    bool isCancelled() const { return m_cancelled; }
    /// Stops a running fetch, which then fails (FetchError::Stopped).
    void stop();

signals:
    /// The request has been handed to the network (the weather watchdog starts here).
    void requestSent();
    /// The response headers have arrived and reading begins.
    void responseStarted();
    void progress(const bramblet::net::FetchProgress& progress);
    void finished(const bramblet::net::FetchResult& result);

private:
    void failLater(FetchError error);
    void onMetaData();
    void onReadyRead();
    void onReplyFinished();
    void endReading(FetchError reason);
    void finish(FetchResult result);

    std::unique_ptr<QNetworkAccessManager> m_network;
    std::function<qint64()> m_clock;
    QNetworkReply* m_reply = nullptr;
    std::unique_ptr<QSaveFile> m_file;
    FetchRequest m_request;
    FetchResult m_result;
    qint64 m_readStart = -1;
    bool m_limitReached = false;
    bool m_cancelled = false;
    bool m_pendingFailure = false;
    FetchError m_stopReason = FetchError::None;
};

} // namespace bramblet::net
