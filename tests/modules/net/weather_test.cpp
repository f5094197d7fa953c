// The weather: reading the service's values and the page's cells, the weekday rule, the
// pinyin paths, the caches and the region lists, and whole fetches against loopback servers
// (the service, its failures and the page fallback with its own).

#include "FakeServers.h"
#include "WeatherFixtures.h"
#include "data/TextCodec.h"
#include "modules/net/Pinyin.h"
#include "modules/net/RegionFetch.h"
#include "modules/net/WeatherCache.h"
#include "modules/net/WeatherRegions.h"
#include "modules/net/WeatherSession.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace bramblet::net {

// Lets gtest print a WeatherRegion as "code.name" in failure messages.
void PrintTo(const WeatherRegion& r, std::ostream* os) {
    *os << r.code << '.' << r.name.toStdString();
}

namespace {

using test::FakeAnswer;
using test::FakeHttpServer;
using test::httpResponse;
using test::u;
using test::waitUntil;

// A fixed date, a Monday per the weekday cases, so weekday and year derivations do not depend on
// the real clock.
const CivilDate kToday{2009, 12, 7};

TEST(WeatherService, ValuesBecomeFiveDays) {
    const std::optional<Forecast> f =
        forecastFromServiceValues(stringValues(decodeWeatherBody(test::serviceXml(test::serviceValues(5)))), kToday);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->updateTime, u("2009-12-07 10:00:00"));
    ASSERT_EQ(f->days.size(), 5);
    // Day 0 has the same icon twice, so it shows one icon. Day 1's "多云转阴" has two different icons.
    EXPECT_EQ(f->days[0], (DayForecast{u("12月7日"), u("星期一"), u("晴"), u("-1℃/10℃"), u("北风3-4级"), 0, 0}));
    EXPECT_FALSE(f->days[0].showsTwoIcons());
    EXPECT_EQ(f->days[1].weather, u("多云转阴"));
    EXPECT_TRUE(f->days[1].showsTwoIcons());
    EXPECT_EQ(f->days[2].icon2, kBlankWeatherIcon) << "a.gif";
    // Four days after Monday 7 December gives Friday.
    EXPECT_EQ(f->days[4].weekday, u("星期五"));
}

TEST(WeatherService, DaysFollowTheNumberOfValues) {
    struct Case {
        int values;
        int days;
    };
    // Cases: 11 → no forecast, 12 and 16 → 1 day, 17 → 2, 31 → 4, 32 and 40 → 5. This fits seven
    // leading values followed by five per day, capped at five days.
    const Case cases[] = {{11, -1}, {12, 1}, {16, 1}, {17, 2}, {31, 4}, {32, 5}, {40, 5}};
    QStringList all = test::serviceValues(5);
    // Pads the five-day values with filler so any prefix length up to 40 can be cut.
    while (all.size() < 40)
        all << u("多余");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        const std::optional<Forecast> f = forecastFromServiceValues(all.mid(0, c.values), kToday);
        EXPECT_EQ(f ? static_cast<int>(f->days.size()) : -1, c.days);
    }
    // A first value without a blank leaves date, weekday and weather empty.
    QStringList noBlank = test::serviceValues(1);
    // Index 7 holds the first day's date-and-weather text. Joining it with no blank tests the
    // split.
    noBlank[7] = u("12月7日晴");
    const std::optional<Forecast> f = forecastFromServiceValues(noBlank, kToday);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->days[0].date.isEmpty() && f->days[0].weekday.isEmpty() && f->days[0].weather.isEmpty());
    EXPECT_EQ(f->days[0].temperature, u("-1℃/10℃"));
}

TEST(WeatherService, BodyIsReadAsUtf8OrGbk) {
    const QByteArray utf8 = test::serviceXml(test::serviceValues(1));
    QByteArray gbk = QByteArray::fromStdString(utf8ToGbk(utf8.toStdString()));
    // The declaration is renamed too, so the GBK body says what it is. Decoding either body must
    // give identical values.
    gbk.replace("utf-8", "gb2312");
    EXPECT_EQ(stringValues(decodeWeatherBody(utf8)), stringValues(decodeWeatherBody(gbk)));
    EXPECT_EQ(stringValues(decodeWeatherBody(utf8)).at(1), u("鄂州"));
    EXPECT_TRUE(stringValues(u("<html><body>Service Unavailable</body></html>")).isEmpty());
    // An unclosed last element is dropped, and 100 is a limit not reached here.
    EXPECT_EQ(stringValues(u("<string>a</string><string>b</string><string>c"), 100), (QStringList{"a", "b"}));
    // A limit of 2 stops after two values even though three are complete.
    EXPECT_EQ(stringValues(u("<string>1</string><string>2</string><string>3</string>"), 2).size(), 2);
}

