// Every lunar month and every solar term of 1901-2100 against a derivation of our own: the modern
// rule of the official calendar (GB/T 33661-2017, the Hong Kong Observatory's tables) applied to
// instants computed from the complete VSOP87D and ELP2000-82B series (tests/data/README.md). The
// derivation shares no code with the engine's arrangement; the published tables check the rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "calendar/CalendarDate.h"
#include "calendar/MonthCalendar.h"

using namespace bramblet::calendar;

namespace {

constexpr int kFirstCheckedYear = 1901;
constexpr int kLastCheckedYear = 2100;
/// The engine's instants agree with the reference within 10.1 s (reference_instants_test); an
/// event closer than this to midnight may fall on either day at the engine's precision.
constexpr int kUndecidableSeconds = 15;

int modulo(int a, int m) {
    return (a % m + m) % m;
}

/// Days from 2000-01-01 to a Gregorian date (the engine's J2000 day number, counted here).
int civilDay(int year, int month, int day) {
    static constexpr int kDaysBeforeMonth[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const bool leapYear = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int y = year - 1;
    return 365 * y + y / 4 - y / 100 + y / 400 + kDaysBeforeMonth[month - 1] + (leapYear && month > 2) + day -
           730120;
}

/// The lines of a data file of the repository after its header line, without line ends.
std::vector<std::string> dataLines(const std::string& path) {
    std::ifstream in(BRAMBLET_SOURCE_DIR "/" + path);
    std::vector<std::string> lines;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line))
        lines.push_back(line.substr(0, line.find_last_not_of('\r') + 1));
    EXPECT_FALSE(lines.empty()) << path;
    return lines;
}

