#pragma once
// Fetches one province's regions from the weather service (getRegionProvince for the
// service's province code, then getSupportCityString) and keeps them in the region cache.

#include "modules/net/HttpFetch.h"
#include "modules/net/NetSettings.h"
#include "modules/net/WeatherRegions.h"

#include <QObject>
#include <QTimer>

namespace bramblet::net {

/// Shown in the window when a province's regions cannot be had.
inline constexpr const char* kRegionsUnavailable = "无法从天气服务器获取该省的地区列表，请稍候再试……";
inline constexpr const char* kRegionsLoading = "正在从天气服务器获取地区列表，请稍候……";

class RegionFetch : public QObject {
    Q_OBJECT
public:
    RegionFetch(const NetSettings& settings, QString cacheFile, QObject* parent = nullptr);

    /// Asks the service for the province's regions; false while another request runs.
    bool fetch(const QString& province);
    bool isRunning() const { return m_fetch.isRunning(); }

signals:
    /// The arranged list, already written to the cache.
    void regionsReady(const QString& province, const QList<bramblet::net::WeatherRegion>& regions);
    void failed(const QString& province);

private:
    void onFinished(const FetchResult& result);

    NetSettings m_settings;
    QString m_cacheFile;
    QString m_province;
    bool m_askingProvinces = false;
    HttpFetch m_fetch;
    QTimer m_limit; ///< a service that never answers is given up
};

} // namespace bramblet::net
