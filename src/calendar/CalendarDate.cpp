#include "calendar/CalendarDate.h"

#include <cmath>

namespace bramblet::calendar {

namespace {

// Time of day used to map a date to one integer whatever the rounding of the fraction.
constexpr double kNoonPlusATenthSecond = 0.1;

int floorToInt(double v) {
    return static_cast<int>(std::floor(v));
}

int positiveModulo(int a, int m) {
    const int r = a % m;
    return r < 0 ? r + m : r;
}

} // namespace

double julianDay(double year, double month, double day, double hour, double minute, double second) {
    const bool gregorian = year * 372 + month * 31 + day >= 588829; // on or after 1582-10-15
    if (month <= 2) {
        year -= 1;
        month += 12;
    }
    double b = 0;
    if (gregorian) {
        const double a = std::floor(year / 100);
        b = 2 - a + std::floor(a / 4);
    }
    return std::floor(365.25 * (year + 4716) + 0.01) + std::floor(30.6 * (month + 1)) + day + b +
           ((second / 60 + minute) / 60 + hour) / 24 - 1524.5;
}

int dayNumber(int year, int month, int day) {
    return floorToInt(julianDay(year, month, day, 12, 0, kNoonPlusATenthSecond)) - kJ2000JulianDay;
}

int dayNumber(const CalendarDate& date) {
    return dayNumber(date.year, date.month, date.day);
}

int dayValue(const CalendarDate& date) {
    return dayNumberToDayValue(dayNumber(date));
}

int weekday(int dayNumber) {
    return positiveModulo(dayNumber + 2451546, 7);
}

int monthLength(int year, int month) {
    const int next = month == 12 ? dayNumber(year + 1, 1, 1) : dayNumber(year, month + 1, 1);
    return next - dayNumber(year, month, 1);
}

int weekOfYear(int dayNumber, int year) {
    const int d1 = calendar::dayNumber(year, 1, 1);
    const int w1 = weekday(d1);
    return floorToInt((dayNumber - d1 + w1) / 7.0) + 1;
}

std::string yearLabel(int year) {
    if (year >= 1)
        return "公元" + std::to_string(year) + "年";
    return "公元前" + std::to_string(1 - year) + "年";
}

CalendarDate calendarDate(double jd) {
    double a = std::floor(jd + 0.5);
    if (a > kGregorianStartJulianDay - 1) {
        const double c = std::floor((a - 1867216.25) / 36524.25);
        a = a + 1 + c - std::floor(c / 4);
    }
    double b = a + 1524;
    const double c = std::floor((b - 122.1) / 365.25);
    b = b - std::floor(365.25 * c);
    const double e = std::floor(b / 30.6001);
    CalendarDate date;
    date.day = static_cast<int>(b - std::floor(30.6001 * e));
    date.month = static_cast<int>(e - 1 > 12 ? e - 13 : e - 1);
    date.year = static_cast<int>(c - 4716) + (date.month < 3 ? 1 : 0);
    return date;
}

CalendarDate dateOfDayNumber(int dayNumber) {
    return calendarDate(dayNumber + kJ2000JulianDay);
}

bool dayExists(const CalendarDate& date) {
    if (date.month < 1 || date.month > 12 || date.day < 1)
        return false;
    if (date.year == 1582 && date.month == 10)
        return date.day <= 4 || (date.day >= 15 && date.day <= 31);
    return date.day <= monthLength(date.year, date.month);
}

bool isValidDate(const CalendarDate& date) {
    return date.year >= kFirstYear && date.year <= kLastYear && dayExists(date);
}

} // namespace bramblet::calendar
