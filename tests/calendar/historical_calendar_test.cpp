// Month beginnings and leap months against the calendars actually in use, AD 619-1959
// (data/historical: Zhang Peiyu's tables as transcribed by Yuk Tung Liu to 1911, the Hong Kong
// Observatory's tables from 1912).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "calendar/CalendarDate.h"
#include "calendar/MonthCalendar.h"

using namespace bramblet::calendar;

namespace {

/// The rows of a CSV file of integers, after its header line.
std::vector<std::vector<int>> readIntegerRows(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::vector<int>> rows;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::stringstream ss(line);
        std::string field;
        std::vector<int> v;
        while (std::getline(ss, field, ','))
            v.push_back(std::stoi(field));
        rows.push_back(std::move(v));
    }
    return rows;
}

struct HistoricalMonth {
    int month;
    bool leap;
};

std::map<int, HistoricalMonth> readMonths() {
    std::map<int, HistoricalMonth> months;
    for (const std::vector<int>& v :
         readIntegerRows(BRAMBLET_SOURCE_DIR "/data/historical/months_619_1959.csv"))
        months[v[0] - kJ2000JulianDay] = {v[5], v[6] == 1};
    return months;
}

/// Eras whose months the people of the time numbered differently from the modern rule that the
/// table uses: the engine gives the names then in use (AD 689-700 and 761-762).
bool renamedEra(int day) {
    return (day >= -478478 && day < -474463) || (day >= -452197 && day < -452048);
}

} // namespace

TEST(HistoricalCalendar, MonthStartsAndLeapMonthsFrom619To1959) {
    const std::map<int, HistoricalMonth> months = readMonths();
    ASSERT_GT(months.size(), 16000u);
    LunarYear cache;
    int checked = 0;
    std::vector<std::string> leapDifferences;
    for (int year = 619; year <= 1959; ++year) {
        for (int m = 1; m <= 12; ++m) {
            const MonthCalendar month = computeMonth(year, m, cache);
            for (const DayRecord& r : month.records) {
                const auto it = months.find(r.day);
                const bool historicalStart = it != months.end();
                ASSERT_EQ(r.lunarDay == 1, historicalStart) << "month start differs at " << year << '-' << m;
                if (!historicalStart || renamedEra(r.day))
                    continue;
                ++checked;
                if (r.lunarMonth != it->second.month || r.leapMark.empty() == it->second.leap) {
                    const CalendarDate d = dateOfDayNumber(r.day);
                    leapDifferences.push_back(std::to_string(d.year) + "-" + std::to_string(d.month) + "-" +
                                              std::to_string(d.day));
                }
            }
        }
    }
    EXPECT_GT(checked, 16000);
    // Known differences, all in the mean-term era (terms from the fitted mean-term table until
    // 1645, no term corrections before then): the calendars then in use placed three leap months
    // one month earlier than the rule "the first month without a principal term" does with the
    // table's terms. Every month start agrees, and the engine applies the rule as given (checked
    // by hand from the table and the historical month starts); the table decides:
    // - 1162 闰二月 (engine 闰三月) and 1186 闰七月 (engine 闰八月): the table puts the principal
    //   term of the historical leap month on that month's last day at 23:36 (谷雨 1162-04-15) and
    //   23:32 (秋分 1186-09-14); the calendars of the time had it half an hour later, after
    //   midnight, in the next month. One mean term length serves 1136-1191, across three
    //   calendars, and cannot carry their minutes.
    // - 725 闰十二月 (engine 闰正月): the table's 雨水 falls on 725-02-16 at 23:39, inside the
    //   month from 725-01-19 that the calendar of the time (麟德历) made the leap month; with the
    //   table's terms the first month without a principal term is the one from 725-02-18 (春分
    //   falls on 03-19, the next month's first day).
    const std::vector<std::string> expected = {"725-1-19",  "725-2-18",  "1162-3-18",
                                               "1162-4-16", "1186-8-17", "1186-9-15"};
    EXPECT_EQ(leapDifferences, expected);
}

