#pragma once
// Which days a schedule's recurrence rule (安排.方式 with 参数1..3) selects. Standard C++ only, so
// that the calendar can mark schedule days without the schedule module's windows.

#include <cstdint>

namespace bramblet {

/// The rule fields of one schedule, numbers as read from their texts (empty = 0).
struct ScheduleRule {
    int mode = 0;              ///< 方式 1..9
    int param1 = 0;            ///< 参数1
    int param2 = 0;            ///< 参数2
    int param3 = 0;            ///< 参数3
    std::int64_t startDay = 0; ///< 起始日期值 (DayValue)
    std::int64_t endDay = 0;   ///< 终止日期值 (DayValue)
};

/// The day being tested.
struct ScheduleDay {
    int year = 0; ///< Gregorian (Julian before 1582-10-15) year, month and day of the month
    int month = 0;
    int day = 0;
    int weekday = 0;    ///< 0 = Sunday .. 6 = Saturday
    int lunarMonth = 0; ///< lunar month number 1..12 (a leap month carries the number before it)
    int lunarDay = 0;   ///< 1..30
    std::int64_t dayValue = 0;
    /// Number of the last day of the month: its length, except October 1582 (31 with 21 days),
    /// so that "-1" and "the last weekday" count back from the real month end.
    int lastDayOfMonth = 0;
};

/// Whether the rule selects the day: 方式 1 on its date alone; 方式 2..9 by their rule and only
/// inside 起始日期值..终止日期值. Parameters counted from the month's end are negative (-1 is the
/// last day); N = 5 in 方式 4 and 5 is the last such weekday of the month.
bool scheduleFallsOnDay(const ScheduleRule& rule, const ScheduleDay& day);

} // namespace bramblet
