#pragma once
// The forecast cache Temp/tqbak.txt (GBK, lines ending in "\r\n"): the default region as
// "province@region", seven lines per day (date, weekday, weather, temperature, wind, the
// two icon numbers), and the update time last. It is written through a temporary file and
// renamed into place; a file that is not whole (cut short, or with a day of the wrong
// shape) is ignored rather than shown in part.

#include "modules/net/WeatherParse.h"

#include <QString>

#include <optional>

namespace bramblet::net {

struct CachedForecast {
    int province = 0;
    int region = 0;
    Forecast forecast;
};

/// The bytes of the cache file.
QByteArray weatherCacheBytes(int province, int region, const Forecast& forecast);
/// The cache read back; empty when the file is missing or not whole.
std::optional<CachedForecast> parseWeatherCache(const QByteArray& bytes);

bool writeWeatherCache(const QString& file, int province, int region, const Forecast& forecast);
std::optional<CachedForecast> readWeatherCache(const QString& file);

/// home + "/Temp/tqbak.txt"
QString weatherCacheFile(const QString& home);

} // namespace bramblet::net
