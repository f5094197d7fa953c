#pragma once
// The provinces and regions of the weather window. The province list is fixed (its index is
// stored as 天气省); a province's regions come from the built-in rows or from the weather
// service (getRegionProvince, getSupportCityString), kept in a cache file in the home.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace bramblet::net {

inline constexpr int kDefaultWeatherProvince = 13; ///< 湖北
inline constexpr int kDefaultWeatherRegion = 12;   ///< 鄂州

struct WeatherRegion {
    QString name;
    int code = 0;
    bool operator==(const WeatherRegion&) const = default;
};

/// The 34 provinces in the stored order.
const QStringList& weatherProvinces();

/// The capital of a province (listed first among its regions); empty for an unknown name.
QString provinceCapital(const QString& province);

/// "792.北京 785.昌平 …" as regions; entries that are not "code.name" are skipped.
QList<WeatherRegion> parseRegionText(const QString& text);
QString regionText(const QList<WeatherRegion>& regions);

/// The built-in rows. `complete` is false for a province whose row holds only its first
/// regions (the rest come from the service, after them).
struct BuiltInRegions {
    QList<WeatherRegion> regions;
    bool complete = false;
};
BuiltInRegions builtInRegions(const QString& province);

/// The "name,code" values of a service list (<string>…</string>); malformed ones skipped.
QList<WeatherRegion> parseNameCodeList(const QByteArray& body);

/// The service's code of one of our provinces in its getRegionProvince answer (names match
/// when one begins with the other, so "内蒙古自治区" finds 内蒙古).
std::optional<int> serviceProvinceCode(const QList<WeatherRegion>& serviceProvinces, const QString& province);

/// A province's region list in the stored order: the built-in regions as they stand, then
/// the service's other regions; without built-in ones the capital first and then every
/// region (the capital again) by the pinyin of its characters.
QList<WeatherRegion> arrangeRegions(const QString& province, const QList<WeatherRegion>& fromService);

/// Region lists fetched from the service, kept in a UTF-8 file: a line per province,
/// "province<TAB>region text", and a closing line "end"; a file without it is ignored.
class RegionCache {
public:
    static RegionCache load(const QString& file);
    /// Writes the whole cache through a temporary file renamed into place.
    bool save(const QString& file) const;

    bool has(const QString& province) const { return m_regions.contains(province); }
    QList<WeatherRegion> regions(const QString& province) const { return m_regions.value(province); }
    void set(const QString& province, const QList<WeatherRegion>& regions) { m_regions.insert(province, regions); }

private:
    QMap<QString, QList<WeatherRegion>> m_regions;
};

/// home + "/Temp/tqregions.txt"
QString regionCacheFile(const QString& home);

/// The regions the window offers for a province now: built-in complete rows, else the
/// cached list, else the built-in beginning (possibly empty) until the service answers.
QList<WeatherRegion> regionsFor(const QString& province, const RegionCache& cache);
/// Whether the service must still be asked for this province's regions.
bool needsServiceRegions(const QString& province, const RegionCache& cache);

} // namespace bramblet::net
