/*
 * Runs one weather fetch at a time for a target region and reports through signals. A fetch first
 * tries the web service over HttpFetch. Any failure or unusable answer switches the whole process
 * to reading the weather page over a raw QTcpSocket, whose header and body onPageData assembles. A
 * one-second timer drives a watchdog that gives up after ten seconds without progress. Forecasts
 * for the default region are written to the cache file.
 */
#include "modules/net/WeatherSession.h"

#include "data/Clock.h"
#include "modules/net/Pinyin.h"
#include "modules/net/WeatherCache.h"

#include <cmath>

namespace bramblet::net {
namespace {

constexpr int kTickMs = 1000;
constexpr qint64 kWatchdogMs = 10000;
constexpr qint64 kServiceReadLimitMs = 8000;
constexpr int kMostPageRetries = 2;

// Shared by every session in the process: once set, each later start goes straight to the page.
// Only resetFallbackForTests clears it.
bool g_fallback = false;
// Disconnections since the last switchToPage; beyond kMostPageRetries the page is given up.
int g_pageRetries = 0;

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

} // namespace

QString weatherStatusText(const QString& province, const QString& region, const QString& updateTime) {
    // For example, "湖北 鄂州 天气情况  更新时间：" followed by the update time.
    return province + QLatin1Char(' ') + region + QStringLiteral(" 天气情况  更新时间：") + updateTime;
}

bool WeatherSession::fallbackOn() {
    return g_fallback;
}

void WeatherSession::resetFallbackForTests() {
    g_fallback = false;
    g_pageRetries = 0;
}

WeatherSession::WeatherSession(const NetSettings& settings, QString cacheFile, int defaultProvince,
                               int defaultRegion, QObject* parent)
    : QObject(parent), m_settings(settings), m_cacheFile(std::move(cacheFile)), m_defaultProvince(defaultProvince),
      m_defaultRegion(defaultRegion) {
    m_clock = steadyMilliseconds();
    // Reads the program clock on each call, so the weekday rule uses the date at parse time.
    m_today = [] {
        const LocalDateTime now = bramblet::clock().now();
        return CivilDate{now.year, now.month, now.day};
    };
    m_fetch.setUseSystemProxy(settings.useSystemProxy);
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &WeatherSession::tick);
    connect(&m_fetch, &HttpFetch::requestSent, this, [this] {
        // The watchdog is armed only once a request is actually out.
        m_watchdog = m_clock();
        m_timer.start();
    });
    connect(&m_fetch, &HttpFetch::responseStarted, this, [this] { setStatus(text(weathertext::kReading)); });
    connect(&m_fetch, &HttpFetch::progress, this,
            [this](const FetchProgress& p) { emit progressChanged(static_cast<int>(std::floor(p.percent))); });
    connect(&m_fetch, &HttpFetch::finished, this, &WeatherSession::onServiceFinished);
    connect(&m_socket, &QTcpSocket::connected, this, &WeatherSession::onPageConnected);
    connect(&m_socket, &QTcpSocket::readyRead, this, &WeatherSession::onPageData);
    connect(&m_socket, &QTcpSocket::disconnected, this, &WeatherSession::onPageDisconnected);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, &WeatherSession::onPageError);
}

WeatherSession::~WeatherSession() {
    // Marks the page abandoned and disconnects before abort, so the socket's final signals never
    // reach the handlers of an object being destroyed.
    m_pageAbandoned = true;
    m_socket.disconnect(this);
    m_fetch.disconnect(this);
    m_socket.abort();
}

void WeatherSession::setMonotonicClock(std::function<qint64()> clock) {
    m_clock = clock;
    // The fetch gets the same clock, so its read limit and the watchdog share one time base.
    m_fetch.setMonotonicClock(std::move(clock));
}

void WeatherSession::setToday(std::function<CivilDate()> today) {
    m_today = std::move(today);
}

bool WeatherSession::busy() const {
    return m_serviceBusy || m_pageBusy;
}

void WeatherSession::setStatus(const QString& status) {
    m_status = status;
    emit statusChanged(status);
}

