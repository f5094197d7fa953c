/*
 * Runs one HTTP GET or POST at a time over QNetworkAccessManager and reports it through signals.
 * start checks the method, URL and save file, and reports any failure through a deferred finished
 * signal; otherwise it builds the request and connects the reply. onMetaData records status and
 * length once, and onReadyRead stores each piece and emits progress. The fetch ends either through
 * endReading (cancel, stop, percent limit, time limit, write failure) or through onReplyFinished,
 * and both pass through finish, which commits or discards the save file and emits finished. A
 * non-null m_reply marks a running fetch, and every ending path clears it before finish.
 */
#include "modules/net/HttpFetch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace bramblet::net {
namespace {

constexpr int kHttpPort = 80;
constexpr int kHttpsPort = 443;
// Caps the reply's internal buffer so each readyRead piece stays small and progress can be shown
// between pieces.
constexpr qint64 kReadBufferBytes = 256 * 1024;
// Caps the memory reserved from a Content-Length: a response claiming 200 MB still reserves only
// 64 MB up front, and the body grows past that as it arrives.
constexpr qint64 kMostReservedBytes = 64 * 1024 * 1024;

// Lowercases both sides, so a caller's "accept: x" line counts as an Accept line; the match may
// fall anywhere in the text, not only at a line start.
bool containsNoCase(const QByteArray& text, const char* what) {
    return text.toLower().contains(QByteArray(what).toLower());
}

/// The desktop's proxy settings (environment and desktop configuration), per request.
class SystemProxyFactory : public QNetworkProxyFactory {
public:
    // Hands each request's lookup to the platform's system proxy settings.
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        return QNetworkProxyFactory::systemProxyForQuery(query);
    }
};

} // namespace

// The timer sits in a shared_ptr captured by the lambda, so every copy of the returned function
// reads the same clock; it starts on the first call, which therefore returns 0.
std::function<qint64()> steadyMilliseconds() {
    return [timer = std::make_shared<QElapsedTimer>()] {
        if (!timer->isValid())
            timer->start();
        return timer->elapsed();
    };
}

QString FetchUrl::hostWithPort() const {
    // For example, host "h" with port 8080 named in the URL gives "h:8080"; the scheme's default
    // port is never appended.
    return portGiven ? host + QLatin1Char(':') + QString::number(port) : host;
}

FetchUrl parseFetchUrl(const QString& url) {
    FetchUrl out;
    QString rest;
    if (url.startsWith(QStringLiteral("http://"))) {
        rest = url.mid(7);
        out.port = kHttpPort;
    } else if (url.startsWith(QStringLiteral("https://"))) {
        rest = url.mid(8);
        out.secure = true;
        out.port = kHttpsPort;
    } else {
        return out;
    }
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    out.host = slash < 0 ? rest : rest.left(slash);
    out.path = slash < 0 ? QStringLiteral("/") : rest.mid(slash);
    const qsizetype colon = out.host.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        bool ok = false;
        const int port = out.host.mid(colon + 1).toInt(&ok);
        // toInt fails on text such as "80a" or on an empty port after the colon, which leaves the
        // URL invalid rather than falling back to the default port.
        if (!ok || port <= 0 || port > 65535)
            return out;
        out.port = port;
        out.portGiven = true;
        out.host.truncate(colon);
    }
    if (out.host.isEmpty())
        return out;
    // A last segment without a dot names a folder (or a service method): ask for it with
    // the closing "/". A query stays behind it.
    const qsizetype query = out.path.indexOf(QLatin1Char('?'));
    const QString beforeQuery = query < 0 ? out.path : out.path.left(query);
    // lastIndexOf gives -1 when there is no slash, so +1 starts at 0; here the segment is whatever
    // follows the last slash, which is empty for a path ending in "/".
    const QString lastSegment = beforeQuery.mid(beforeQuery.lastIndexOf(QLatin1Char('/')) + 1);
    if (!lastSegment.isEmpty() && !lastSegment.contains(QLatin1Char('.')))
        out.path.insert(beforeQuery.size(), QLatin1Char('/'));
    out.valid = true;
    return out;
}