std::string dateText(int day) {
    const CalendarDate d = dateOfDayNumber(day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

/// The term at apparent solar longitude index * 15 degrees (index 0: 春分).
const char* termName(int index) {
    return kTermNames[static_cast<std::size_t>(modulo(index - 18, 24))];
}

/// One row of tests/data/reference_instants.csv.
struct ReferenceEvent {
    bool newMoon = false;
    int index = 0;       ///< term: longitude index * 15 deg; new moon: lunation number
    int day = 0;         ///< J2000 day number of the Beijing date
    int second = 0;      ///< second of that day
    std::string beijing; ///< "YYYY-MM-DD hh:mm:ss"

    int secondsFromMidnight() const { return std::min(second, 86400 - second); }
    std::string what() const { return newMoon ? std::string("朔") : termName(index); }
};

std::vector<ReferenceEvent> readReferenceEvents() {
    std::vector<ReferenceEvent> events;
    for (const std::string& line : dataLines("tests/data/reference_instants.csv")) {
        char kind[16] = {};
        int index = 0, y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
        double td = 0;
        if (std::sscanf(line.c_str(), "%15[a-z],%d,%lf,%d-%d-%d %d:%d:%d", kind, &index, &td, &y, &mo, &d, &h,
                        &mi, &s) != 9)
            continue;
        ReferenceEvent e;
        e.newMoon = std::string(kind) == "newmoon";
        e.index = index;
        e.day = civilDay(y, mo, d);
        e.second = h * 3600 + mi * 60 + s;
        e.beijing = line.substr(line.rfind(',') + 1);
        events.push_back(e);
    }
    return events;
}

struct LunarMonth {
    int firstDay;
    int number; ///< 1..12
    bool leap;
    int length;
    friend bool operator==(const LunarMonth&, const LunarMonth&) = default;
};

/// The modern rule. A month runs from the Beijing day of one new moon to the day before the next.
/// The month holding 冬至 is month 11. A 岁 (from one 冬至 month to the next) with 13 months has a
/// leap month: its first month holding no principal term (中气, longitude a multiple of 30 deg),
/// which takes the number of the month before it.
std::vector<LunarMonth> arrangeByModernRule(const std::vector<ReferenceEvent>& events) {
    std::vector<int> newMoons, principalTerms, solstices;
    for (const ReferenceEvent& e : events) {
        if (e.newMoon)
            newMoons.push_back(e.day);
        else if (modulo(e.index, 2) == 0)
            (modulo(e.index, 24) == 18 ? solstices : principalTerms).push_back(e.day);
    }
    principalTerms.insert(principalTerms.end(), solstices.begin(), solstices.end());
    std::sort(newMoons.begin(), newMoons.end());
    std::sort(principalTerms.begin(), principalTerms.end());
    std::sort(solstices.begin(), solstices.end());

    const auto monthHolding = [&](int day) {
        return static_cast<std::size_t>(std::upper_bound(newMoons.begin(), newMoons.end(), day) -
                                        newMoons.begin()) -
               1;
    };
    const auto holdsPrincipalTerm = [&](std::size_t m) {
        const auto term = std::lower_bound(principalTerms.begin(), principalTerms.end(), newMoons[m]);
        return term != principalTerms.end() && *term < newMoons[m + 1];
    };

    std::vector<LunarMonth> months;
    for (std::size_t s = 0; s + 1 < solstices.size(); ++s) {
        const std::size_t first = monthHolding(solstices[s]);
        const std::size_t next = monthHolding(solstices[s + 1]);
        bool leapToCome = next - first == 13;
        int number = 11;
        for (std::size_t m = first; m < next; ++m) {
            const bool leap = m > first && leapToCome && !holdsPrincipalTerm(m);
            if (leap)
                leapToCome = false;
            else if (m > first)
                number = number % 12 + 1;
            months.push_back({newMoons[m], number, leap, newMoons[m + 1] - newMoons[m]});
        }
        EXPECT_FALSE(leapToCome) << "no month without a principal term in the 岁 from "
                                 << dateText(solstices[s]);
    }
    return months;
}

/// What the engine shows on one day.
struct EngineDay {
    int lunarMonth = 0;
    bool leap = false;
    int lunarDay = 0;
    int monthLength = 0;
    std::string termOfDay; ///< the term of the day's cell (from the arrangement)
    std::string termName;  ///< the term whose full-precision instant falls on the day
};

/// The engine's days of 1901-2100, month by month as the calendar window computes them.
const std::map<int, EngineDay>& engineDays() {
    static const std::map<int, EngineDay> days = [] {
        std::map<int, EngineDay> result;
        LunarYear cache;
        for (int year = kFirstCheckedYear; year <= kLastCheckedYear; ++year)
            for (int m = 1; m <= 12; ++m)
                for (const DayRecord& r : computeMonth(year, m, cache).records)
                    result[r.day] = EngineDay{.lunarMonth = r.lunarMonth,
                                              .leap = !r.leapMark.empty(),
                                              .lunarDay = r.lunarDay,
                                              .monthLength = r.monthSize == "大" ? 30 : 29,
                                              .termOfDay = r.termOfDay,
                                              .termName = r.termName};
        return result;
    }();
    return days;
}

int firstDayOf(int year) {
    return civilDay(year, 1, 1);
}
int lastDayOf(int year) {
    return civilDay(year, 12, 31);
}

/// data/historical/months_619_1959.csv from 1901 on: the calendars in use to 1911, the Hong Kong
/// Observatory's tables from 1912.
std::vector<LunarMonth> historicalMonths() {
    std::vector<LunarMonth> months;
    for (const std::string& line : dataLines("data/historical/months_619_1959.csv")) {
        int jdn = 0, y = 0, mo = 0, d = 0, lunarYear = 0, month = 0, leap = 0, length = 0;
        if (std::sscanf(line.c_str(), "%d,%d,%d,%d,%d,%d,%d,%d", &jdn, &y, &mo, &d, &lunarYear, &month, &leap,
                        &length) == 8 &&
            y >= kFirstCheckedYear)
            months.push_back({jdn - kJ2000JulianDay, month, leap == 1, length});
    }
    return months;
}

/// data/historical/solar_terms_1644_1959.csv from 1901 on: day -> term name.
std::map<int, std::string> historicalTermDays() {
    std::map<int, std::string> days;
    for (const std::string& line : dataLines("data/historical/solar_terms_1644_1959.csv")) {
        int jdn = 0, y = 0;
        if (std::sscanf(line.c_str(), "%d,%d", &jdn, &y) == 2 && y >= kFirstCheckedYear)
            days[jdn - kJ2000JulianDay] = line.substr(line.rfind(',') + 1);
    }
    return days;
}

// Where the historical calendars differ from the modern rule, 1901-1959 (the engine follows them):
// until 1928 the calendar was reckoned in Beijing local time (UT + 7 h 46 min), so a new moon or
// term in the first 14 minutes after midnight of UT + 8 h fell on the day before. Six events:
// 朔 1914-11-18 00:01:42, 1916-02-04 00:05:15, 1920-11-11 00:04:49 (each moves a month start a
// day earlier and shortens the month before it to 29 days), 大雪 1917-12-08 00:01:05, 白露
// 1927-09-09 00:05:29, 夏至 1928-06-22 00:06:28. Two more terms are a day later in the tables of
// 1912-1913 than either time gives: 小雪 1912-11-22 23:48:14 and 秋分 1913-09-23 23:52:46.
// (Reference instants, UT + 8 h.) Listed by the historical month or term day.
const std::vector<std::string> kHistoricalMonthsOffTheRule = {"1914-10-19", "1914-11-17", "1916-01-05",
                                                              "1916-02-03", "1920-10-12", "1920-11-10"};
const std::vector<std::string> kHistoricalTermsOffTheRule = {
    "1912-11-23 小雪", "1913-09-24 秋分", "1917-12-07 大雪", "1927-09-08 白露", "1928-06-21 夏至"};

/// Events of 1960-2100 whose reference instant (the engine's ΔT) lies within three minutes of
/// Beijing midnight, with the day the Hong Kong Observatory's tables give (empty: not looked up;
/// those are past events more than 100 s from midnight, where the observed ΔT differs from the
/// engine's by under 7 s).
struct NearMidnightEvent {
    const char* instant;
    const char* what;
    const char* officialDay;
};
const NearMidnightEvent kNearMidnight[] = {
    {"1979-01-20 23:59:57", "大寒", "1979-01-21"}, {"1982-01-06 00:02:35", "小寒", ""},
    {"1984-07-22 23:58:13", "大暑", ""},           {"2008-05-21 00:00:52", "小满", "2008-05-21"},
    {"2014-03-06 00:02:14", "惊蛰", ""},           {"2018-11-08 00:01:55", "朔", ""},
    {"2021-12-21 23:59:06", "冬至", "2021-12-21"}, {"2051-03-20 23:58:20", "春分", "2051-03-20"},
    {"2057-09-28 23:59:33", "朔", "2057-09-28"},   {"2083-02-03 23:57:37", "立春", "2083-02-03"},
    {"2084-03-19 23:58:43", "春分", "2084-03-19"}, {"2084-06-05 00:01:59", "芒种", "2084-06-05"},
    {"2089-09-04 23:57:14", "朔", "2089-09-04"},   {"2097-08-07 23:59:22", "朔", "2097-08-07"},
};

// The one event whose day the engine's precision cannot decide: 大寒 1979 at 23:59:57 in the
// reference (23:59:56 in the engine), which the official table puts on 01-21, after midnight. The
// engine agrees with the complete series; three seconds are 0.12" of solar longitude, comparable
// to what the ten-term nutation, the FK5 correction and the theories themselves leave open, and
// the official table rests on another ephemeris. Not a fault of the engine: it stays as it is.
const std::vector<std::string> kOfficialDayDiffers = {"1979-01-20 23:59:57"};

} // namespace

// The rule reproduces every published month of the fixture, and the historical tables from 1901
// to 1959 except where they reckoned in Beijing local time.
TEST(ModernCalendar, RuleReproducesThePublishedTables) {
    const std::vector<LunarMonth> derived = arrangeByModernRule(readReferenceEvents());
    std::map<int, LunarMonth> byFirstDay;
    for (const LunarMonth& m : derived)
        byFirstDay[m.firstDay] = m;

    int published = 0;
    std::vector<std::string> officialDifferences;
    for (const std::string& line : dataLines("tests/data/hko_month_starts.csv")) {
        int y = 0, mo = 0, d = 0, month = 0, leap = 0;
        if (std::sscanf(line.c_str(), "%d-%d-%d,%d,%d", &y, &mo, &d, &month, &leap) != 5)
            continue;
        ++published;
        const auto it = byFirstDay.find(civilDay(y, mo, d));
        if (it == byFirstDay.end() || it->second.number != month || it->second.leap != (leap == 1))
            officialDifferences.push_back(line);
    }
    EXPECT_EQ(published, 199);
    EXPECT_EQ(officialDifferences, std::vector<std::string>{});

    std::vector<std::string> monthDifferences;
    int historical = 0;
    for (const LunarMonth& m : historicalMonths()) {
        ++historical;
        const auto it = byFirstDay.find(m.firstDay);
        if (it == byFirstDay.end() || !(it->second == m))
            monthDifferences.push_back(dateText(m.firstDay));
    }
    EXPECT_EQ(historical, 730);
    EXPECT_EQ(monthDifferences, kHistoricalMonthsOffTheRule);

    std::map<int, std::string> referenceTerms;
    for (const ReferenceEvent& e : readReferenceEvents())
        if (!e.newMoon)
            referenceTerms[e.day] = e.what();
    std::vector<std::string> termDifferences;
    for (const auto& [day, name] : historicalTermDays()) {
        const auto it = referenceTerms.find(day);
        if (it == referenceTerms.end() || it->second != name)
            termDifferences.push_back(dateText(day) + " " + name);
    }
    EXPECT_EQ(termDifferences, kHistoricalTermsOffTheRule);
}

// Every month beginning in 1901-2100: the engine's first day, number, leap mark and length equal
// the rule's, except from 1901 to 1959 where the engine follows the historical calendar.
TEST(ModernCalendar, EveryMonthFrom1901To2100) {
    const std::map<int, EngineDay>& days = engineDays();
    std::vector<LunarMonth> engine;
    for (const auto& [day, e] : days) {
        if (e.lunarDay == 1)
            engine.push_back({day, e.lunarMonth, e.leap, e.monthLength});
        // Every day belongs to the month that began lunarDay - 1 days before it.
        const auto start = days.find(day - e.lunarDay + 1);
        if (start != days.end()) {
            EXPECT_TRUE(start->second.lunarMonth == e.lunarMonth && start->second.leap == e.leap &&
                        e.lunarDay <= e.monthLength)
                << dateText(day);
        }
    }
    std::vector<LunarMonth> rule;
    for (const LunarMonth& m : arrangeByModernRule(readReferenceEvents()))
        if (m.firstDay >= firstDayOf(kFirstCheckedYear) && m.firstDay <= lastDayOf(kLastCheckedYear))
            rule.push_back(m);
    EXPECT_EQ(rule.size(), 2474u);
    EXPECT_EQ(std::count_if(rule.begin(), rule.end(), [](const LunarMonth& m) { return m.leap; }), 73);

    const auto missingFrom = [](const std::vector<LunarMonth>& months,
                                const std::vector<LunarMonth>& others) {
        std::vector<LunarMonth> missing;
        for (const LunarMonth& m : months)
            if (std::find(others.begin(), others.end(), m) == others.end())
                missing.push_back(m);
        return missing;
    };
    std::vector<std::string> ruleOnly;
    for (const LunarMonth& m : missingFrom(rule, engine))
        ruleOnly.push_back(dateText(m.firstDay));
    EXPECT_EQ(ruleOnly, (std::vector<std::string>{"1914-10-19", "1914-11-18", "1916-01-05", "1916-02-04",
                                                  "1920-10-12", "1920-11-11"}));
    // Where the engine leaves the rule, it has the historical calendar's months.
    const std::vector<LunarMonth> historical = historicalMonths();
    std::vector<std::string> engineOnly;
    for (const LunarMonth& m : missingFrom(engine, rule)) {
        engineOnly.push_back(dateText(m.firstDay));
        EXPECT_NE(std::find(historical.begin(), historical.end(), m), historical.end())
            << dateText(m.firstDay);
    }
    EXPECT_EQ(engineOnly, kHistoricalMonthsOffTheRule);
}

namespace {

bool inRange(const ReferenceEvent& e) {
    return e.day >= firstDayOf(kFirstCheckedYear) && e.day <= lastDayOf(kLastCheckedYear);
}

/// Day -> "YYYY-MM-DD name" texts of the days in `days` that `other` does not hold alike.
std::vector<std::string> termsMissingFrom(const std::map<int, std::string>& days,
                                          const std::map<int, std::string>& other) {
    std::vector<std::string> missing;
    for (const auto& [day, name] : days) {
        const auto it = other.find(day);
        if (it == other.end() || it->second != name)
            missing.push_back(dateText(day) + " " + name);
    }
    return missing;
}

/// The day the engine shows an event on: the day near the reference day with the term in its
/// cell (or, for `printed`, with the term's printed instant), or where a month begins.
int engineDayOf(const ReferenceEvent& e, bool printed = false) {
    for (int day = e.day - 1; day <= e.day + 1; ++day) {
        const EngineDay& d = engineDays().at(day);
        if (e.newMoon ? d.lunarDay == 1 : (printed ? d.termName : d.termOfDay) == e.what())
            return day;
    }
    return 0;
}

} // namespace

// Every solar term of 1901-2100 is shown on the reference day: in the day's cell (the arrangement)
// and with its printed instant. From 1901 to 1959 the cell follows the historical calendar where
// that differs; the printed instant stays astronomical (UT + 8 h). Terms too close to midnight for
// the engine's precision are left to EventsNearMidnight.
TEST(ModernCalendar, EverySolarTermFrom1901To2100) {
    std::map<int, std::string> reference, cell, printed;
    std::vector<ReferenceEvent> undecidable;
    for (const ReferenceEvent& e : readReferenceEvents()) {
        if (e.newMoon || !inRange(e))
            continue;
        reference[e.day] = e.what();
        if (e.secondsFromMidnight() <= kUndecidableSeconds)
            undecidable.push_back(e);
    }
    EXPECT_EQ(reference.size(), 4800u);
    for (const auto& [day, e] : engineDays()) {
        if (!e.termOfDay.empty())
            cell[day] = e.termOfDay;
        if (!e.termName.empty())
            printed[day] = e.termName;
    }
    // To 1959 the cell has every term on the day of the historical calendar (the official one).
    const std::map<int, std::string> historical = historicalTermDays();
    const std::map<int, std::string> cellTo1959(cell.begin(), cell.lower_bound(firstDayOf(1960)));
    EXPECT_EQ(termsMissingFrom(cellTo1959, historical), std::vector<std::string>{});
    EXPECT_EQ(termsMissingFrom(historical, cellTo1959), std::vector<std::string>{});

    for (const ReferenceEvent& e : undecidable)
        for (std::map<int, std::string>* days : {&reference, &cell, &printed})
            for (int day = e.day - 1; day <= e.day + 1; ++day)
                if (days->count(day) && days->at(day) == e.what())
                    days->erase(day);

    EXPECT_EQ(termsMissingFrom(reference, printed), std::vector<std::string>{});
    EXPECT_EQ(termsMissingFrom(printed, reference), std::vector<std::string>{});
    EXPECT_EQ(termsMissingFrom(reference, cell),
              (std::vector<std::string>{"1912-11-22 小雪", "1913-09-23 秋分", "1917-12-08 大雪",
                                        "1927-09-09 白露", "1928-06-22 夏至"}));
    EXPECT_EQ(termsMissingFrom(cell, reference), kHistoricalTermsOffTheRule);
}

// New moons and terms of 1960-2100 within three minutes of midnight: the fixture holds exactly the
// listed ones, the engine shows each on the reference day (the official day where the engine's
// precision cannot decide), and where the official table is known the engine agrees with it but
// for the listed exception.
TEST(ModernCalendar, EventsNearMidnight) {
    std::vector<std::string> near;
    for (const ReferenceEvent& e : readReferenceEvents())
        if (e.day >= firstDayOf(1960) && inRange(e) && e.secondsFromMidnight() <= 180)
            near.push_back(e.beijing + " " + e.what());
    std::vector<std::string> listed;
    for (const NearMidnightEvent& n : kNearMidnight)
        listed.push_back(std::string(n.instant) + " " + n.what);
    std::sort(near.begin(), near.end());
    ASSERT_EQ(near, listed);

    const std::vector<ReferenceEvent> events = readReferenceEvents();
    for (const NearMidnightEvent& n : kNearMidnight) {
        const ReferenceEvent& e = *std::find_if(
            events.begin(), events.end(), [&](const ReferenceEvent& r) { return r.beijing == n.instant; });
        const std::string engineDay = dateText(engineDayOf(e));
        if (!e.newMoon) {
            EXPECT_EQ(dateText(engineDayOf(e, true)), engineDay) << n.instant;
        }
        const bool knownDifference = std::find(kOfficialDayDiffers.begin(), kOfficialDayDiffers.end(),
                                               n.instant) != kOfficialDayDiffers.end();
        if (e.secondsFromMidnight() > kUndecidableSeconds || knownDifference) {
            EXPECT_EQ(engineDay, dateText(e.day)) << n.instant;
        }
        if (*n.officialDay) {
            EXPECT_EQ(engineDay == n.officialDay, !knownDifference) << n.instant;
        }
    }
}
