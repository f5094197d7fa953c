// Festival, mark and seasonal texts as computeMonth fills them.
#include <gtest/gtest.h>

#include "CountingSettingsReader.h"

#include "calendar/Almanac.h"
#include "calendar/CalendarDate.h"
#include "calendar/Festivals.h"
#include "calendar/MonthCalendar.h"

namespace bramblet::calendar {
namespace {

MonthCalendar month(int year, int m, const CalendarMarkLists& marks = {}, FestivalSettings settings = {}) {
    LunarYear cache;
    MonthCalendar result;
    computeMonth(CalendarState{year, m, 1, SexagenaryMode::BySolarTerms}, marks, settings, cache, result);
    return result;
}

// The record of a given day of the month (also in October 1582).
const DayRecord& on(const MonthCalendar& m, int dayOfMonth) {
    for (int i = 1; i <= m.dayCount; ++i) {
        if (m.displayDay(i) == dayOfMonth) {
            return m.record(i);
        }
    }
    throw std::out_of_range("no such day");
}

TEST(DayMarks, MothersDayOnTheTwelfthOfMay) {
    const MonthCalendar may = month(2024, 5);
    EXPECT_EQ(on(may, 12).solarFestival, "母亲节");
    EXPECT_EQ(on(may, 12).solarFestivalFull, "母亲节(1914年)、国际护士节(1860年)");
    EXPECT_EQ(on(may, 1).solarFestival, "劳动节");
    EXPECT_EQ(on(may, 2).solarFestivalFull, "");
}

TEST(DayMarks, DogDaysOf2024) {
    // 2024: 入伏 15 July, 中伏 from 25 July for 20 days, 末伏 from 14 August.
    const MonthCalendar july = month(2024, 7), august = month(2024, 8);
    EXPECT_EQ(on(july, 14).dogDaysText, "");
    EXPECT_EQ(on(july, 15).dogDaysText, "初伏第1天");
    EXPECT_EQ(on(july, 24).dogDaysText, "初伏第10天");
    EXPECT_EQ(on(july, 25).dogDaysText, "中伏第1天");
    EXPECT_EQ(on(august, 13).dogDaysText, "中伏第20天");
    EXPECT_EQ(on(august, 14).dogDaysText, "末伏第1天");
    EXPECT_EQ(on(august, 23).dogDaysText, "末伏第10天");
    EXPECT_EQ(on(august, 24).dogDaysText, "");
}

TEST(DayMarks, NineNinesFromTheWinterSolstice) {
    // 冬至 2023 fell on 22 December; the 81st day is 11 March 2024.
    EXPECT_EQ(on(month(2023, 12), 21).winterNinesText, "");
    EXPECT_EQ(on(month(2023, 12), 22).winterNinesText, "一九第1天");
    EXPECT_EQ(on(month(2023, 12), 31).winterNinesText, "二九第1天");
    const MonthCalendar march = month(2024, 3);
    EXPECT_EQ(on(march, 11).winterNinesText, "九九第9天");
    EXPECT_EQ(on(march, 12).winterNinesText, "");
}

TEST(DayMarks, PlumRainWindowsOf2024) {
    const MonthCalendar june = month(2024, 6), july = month(2024, 7);
    int entries = 0, exits = 0;
    for (const auto* m : {&june, &july}) {
        for (const auto& r : m->records) {
            entries += r.plumRainText == "入梅 ";
            exits += r.plumRainText == "出梅";
            if (r.plumRainText == "入梅 ") {
                EXPECT_EQ(r.dayCycle % 10, 2); // a 丙 day
            }
            if (r.plumRainText == "出梅") {
                EXPECT_EQ(r.dayCycle % 12, 7); // a 未 day
            }
        }
    }
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(exits, 1);
}

TEST(DayMarks, NewYearsEveAndTheSmallNewYearSetting) {
    // 2024 had no 30th of the twelfth month: 除夕 on 9 February (廿九), 春节 on the 10th.
    CountingSettingsReader reader("23");
    FestivalSettings settings;
    settings.reader = &reader;
    const MonthCalendar feb = month(2024, 2, {}, settings);
    EXPECT_EQ(on(feb, 9).lunarFestival, "除夕");
    EXPECT_EQ(on(feb, 10).lunarFestival, "春节");
    EXPECT_EQ(on(feb, 24).lunarFestival, "元宵节");
    EXPECT_LE(reader.reads, 2);
    EXPECT_EQ(on(feb, 2).lunarFestival, "小年"); // 廿三 with the setting "23"
    EXPECT_EQ(on(feb, 3).lunarFestival, "");
    const MonthCalendar plain = month(2024, 2);
    EXPECT_EQ(on(plain, 2).lunarFestival, "");
    EXPECT_EQ(on(plain, 3).lunarFestival, "小年");
}

TEST(DayMarks, UserMarksInTheMonth) {
    CalendarMarkLists marks;
    const std::int64_t may12 = dayValue({2024, 5, 12});
    marks.anniversaries.push_back({1, 5, 20, "2000", 0, "周年"});
    marks.noteDays = {may12, may12, may12 + 40};
    marks.schedules.push_back({9, 1, 0, 0, 0, 0, 9999999, "每天"});
    FestivalSettings settings;
    settings.todayDayValue = static_cast<int>(may12);
    const MonthCalendar may = month(2024, 5, marks, settings);
    EXPECT_EQ(on(may, 20).anniversary, "周年");
    EXPECT_EQ(on(may, 12).noteMark, "5");
    EXPECT_EQ(on(may, 13).noteMark, "");
    EXPECT_EQ(on(may, 11).scheduleText, "");
    EXPECT_EQ(on(may, 12).scheduleText, "每天\r\n");
}

TEST(DayMarks, October1582UsesTheRealDayOfTheMonth) {
    CalendarMarkLists marks;
    marks.anniversaries.push_back({1, 10, 20, "1000", -500000, "某纪念日"});
    const MonthCalendar october = month(1582, 10, marks);
    ASSERT_EQ(october.dayCount, 21);
    EXPECT_EQ(on(october, 20).anniversary, "某纪念日");
    EXPECT_EQ(october.record(20).anniversary, ""); // record 20 is 30 October
}

} // namespace
} // namespace bramblet::calendar

namespace bramblet::calendar {
namespace {

TEST(AlmanacOfRecords, FirstDayOf2000AndTheOfficerThroughTheYear) {
    const MonthCalendar january = month(2000, 1);
    const DayRecord& r = january.record(1);
    EXPECT_EQ(dayStemBranch(r.dayCycle), "戊午");
    EXPECT_EQ(yearStemBranch(r.yearCounter), "己卯");
    EXPECT_EQ(zodiacAnimal(r.yearCounter), "兔");
    EXPECT_EQ(fiveElementSound(r.dayCycle), "天上火");
    EXPECT_EQ(zodiacSign(january, 1), "摩羯座");
    EXPECT_EQ(monthStemBranch(r.monthCounter), "丙子");
    // Before and after 2000 the officer is 建 exactly on the days of the solar month's branch.
    for (int year : {1850, 2000, 2150}) {
        for (int m = 1; m <= 12; ++m) {
            const MonthCalendar cal = month(year, m);
            for (const auto& d : cal.records) {
                const bool monthBranch = d.dayCycle % 12 == floorMod(d.solarMonthCounter, 12);
                EXPECT_EQ(dayOfficer(d.day, d.solarMonthCounter) == "建", monthBranch) << d.day;
            }
        }
    }
}

} // namespace
} // namespace bramblet::calendar