TEST(WeatherIcons, NumberBeforeTheDotOrBlank) {
    // 32 comes out for a leading letter, no dot, a number above 32, a negative number, an empty
    // name and "00". Leading digits before a non-digit are still read, so "5a" gives 5.
    const std::pair<const char*, int> cases[] = {{"7.gif", 7},  {"0.gif", 0},   {"32.gif", 32}, {"a.gif", 32},
                                                 {"gif", 32},   {"33.gif", 32}, {"-1.gif", 32}, {"", 32},
                                                 {"00.gif", 32}, {"5a.gif", 5}};
    for (const auto& [name, icon] : cases)
        EXPECT_EQ(iconNumber(u(name)), icon) << name;
}

TEST(WeatherWeekday, TakesTheNearestYear) {
    struct Case {
        const char* text;
        CivilDate today;
        const char* weekday;
    };
    // The year is chosen nearest to today. On 30 Dec 2009, "1月2日" means 2010-01-02, and on 1 Jan
    // 2010, "12月31日" means 2009-12-31. 29 February gives a weekday only in a leap year. An
    // impossible month or a dash format gives an empty weekday.
    const Case cases[] = {
        {"12月7日", {2009, 12, 7}, "星期一"},
        {"1月2日", {2009, 12, 30}, "星期六"},  // 2010-01-02
        {"12月31日", {2010, 1, 1}, "星期四"},  // 2009-12-31
        {"2月29日", {2008, 2, 27}, "星期五"},
        {"2月29日", {2009, 2, 27}, ""},
        {"13月1日", {2009, 12, 7}, ""},
        {"12-07", {2009, 12, 7}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(weekdayOfDateText(u(c.text), c.today), u(c.weekday)) << c.text;
}

TEST(WeatherPage, CellsBecomeTheForecast) {
    const std::optional<Forecast> f = forecastFromPage(decodeWeatherBody(test::weatherPage()));
    ASSERT_TRUE(f);
    ASSERT_EQ(f->days.size(), 5);
    // The page has no update time, so a fixed "未提供" text stands in its place.
    EXPECT_EQ(f->updateTime, u("未提供"));
    EXPECT_EQ(f->days[0], (DayForecast{u("12月07日"), u("星期一"), u("晴"), u("-1℃/10℃"), u("北风3-4级"), 0, 0}));
    EXPECT_EQ(f->days[1].icon1, 1);
    EXPECT_EQ(f->days[1].icon2, 2);
    EXPECT_EQ(f->days[2].date, u("12月09日")) << "&nbsp; removed";
    // Unlike service icon names, an unreadable page icon becomes 0, not the blank icon.
    EXPECT_EQ(f->days[2].icon2, 0) << "\"x.\" is no number";
    EXPECT_EQ(f->days[4].icon2, 0) << "one icon stands for both";
    EXPECT_EQ(f->days[3].wind, u("北风4-5级转3-4级"));

    // A page without date cells, a page without cells at all, and a date cell with only long
    // trailing text all yield no forecast.
    EXPECT_FALSE(forecastFromPage(decodeWeatherBody(test::weatherPage(false))));
    EXPECT_FALSE(forecastFromPage(u("<html>nothing here</html>")));
    EXPECT_FALSE(forecastFromPage(u("<td>日期</td><td>2009-12-07星期一之前还有很多很多很多字</TD>")));
}

TEST(WeatherPinyin, PathsSpellEachCharacter) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"湖北", "鄂州", "/weather/hubei/ezhou.htm"},
        {"北京", "门头沟", "/weather/beijing/mentougou.htm"},
        {"重庆", "重庆", "/weather/chongqing/zhongqing.htm"},
        {"山西", "太原", "/weather/shanx/taiyuan.htm"},
        {"湖北", "黄陂", "/weather/hubei/HuangBei.htm"},
        {"安徽", "歙县", "/weather/anhui/xixian.htm"},
        {"广东", "东莞", "/weather/guangdong/DongGuan.htm"},
        {"内蒙古", "呼和浩特", "/weather/neimenggu/huhehaote.htm"},
    };
    for (const auto& [province, region, path] : cases)
        EXPECT_EQ(weatherPagePath(u(province), u(region)), u(path));
    // 绿 spells as "lv", Latin letters and digits pass through, and the middle dot is dropped.
    EXPECT_EQ(pinyinOf(u("绿A1·")), u("lvA1"));
}

