#pragma once
// Reading the weather: the web service's <string> values, the weather page's cells, icon
// numbers and the weekday of a "12月7日" date text. No window and no network here.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace bramblet::net {

inline constexpr int kBlankWeatherIcon = 32;
inline constexpr int kWeatherIconCount = 33;
inline constexpr int kForecastDays = 5;

struct DayForecast {
    QString date;    ///< 日期标签
    QString weekday; ///< 星期标签
    QString weather; ///< 天气标签
    QString temperature;
    QString wind;
    int icon1 = kBlankWeatherIcon;
    int icon2 = kBlankWeatherIcon;

    /// Two different icons are shown side by side, two equal ones once, centred.
    bool showsTwoIcons() const { return icon1 != icon2; }
    bool operator==(const DayForecast&) const = default;
};

struct Forecast {
    QList<DayForecast> days; ///< one to five
    QString updateTime;      ///< the service's fourth value, or "未提供" from the page
    bool operator==(const Forecast&) const = default;
};

/// A civil date (today, for the weekday rule).
struct CivilDate {
    int year = 2000;
    int month = 1;
    int day = 1;
};

/// The body as text: UTF-8 when it mentions "utf-8" (any case), otherwise GBK.
QString decodeWeatherBody(const QByteArray& body);

/// The texts between "<string>" and "</string>", in order, at most `max`.
QStringList stringValues(const QString& text, int max = 100);

/// The service needs more than 11 values for a forecast.
inline constexpr int kFewestServiceValues = 12;

/// The forecast in the service's values (value 4 the update time, day d from values
/// 8 + 5(d−1) … 12 + 5(d−1)); empty with 11 values or fewer.
std::optional<Forecast> forecastFromServiceValues(const QStringList& values, const CivilDate& today);

/// The icon number of a file name like "7.gif": the number before the dot; no dot, a part
/// that is neither "0" nor a number, or a number outside the icon list gives the blank icon.
int iconNumber(const QString& fileName);

/// "星期" + 日…六 for a date text "M月D日" placed in the year nearest today (more than 300 days
/// before today: next year; more than 300 days after: last year); empty when it is not one.
QString weekdayOfDateText(const QString& dateText, const CivilDate& today);

/// The weather page's forecast (its date, weather, temperature and wind cells); empty when
/// the page holds no usable date cell ("暂无预报").
std::optional<Forecast> forecastFromPage(const QString& page);

/// The text of every label when there is no forecast.
inline constexpr const char* kNoForecastText = "暂无预报";
/// The page gives no update time.
inline constexpr const char* kUpdateTimeNotGiven = "未提供";

} // namespace bramblet::net
