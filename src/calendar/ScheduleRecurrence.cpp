// Recurrence rules of schedules (安排.方式).
#include "calendar/ScheduleRecurrence.h"

namespace bramblet {

namespace {

// Day of the month as given, or counted from the end when negative (-1 = last day).
bool isDayOfMonth(int param, const ScheduleDay& d) {
    return d.day == param || d.day - d.lastDayOfMonth - 1 == param;
}

// The N-th (1..4) or last (5) occurrence of the day's weekday in its month.
bool isNthWeekday(int n, int weekdayParam, const ScheduleDay& d) {
    if (d.weekday != weekdayParam) {
        return false;
    }
    if (n >= 1 && n <= 4) {
        return d.day > 7 * (n - 1) && d.day <= 7 * n;
    }
    return n == 5 && d.day > d.lastDayOfMonth - 7;
}

} // namespace

bool scheduleFallsOnDay(const ScheduleRule& r, const ScheduleDay& d) {
    if (r.mode == 1) {
        return d.year == r.param1 && d.month == r.param2 && d.day == r.param3;
    }
    if (d.dayValue < r.startDay || d.dayValue > r.endDay) {
        return false;
    }
    switch (r.mode) {
    case 2:
        return d.month == r.param2 && isDayOfMonth(r.param3, d);
    case 3:
        return isDayOfMonth(r.param3, d);
    case 4:
        return d.month == r.param1 && isNthWeekday(r.param2, r.param3, d);
    case 5:
        return isNthWeekday(r.param2, r.param3, d);
    case 6:
        return d.weekday == r.param3;
    case 7:
        return d.lunarMonth == r.param2 && d.lunarDay == r.param3;
    case 8:
        return d.lunarDay == r.param3;
    case 9:
        return true;
    default:
        return false;
    }
}

} // namespace bramblet