TEST(WeatherCache, RoundTripsAndIgnoresWhatIsNotWhole) {
    test::TempDir dir;
    const QString file = weatherCacheFile(QString::fromStdString(dir.path()));
    const Forecast f =
        *forecastFromServiceValues(stringValues(decodeWeatherBody(test::serviceXml(test::serviceValues(5)))), kToday);
    ASSERT_TRUE(writeWeatherCache(file, 13, 12, f));
    const QByteArray bytes = QByteArray::fromStdString(test::readAll(file.toStdString()));
    // The first line is "province@region", here 13@12.
    EXPECT_TRUE(bytes.startsWith("13@12\r\n"));
    // Worked count: 1 header line + 1 update-time line + 5 days × 7 fields = 37 CRLF-terminated
    // lines.
    EXPECT_EQ(bytes.count("\r\n"), 37);
    EXPECT_TRUE(bytes.contains(QByteArray::fromStdString(utf8ToGbk("多云转阴")))) << "stored in GBK";
    const std::optional<CachedForecast> back = readWeatherCache(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->province, 13);
    EXPECT_EQ(back->region, 12);
    EXPECT_EQ(back->forecast, f);

    // Searching from before the final CRLF finds the start of the last line. Cutting there drops
    // exactly one whole line.
    const qsizetype lastLine = bytes.lastIndexOf("\r\n", bytes.size() - 3) + 2;
    // A missing final byte, a dropped last line, half the file, the header alone and an empty file
    // must all be rejected.
    const QByteArray cuts[] = {bytes.left(bytes.size() - 1), bytes.left(lastLine), bytes.left(bytes.size() / 2),
                               bytes.left(7), QByteArray()};
    for (const QByteArray& cut : cuts)
        EXPECT_FALSE(parseWeatherCache(cut)) << cut.size() << " bytes";
    QByteArray badIcon = bytes;
    // The first "\r\n0\r\n0\r\n" is day 0's two zero icons. A non-numeric icon line makes the
    // cache unreadable.
    badIcon.replace("\r\n0\r\n0\r\n", "\r\n0\r\nx\r\n");
    EXPECT_FALSE(parseWeatherCache(badIcon));
}

TEST(WeatherRegions, ProvincesBuiltInRowsAndServiceLists) {
    EXPECT_EQ(weatherProvinces().size(), 34);
    EXPECT_EQ(weatherProvinces().at(kDefaultWeatherProvince), u("湖北"));
    const QList<WeatherRegion> hubei = builtInRegions(u("湖北")).regions;
    ASSERT_GT(hubei.size(), kDefaultWeatherRegion);
    EXPECT_EQ(hubei.at(kDefaultWeatherRegion), (WeatherRegion{u("鄂州"), 1583}));
    RegionCache none;
    // Some provinces are complete as built in, such as 澳门 with one region and 香港 with four. Others
    // need the service list, either to extend built-ins (湖北) or because none are built in (安徽).
    EXPECT_EQ(regionsFor(u("澳门"), none), (QList<WeatherRegion>{{u("澳门"), 2597}}));
    EXPECT_EQ(regionsFor(u("香港"), none).size(), 4);
    EXPECT_FALSE(needsServiceRegions(u("北京"), none));
    EXPECT_TRUE(needsServiceRegions(u("湖北"), none));
    EXPECT_TRUE(needsServiceRegions(u("安徽"), none));
    EXPECT_TRUE(regionsFor(u("安徽"), none).isEmpty());

    const QByteArray cities = "<ArrayOfString><string>芜湖,2059</string><string>合肥,2052</string>"
                              "<string>安庆,2061</string><string>坏的</string><string>蚌埠,2056</string>"
                              "</ArrayOfString>";
    const QList<WeatherRegion> anhui = arrangeRegions(u("安徽"), parseNameCodeList(cities));
    QStringList names;
    for (const WeatherRegion& r : anhui)
        names << r.name;
    // The malformed "坏的" entry is dropped. 合肥 is placed first and appears again in its own place,
    // and the rest follow in pinyin order: anqing, bengbu, hefei, wuhu.
    EXPECT_EQ(names, (QStringList{u("合肥"), u("安庆"), u("蚌埠"), u("合肥"), u("芜湖")}));

    const QByteArray more = "<string>武汉,1582</string><string>鄂州,1583</string><string>恩施,1603</string>"
                            "<string>阿城,9999</string>";
    // Service names already built in are not added again, so four names add two. The additions go
    // after the built-ins in pinyin order, with 阿城 first.
    const QList<WeatherRegion> full = arrangeRegions(u("湖北"), parseNameCodeList(more));
    ASSERT_EQ(full.size(), hubei.size() + 2);
    EXPECT_EQ(full.mid(0, hubei.size()), hubei) << "the built-in regions keep their places";
    EXPECT_EQ(full.at(hubei.size()).name, u("阿城"));

    const QByteArray provinces = "<string>直辖市,311101</string><string>内蒙古自治区,3128</string>";
    // A province matches by prefix, so "内蒙古" finds "内蒙古自治区". A province not in the list yields no
    // code.
    EXPECT_EQ(serviceProvinceCode(parseNameCodeList(provinces), u("内蒙古")), 3128);
    EXPECT_FALSE(serviceProvinceCode(parseNameCodeList(provinces), u("安徽")));
}

