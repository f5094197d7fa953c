// The month calendar: lunar dates, leap months, terms, phases, counters and their edge cases.
#include <gtest/gtest.h>

#include <string>

#include "calendar/CalendarDate.h"
#include "calendar/Instants.h"
#include "calendar/MonthCalendar.h"

using namespace bramblet::calendar;

namespace {

/// The record of a civil date, computed cold.
DayRecord recordOf(int year, int month, int day, SexagenaryMode mode = SexagenaryMode::BySolarTerms) {
    LunarYear cache;
    const MonthCalendar m = computeMonth(year, month, cache, mode);
    for (const DayRecord& r : m.records)
        if (dateOfDayNumber(r.day).day == day)
            return r;
    ADD_FAILURE() << "no record for " << year << '-' << month << '-' << day;
    return {};
}

std::string lunarText(const DayRecord& r) {
    return r.leapMark + r.lunarMonthName + "月" + r.lunarDayName;
}

} // namespace

TEST(MonthCalendar, FirstOfJanuary2000) {
    const DayRecord r = recordOf(2000, 1, 1);
    EXPECT_EQ(r.day, 0);
    EXPECT_EQ(r.weekday, 6);
    EXPECT_EQ(r.lunarMonth, 11);
    EXPECT_EQ(r.lunarDay, 25);
    EXPECT_EQ(lunarText(r), "十一月廿五");
    EXPECT_EQ(r.monthSize, "大");
    EXPECT_EQ(r.dayCycle, 54);               // 戊午
    EXPECT_EQ(r.yearCounter % 60, 15);       // 己卯: the year changes at 立春
    EXPECT_EQ(r.solarMonthCounter % 60, 12); // 丙子: 小寒 (2000-01-06) has not begun the 丑 month yet
    EXPECT_EQ(r.weekOfYear, "1");
    EXPECT_EQ(r.hijriYear + "-" + r.hijriMonth + "-" + r.hijriDay, "1420-9-24");
}

TEST(MonthCalendar, LeapSecondMonthOf2023) {
    LunarYear cache;
    const MonthCalendar march = computeMonth(2023, 3, cache);
    const DayRecord& leapStart = march.record(22);
    EXPECT_EQ(leapStart.leapMark, "闰");
    EXPECT_EQ(leapStart.lunarMonth, 2);
    EXPECT_EQ(leapStart.lunarDay, 1);
    EXPECT_EQ(march.record(21).leapMark, "");
    EXPECT_EQ(march.record(21).lunarMonth, 2);
    const MonthCalendar april = computeMonth(2023, 4, cache);
    EXPECT_EQ(april.record(20).lunarMonthName, "三");
    EXPECT_EQ(april.record(20).lunarDay, 1);
    EXPECT_EQ(april.record(19).leapMark, "闰");
}

TEST(MonthCalendar, October1582HasTwentyOneRecords) {
    LunarYear cache;
    const MonthCalendar m = computeMonth(1582, 10, cache);
    ASSERT_EQ(m.dayCount, 21);
    ASSERT_EQ(m.records.size(), 21u);
    EXPECT_EQ(m.displayDay(4), 4);
    EXPECT_EQ(m.displayDay(5), 15);
    EXPECT_EQ(m.record(4).weekday, 4);
    EXPECT_EQ(m.record(5).weekday, 5);
    EXPECT_EQ(m.record(5).day, m.record(4).day + 1);
    EXPECT_EQ(m.record(5).lunarDay, m.record(4).lunarDay + 1);
}

TEST(MonthCalendar, LunarDayNames) {
    EXPECT_EQ(lunarDayName(1), "初一");
    EXPECT_EQ(lunarDayName(10), "初十");
    EXPECT_EQ(lunarDayName(11), "十一");
    EXPECT_EQ(lunarDayName(20), "二十");
    EXPECT_EQ(lunarDayName(21), "廿一");
    EXPECT_EQ(lunarDayName(30), "三十");
}

TEST(MonthCalendar, TheSolsticeDayStartsANewArrangement) {
    LunarYear cache;
    const MonthCalendar m = computeMonth(2023, 12, cache);
    ASSERT_EQ(m.lunarYearCount, 2);
    const int solstice = m.lunarYears[1].termDays[1];
    EXPECT_EQ(m.lunarYears[0].termDays[25], solstice);
    EXPECT_EQ(dateOfDayNumber(solstice), (CalendarDate{2023, 12, 22}));
    EXPECT_EQ(cache.termDays[1], solstice);
    EXPECT_EQ(m.record(22).termOfDay, "冬至");
    EXPECT_EQ(m.record(22).termName, "冬至");
    EXPECT_EQ(&m.lunarYearOf(solstice), &m.lunarYears[1]);
    EXPECT_EQ(&m.lunarYearOf(solstice - 1), &m.lunarYears[0]);
}

TEST(MonthCalendar, NextTermText) {
    LunarYear cache;
    // December 2023: 大雪 on the 7th at 23:33, 冬至 on the 22nd at 11:27 (Beijing time).
    MonthCalendar m = computeMonth(2023, 12, cache, SexagenaryMode::BySolarTerms, 10);
    EXPECT_EQ(m.nextTermText.substr(0, m.nextTermText.rfind(';')), "冬至;22");
    // After the month's last term the text names the first term of January with its day there.
    m = computeMonth(2023, 12, cache, SexagenaryMode::BySolarTerms, 25);
    EXPECT_EQ(m.nextTermText.substr(0, m.nextTermText.rfind(';')), "小寒;6");
}

