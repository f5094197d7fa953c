#pragma once
// One weather window's fetching: the web service through HttpFetch, the page fallback over
// a plain TCP connection, the transfer watchdog, every status text, the cache of the default
// region. All of it runs on signals; the window shows what the signals say.

#include "modules/net/HttpFetch.h"
#include "modules/net/NetSettings.h"
#include "modules/net/WeatherParse.h"

#include <QObject>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <optional>

namespace bramblet::net {

// Status texts of the weather window.
namespace weathertext {
inline constexpr const char* kConnecting = "正在连接服务器，请稍候……";
inline constexpr const char* kReading = "连接成功。正在获取数据，请稍候……";
inline constexpr const char* kParsing = "获取数据成功，正在解析数据……";
inline constexpr const char* kConnectFailed = "服务器连接失败，请检查……";
inline constexpr const char* kTimeout = "服务器传送数据超时，请重新连接。";
inline constexpr const char* kDisconnected = "服务器连接断开，请重新连接。";
inline constexpr const char* kIncomplete = "获取天气数据失败，请稍候再试……";
inline constexpr const char* kNoForecast = "暂无预报，请稍候再试……";
inline constexpr const char* kNoPageHost = "天气服务没有给出预报，又没有设置备用的天气网页服务器，请稍候再试……";
inline constexpr const char* kNoServiceHost = "没有设置天气服务器。";
} // namespace weathertext

/// What 查看 asks for.
struct WeatherTarget {
    int provinceIndex = 0;
    int regionIndex = 0;
    QString province;
    QString region;
    int code = 0;
};

/// province + " " + region + " 天气情况  更新时间：" + time
QString weatherStatusText(const QString& province, const QString& region, const QString& updateTime);

class WeatherSession : public QObject {
    Q_OBJECT
public:
    /// `cacheFile` receives the forecast of the default region (province and region indices
    /// as read when the window opened).
    WeatherSession(const NetSettings& settings, QString cacheFile, int defaultProvince, int defaultRegion,
                   QObject* parent = nullptr);
    ~WeatherSession() override;

    void setMonotonicClock(std::function<qint64()> clock);
    /// Today, for the weekday of each forecast date (the program's clock by default).
    void setToday(std::function<CivilDate()> today);

    /// 查看: asks the service, or the page once the fallback is on.
    void start(const WeatherTarget& target);
    /// 天气时钟: the watchdog, once a second while it runs.
    void tick();
    /// A fetch is connecting or reading (the window only hides itself when closed).
    bool busy() const;
    bool timerRunning() const { return m_timer.isActive(); }

    /// The fallback switch is process-wide and stays on once set.
    static bool fallbackOn();
    static void resetFallbackForTests();

signals:
    void statusChanged(const QString& text);
    void progressChanged(int percent);
    /// 查看天气按钮, 省名组合框 and 地区组合框 enabled or not.
    void controlsEnabled(bool enabled);
    /// Every label and icon of the grid emptied (查看 was pressed).
    void gridCleared();
    void forecastShown(const bramblet::net::Forecast& forecast);
    /// No usable date cell: "暂无预报" in every label.
    void noForecast();
    /// A fetch ended, one way or another (the window may now be destroyed if hidden).
    void idle();

private:
    void startService();
    void onServiceFinished(const FetchResult& result);
    void switchToPage();
    void startPage();
    void onPageConnected();
    void onPageData();
    void onPageDisconnected();
    void onPageError(QAbstractSocket::SocketError error);
    void parsePage();
    void showForecast(const Forecast& f, const QString& status);
    void setStatus(const QString& text);
    void fail(const QString& text);
    void stopWatchdog();

    NetSettings m_settings;
    QString m_cacheFile;
    int m_defaultProvince;
    int m_defaultRegion;
    WeatherTarget m_target;
    std::function<qint64()> m_clock;
    std::function<CivilDate()> m_today;
    HttpFetch m_fetch;
    QTcpSocket m_socket; ///< 天气客户
    QTimer m_timer;      ///< 天气时钟
    QString m_status;
    std::optional<qint64> m_watchdog; ///< when the transfer was last heard of
    bool m_serviceBusy = false;
    bool m_pageBusy = false;
    bool m_pageConnected = false;
    bool m_pageAbandoned = false;
    bool m_inHeader = true;
    QByteArray m_header;
    QByteArray m_buffer;
    qint64 m_contentLength = -1;
};

} // namespace bramblet::net
