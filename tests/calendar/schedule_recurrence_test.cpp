// Days selected by the schedule recurrence rules.
#include "calendar/ScheduleRecurrence.h"

#include <gtest/gtest.h>

namespace bramblet {
namespace {

struct RuleCase {
    const char* what;
    ScheduleRule rule;
    ScheduleDay day;
    bool selected;
};

constexpr std::int64_t kAlways = 1'000'000'000;

ScheduleDay gregorian(int year, int month, int day, int weekday, int lastDay) {
    return {year, month, day, weekday, 0, 0, 700000, lastDay};
}

TEST(ScheduleRecurrence, RulesAndEdges) {
    const RuleCase cases[] = {
        {"one-off on its date", {1, 2024, 5, 12, kAlways, 0}, gregorian(2024, 5, 12, 0, 31), true},
        {"one-off ignores the range", {1, 2024, 5, 12, 0, 0}, gregorian(2024, 5, 12, 0, 31), true},
        {"one-off other year", {1, 2023, 5, 12, 0, kAlways}, gregorian(2024, 5, 12, 0, 31), false},
        {"yearly last day of February, common year",
         {2, 0, 2, -1, 0, kAlways},
         gregorian(2023, 2, 28, 2, 28),
         true},
        {"yearly last day of February, leap year 28th",
         {2, 0, 2, -1, 0, kAlways},
         gregorian(2024, 2, 28, 3, 29),
         false},
        {"yearly last day of February, leap year",
         {2, 0, 2, -1, 0, kAlways},
         gregorian(2024, 2, 29, 4, 29),
         true},
        {"monthly 31st in a 30-day month", {3, 0, 0, 31, 0, kAlways}, gregorian(2024, 4, 30, 2, 30), false},
        {"monthly -31 on the 1st of a 31-day month",
         {3, 0, 0, -31, 0, kAlways},
         gregorian(2024, 5, 1, 3, 31),
         true},
        {"monthly -31 in a 30-day month", {3, 0, 0, -31, 0, kAlways}, gregorian(2024, 4, 1, 1, 30), false},
        {"monthly -2", {3, 0, 0, -2, 0, kAlways}, gregorian(2024, 4, 29, 1, 30), true},
        {"second Sunday of May", {4, 5, 2, 0, 0, kAlways}, gregorian(2024, 5, 12, 0, 31), true},
        {"second Sunday of May, wrong month", {4, 6, 2, 0, 0, kAlways}, gregorian(2024, 5, 12, 0, 31), false},
        {"last Sunday, month with four", {5, 0, 5, 0, 0, kAlways}, gregorian(2024, 2, 25, 0, 29), true},
        {"fourth Sunday of a month with five", {5, 0, 4, 0, 0, kAlways}, gregorian(2024, 3, 24, 0, 31), true},
        {"last Sunday of a month with five", {5, 0, 5, 0, 0, kAlways}, gregorian(2024, 3, 31, 0, 31), true},
        {"fourth Sunday is not the last", {5, 0, 5, 0, 0, kAlways}, gregorian(2024, 3, 24, 0, 31), false},
        {"N = 6 selects nothing", {5, 0, 6, 0, 0, kAlways}, gregorian(2024, 3, 31, 0, 31), false},
        {"weekly", {6, 0, 0, 3, 0, kAlways}, gregorian(2024, 5, 15, 3, 31), true},
        {"daily inside the range", {9, 0, 0, 0, 700000, 700000}, gregorian(2024, 5, 15, 3, 31), true},
        {"daily after the end", {9, 0, 0, 0, 0, 699999}, gregorian(2024, 5, 15, 3, 31), false},
        {"daily before the start", {9, 0, 0, 0, 700001, kAlways}, gregorian(2024, 5, 15, 3, 31), false},
        {"last day of October 1582", {3, 0, 0, -1, 0, kAlways}, gregorian(1582, 10, 31, 0, 31), true},
        {"unknown rule", {10, 0, 0, 0, 0, kAlways}, gregorian(2024, 5, 15, 3, 31), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scheduleFallsOnDay(c.rule, c.day), c.selected) << c.what;
    }
}

TEST(ScheduleRecurrence, LunarRulesSelectLeapMonthsToo) {
    // A leap month carries the number of the month before it, so 二月初一 is found twice.
    const ScheduleRule yearly{7, 0, 2, 1, 0, kAlways};
    ScheduleDay day{2023, 2, 20, 1, 2, 1, 700000, 28};
    EXPECT_TRUE(scheduleFallsOnDay(yearly, day));
    day.month = 3;
    day.day = 22;
    EXPECT_TRUE(scheduleFallsOnDay(yearly, day)); // 闰二月初一
    day.lunarDay = 2;
    EXPECT_FALSE(scheduleFallsOnDay(yearly, day));
    EXPECT_TRUE(scheduleFallsOnDay({8, 0, 0, 2, 0, kAlways}, day));
}

} // namespace
} // namespace bramblet