// Each check is a substring test on the whole text, so a line such as "X-Accept: ..." also
// suppresses the added Accept line. Added lines go at the end, each closed with CRLF, so the
// caller's text must itself end in CRLF.
QByteArray completeHeaderText(const QByteArray& headers, const QString& url) {
    QByteArray text = headers;
    if (!containsNoCase(text, "Accept: "))
        text += QByteArray("Accept: ") + kAcceptText + "\r\n";
    if (!containsNoCase(text, "Referer: "))
        text += "Referer: " + url.toUtf8() + "\r\n";
    if (!containsNoCase(text, "Accept-Language: "))
        text += "Accept-Language: zh-cn\r\n";
    return text;
}

QByteArray buildRawGetRequest(const FetchUrl& url, const QByteArray& cookies) {
    QByteArray text;
    text += "GET " + url.path.toUtf8() + " HTTP/1.1\r\n";
    text += "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, */*\r\n";
    text += "Referer: http://" + url.host.toUtf8() + "/\r\n";
    text += "Accept-Language: zh-cn\r\n";
    text += "Accept-Encoding: gzip, deflate\r\n";
    text += "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 1.1.4322)\r\n";
    text += "Host: " + url.hostWithPort().toUtf8() + "\r\n";
    text += "Connection: Keep-Alive\r\n";
    if (!cookies.isEmpty())
        text += "Cookie: " + cookies + "\r\n";
    text += "\r\n";
    return text;
}

// The manager is owned through unique_ptr rather than as a Qt child, and connections go direct
// until setUseSystemProxy(true); the clock counts from its first reading, not from construction.
HttpFetch::HttpFetch(QObject* parent) : QObject(parent), m_network(std::make_unique<QNetworkAccessManager>()) {
    m_network->setProxy(QNetworkProxy::NoProxy);
    m_clock = steadyMilliseconds();
}

// Disconnecting first keeps the abort's finished signal from reaching this object while it is
// destroyed; the reply itself is deleted later by the event loop.
HttpFetch::~HttpFetch() {
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

// The manager takes ownership of the factory it is given; switching off removes the factory and
// sets NoProxy again so requests go direct.
void HttpFetch::setUseSystemProxy(bool use) {
    if (use) {
        m_network->setProxyFactory(new SystemProxyFactory);
    } else {
        m_network->setProxyFactory(nullptr);
        m_network->setProxy(QNetworkProxy::NoProxy);
    }
}

void HttpFetch::setMonotonicClock(std::function<qint64()> clock) {
    m_clock = std::move(clock);
}

// finished is emitted from the event loop after start has returned, so the caller's connections
// are already in place; m_pendingFailure keeps isRunning true until then, so a second start in
// between is refused.
void HttpFetch::failLater(FetchError error) {
    m_pendingFailure = true;
    QTimer::singleShot(0, this, [this, error] {
        m_pendingFailure = false;
        FetchResult r;
        r.error = error;
        emit finished(r);
    });
}

// Returns false only while a fetch or a deferred failure is pending; every other case returns true
// and leads to exactly one finished. Per-fetch state is reset before any check, so an early
// failure never reports the previous fetch's figures.
bool HttpFetch::start(const FetchRequest& request) {
    if (isRunning())
        return false;
    m_request = request;
    m_result = FetchResult{};
    m_readStart = -1;
    m_limitReached = false;
    m_stopReason = FetchError::None;
    // The cancel flag survives between fetches: after cancel(), every start fails with Cancelled
    // until clearCancel().
    if (m_cancelled) {
        failLater(FetchError::Cancelled);
        return true;
    }
    const QString method = request.method.isEmpty() ? QStringLiteral("GET") : request.method;
    if (method != QStringLiteral("GET") && method != QStringLiteral("POST")) {
        failLater(FetchError::BadMethod);
        return true;
    }
    const FetchUrl url = parseFetchUrl(request.url);
    if (!url.valid) {
        failLater(FetchError::BadUrl);
        return true;
    }
    // Parent folders are created first; QSaveFile writes to a temporary file, and the target is
    // replaced only by commit in finish.
    if (!request.saveFile.isEmpty()) {
        QDir().mkpath(QFileInfo(request.saveFile).absolutePath());
        m_file = std::make_unique<QSaveFile>(request.saveFile);
        if (!m_file->open(QIODevice::WriteOnly)) {
            m_file.reset();
            failLater(FetchError::SaveFileNotCreatable);
            return true;
        }
    }

    QUrl qurl;
    // The request URL is rebuilt from the parsed pieces, so it carries any "/" that parseFetchUrl
    // added and always an explicit port.
    qurl.setScheme(url.secure ? QStringLiteral("https") : QStringLiteral("http"));
    qurl.setHost(url.host);
    qurl.setPort(url.port);
    const qsizetype query = url.path.indexOf(QLatin1Char('?'));
    qurl.setPath(query < 0 ? url.path : url.path.left(query), QUrl::TolerantMode);
    if (query >= 0)
        qurl.setQuery(url.path.mid(query + 1), QUrl::TolerantMode);

    QNetworkRequest req(qurl);
    req.setRawHeader("User-Agent", kAgentText);
    // The Referer added here is the URL as the caller gave it, not the rebuilt one.
    QByteArray headers = completeHeaderText(request.headers, request.url);
    const bool post = method == QStringLiteral("POST");
    if (post && !request.body.isEmpty()) {
        headers += "Content-Type: application/x-www-form-urlencoded\r\n";
        headers += "Content-Length: " + QByteArray::number(request.body.size()) + "\r\n";
    }
    // Trimming also drops the "\r" of CRLF lines; lines without a colon, or beginning with one,
    // are skipped. A later line with the same name replaces an earlier one, so a caller's
    // User-Agent line wins over kAgentText.
    for (const QByteArray& line : headers.split('\n')) {
        const QByteArray l = line.trimmed();
        const qsizetype colon = l.indexOf(':');
        if (colon > 0)
            req.setRawHeader(l.left(colon).trimmed(), l.mid(colon + 1).trimmed());
    }
    // Without this the library offers compressed bodies and inflates them itself, so the
    // bytes counted would no longer be those Content-Length names.
    req.setRawHeader("Accept-Encoding", "identity");
    // Keeps the response out of any cache the manager might have.
    req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);

    // An empty POST goes out without a body, so the library adds no Content-Length either.
    if (!post)
        m_reply = m_network->get(req);
    else if (request.body.isEmpty())
        m_reply = m_network->sendCustomRequest(req, "POST");
    else
        m_reply = m_network->sendCustomRequest(req, "POST", request.body);
    // Bounded reading: the body arrives in pieces the window can show progress for.
    m_reply->setReadBufferSize(kReadBufferBytes);
    // From here the fetch runs on these three signals until endReading or onReplyFinished ends it.
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &HttpFetch::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpFetch::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &HttpFetch::onReplyFinished);
    emit requestSent();
    return true;
}

