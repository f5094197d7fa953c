#pragma once
// The traditional almanac names of a day: sexagenary year, month, day and double hours, zodiac
// animal and western zodiac sign, five-element sound (纳音), lunar mansion (星宿), day officer
// (建除), clash (冲), direction of the year-killing star (岁煞), suited and unsuited activities
// (宜, 忌), the Qin-era calendar date and the reign eras of the year.
//
// All are pure functions of a day's counters (the DayRecord fields they are named after) and the
// built-in tables; counters may be any integers, their residues are taken non-negative.

#include <array>
#include <string>
#include <string_view>

namespace bramblet::calendar {

extern const std::array<const char*, 10> kStems;       ///< 甲 .. 癸
extern const std::array<const char*, 12> kBranches;    ///< 子 .. 亥
extern const std::array<const char*, 12> kAnimals;     ///< 鼠 .. 猪
extern const std::array<const char*, 7> kWeekdayNames; ///< 日 一 .. 六
extern const std::array<const char*, 12> kZodiacSigns; ///< 摩羯 .. 射手 (without 座)
extern const std::array<const char*, 30> kFiveElementSounds;
extern const std::array<const char*, 12> kDayOfficers; ///< 平 定 执 破 危 成 收 开 闭 建 除 满
extern const std::array<const char*, 4> kYearKillerDirections;

/// Residue of a modulo m in [0, m).
constexpr int floorMod(long long a, int m) {
    const long long r = a % m;
    return static_cast<int>(r < 0 ? r + m : r);
}

/// 日, 一 .. 六 for weekday 0 (Sunday) .. 6.
std::string weekdayName(int weekday);

/// Western zodiac sign with "座" of J2000 day `day`, from the solar terms of the winter-solstice
/// year that holds it: `termDays` [1..25] are the days of 冬至 .. the next 冬至 (element 0 unused).
/// The sign changes on the days of 大寒, 雨水, 春分 … 小雪, 冬至.
std::string zodiacSign(int day, const std::array<int, 26>& termDays);

std::string yearStemBranch(int yearCounter);   ///< e.g. 己卯
std::string zodiacAnimal(int yearCounter);     ///< e.g. 兔
std::string monthStemBranch(int monthCounter); ///< the counter of the current sexagenary mode
std::string dayStemBranch(int dayCycle);
std::string fiveElementSound(int dayCycle); ///< e.g. 天上火
/// One of the 28 mansions 角 … 轸 for J2000 day `day`.
std::string lunarMansion(int day);
/// 建 … 闭 of J2000 day `day` in the solar month of `solarMonthCounter`; the day whose branch is
/// the month's branch is 建.
std::string dayOfficer(int day, int solarMonthCounter);
std::string yearKillerDirection(int dayCycle); ///< 南 东 北 西
/// Animal and stem-branch of the clashing day, e.g. "鼠(甲子)".
std::string clash(int dayCycle);

struct AlmanacLine {
    std::string_view suited;   ///< 宜: words separated by "."
    std::string_view unsuited; ///< 忌
};
/// The activities of the solar month of `solarMonthCounter` (whatever the sexagenary mode) and
/// the cycle day.
AlmanacLine almanacLine(int solarMonthCounter, int dayCycle);

/// The 12 double hours of J2000 day `day`, each "23-01甲子时 " (hours, stem, branch), starting
/// with the 子 hour from 23:00 of the previous day.
std::string doubleHours(int day);

/// Inputs of the Qin-era date: the day's counters and lunar names.
struct QinDayFields {
    int day = 0; ///< J2000 day number
    int yearCounter = 0;
    std::string leapMark;
    std::string lunarMonthName;
    std::string monthSize;
    std::string lunarDayName;
};
/// "[秦历] 乙未(羊)年 十月大 初一 *" for days from 31 October 222 BC to 21 February 104 BC
/// (JD 1640641..1683489), empty otherwise.
std::string qinCalendarText(const QinDayFields& fields);

/// The reign eras of year `year` (astronomical numbering), one line per list that has one, joined
/// by "\r\n"; empty after 1949. Up to 1912 the year is taken as the lunar year: a day in
/// Gregorian month >= 10 of lunar month <= 3 belongs to the next, a day in Gregorian month <= 3
/// of lunar month >= 10 to the previous year.
std::string eraText(int year, int gregorianMonth, int lunarMonth);

struct DayRecord;
struct MonthCalendar;

/// The forms of a computed month's record i (1-based): the sign from the arrangement holding the
/// day, the activities of its solar month and cycle day, the Qin date and the eras of the shown
/// year and month.
std::string zodiacSign(const MonthCalendar& month, int i);
AlmanacLine almanacLine(const DayRecord& record);
std::string qinCalendarText(const DayRecord& record);
std::string eraText(const MonthCalendar& month, int i);

} // namespace bramblet::calendar
