/*
 * Converts a region and forecast into a GBK text file of CRLF-terminated lines, and back. The file
 * holds a "province@region" line, then seven lines per day (date, weekday, weather, temperature,
 * wind and two icon numbers), and the update time last. Parsing rejects any bytes that do not
 * match this layout exactly.
 */
#include "modules/net/WeatherCache.h"

#include "data/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace bramblet::net {
namespace {

constexpr int kLinesPerDay = 7;

std::optional<int> icon(const QString& line) {
    bool ok = false;
    const int n = line.toInt(&ok);
    // Icons must lie in [0, kWeatherIconCount); one bad icon rejects the whole file.
    if (!ok || n < 0 || n >= kWeatherIconCount)
        return std::nullopt;
    return n;
}

} // namespace

QByteArray weatherCacheBytes(int province, int region, const Forecast& forecast) {
    QStringList lines;
    lines << QString::number(province) + QLatin1Char('@') + QString::number(region);
    for (const DayForecast& d : forecast.days) {
        lines << d.date << d.weekday << d.weather << d.temperature << d.wind << QString::number(d.icon1)
              << QString::number(d.icon2);
    }
    lines << forecast.updateTime;
    QString text;
    for (const QString& line : lines) {
        // CR and LF are removed from each field so that no field can split into extra lines and
        // break the line count.
        QString clean = line;
        clean.remove(QLatin1Char('\r'));
        clean.remove(QLatin1Char('\n'));
        text += clean + QStringLiteral("\r\n");
    }
    return QByteArray::fromStdString(utf8ToGbk(text.toStdString()));
}

std::optional<CachedForecast> parseWeatherCache(const QByteArray& bytes) {
    // The trailing CRLF is required and stripped before splitting, so the split yields exactly the
    // written lines.
    if (!bytes.endsWith("\r\n"))
        return std::nullopt;
    const std::string utf8 = gbkToUtf8(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size() - 2)));
    const QStringList lines = QString::fromStdString(utf8).split(QStringLiteral("\r\n"));
    // For example, two days give 1 + 14 + 1 = 16 lines, and (16 − 2) / 7 = 2. At least one and at
    // most kForecastDays days are accepted.
    const qsizetype days = (lines.size() - 2) / kLinesPerDay;
    if (lines.size() < 2 + kLinesPerDay || (lines.size() - 2) % kLinesPerDay != 0 || days > kForecastDays)
        return std::nullopt;
    const QStringList region = lines.first().split(QLatin1Char('@'));
    bool okProvince = false;
    bool okRegion = false;
    CachedForecast c;
    if (region.size() == 2) {
        c.province = region.at(0).toInt(&okProvince);
        c.region = region.at(1).toInt(&okRegion);
    }
    // The first line must be exactly two integers joined by '@'.
    if (!okProvince || !okRegion)
        return std::nullopt;
    for (qsizetype d = 0; d < days; ++d) {
        const qsizetype at = 1 + d * kLinesPerDay;
        const std::optional<int> icon1 = icon(lines.at(at + 5));
        const std::optional<int> icon2 = icon(lines.at(at + 6));
        if (!icon1 || !icon2)
            return std::nullopt;
        c.forecast.days << DayForecast{lines.at(at),     lines.at(at + 1), lines.at(at + 2), lines.at(at + 3),
                                       lines.at(at + 4), *icon1,           *icon2};
    }
    c.forecast.updateTime = lines.last();
    return c;
}

bool writeWeatherCache(const QString& file, int province, int region, const Forecast& forecast) {
    // The parent folder is created first. QSaveFile commits only after a full write, so a failed
    // write keeps the previous cache.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = weatherCacheBytes(province, region, forecast);
    return f.write(bytes) == bytes.size() && f.commit();
}

std::optional<CachedForecast> readWeatherCache(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parseWeatherCache(f.readAll());
}

// The cache lives under home/Temp.
QString weatherCacheFile(const QString& home) {
    return home + QStringLiteral("/Temp/tqbak.txt");
}

} // namespace bramblet::net
