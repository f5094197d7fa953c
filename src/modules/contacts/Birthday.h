#pragma once
// Contact birthdays. 生日 holds a date text "1980年3月15日" (no leading zeros) and 生日类别
// says how to read it: a Gregorian date, or a lunar year, month and day (a lunar birthday
// recurs on that lunar month and day, never in a leap month, as the lunar anniversaries do).
// A birthday imported without a year is kept as "3月15日".

#include "calendar/CalendarDate.h"
#include "calendar/CalendarMarks.h"
#include "modules/contacts/Contact.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bramblet::contacts {

struct BirthdayDate {
    std::optional<int> year; ///< none for a birthday kept without its year
    int month = 1;
    int day = 1;
    friend bool operator==(const BirthdayDate&, const BirthdayDate&) = default;
};

/// The stored text of a birthday: "1980年3月15日", or "3月15日" without a year.
std::string birthdayText(const BirthdayDate& date);
/// A stored text read back (blanks and leading zeros allowed; month 1-12, day 1-31); none
/// for anything else.
std::optional<BirthdayDate> parseBirthday(std::string_view text);

/// A contact's birthday when it has one: a kind chosen and a text that reads as a date.
struct Birthday {
    int kind = kGregorianBirthday; ///< kGregorianBirthday or kLunarBirthday
    BirthdayDate date;
};
std::optional<Birthday> birthdayOf(const Contact& contact);

/// The Gregorian day of lunar month `month`, day `day` (not a leap month) of the lunar
/// year that begins in Gregorian year `year`; none when that year has no such day (a day
/// 30 of a short month, a month 13 of an old era). Years are astronomical.
std::optional<calendar::CalendarDate> gregorianOfLunar(int year, int month, int day);

/// gregorianOfLunar for many birthdays: each lunar year is laid out once (an export of
/// thousands of lunar birthdays would otherwise compute the same months again and again).
class LunarDays {
public:
    std::optional<calendar::CalendarDate> gregorian(int year, int month, int day);

private:
    std::map<int, std::map<std::pair<int, int>, calendar::CalendarDate>> m_years;
};

/// A birthday as the calendar marks anniversaries: 方式 1 (Gregorian) or 2 (lunar), month
/// and day, the birth year as start year (the first year of the range when there is none),
/// named after the contact ("张三生日").
std::optional<calendar::AnniversaryMark> birthdayMark(const Contact& contact);
/// The birthday marks of every contact of the book that has a birthday.
std::vector<calendar::AnniversaryMark> birthdayMarks(Database& db);

} // namespace bramblet::contacts
