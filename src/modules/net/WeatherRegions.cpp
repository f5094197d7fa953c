/*
 * Builds the region lists offered for each province from three sources: the fixed province table
 * with its built-in rows, the weather service's lists, and a UTF-8 cache file. builtInRegions
 * reads the table through rowOf. parseNameCodeList and serviceProvinceCode read service answers,
 * and arrangeRegions merges built-in and service regions into the stored order. RegionCache keeps
 * the merged lists between runs, while regionsFor and needsServiceRegions decide between table,
 * cache and service.
 */
#include "modules/net/WeatherRegions.h"

#include "data/TextCodec.h"
#include "modules/net/Pinyin.h"
#include "modules/net/WeatherParse.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <algorithm>

namespace bramblet::net {
namespace {

// A province's position in kProvinces is its stored index: 湖北 at 13 matches
// kDefaultWeatherProvince. Service regions only ever follow a row's built-in ones, so 鄂州 stays at
// index 12 of 湖北, matching kDefaultWeatherRegion.
struct ProvinceRow {
    const char* province;
    const char* capital;
    const char* regions; ///< built-in row, "" when none
    // True means the row is the whole list and the service is never asked; false means service
    // regions are appended after it.
    bool complete;
};

// The stored province order, each with its capital and the rows the program carries.
// clang-format off
constexpr ProvinceRow kProvinces[] = {
    {"安徽", "合肥", "", false},
    {"北京", "北京", "792.北京 785.昌平 826.大兴 827.房山 752.怀柔 788.门头沟 751.密云 756.平谷 741.顺义 3409.通州 746.延庆", true},
    {"重庆", "重庆", "", false},
    {"福建", "福州", "", false},
    {"甘肃", "兰州", "", false},
    {"广东", "广州", "", false},
    {"广西", "南宁", "", false},
    {"贵州", "贵阳", "", false},
    {"海南", "海口", "", false},
    {"河北", "石家庄", "", false},
    {"黑龙江", "哈尔滨", "", false},
    {"河南", "郑州", "", false},
    {"香港", "香港", "2594.香港 1154.九龙 2594.香港 3425.新界", true},
    {"湖北", "武汉", "1582.武汉 1531.安陆 1518.巴东 1521.保康 1578.蔡甸 1565.长阳 1626.赤壁 1630.崇阳 1534.大悟 1585.大冶 1473.丹江口 1562.当阳 1583.鄂州", false},
    {"湖南", "长沙", "", false},
    {"内蒙古", "呼和浩特", "", false},
    {"江苏", "南京", "", false},
    {"江西", "南昌", "", false},
    {"吉林", "长春", "", false},
    {"辽宁", "沈阳", "", false},
    {"澳门", "澳门", "2597.澳门", true},
    {"宁夏", "银川", "", false},
    {"青海", "西宁", "", false},
    {"陕西", "西安", "", false},
    {"山东", "济南", "", false},
    {"上海", "上海", "", false},
    {"山西", "太原", "", false},
    {"四川", "成都", "", false},
    {"台湾", "台北", "", false},
    {"天津", "天津", "", false},
    {"西藏", "拉萨", "", false},
    {"新疆", "乌鲁木齐", "", false},
    {"云南", "昆明", "", false},
    {"浙江", "杭州", "", false},
};
// clang-format on

const ProvinceRow* rowOf(const QString& province) {
    // Exact name match. Unknown names give nullptr, which callers turn into an empty capital or
    // empty built-in regions.
    for (const ProvinceRow& r : kProvinces) {
        if (province == QString::fromUtf8(r.province))
            return &r;
    }
    return nullptr;
}

/// Orders names by the syllables of their characters in turn (大悟 before 大冶 before 丹江口).
QStringList syllableKey(const QString& name) {
    QStringList key;
    // Keys are compared as lists, element by element, so the first character's syllable decides
    // first and a key that is a prefix of another sorts before it.
    for (char32_t c : name.toUcs4())
        key << syllableOf(c);
    return key;
}

// The closing line of the cache file; without it a file counts as cut short.
const QString kEndLine = QStringLiteral("end");

} // namespace

const QStringList& weatherProvinces() {
    // Built once on first use, in table order.
    static const QStringList list = [] {
        QStringList l;
        for (const ProvinceRow& r : kProvinces)
            l << QString::fromUtf8(r.province);
        return l;
    }();
    return list;
}

QString provinceCapital(const QString& province) {
    const ProvinceRow* r = rowOf(province);
    return r ? QString::fromUtf8(r->capital) : QString();
}

QList<WeatherRegion> parseRegionText(const QString& text) {
    QList<WeatherRegion> out;
    for (const QString& entry : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const qsizetype dot = entry.indexOf(QLatin1Char('.'));
        bool ok = false;
        const int code = dot > 0 ? entry.left(dot).toInt(&ok) : 0;
        const QString name = entry.mid(dot + 1);
        // "792.北京" gives code 792 and name 北京. Entries like ".x", "0.x", "abc.x" or ones without a
        // dot are skipped.
        if (ok && code > 0 && !name.isEmpty())
            out << WeatherRegion{name, code};
    }
    return out;
}

QString regionText(const QList<WeatherRegion>& regions) {
    QStringList parts;
    for (const WeatherRegion& r : regions)
        parts << QString::number(r.code) + QLatin1Char('.') + r.name;
    // The inverse of parseRegionText for names without blanks.
    return parts.join(QLatin1Char(' '));
}

BuiltInRegions builtInRegions(const QString& province) {
    const ProvinceRow* r = rowOf(province);
    if (!r)
        return {};
    // An empty row string gives an empty list.
    return {parseRegionText(QString::fromUtf8(r->regions)), r->complete};
}

QList<WeatherRegion> parseNameCodeList(const QByteArray& body) {
    QList<WeatherRegion> out;
    // The service declares UTF-8; a list without the declaration is still read as UTF-8 when
    // it is valid UTF-8.
    const bool utf8 = isValidUtf8(std::string_view(body.constData(), static_cast<size_t>(body.size())));
    const QString text = utf8 ? QString::fromUtf8(body) : decodeWeatherBody(body);
    for (const QString& value : stringValues(text, 100000)) {
        // The last comma is used, so a name holding commas keeps them. For example, "大悟, 1534"
        // gives 大悟 and 1534 after trimming.
        const qsizetype comma = value.lastIndexOf(QLatin1Char(','));
        bool ok = false;
        const int code = comma > 0 ? value.mid(comma + 1).trimmed().toInt(&ok) : 0;
        const QString name = value.left(comma).trimmed();
        // Names with blanks or tabs are dropped because the cache splits lines on the tab and
        // region text on blanks; such names would not read back.
        if (ok && code > 0 && !name.isEmpty() && !name.contains(QLatin1Char(' ')) && !name.contains(QLatin1Char('\t')))
            out << WeatherRegion{name, code};
    }
    return out;
}

std::optional<int> serviceProvinceCode(const QList<WeatherRegion>& serviceProvinces, const QString& province) {
    for (const WeatherRegion& p : serviceProvinces) {
        if (p.name == province)
            return p.code;
    }
    // Runs only after no exact match was found, so a prefix cannot shadow an exact name. The first
    // prefix match in service order wins.
    for (const WeatherRegion& p : serviceProvinces) {
        if (p.name.startsWith(province) || province.startsWith(p.name))
            return p.code;
    }
    return std::nullopt;
}

QList<WeatherRegion> arrangeRegions(const QString& province, const QList<WeatherRegion>& fromService) {
    const BuiltInRegions builtIn = builtInRegions(province);
    // A complete row ignores the service answer entirely.
    if (builtIn.complete)
        return builtIn.regions;
    QList<WeatherRegion> sorted;
    QSet<int> seen;
    // Seeding `seen` with the built-in codes drops service copies of them, along with repeats
    // within the service list itself.
    for (const WeatherRegion& r : builtIn.regions)
        seen.insert(r.code);
    for (const WeatherRegion& r : fromService) {
        if (!seen.contains(r.code)) {
            seen.insert(r.code);
            sorted << r;
        }
    }
    // A stable sort keeps the service order among names with equal keys.
    std::stable_sort(sorted.begin(), sorted.end(), [](const WeatherRegion& a, const WeatherRegion& b) {
        return syllableKey(a.name) < syllableKey(b.name);
    });
    if (!builtIn.regions.isEmpty())
        return builtIn.regions + sorted;
    const QString capital = provinceCapital(province);
    for (const WeatherRegion& r : sorted) {
        if (r.name == capital)
            return QList<WeatherRegion>{r} + sorted;
    }
    return sorted;
}

RegionCache RegionCache::load(const QString& file) {
    RegionCache cache;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return cache;
    // A whole file ends "end\n", so the split gives "end" then an empty last part. Both are
    // excluded from the loop below.
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // A whole file ends with the closing line (and its line break).
    if (lines.size() < 2 || lines.at(lines.size() - 2) != kEndLine || !lines.last().isEmpty())
        return cache;
    for (qsizetype i = 0; i + 2 < lines.size(); ++i) {
        const qsizetype tab = lines.at(i).indexOf(QLatin1Char('\t'));
        if (tab <= 0)
            return RegionCache{};
        const QList<WeatherRegion> regions = parseRegionText(lines.at(i).mid(tab + 1));
        // A line whose regions parse empty is left out, so has() stays false and the service is
        // asked again.
        if (!regions.isEmpty())
            cache.m_regions.insert(lines.at(i).left(tab), regions);
    }
    return cache;
}

bool RegionCache::save(const QString& file) const {
    // Creates the Temp folder when missing. QSaveFile writes a temporary file that commit renames
    // into place; a short write skips commit.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes;
    // Lines come out in QMap key order, sorted by province name, not table order.
    for (auto it = m_regions.cbegin(); it != m_regions.cend(); ++it)
        bytes += (it.key() + QLatin1Char('\t') + regionText(it.value()) + QLatin1Char('\n')).toUtf8();
    bytes += kEndLine.toUtf8() + '\n';
    return f.write(bytes) == bytes.size() && f.commit();
}

QString regionCacheFile(const QString& home) {
    return home + QStringLiteral("/Temp/tqregions.txt");
}

QList<WeatherRegion> regionsFor(const QString& province, const RegionCache& cache) {
    const BuiltInRegions builtIn = builtInRegions(province);
    // Agrees with needsServiceRegions: the service is needed exactly when this falls through to
    // the last return.
    if (builtIn.complete)
        return builtIn.regions;
    if (cache.has(province))
        return cache.regions(province);
    return builtIn.regions;
}

bool needsServiceRegions(const QString& province, const RegionCache& cache) {
    return !builtInRegions(province).complete && !cache.has(province);
}

} // namespace bramblet::net
