#pragma once
// 天气预报: provinces and regions, 查看 and 设为默认, the five-day grid with its icons, the status
// bar and the progress bar. The fetching and every text are WeatherSession's; the window shows
// them. Closed while a fetch runs, it only hides and goes once the fetch has ended.

#include "modules/net/NetSettings.h"
#include "modules/net/WeatherParse.h"
#include "modules/net/WeatherRegions.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;

namespace bramblet {

struct AppContext;

namespace net {
class RegionFetch;
class WeatherSession;
} // namespace net

class WeatherWindow : public QWidget {
    Q_OBJECT
public:
    /// Reads the default region from 设置 (storing 13 and 12 when it is empty) and shows the
    /// cached forecast of that region.
    WeatherWindow(AppContext& ctx, const net::NetSettings& settings);
    ~WeatherWindow() override;

    net::WeatherSession& session() { return *m_session; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void fillRegions(int selectIndex);
    void clearGrid();
    void showForecast(const net::Forecast& forecast);
    void showNoForecast();
    void lookUp();
    void makeDefault();
    void goWhenIdle();

    AppContext& m_ctx;
    net::NetSettings m_settings;
    QString m_home;
    int m_defaultProvince = net::kDefaultWeatherProvince;
    int m_defaultRegion = net::kDefaultWeatherRegion;
    QList<net::WeatherRegion> m_regions;
    net::WeatherSession* m_session = nullptr;
    net::RegionFetch* m_regionFetch = nullptr;

    QComboBox* m_province = nullptr;
    QComboBox* m_region = nullptr;
    QPushButton* m_lookUp = nullptr;
    QPushButton* m_makeDefault = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
    struct DayLabels {
        QLabel* date;
        QLabel* weekday;
        QLabel* weather;
        QLabel* temperature;
        QLabel* wind;
        QLabel* icon1;
        QLabel* icon2;
        QWidget* icons;
    };
    QList<DayLabels> m_days;
};

} // namespace bramblet
