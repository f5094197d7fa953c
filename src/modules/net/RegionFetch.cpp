/*
 * Gets one province's regions with two chained requests over a single HttpFetch. A GET
 * getRegionProvince finds the service's province code, then a POST getSupportCityString sends that
 * code. m_askingProvinces tells onFinished which reply it holds. One 10-second single-shot timer,
 * started once in fetch, covers both requests and stops the fetch. Success stores the arranged
 * list in the cache file before regionsReady is emitted; every failure emits failed with the
 * province.
 */
#include "modules/net/RegionFetch.h"

namespace bramblet::net {
namespace {

/// Both requests together may take this long.
constexpr int kRegionLimitMs = 10000;

QString serviceUrl(const NetSettings& s, const char* method) {
    return QStringLiteral("http://") + s.weatherServiceHost + QStringLiteral("/WebServices/WeatherWS.asmx/") +
           QString::fromLatin1(method);
}

} // namespace

RegionFetch::RegionFetch(const NetSettings& settings, QString cacheFile, QObject* parent)
    : QObject(parent), m_settings(settings), m_cacheFile(std::move(cacheFile)) {
    m_fetch.setUseSystemProxy(settings.useSystemProxy);
    connect(&m_fetch, &HttpFetch::finished, this, &RegionFetch::onFinished);
    m_limit.setSingleShot(true);
    m_limit.setInterval(kRegionLimitMs);
    // The limit ends a stuck request by stopping the fetch.
    connect(&m_limit, &QTimer::timeout, &m_fetch, &HttpFetch::stop);
}

// A refused call changes nothing, so the running request keeps its province and step.
bool RegionFetch::fetch(const QString& province) {
    if (m_fetch.isRunning())
        return false;
    m_province = province;
    m_askingProvinces = true;
    m_limit.start();
    FetchRequest r;
    r.url = serviceUrl(m_settings, "getRegionProvince");
    r.method = QStringLiteral("GET");
    if (m_settings.weatherServiceHost.isEmpty())
        r.url.clear(); // fails at once
    m_fetch.start(r);
    return true;
}

void RegionFetch::onFinished(const FetchResult& result) {
    if (!result.ok) {
        emit failed(m_province);
        return;
    }
    if (m_askingProvinces) {
        // A province the service's list does not contain ends the fetch without a second request.
        const std::optional<int> code = serviceProvinceCode(parseNameCodeList(result.body), m_province);
        if (!code) {
            emit failed(m_province);
            return;
        }
        m_askingProvinces = false;
        FetchRequest r;
        r.url = serviceUrl(m_settings, "getSupportCityString");
        r.method = QStringLiteral("POST");
        // The code is sent in decimal, so 31 becomes "theRegionCode=31".
        r.body = "theRegionCode=" + QByteArray::number(*code);
        m_fetch.start(r);
        return;
    }
    const QList<WeatherRegion> regions = arrangeRegions(m_province, parseNameCodeList(result.body));
    if (regions.isEmpty()) {
        emit failed(m_province);
        return;
    }
    // The whole cache is loaded, this province's entry is replaced and the file is rewritten
    // before the signal. A listener reading the cache then already sees the new list.
    RegionCache cache = RegionCache::load(m_cacheFile);
    cache.set(m_province, regions);
    cache.save(m_cacheFile);
    emit regionsReady(m_province, regions);
}

} // namespace bramblet::net