// Stops the watchdog and re-enables the controls. Callers emit idle themselves where needed.
void WeatherSession::fail(const QString& status) {
    stopWatchdog();
    setStatus(status);
    emit controlsEnabled(true);
}

void WeatherSession::stopWatchdog() {
    m_watchdog.reset();
    m_timer.stop();
}

void WeatherSession::start(const WeatherTarget& target) {
    if (busy())
        return; // the window's controls are off while a fetch runs
    m_target = target;
    emit gridCleared();
    setStatus(text(weathertext::kConnecting));
    emit controlsEnabled(false);
    // The route is chosen by the process-wide fallback flag, not by this session's history.
    if (g_fallback)
        startPage();
    else
        startService();
}

void WeatherSession::startService() {
    // Without a service host the page is used, and the fallback flag is set for later starts too.
    if (m_settings.weatherServiceHost.isEmpty()) {
        switchToPage();
        return;
    }
    FetchRequest r;
    r.url = QStringLiteral("http://") + m_settings.weatherServiceHost +
            QStringLiteral("/WebServices/WeatherWS.asmx/getWeather");
    r.method = QStringLiteral("POST");
    r.body = "theCityCode=" + QByteArray::number(m_target.code) + "&theUserID= ";
    r.readTimeLimitMs = kServiceReadLimitMs;
    emit progressChanged(0);
    m_serviceBusy = true;
    m_fetch.start(r);
}

void WeatherSession::onServiceFinished(const FetchResult& result) {
    m_serviceBusy = false;
    if (result.error == FetchError::Stopped) {
        // tick stops the fetch on timeout and has already shown the message and re-enabled
        // controls, so only idle remains.
        emit idle(); // the watchdog gave up on it and has said so
        return;
    }
    stopWatchdog();
    if (!result.ok) {
        // A transfer error and, below, an answer without a forecast both fall back to the page.
        switchToPage();
        return;
    }
    setStatus(text(weathertext::kParsing));
    const std::optional<Forecast> f = forecastFromServiceValues(stringValues(decodeWeatherBody(result.body)), m_today());
    if (!f) {
        switchToPage();
        return;
    }
    showForecast(*f, weatherStatusText(m_target.province, m_target.region, f->updateTime));
}

void WeatherSession::switchToPage() {
    g_fallback = true;
    // Retries restart from zero for each switch.
    g_pageRetries = 0;
    startPage();
}

void WeatherSession::startPage() {
    if (m_settings.weatherPageHost.isEmpty()) {
        fail(text(weathertext::kNoPageHost));
        emit idle();
        return;
    }
    const FetchUrl url = parseFetchUrl(QStringLiteral("http://") + m_settings.weatherPageHost +
                                       weatherPagePath(m_target.province, m_target.region));
    // On these early failures m_pageBusy is never set, so start() accepts a new fetch at once.
    if (!url.valid) {
        fail(text(weathertext::kConnectFailed));
        emit idle();
        return;
    }
    m_header.clear();
    m_buffer.clear();
    m_inHeader = true;
    m_contentLength = -1;
    m_pageConnected = false;
    // Clearing the abandoned flag lets the handlers act on this connection's signals again.
    m_pageAbandoned = false;
    emit progressChanged(0);
    m_pageBusy = true;
    // Drops any earlier connection first. The watchdog is not armed until onPageConnected, so
    // connection errors come through onPageError.
    m_socket.abort();
    m_socket.connectToHost(url.host, static_cast<quint16>(url.port));
}

void WeatherSession::onPageConnected() {
    m_pageConnected = true;
    m_watchdog = m_clock();
    m_timer.start();
    // onPageDisconnected retries only while the status is still exactly this text.
    setStatus(text(weathertext::kReading));
    const FetchUrl url = parseFetchUrl(QStringLiteral("http://") + m_settings.weatherPageHost +
                                       weatherPagePath(m_target.province, m_target.region));
    m_socket.write(buildRawGetRequest(url));
}

void WeatherSession::onPageError(QAbstractSocket::SocketError) {
    // Errors after connecting, or after abandoning, are ignored.
    if (m_pageConnected || m_pageAbandoned)
        return; // a dropped connection is handled when it reports itself disconnected
    m_pageBusy = false;
    fail(text(weathertext::kConnectFailed));
    emit idle();
}

