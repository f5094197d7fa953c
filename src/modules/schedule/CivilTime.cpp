/*
 * Converts between civil seconds and calendar fields through the calendar module's day numbers,
 * with floor division so that seconds before day zero still split into a day and a non-negative
 * second of that day.
 */
#include "modules/schedule/CivilTime.h"

#include "calendar/CalendarDate.h"

#include <cstdio>

namespace bramblet {

namespace {

constexpr std::int64_t kDay = 86400;

// Rounds toward negative infinity: floorDiv(-1, 86400) is -1, where plain -1 / 86400 gives 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

} // namespace

std::int64_t civilSeconds(int year, int month, int day, int hour, int minute, int second) {
    return std::int64_t{calendar::dayNumber(year, month, day)} * kDay + hour * 3600 + minute * 60 + second;
}

std::int64_t civilSeconds(const LocalDateTime& t) {
    return civilSeconds(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

LocalDateTime civilTime(std::int64_t seconds) {
    const std::int64_t days = floorDiv(seconds, kDay);
    // inDay is always 0 to 86399: seconds -1 gives days -1 and inDay 86399, that is 23:59:59 of
    // the day before.
    const auto inDay = static_cast<int>(seconds - days * kDay);
    const calendar::CalendarDate date = calendar::dateOfDayNumber(static_cast<int>(days));
    return {date.year,
            date.month,
            date.day,
            inDay / 3600,
            inDay / 60 % 60,
            inDay % 60,
            calendar::weekday(static_cast<int>(days))};
}

std::int64_t startOfDay(std::int64_t seconds) {
    return floorDiv(seconds, kDay) * kDay;
}

std::string dateTimeText(std::int64_t seconds) {
    const LocalDateTime t = civilTime(seconds);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return text;
}

} // namespace bramblet
