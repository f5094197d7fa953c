// Month beginnings and leap months against the calendars actually in use, AD 619-1959
// (data/historical: Zhang Peiyu's tables as transcribed by Yuk Tung Liu to 1911, the Hong Kong
// Observatory's tables from 1912).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "calendar/CalendarDate.h"
#include "calendar/MonthCalendar.h"

using namespace bramblet::calendar;

namespace {

struct HistoricalMonth {
    int month;
    bool leap;
};

std::map<int, HistoricalMonth> readMonths() {
    std::ifstream in(BRAMBLET_SOURCE_DIR "/data/historical/months_619_1959.csv");
    std::map<int, HistoricalMonth> months;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::stringstream ss(line);
        std::string field;
        std::vector<int> v;
        while (std::getline(ss, field, ','))
            v.push_back(std::stoi(field));
        months[v[0] - kJ2000JulianDay] = {v[5], v[6] == 1};
    }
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
    // Known differences, all in the mean-term era: the calendars then in use placed three leap
    // months one month earlier than the rule "the first month without a principal term" does
    // with the mean terms (AD 725 闰十二月 for the engine's 闰正月, 1162 闰二月 for 闰三月,
    // 1186 闰七月 for 闰八月). Every month start agrees.
    const std::vector<std::string> expected = {"725-1-19",  "725-2-18",  "1162-3-18",
                                               "1162-4-16", "1186-8-17", "1186-9-15"};
    EXPECT_EQ(leapDifferences, expected);
}