void WeatherSession::onPageData() {
    if (m_pageAbandoned)
        return;
    QByteArray data = m_socket.readAll();
    if (data.isEmpty())
        return;
    // The watchdog is pushed back by each piece of data, but only while it is armed.
    if (m_watchdog)
        m_watchdog = m_clock();
    if (m_inHeader) {
        // The header may arrive in pieces: the body starts after its empty line.
        m_header += data;
        const qsizetype end = m_header.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        m_inHeader = false;
        for (const QByteArray& line : m_header.left(end).split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                m_contentLength = line.mid(15).trimmed().toLongLong();
        }
        data = m_header.mid(end + 4);
        m_header.clear();
    }
    m_buffer += data;
    if (m_contentLength > 0)
        emit progressChanged(static_cast<int>(m_buffer.size() * 100 / m_contentLength));
    // Bytes beyond Content-Length are cut off. A length of 0 completes at once with an empty body,
    // and no length (-1) never completes here.
    if (m_contentLength >= 0 && m_buffer.size() >= m_contentLength) {
        m_buffer.truncate(m_contentLength);
        stopWatchdog();
        parsePage();
        return;
    }
    // After any incomplete piece the status no longer equals the reading text, so a later
    // disconnection ends the fetch without retry.
    setStatus(text(weathertext::kIncomplete));
    emit controlsEnabled(true);
}

void WeatherSession::onPageDisconnected() {
    if (m_pageAbandoned)
        return;
    m_pageBusy = false;
    m_timer.stop();
    ++g_pageRetries;
    if (m_status != text(weathertext::kReading)) {
        m_watchdog.reset();
        emit idle();
        return;
    }
    // The third disconnection since the switch (count 3, above 2) gives up.
    if (g_pageRetries > kMostPageRetries) {
        fail(text(weathertext::kDisconnected));
        emit idle();
        return;
    }
    // Connect again once the socket has finished reporting this disconnection.
    m_pageBusy = true;
    QTimer::singleShot(0, this, [this] {
        if (m_pageBusy)
            startPage();
    });
}

void WeatherSession::parsePage() {
    // Set before abort, so the disconnection that abort causes is ignored.
    m_pageAbandoned = true; // whatever the connection does now no longer matters
    m_pageBusy = false;
    m_socket.abort();
    emit controlsEnabled(true);
    const std::optional<Forecast> f = forecastFromPage(decodeWeatherBody(m_buffer));
    if (!f) {
        setStatus(text(weathertext::kNoForecast));
        emit noForecast();
        emit idle();
        return;
    }
    // The page's update time gets a leading blank.
    showForecast(*f, weatherStatusText(m_target.province, m_target.region, QStringLiteral(" ") + f->updateTime));
}

void WeatherSession::showForecast(const Forecast& f, const QString& status) {
    emit forecastShown(f);
    setStatus(status);
    emit controlsEnabled(true);
    // Only the default province and region are cached, matched by index.
    if (m_target.provinceIndex == m_defaultProvince && m_target.regionIndex == m_defaultRegion)
        writeWeatherCache(m_cacheFile, m_defaultProvince, m_defaultRegion, f);
    emit idle();
}

void WeatherSession::tick() {
    // Once the watchdog is more than 10000 ms old, the fetch is given up.
    if (m_watchdog && m_clock() - *m_watchdog > kWatchdogMs) {
        m_watchdog.reset();
        emit controlsEnabled(true);
        setStatus(text(weathertext::kTimeout));
        // Give the silent transfer up, so it can neither retry nor fall back behind the message.
        if (m_serviceBusy)
            m_fetch.stop();
        if (m_pageBusy) {
            // The page route has no such callback, so idle is emitted here.
            m_pageAbandoned = true;
            m_pageBusy = false;
            m_socket.abort();
            emit idle();
        }
    }
    // The timer stops as soon as no watchdog is armed.
    if (!m_watchdog)
        m_timer.stop();
}

} // namespace bramblet::net