// Sets the flag even when nothing runs, so later starts are blocked too; a running fetch ends at
// once with Cancelled, and finished is emitted inside this call.
void HttpFetch::cancel() {
    m_cancelled = true;
    if (m_reply)
        endReading(FetchError::Cancelled);
}

// Does nothing without a running reply, and unlike cancel it leaves later starts unaffected.
void HttpFetch::stop() {
    if (m_reply)
        endReading(FetchError::Stopped);
}

// Runs once per fetch, because m_readStart is -1 only until the first call; onReadyRead also calls
// it in case data arrives before metaDataChanged. Speed and the time limit are measured from this
// moment, not from start.
void HttpFetch::onMetaData() {
    if (m_readStart >= 0)
        return;
    m_readStart = m_clock();
    m_result.httpStatus = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    m_result.contentLength = length.isValid() ? length.toLongLong() : -1;
    // Growing a large body piece by piece costs far more than one allocation (a 10 MB body
    // arrived at a sixth of the speed); a named length is trusted only up to a sane size.
    if (!m_file && m_result.contentLength > 0)
        m_result.body.reserve(std::min(m_result.contentLength, kMostReservedBytes));
    emit responseStarted();
}

// Stores the new piece, then reports progress and applies the percent limit and the time limit.
void HttpFetch::onReadyRead() {
    if (!m_reply)
        return;
    onMetaData();
    const QByteArray chunk = m_reply->readAll();
    if (chunk.isEmpty())
        return;
    if (m_file) {
        // A short write ends the fetch with SaveFailed, and its bytes are not counted in received.
        if (m_file->write(chunk) != chunk.size()) {
            endReading(FetchError::SaveFailed);
            return;
        }
    } else {
        m_result.body += chunk;
    }
    m_result.received += chunk.size();

    const qint64 now = m_clock();
    // A zero or negative elapsed time becomes 10 ms so the division never uses zero. For example,
    // 512000 bytes after 2000 ms gives 512000 / 2 / 1024 = 250 KB/s.
    qint64 elapsed = now - m_readStart;
    if (elapsed <= 0)
        elapsed = 10;
    FetchProgress p;
    p.received = m_result.received;
    p.contentLength = m_result.contentLength;
    // Without a Content-Length the percentage stays 0, and the limit below can never trigger.
    p.percent = m_result.contentLength > 0 ? m_result.received * 100.0 / m_result.contentLength : 0;
    p.kilobytesPerSecond = m_result.received / (elapsed / 1000.0) / 1024.0;
    // For example, with Content-Length 1000 and limitPercent 50, percent is 60 after 600 bytes, so
    // the limit is marked, 100 is shown, and the check below ends reading as a success.
    if (m_result.contentLength > 0 && p.percent >= m_request.limitPercent) {
        m_limitReached = true;
        p.percent = 100;
    }
    emit progress(p);
    if (!m_reply)
        return; // the progress handler stopped us
    // When the limit is met just as the last byte arrives, the fetch is left to end normally
    // through onReplyFinished.
    if (m_limitReached && m_result.received < m_result.contentLength) {
        endReading(FetchError::None);
        return;
    }
    // The time limit applies only while the percent limit is unmet, and it is checked only when
    // data arrives.
    if (m_request.readTimeLimitMs > 0 && now - m_readStart > m_request.readTimeLimitMs && !m_limitReached)
        endReading(FetchError::TimeLimit);
}