TEST(MonthCalendar, PhasesAndTermsOfAMonthAreComplete) {
    LunarYear cache;
    for (int month = 1; month <= 12; ++month) {
        const MonthCalendar m = computeMonth(2024, month, cache);
        int terms = 0, newMoons = 0, phases = 0;
        for (const DayRecord& r : m.records) {
            terms += !r.termName.empty();
            phases += !r.phaseName.empty();
            newMoons += r.phaseName == "朔";
            if (r.phaseName == "朔") {
                EXPECT_EQ(r.lunarDay, 1) << month; // the day of the new moon opens the month
            }
            if (!r.termName.empty()) {
                EXPECT_EQ(r.termName, r.termOfDay) << month;
            }
        }
        EXPECT_EQ(terms, 2) << month;
        EXPECT_GE(phases, 3) << month;
        EXPECT_LE(phases, 5) << month;
        EXPECT_LE(newMoons, 2) << month;
    }
}

TEST(MonthCalendar, SexagenaryModes) {
    // 2024-02-05: after 立春 (02-04) but before the lunar new year (02-10).
    const DayRecord byTerms = recordOf(2024, 2, 5);
    const DayRecord byLunar = recordOf(2024, 2, 5, SexagenaryMode::ByLunarYear);
    EXPECT_EQ(byTerms.yearCounter % 60, 40); // 甲辰
    EXPECT_EQ(byLunar.yearCounter % 60, 39); // 癸卯
    EXPECT_EQ(byTerms.monthCounter % 60, 2); // 丙寅
    EXPECT_EQ(byLunar.monthCounter % 60, 1); // 乙丑, the twelfth lunar month
    const DayRecord newYear = recordOf(2024, 2, 10, SexagenaryMode::ByLunarYear);
    EXPECT_EQ(newYear.yearCounter % 60, 40);
    EXPECT_EQ(newYear.monthCounter % 60, 2);
}

TEST(MonthCalendar, CachedAndColdMonthsAgree) {
    // Walking across a change of instant corrections (-501/-500) and into the cache both ways
    // gives the months a cold start gives.
    LunarYear walking;
    for (int year = -502; year <= -499; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const MonthCalendar walked = computeMonth(year, month, walking);
            LunarYear cold;
            const MonthCalendar fresh = computeMonth(year, month, cold);
            for (int i = 1; i <= walked.dayCount; ++i) {
                ASSERT_EQ(walked.record(i).lunarDay, fresh.record(i).lunarDay)
                    << year << '-' << month << '-' << i;
                ASSERT_EQ(walked.record(i).leapMark, fresh.record(i).leapMark);
            }
        }
    }
}

TEST(MonthCalendar, SampledMonthsOverTheWholeRangeAreConsistent) {
    LunarYear cache;
    for (int index = 0; index < (kLastYear - kFirstYear + 1) * 12; index += 97) {
        const int year = kFirstYear + index / 12;
        const int month = index % 12 + 1;
        const MonthCalendar m = computeMonth(year, month, cache);
        ASSERT_EQ(m.dayCount, monthLength(year, month));
        for (int i = 1; i <= m.dayCount; ++i) {
            const DayRecord& r = m.record(i);
            ASSERT_GE(r.lunarDay, 1) << year << '-' << month;
            ASSERT_LE(r.lunarDay, r.monthSize == "大" ? 30 : 29) << year << '-' << month;
            ASSERT_FALSE(r.lunarMonthName.empty());
            ASSERT_EQ(r.lunarDayName, lunarDayName(r.lunarDay));
            if (i > 1) {
                const DayRecord& p = m.record(i - 1);
                ASSERT_TRUE(r.lunarDay == p.lunarDay + 1 || r.lunarDay == 1)
                    << year << '-' << month << '-' << i;
            }
            for (const std::string* text : {&r.termTime, &r.phaseTime}) {
                for (std::size_t at = 3; at < text->size(); at += 3) {
                    ASSERT_LT(std::stoi(text->substr(at, 2)), 60) << *text;
                }
            }
        }
    }
}

TEST(MonthCalendar, HijriDates) {
    // Tabular Islamic calendar: 1 Muharram 1445 = 2023-07-19.
    const HijriDate h = hijriDate(dayNumber(2023, 7, 19));
    EXPECT_EQ(h.year, 1445);
    EXPECT_EQ(h.month, 1);
    EXPECT_EQ(h.day, 1);
}

TEST(MonthCalendar, WellKnownDates) {
    // Lunar new years and other dates widely published for their years.
    struct Case {
        CalendarDate date;
        const char* lunar;
    };
    const Case cases[] = {
        {{1949, 10, 1}, "八月初十"}, {{1976, 9, 9}, "八月十六"},    {{1984, 2, 2}, "正月初一"},
        {{1997, 7, 1}, "五月廿七"},  {{2000, 2, 5}, "正月初一"},    {{2008, 8, 8}, "七月初八"},
        {{2020, 1, 25}, "正月初一"}, {{2020, 5, 23}, "闰四月初一"}, {{2033, 12, 22}, "闰十一月初一"},
        {{2057, 9, 28}, "九月初一"}, // new moon 23:59 Beijing time
        {{2089, 9, 4}, "八月初一"},  {{2097, 8, 7}, "七月初一"},    {{2100, 2, 9}, "正月初一"},
        {{1900, 1, 31}, "正月初一"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lunarText(recordOf(c.date.year, c.date.month, c.date.day)), c.lunar)
            << c.date.year << '-' << c.date.month << '-' << c.date.day;
}
