// Festivals, the user's marks and the seasonal counts of a day.
#include "calendar/Festivals.h"

#include <gtest/gtest.h>

#include "CountingSettingsReader.h"

namespace bramblet::calendar {
namespace {

struct SolarCase {
    int year, month, day, weekday;
    const char* shortName;
    const char* fullText;
};

TEST(SolarFestivals, TableOrderFromYearsAndWeekdayRules) {
    const SolarCase cases[] = {
        {2000, 1, 1, 6, "元旦", "元旦"},
        {2024, 3, 5, 2, "", "雷峰纪念日(1963年)"},
        {1962, 3, 5, 1, "", ""},
        // 12 May 2024 is the second Sunday: the combined text wins over 护士节.
        {2024, 5, 12, 0, "母亲节", "母亲节(1914年)、国际护士节(1860年)"},
        // 2019: the second Sunday is the 12th as well; 2018: it is the 13th.
        {2018, 5, 12, 6, "护士节", "国际护士节(1860年)"},
        {2018, 5, 13, 0, "母亲节", "母亲节(1914年)"},
        {1913, 5, 11, 0, "", ""},
        {2024, 6, 16, 0, "父亲节", "父亲节(1910年)"},
        {2024, 11, 28, 4, "", "感恩节(1901年)"},
        {2024, 11, 21, 4, "", ""},
        {1996, 7, 1, 1, "建党节", "党的生日(1921年)"},
        {1997, 7, 1, 2, "建党节", "党的生日(1921年)、香港回归日(1997年)"},
        {1979, 10, 1, 1, "国庆节", "国庆节(1949年)"},
        {1980, 10, 1, 3, "国庆节", "世界音乐日(1980年)、国庆节(1949年)"},
        {1987, 10, 8, 4, "", ""},
        {1998, 10, 8, 4, "", "全国高血压日(1998年)"},
        {-500, 12, 25, 1, "圣诞节", "圣诞节"},
    };
    for (const auto& c : cases) {
        const auto texts = solarFestival(c.year, c.month, c.day, c.weekday);
        EXPECT_EQ(texts.shortName, c.shortName) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(texts.fullText, c.fullText) << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(LunarFestivals, OrdinaryMonthsOnly) {
    EXPECT_EQ(lunarFestival({1, 1, 0, false, true}, nullptr), "春节");
    EXPECT_EQ(lunarFestival({8, 15, 0, false, false}, nullptr), "中秋节");
    EXPECT_EQ(lunarFestival({7, 15, 0, false, true}, nullptr), "中元节");
    EXPECT_EQ(lunarFestival({5, 5, 0, true, true}, nullptr), ""); // 闰五月初五
    EXPECT_EQ(lunarFestival({3, 3, 0, false, true}, nullptr), "");
}

TEST(LunarFestivals, LastMonthOfTheYearAndTheSmallNewYearSetting) {
    // A twelfth month followed by a leap twelfth: the festivals fall in the leap month.
    EXPECT_EQ(lunarFestival({12, 8, 12, false, true}, nullptr), "");
    EXPECT_EQ(lunarFestival({12, 8, 1, true, true}, nullptr), "腊八节");
    EXPECT_EQ(lunarFestival({12, 29, 1, false, false}, nullptr), "除夕");
    EXPECT_EQ(lunarFestival({12, 29, 1, false, true}, nullptr), "");
    EXPECT_EQ(lunarFestival({12, 30, 1, false, true}, nullptr), "除夕");
    for (const auto& [setting, day23, day24] : {std::tuple{"", "", "小年"}, std::tuple{"24", "", "小年"},
                                                std::tuple{"23", "小年", ""}, std::tuple{"x", "", ""}}) {
        CountingSettingsReader settings(setting);
        EXPECT_EQ(lunarFestival({12, 23, 1, false, true}, &settings), day23) << setting;
        EXPECT_EQ(lunarFestival({12, 24, 1, false, true}, &settings), day24) << setting;
        EXPECT_EQ(lunarFestival({12, 22, 1, false, true}, &settings), "");
        EXPECT_EQ(settings.reads, 2) << "read only for days 23 and 24";
    }
    EXPECT_EQ(lunarFestival({12, 24, 1, false, true}, nullptr), "小年");
}

TEST(SeasonalCounts, WinterNines) {
    EXPECT_EQ(winterNinesText(100, 100, 465), "一九第1天");
    EXPECT_EQ(winterNinesText(108, 100, 465), "一九第9天");
    EXPECT_EQ(winterNinesText(109, 100, 465), "二九第1天");
    EXPECT_EQ(winterNinesText(180, 100, 465), "九九第9天");
    EXPECT_EQ(winterNinesText(181, 100, 465), "");
    EXPECT_EQ(winterNinesText(99, 100, 465), "");
    // More than 180 days after the solstice the count looks at the next one.
    EXPECT_EQ(winterNinesText(465, 100, 465), "一九第1天");
}

TEST(SeasonalCounts, PlumRain) {
    // 芒种 on day 100 whose cycle is 0 (甲): the first 丙 day is day 102.
    EXPECT_EQ(plumRainText(102, 100, 130, 2), "入梅 ");
    EXPECT_EQ(plumRainText(112, 100, 130, 12), ""); // 10 days after: outside
    EXPECT_EQ(plumRainText(137, 100, 130, 7), "出梅");
    EXPECT_EQ(plumRainText(142, 100, 130, 7), "");
}

TEST(SeasonalCounts, DogDays) {
    // 立秋 21 days after the start: 中伏 lasts 20 days.
    const int start = 200;
    EXPECT_EQ(dogDaysText(start - 1, start, start + 21), "");
    EXPECT_EQ(dogDaysText(start, start, start + 21), "初伏第1天");
    EXPECT_EQ(dogDaysText(start + 9, start, start + 21), "初伏第10天");
    EXPECT_EQ(dogDaysText(start + 10, start, start + 21), "中伏第1天");
    EXPECT_EQ(dogDaysText(start + 29, start, start + 21), "中伏第20天");
    EXPECT_EQ(dogDaysText(start + 30, start, start + 21), "末伏第1天");
    EXPECT_EQ(dogDaysText(start + 39, start, start + 21), "末伏第10天");
    EXPECT_EQ(dogDaysText(start + 40, start, start + 21), "");
    // 立秋 only 20 days after: 中伏 has 10 days.
    EXPECT_EQ(dogDaysText(start + 19, start, start + 20), "中伏第10天");
    EXPECT_EQ(dogDaysText(start + 20, start, start + 20), "末伏第1天");
    EXPECT_EQ(dogDaysText(start + 30, start, start + 20), "");
}

MarkDay markDay(std::int64_t dayValue, int month, int day, int weekday, int lunarMonth, int lunarDay,
                bool leap = false) {
    return {dayValue, 2024, month, day, weekday, lunarMonth, lunarDay, leap, 31};
}

TEST(UserMarks, AnniversariesFromTheirStartDay) {
    const std::vector<AnniversaryMark> list = {
        {1, 5, 12, "2000", 700000, "结婚纪念日"},
        {1, 5, 12, "2010", 740000, "另一个"},
        {2, 3, 15, "1990", 0, "母亲生日"},
        {2, 3, 16, "1990", 800000, "未到"},
    };
    auto texts = anniversaryTexts(list, markDay(739000, 5, 12, 0, 4, 5));
    EXPECT_EQ(texts.anniversary, "结婚纪念日");
    texts = anniversaryTexts(list, markDay(740000, 5, 12, 0, 4, 5));
    EXPECT_EQ(texts.anniversary, "另一个"); // the last applying entry wins
    texts = anniversaryTexts(list, markDay(740100, 8, 1, 0, 3, 15));
    EXPECT_EQ(texts.lunarAnniversary, "母亲生日");
    texts = anniversaryTexts(list, markDay(740100, 8, 1, 0, 3, 15, true));
    EXPECT_EQ(texts.lunarAnniversary, ""); // never in a leap month
    texts = anniversaryTexts(list, markDay(740100, 8, 1, 0, 3, 16));
    EXPECT_EQ(texts.lunarAnniversary, "");
}

TEST(UserMarks, SchedulesShownInTheCalendar) {
    const std::int64_t today = 739000;
    const std::vector<ScheduleMark> list = {
        {1, 1, 2024, 5, 12, 0, 0, "一次"},          // one-off, in the past: still shown
        {9, 1, 0, 0, 0, 0, 9999999, "每天"},        // daily: from today on
        {9, 3, 0, 0, 0, 0, 9999999, "只提醒"},      // category 3: never shown
        {6, 2, 0, 0, 0, 0, today + 10, "每星期日"}, // until its end day
        {8, 2, 0, 0, 4, 0, 9999999, "农历初四"},
    };
    EXPECT_EQ(scheduleText(list, markDay(today - 5, 5, 12, 0, 4, 5), today), "一次\r\n");
    EXPECT_EQ(scheduleText(list, markDay(today, 5, 17, 0, 4, 4), today), "每天\r\n每星期日\r\n农历初四\r\n");
    EXPECT_EQ(scheduleText(list, markDay(today + 14, 5, 31, 0, 4, 4), today), "每天\r\n农历初四\r\n");
}

} // namespace
} // namespace bramblet::calendar
