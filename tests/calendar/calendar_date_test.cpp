// Civil dates, Julian days and day numbers.
#include <gtest/gtest.h>

#include "calendar/CalendarDate.h"

using namespace bramblet::calendar;

TEST(CalendarDate, JulianDayAndDayNumbersOfKnownDates) {
    EXPECT_DOUBLE_EQ(julianDay(2000, 1, 1, 12, 0, 0), 2451545.0);
    struct Case {
        CalendarDate date;
        int dayNumber;
        int dayValue;
        int weekday;
    };
    const Case cases[] = {
        {{2000, 1, 1}, 0, 730120, 6},
        {{1582, 10, 4}, -152385, 577735, 4},  // last Julian day, Thursday
        {{1582, 10, 15}, -152384, 577736, 5}, // first Gregorian day, Friday
        {{1, 1, 1}, -730121, -1, 6},          // Julian 1 January of year 1
        {{1, 1, 3}, -730119, 1, 1},           // = Gregorian 1 January of year 1
        {{-4599, 1, 1}, kFirstDayNumber, kFirstDayValue, 3},
        {{10000, 12, 31}, kLastDayNumber, kLastDayValue, 0},
        {{1949, 10, 1}, -18354, 711766, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.year);
        EXPECT_EQ(dayNumber(c.date), c.dayNumber);
        EXPECT_EQ(dayValue(c.date), c.dayValue);
        EXPECT_EQ(dayNumberToDayValue(c.dayNumber), c.dayValue);
        EXPECT_EQ(weekday(c.dayNumber), c.weekday);
        EXPECT_EQ(calendarDate(c.dayNumber + kJ2000JulianDay), c.date);
    }
    EXPECT_FALSE(isDayNumberInRange(kFirstDayNumber - 1));
    EXPECT_FALSE(isDayNumberInRange(kLastDayNumber + 1));
    EXPECT_TRUE(isDayNumberInRange(kFirstDayNumber));
}

TEST(CalendarDate, MonthLengthsFollowTheJulianAndGregorianRules) {
    EXPECT_EQ(monthLength(1900, 2), 28);
    EXPECT_EQ(monthLength(2000, 2), 29);
    EXPECT_EQ(monthLength(1500, 2), 29); // Julian leap rule
    EXPECT_EQ(monthLength(0, 2), 29);    // 1 BC: Julian leap years are multiples of 4 here too
    EXPECT_EQ(monthLength(-1, 2), 28);
    EXPECT_EQ(monthLength(1582, 10), 21); // days 1-4 and 15-31
    EXPECT_EQ(monthLength(1582, 12), 31);
}

TEST(CalendarDate, RoundTripAndContinuityOverTheWholeRange) {
    // Every day maps to a date and back; consecutive days advance the weekday by one.
    for (int d = kFirstDayNumber; d <= kLastDayNumber; d += 13) {
        const CalendarDate date = dateOfDayNumber(d);
        ASSERT_EQ(dayNumber(date), d) << date.year << '-' << date.month << '-' << date.day;
        ASSERT_TRUE(isValidDate(date));
    }
    for (int d = kFirstDayNumber; d < kFirstDayNumber + 400; ++d)
        ASSERT_EQ(weekday(d + 1), (weekday(d) + 1) % 7);
}

TEST(CalendarDate, InvalidDatesAreRejected) {
    EXPECT_FALSE(isValidDate({1582, 10, 10}));
    EXPECT_FALSE(isValidDate({1900, 2, 29}));
    EXPECT_FALSE(isValidDate({2023, 4, 31}));
    EXPECT_FALSE(isValidDate({-4600, 12, 31}));
    EXPECT_FALSE(isValidDate({10001, 1, 1}));
    EXPECT_TRUE(isValidDate({1500, 2, 29}));
}

// Every window shows years without a year 0 (1 BC is -1) and reads them back with the same
// rule; a stored 0 (notes saved from the calendar) is 1 BC too, shown as -1.
TEST(CalendarDate, ShownYearsMeanTheSameDayEverywhere) {
    struct Case {
        int shown, astronomical, shownAgain;
    };
    for (const Case c : {Case{-4600, -4599, -4600}, Case{-2, -1, -2}, Case{-1, 0, -1}, Case{0, 0, -1},
                         Case{1, 1, 1}, Case{2000, 2000, 2000}, Case{10000, 10000, 10000}}) {
        EXPECT_EQ(astronomicalYear(c.shown), c.astronomical) << c.shown;
        EXPECT_EQ(shownYear(c.astronomical), c.shownAgain) << c.shown;
    }
    EXPECT_EQ(astronomicalYear(kFirstShownYear), kFirstYear);
    EXPECT_EQ(astronomicalYear(kLastShownYear), kLastYear);
    // The days October 1582 lacks, and its position of the 15th among its days.
    EXPECT_TRUE(dayExists({1582, 10, 4}));
    EXPECT_FALSE(dayExists({1582, 10, kFirstMissingDay}));
    EXPECT_FALSE(dayExists({1582, 10, kLastMissingDay}));
    EXPECT_TRUE(dayExists({1582, 10, 15}));
    EXPECT_EQ(dayPositionInMonth(1582, 10, 15), 5);
    EXPECT_EQ(dayPositionInMonth(1582, 10, 31), 21);
    EXPECT_EQ(dayPositionInMonth(1583, 10, 31), 31);
}

TEST(CalendarDate, WeekOfYearAndYearLabel) {
    // 2000-01-01 is a Saturday: week 1 is that one day, 2 January starts week 2.
    EXPECT_EQ(weekOfYear(0, 2000), 1);
    EXPECT_EQ(weekOfYear(1, 2000), 2);
    EXPECT_EQ(weekOfYear(dayNumber(2000, 12, 31), 2000), 54);
    EXPECT_EQ(yearLabel(2000), "公元2000年");
    EXPECT_EQ(yearLabel(1), "公元1年");
    EXPECT_EQ(yearLabel(0), "公元前1年");
    EXPECT_EQ(yearLabel(-4599), "公元前4600年");
}