TEST(WeatherRegions, CacheRoundTripsAndACutFileIsIgnored) {
    test::TempDir dir;
    const QString file = regionCacheFile(QString::fromStdString(dir.path()));
    RegionCache cache;
    cache.set(u("安徽"), {{u("合肥"), 2052}, {u("安庆"), 2061}});
    cache.set(u("湖南"), {{u("长沙"), 1655}});
    ASSERT_TRUE(cache.save(file));
    const RegionCache back = RegionCache::load(file);
    EXPECT_EQ(back.regions(u("安徽")), cache.regions(u("安徽")));
    EXPECT_EQ(regionsFor(u("湖南"), back), cache.regions(u("湖南")));
    const std::string bytes = test::readAll(file.toStdString());
    // Dropping the last three bytes makes the whole cache load without 安徽.
    test::writeAll(file.toStdString(), bytes.substr(0, bytes.size() - 3));
    EXPECT_FALSE(RegionCache::load(file).has(u("安徽")));
}

TEST(RegionFetch, AsksTheServiceAndCachesTheList) {
    FakeHttpServer service([](const QByteArray& request) {
        // The province list is fetched with GET. A region list is requested with the province code
        // in the body, here 3119 for 安徽 from the province list.
        if (test::requestLine(request).contains("getRegionProvince"))
            return FakeAnswer{httpResponse("<ArrayOfString><string>安徽,3119</string><string>湖北,3124</string>"
                                           "</ArrayOfString>")};
        if (test::requestBody(request) == "theRegionCode=3119")
            return FakeAnswer{httpResponse("<ArrayOfString><string>芜湖,2059</string><string>合肥,2052</string>"
                                           "</ArrayOfString>")};
        // Any other request gets a 500, so 湖北's code 3124 fails. 西藏 has no code in the province
        // list at all.
        return FakeAnswer{httpResponse("", "text/plain", -2, "500 Internal Server Error")};
    });
    test::TempDir dir;
    const QString cacheFile = regionCacheFile(QString::fromStdString(dir.path()));
    NetSettings s = NetSettings::defaults();
    s.weatherServiceHost = service.host();
    RegionFetch fetch(s, cacheFile);
    QList<WeatherRegion> got;
    QStringList failed;
    QObject::connect(&fetch, &RegionFetch::regionsReady, [&](const QString&, const QList<WeatherRegion>& r) { got = r; });
    QObject::connect(&fetch, &RegionFetch::failed, [&](const QString& p) { failed << p; });

    ASSERT_TRUE(fetch.fetch(u("安徽")));
    ASSERT_TRUE(waitUntil([&] { return !got.isEmpty() || !failed.isEmpty(); }));
    // The fetched list is arranged the same way as arrangeRegions, with 合肥 first and again in
    // pinyin order. It is also written to the region cache.
    EXPECT_EQ(got, (QList<WeatherRegion>{{u("合肥"), 2052}, {u("合肥"), 2052}, {u("芜湖"), 2059}}));
    EXPECT_EQ(RegionCache::load(cacheFile).regions(u("安徽")), got);
    EXPECT_EQ(test::requestLine(service.requests().at(0)), "GET /WebServices/WeatherWS.asmx/getRegionProvince/ HTTP/1.1");

    // Both failures are reported with the province name rather than an empty region list.
    for (const char* province : {"湖北", "西藏"}) {
        ASSERT_TRUE(fetch.fetch(u(province)));
        ASSERT_TRUE(waitUntil([&] { return failed.contains(u(province)); })) << province;
    }
}

