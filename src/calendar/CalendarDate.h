#pragma once
// Civil dates and Julian-day arithmetic: the Julian calendar up to 1582-10-04, the Gregorian
// calendar from 1582-10-15, astronomical year numbering (year 0 is 1 BC).

#include <string>

namespace bramblet::calendar {

/// A civil date. Astronomical year numbering (0 = 1 BC, -1 = 2 BC); month 1..12; day 1..31.
struct CalendarDate {
    int year = 2000;
    int month = 1;
    int day = 1;
    friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

/// JD of 2000-01-01 12:00, the origin of the J2000 day number.
inline constexpr int kJ2000JulianDay = 2451545;
/// DayValue = J2000 day number + this offset (the proleptic-Gregorian ordinal from 1582-10-15 on).
inline constexpr int kDayValueOffset = 730120;
/// First JD (noon) of the Gregorian calendar: 1582-10-15.
inline constexpr int kGregorianStartJulianDay = 2299161;

/// The supported range: 1 January -4599 (公元前4600年) to 31 December 10000.
inline constexpr int kFirstYear = -4599;
inline constexpr int kLastYear = 10000;
inline constexpr int kFirstDayValue = -1680151;
inline constexpr int kLastDayValue = 3652425;
inline constexpr int kFirstDayNumber = kFirstDayValue - kDayValueOffset; // -2410271
inline constexpr int kLastDayNumber = kLastDayValue - kDayValueOffset;   //  2922305

/// Julian day (noon-based, days) of a civil date and time. Dates from 1582-10-15 on are
/// Gregorian, earlier ones Julian; 1582-10-05..14 do not exist and are treated as Julian.
/// Times are hours, minutes and seconds of the day; the engine reads civil time as Beijing time.
double julianDay(double year, double month, double day, double hour = 0, double minute = 0,
                 double second = 0);

/// J2000 day number of a date: floor(JD at 12:00:00.1) - 2451545; 2000-01-01 is 0.
int dayNumber(const CalendarDate& date);
int dayNumber(int year, int month, int day);

/// DayValue of a date: floor(JD at 12:00:00.1) - 1721425 (what the 日期值 columns hold).
int dayValue(const CalendarDate& date);

/// J2000 day number -> DayValue (+730120).
constexpr int dayNumberToDayValue(int dayNumber) {
    return dayNumber + kDayValueOffset;
}
/// DayValue -> J2000 day number.
constexpr int dayValueToDayNumber(int dayValue) {
    return dayValue - kDayValueOffset;
}

/// Day of the week of a J2000 day number: 0 = Sunday .. 6 = Saturday.
int weekday(int dayNumber);

/// Days in a month: 28..31, and 21 for October 1582 (days 1-4 and 15-31).
int monthLength(int year, int month);

/// Week of the year of a J2000 day number, weeks running Sunday to Saturday, week 1 holding 1 January.
int weekOfYear(int dayNumber, int year);

/// "公元2000年" for years >= 1, "公元前1年" for year 0, "公元前4600年" for -4599.
std::string yearLabel(int year);

/// Civil date of the day holding Julian day jd (noon-based): Gregorian from JD 2299161, else Julian.
CalendarDate calendarDate(double jd);

/// Civil date of a J2000 day number.
CalendarDate dateOfDayNumber(int dayNumber);

/// Whether a J2000 day number lies in the supported range (callers report "日期超出范围！" otherwise).
constexpr bool isDayNumberInRange(int dayNumber) {
    return dayNumber >= kFirstDayNumber && dayNumber <= kLastDayNumber;
}

/// Whether (year, month, day) names a day of the civil calendar: month 1..12, day within the
/// month, and not 5..14 October 1582. The range is not looked at (see isValidDate).
bool dayExists(const CalendarDate& date);

/// Whether (year, month, day) names a real day of the supported range (not 1582-10-05..14).
bool isValidDate(const CalendarDate& date);

/// JD - DayValue: a DayValue v is the day whose noon falls in JD v + kDayValueEpoch.
inline constexpr int kDayValueEpoch = 1721425;

// ---- Years as the user sees them -------------------------------------------------------------
// Every window shows and takes years without a year 0: 1 BC is -1, 2 BC is -2, and the first
// year of the range (astronomical -4599) is -4600. The engine counts astronomically (1 BC is 0).

inline constexpr int kFirstShownYear = -4600;
inline constexpr int kLastShownYear = 10000;

/// The year shown for an astronomical year: Y for Y >= 1, Y - 1 for Y <= 0.
constexpr int shownYear(int year) {
    return year >= 1 ? year : year - 1;
}
/// The astronomical year of a shown year: S for S >= 1, S + 1 for S <= -1. No window shows a
/// year 0; a stored 0 (notes saved from the calendar keep its own year number, 1 BC = 0) is read
/// as the astronomical 0, which every window shows as -1.
constexpr int astronomicalYear(int shown) {
    return shown >= 0 ? shown : shown + 1;
}

} // namespace bramblet::calendar