namespace {

/// A sample of month beginnings 105 BC - AD 618 (tests/data/README.md): per Chinese year the first
/// days of months 1..12 and of the leap month, counted from 1 January (Julian) = 1.
struct SampledYear {
    int year;
    std::array<int, 12> monthStarts;
    int leapStart, leapMonth; ///< 0, 0 without a leap month
};

std::vector<SampledYear> readSampledYears() {
    std::vector<SampledYear> years;
    for (const std::vector<int>& v :
         readIntegerRows(BRAMBLET_SOURCE_DIR "/tests/data/historical_months_sample_104bc_618.csv")) {
        SampledYear y{v[0], {}, v[13], v[14]};
        std::copy(v.begin() + 1, v.begin() + 13, y.monthStarts.begin());
        years.push_back(y);
    }
    return years;
}

/// April 237 to January 240: the calendar then in use numbered the months one higher (the engine
/// gives those names; the sample numbers months by the later rule).
bool renamedMonths237(int day) {
    return day + kJ2000JulianDay >= 1807724 && day + kJ2000JulianDay <= 1808728;
}

} // namespace

// The mean-lunation regime (and the start of the corrected one) against a published table of the
// calendars in use: every month start of the sampled years, its number and leap mark.
TEST(HistoricalCalendar, SampledMonthStartsFrom104BCTo618) {
    const std::vector<SampledYear> years = readSampledYears();
    ASSERT_GT(years.size(), 400u);
    LunarYear cache;
    int checked = 0;
    std::vector<std::string> differences;
    for (const SampledYear& y : years) {
        const int jan1 = dayNumber(y.year, 1, 1);
        for (int k = 0; k <= 12; ++k) {
            const bool leap = k == 12;
            if (leap && y.leapMonth == 0)
                continue;
            const int day = jan1 + (leap ? y.leapStart : y.monthStarts[static_cast<std::size_t>(k)]) - 1;
            const int number = leap ? y.leapMonth : k + 1;
            const CalendarDate d = dateOfDayNumber(day);
            const MonthCalendar month = computeMonth(d.year, d.month, cache);
            const DayRecord& r = month.records[static_cast<std::size_t>(day - month.firstDay)];
            ++checked;
            const bool sameName =
                renamedMonths237(day) || (r.lunarMonth == number && r.leapMark.empty() != leap);
            if (r.lunarDay != 1 || !sameName)
                differences.push_back(std::to_string(d.year) + "-" + std::to_string(d.month) + "-" +
                                      std::to_string(d.day));
        }
    }
    EXPECT_GT(checked, 5000);
    // Known differences, from the fitted mean lunations: in 104 BC, the year the Taichu calendar
    // was adopted, the second to fourth months begin a day earlier than in the calendar used, and
    // so does the third month of AD 278.
    const std::vector<std::string> expected = {"-103-3-24", "-103-4-23", "-103-5-22", "278-4-10"};
    EXPECT_EQ(differences, expected);
}

namespace {

struct OfficialMonth {
    int day; ///< J2000 day number of the first day
    int month;
    bool leap;
};

std::vector<OfficialMonth> readOfficialMonths() {
    std::ifstream in(BRAMBLET_SOURCE_DIR "/tests/data/hko_month_starts.csv");
    std::vector<OfficialMonth> months;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        int y = 0, m = 0, d = 0, month = 0, leap = 0;
        if (std::sscanf(line.c_str(), "%d-%d-%d,%d,%d", &y, &m, &d, &month, &leap) == 5)
            months.push_back({dayNumber(y, m, d), month, leap == 1});
    }
    return months;
}

} // namespace

// Every month of the official calendar (Hong Kong Observatory's conversion tables, see
// tests/data/README.md for the years the fixture holds): its first day, number, leap mark and,
// where the next month follows in the fixture, its length.
TEST(OfficialCalendar, MonthStartsAndLeapMonthsAsPublished) {
    const std::vector<OfficialMonth> months = readOfficialMonths();
    ASSERT_GT(months.size(), 50u);
    LunarYear cache;
    std::vector<std::string> differences;
    for (std::size_t i = 0; i < months.size(); ++i) {
        const OfficialMonth& m = months[i];
        const CalendarDate d = dateOfDayNumber(m.day);
        const MonthCalendar month = computeMonth(d.year, d.month, cache);
        const DayRecord& r = month.records[static_cast<std::size_t>(m.day - month.firstDay)];
        bool same = r.lunarDay == 1 && r.lunarMonth == m.month && r.leapMark.empty() != m.leap;
        if (i + 1 < months.size()) {
            const int length = months[i + 1].day - m.day;
            if (length == 29 || length == 30)
                same = same && r.monthSize == (length == 30 ? "大" : "小");
        }
        if (!same)
            differences.push_back(std::to_string(d.year) + "-" + std::to_string(d.month) + "-" +
                                  std::to_string(d.day));
    }
    EXPECT_EQ(differences, std::vector<std::string>{});
}