/// Everything a weather session tells its window.
struct WeatherRecorder {
    explicit WeatherRecorder(WeatherSession& s) {
        QObject::connect(&s, &WeatherSession::statusChanged, [this](const QString& t) { statuses << t; });
        // enabled starts true, so a false value here can only come from a controlsEnabled(false)
        // signal.
        QObject::connect(&s, &WeatherSession::controlsEnabled, [this](bool e) { enabled = e; });
        QObject::connect(&s, &WeatherSession::forecastShown, [this](const Forecast& f) { forecast = f; });
        QObject::connect(&s, &WeatherSession::noForecast, [this] { noForecast = true; });
        QObject::connect(&s, &WeatherSession::idle, [this] { ++idle; });
    }
    // Returns the latest status, or an empty string if none arrived yet.
    QString status() const { return statuses.value(statuses.size() - 1); }
    QStringList statuses;
    bool enabled = true;
    std::optional<Forecast> forecast;
    bool noForecast = false;
    int idle = 0;
};

class WeatherFetchTest : public ::testing::Test {
protected:
    // Whether to fall back to the page is process-wide state that survives a session. Resetting it
    // on both sides keeps tests independent.
    void SetUp() override { WeatherSession::resetFallbackForTests(); }
    void TearDown() override { WeatherSession::resetFallbackForTests(); }

    std::unique_ptr<WeatherSession> session(const QString& serviceHost, const QString& pageHost) {
        NetSettings s = NetSettings::defaults();
        s.weatherServiceHost = serviceHost;
        s.weatherPageHost = pageHost;
        auto w = std::make_unique<WeatherSession>(s, weatherCacheFile(QString::fromStdString(m_home.path())),
                                                  kDefaultWeatherProvince, kDefaultWeatherRegion);
        // The watchdog reads this clock, so tests move time by changing m_now and calling tick().
        w->setMonotonicClock([this] { return m_now; });
        w->setToday([] { return kToday; });
        return w;
    }
    // Province index 13, region index 12, city code 1583: the default region. Only this region's
    // forecast is cached.
    static WeatherTarget ezhou() { return {13, 12, u("湖北"), u("鄂州"), 1583}; }
    std::optional<CachedForecast> cache() const {
        return readWeatherCache(weatherCacheFile(QString::fromStdString(m_home.path())));
    }

    test::TempDir m_home;
    qint64 m_now = 100000;
};