// Disconnecting before abort keeps the aborted reply's finished signal away from onReplyFinished.
// Clearing m_reply before finish lets a finished handler start the next fetch. A reason of None is
// the only one that yields success.
void HttpFetch::endReading(FetchError reason) {
    m_stopReason = reason;
    QNetworkReply* reply = m_reply;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
    m_reply = nullptr;
    FetchResult r = m_result;
    if (reason != FetchError::None) {
        r.error = reason;
        finish(r);
        return;
    }
    // The limit was reached before the whole body arrived: that is a success.
    r.ok = true;
    finish(r);
}

// The null check ignores a reply already dropped by endReading. onReadyRead first drains any bytes
// still buffered and may end the fetch itself.
void HttpFetch::onReplyFinished() {
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    onReadyRead();
    if (!m_reply)
        return; // reading ended inside
    // Cleared before finish, so handlers of finished see this object idle.
    m_reply = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    FetchResult r = m_result;
    // Read again from the finished reply, in case metadata never arrived.
    r.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // HTTP error statuses also arrive as reply errors, so they end here as Network, with the
    // status kept in httpStatus and the library's text in detail.
    if (reply->error() != QNetworkReply::NoError) {
        r.error = FetchError::Network;
        r.detail = reply->errorString();
        finish(r);
        return;
    }
    // For example, Content-Length 1000 with 900 bytes at a clean finish gives Short.
    if (r.contentLength < 0) {
        // No length named: the body ended when the server said so; the limit counts as met.
        m_limitReached = true;
    } else if (r.received < r.contentLength) {
        r.error = FetchError::Short;
        finish(r);
        return;
    } else {
        m_limitReached = true;
    }
    r.ok = m_limitReached;
    if (!r.ok)
        r.error = FetchError::Short;
    finish(r);
}

// With a save file, the file must hold at least Content-Length bytes before commit (an unknown
// length of -1 always passes). A fetch ended early at the percent limit therefore becomes Short
// here, so only an in-memory fetch succeeds with part of the body. A failed commit becomes
// SaveFailed. Any failure discards the temporary file and clears the body.
void HttpFetch::finish(FetchResult result) {
    if (m_file) {
        if (result.ok && m_file->size() < result.contentLength) {
            result.ok = false;
            result.error = FetchError::Short;
        }
        if (result.ok && !m_file->commit()) {
            result.ok = false;
            result.error = FetchError::SaveFailed;
        }
        if (!result.ok)
            m_file->cancelWriting();
        m_file.reset(); // an uncommitted temporary file is removed here
    }
    if (!result.ok)
        result.body.clear();
    emit finished(result);
}

} // namespace bramblet::net