TEST_F(WeatherFetchTest, ServiceAnswerIsShownAndCachedForTheDefaultRegion) {
    struct Case {
        const char* name;
        QByteArray body;
    };
    const QByteArray xml = test::serviceXml(test::serviceValues(5));
    QByteArray gbk = QByteArray::fromStdString(utf8ToGbk(xml.toStdString()));
    gbk.replace("utf-8", "gb2312");
    // The third case pads the body to 10 MB, which is why this wait allows 20 seconds.
    const Case cases[] = {{"UTF-8", xml}, {"GBK", gbk}, {"10 MB", test::serviceXml(test::serviceValues(5), QByteArray(10 << 20, ' '))}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHttpServer service([&](const QByteArray&) { return FakeAnswer{httpResponse(c.body)}; });
        auto w = session(service.host(), {});
        WeatherRecorder r(*w);
        w->start(ezhou());
        EXPECT_FALSE(r.enabled);
        EXPECT_EQ(r.statuses.value(0), u("正在连接服务器，请稍候……"));
        ASSERT_TRUE(waitUntil([&] { return r.idle > 0; }, 20000));
        ASSERT_TRUE(r.forecast);
        EXPECT_EQ(r.forecast->days.size(), 5);
        EXPECT_EQ(r.forecast->days[1].weather, u("多云转阴"));
        EXPECT_EQ(r.status(), u("湖北 鄂州 天气情况  更新时间：2009-12-07 10:00:00"));
        EXPECT_TRUE(r.statuses.contains(u("连接成功。正在获取数据，请稍候……")));
        EXPECT_TRUE(r.statuses.contains(u("获取数据成功，正在解析数据……")));
        EXPECT_TRUE(r.enabled);
        EXPECT_FALSE(WeatherSession::fallbackOn());
        ASSERT_TRUE(cache());
        EXPECT_EQ(cache()->forecast, *r.forecast);
        // The service request posts the city code and a user id of a single space.
        EXPECT_EQ(test::requestBody(service.requests().value(0)), "theCityCode=1583&theUserID= ");
    }
    // Another region is shown but not cached.
    QFile::remove(weatherCacheFile(QString::fromStdString(m_home.path())));
    FakeHttpServer service([&](const QByteArray&) { return FakeAnswer{httpResponse(xml)}; });
    auto w = session(service.host(), {});
    WeatherRecorder r(*w);
    w->start({1, 0, u("北京"), u("北京"), 792});
    ASSERT_TRUE(waitUntil([&] { return r.idle > 0; }));
    EXPECT_TRUE(r.forecast);
    EXPECT_FALSE(cache());
}

TEST_F(WeatherFetchTest, ServiceFailuresFallBackToThePageForTheRestOfTheRun) {
    FakeHttpServer page([](const QByteArray&) { return FakeAnswer{httpResponse(test::weatherPage(), "text/html")}; });
    // Eleven values are one short of the twelve a single day needs.
    const QByteArray tooFew = test::serviceXml(test::serviceValues(5).mid(0, 11));
    struct Case {
        const char* name;
        FakeAnswer answer;
    };
    FakeAnswer hangUp;
    hangUp.hangUp = true;
    const Case cases[] = {
        {"11 values", {httpResponse(tooFew)}},
        {"HTML instead of XML", {httpResponse("<html><body>维护中</body></html>", "text/html")}},
        {"HTTP 500", {httpResponse("", "text/plain", -2, "500 Internal Server Error")}},
        {"dropped", hangUp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WeatherSession::resetFallbackForTests();
        FakeHttpServer service([&](const QByteArray&) { return c.answer; });
        auto w = session(service.host(), page.host());
        WeatherRecorder r(*w);
        const int pagesBefore = page.requests().size();
        w->start(ezhou());
        ASSERT_TRUE(waitUntil([&] { return r.idle > 0; }));
        // Each kind of service failure switches on the fallback and fetches the page exactly once.
        // The page forecast is cached with its missing update time.
        EXPECT_TRUE(WeatherSession::fallbackOn());
        ASSERT_TRUE(r.forecast);
        EXPECT_EQ(r.forecast->days[0].date, u("12月07日"));
        EXPECT_EQ(r.status(), u("湖北 鄂州 天气情况  更新时间： 未提供"));
        EXPECT_EQ(page.requests().size(), pagesBefore + 1);
        EXPECT_EQ(test::requestLine(page.requests().last()), "GET /weather/hubei/ezhou.htm HTTP/1.1");
        ASSERT_TRUE(cache());
        EXPECT_EQ(cache()->forecast.updateTime, u("未提供"));

        // The next 查看 goes straight to the page.
        const int serviceBefore = service.requests().size();
        r.idle = 0;
        w->start(ezhou());
        ASSERT_TRUE(waitUntil([&] { return r.idle > 0; }));
        // While the fallback is on, a new start never contacts the service.
        EXPECT_EQ(service.requests().size(), serviceBefore);
    }
}

TEST_F(WeatherFetchTest, SilentServiceMeetsTheWatchdog) {
    FakeAnswer silent;
    silent.silent = true;
    FakeHttpServer service([&](const QByteArray&) { return silent; });
    FakeHttpServer page([](const QByteArray&) { return FakeAnswer{httpResponse(test::weatherPage(), "text/html")}; });
    auto w = session(service.host(), page.host());
    WeatherRecorder r(*w);
    w->start(ezhou());
    ASSERT_TRUE(waitUntil([&] { return service.requests().size() == 1; }));
    EXPECT_TRUE(w->timerRunning());
    // The timeout needs strictly more than 10000 ms: 10000 does not trip it, and 10001 does.
    m_now += 10000;
    w->tick();
    EXPECT_FALSE(r.enabled) << "10 s is not yet more than 10 s";
    m_now += 1;
    w->tick();
    EXPECT_TRUE(r.enabled);
    EXPECT_EQ(r.status(), u("服务器传送数据超时，请重新连接。"));
    EXPECT_FALSE(w->timerRunning());
    ASSERT_TRUE(waitUntil([&] { return !w->busy(); }));
    test::pump(50);
    // After a timeout the session gives up, with no retry and no page request.
    EXPECT_EQ(page.connections(), 0) << "a given-up fetch neither retries nor falls back";
    EXPECT_EQ(r.status(), u("服务器传送数据超时，请重新连接。"));
}

TEST_F(WeatherFetchTest, PageFallbackFaults) {
    const QByteArray whole = test::weatherPage();
    FakeAnswer truncated{httpResponse(whole.left(300), "text/html", whole.size())};
    // The page is sent in small pieces, so the header and body arrive split.
    FakeAnswer splitHeader{httpResponse(whole, "text/html"), 7, 1};
    FakeAnswer noDates{httpResponse(test::weatherPage(false), "text/html")};
    FakeAnswer hangUp;
    hangUp.hangUp = true;
    FakeAnswer silent;
    silent.silent = true;
    struct Case {
        const char* name;
        FakeAnswer answer;
        const char* status;
        int connections;
    };
    const Case cases[] = {
        {"header and body in small pieces", splitHeader, "湖北 鄂州 天气情况  更新时间： 未提供", 1},
        {"no date cell", noDates, "暂无预报，请稍候再试……", 1},
        {"truncated body", truncated, "获取天气数据失败，请稍候再试……", 1},
        {"three disconnects", hangUp, "服务器连接断开，请重新连接。", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WeatherSession::resetFallbackForTests();
        FakeHttpServer page([&](const QByteArray&) { return c.answer; });
        // An empty service host sends the fetch straight to the page.
        auto w = session({}, page.host());
        WeatherRecorder r(*w);
        w->start(ezhou());
        ASSERT_TRUE(waitUntil([&] { return r.idle > 0 && !w->busy(); }));
        test::pump(30);
        EXPECT_EQ(r.status(), u(c.status));
        EXPECT_EQ(page.connections(), c.connections);
        EXPECT_TRUE(r.enabled);
        // Only the page without date cells reports that there is no forecast. The other faults
        // report a fetch or connection failure.
        EXPECT_EQ(r.noForecast, std::string(c.name) == "no date cell");
    }

    SCOPED_TRACE("ten seconds of silence");
    WeatherSession::resetFallbackForTests();
    FakeHttpServer quiet([&](const QByteArray&) { return silent; });
    auto w = session({}, quiet.host());
    WeatherRecorder r(*w);
    w->start(ezhou());
    ASSERT_TRUE(waitUntil([&] { return quiet.requests().size() == 1; }));
    // Silence from the page trips the same watchdog: 10001 ms is past the limit.
    m_now += 10001;
    w->tick();
    EXPECT_EQ(r.status(), u("服务器传送数据超时，请重新连接。"));
    EXPECT_TRUE(r.enabled);
    EXPECT_FALSE(w->busy());
}

TEST_F(WeatherFetchTest, NoPageHostOrNoServerToReach) {
    const QString refused = QStringLiteral("127.0.0.1:") + QString::number(test::refusingPort());
    const std::tuple<const char*, QString, const char*> cases[] = {
        {"no page host", QString(), "天气服务没有给出预报，又没有设置备用的天气网页服务器，请稍候再试……"},
        {"page host refuses", refused, "服务器连接失败，请检查……"},
    };
    for (const auto& [name, pageHost, status] : cases) {
        SCOPED_TRACE(name);
        WeatherSession::resetFallbackForTests();
        // The service always refuses here. What follows depends only on whether a page host is set
        // and reachable.
        auto w = session(refused, pageHost);
        WeatherRecorder r(*w);
        w->start(ezhou());
        ASSERT_TRUE(waitUntil([&] { return r.idle > 0; }));
        EXPECT_EQ(r.status(), u(status));
        EXPECT_TRUE(r.enabled);
        EXPECT_FALSE(w->busy());
    }
}

} // namespace
} // namespace bramblet::net
