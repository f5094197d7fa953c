#pragma once
// The month calendar: one DayRecord per day of a Gregorian (Julian before 1582-10-15) month with
// the lunar date, leap mark, solar terms, moon phases, sexagenary counters and Hijri date, and
// the arrangement of the winter-solstice year behind it (solar terms, new moons, month numbers,
// leap month), which is cached and reused while the days stay inside it.
//
// All day numbers are J2000 day numbers (CalendarDate.h). Arrays named as in the lunar-year
// arrangement are 1-based: element 0 is unused so that index k reads as in the algorithm.

#include <array>
#include <string>
#include <vector>

#include "calendar/CalendarDate.h"
#include "calendar/CalendarMarks.h"
#include "calendar/DayMarks.h"

namespace bramblet::calendar {

/// How the sexagenary year and month are named: from 立春 and the 节 terms (default), or from
/// the lunar new year and the lunar months (setting 按农历年月, 设置.显示提示区 = '1').
enum class SexagenaryMode { BySolarTerms, ByLunarYear };

/// The calendar state shared by all windows: the month shown and the selected day.
struct CalendarState {
    int year = 2000; ///< Y, astronomical numbering, -4599..10000
    int month = 1;   ///< M, 1..12
    int day = 1;     ///< D, selected day of the month (1..31; readers clamp it to the month)
    SexagenaryMode sexagenaryMode = SexagenaryMode::BySolarTerms;
};

/// Arrangement of the winter-solstice year (冬至 to the next 冬至).
struct LunarYear {
    bool valid = false;
    /// [1..25]: days of 25 consecutive terms from 冬至 (order 冬至, 小寒, 大寒, 立春 ... 大雪, 冬至).
    std::array<int, 26> termDays{};
    /// [1..15]: first days of 15 consecutive lunar months; [1] holds termDays[1].
    std::array<int, 16> newMoonDays{};
    /// [1..14]: 29 or 30.
    std::array<int, 15> monthLen{};
    /// [1..15]: month numbers before reduction mod 12 (up to 14 in old eras); [15] serves the
    /// "next month" of month 14.
    std::array<int, 16> monthNo{};
    /// [1..15]: true for the leap month (LeapText "闰").
    std::array<bool, 16> leap{};
    int year = 0;         ///< YY, the Gregorian year the arrangement mostly covers
    int lichun = 0;       ///< 立春 day, termDays[4]
    int mangzhong = 0;    ///< 芒种 day, termDays[12]
    int xiaoshu = 0;      ///< 小暑 day, termDays[14]
    int liqiu = 0;        ///< 立秋 day, termDays[16]
    int dogDaysStart = 0; ///< first day of 初伏: the third 庚 day counted from 夏至
    /// Instant-correction amounts the arrangement was made with (they depend on the shown year).
    double termCorrection = 0;
    double newMoonCorrection = 0;

    /// Whether day lies in [termDays[1], termDays[25]).
    bool holds(int day) const { return valid && day >= termDays[1] && day < termDays[25]; }
};

/// Rebuilds `lunarYear` for the winter-solstice year holding day x; `year` is the shown year.
void arrangeLunarYear(LunarYear& lunarYear, double x, int year);

/// One day of the month calendar; fields in the documented order 0..33.
struct DayRecord {
    int day = 0;                   ///< 0  J2000 day number
    int weekday = 0;               ///< 1  0 = Sunday .. 6 = Saturday
    int lunarDay = 0;              ///< 2  1..30
    int lunarMonth = 0;            ///< 3  1..12 (0 in a few historical months)
    int nextMonthNo = 0;           ///< 4  for month 12: number of the next month (1 or 12), else 0
    std::string lunarDayName;      ///< 5  初一 .. 三十
    std::string lunarMonthName;    ///< 6  正, 二 .. 十二 (十三 in old eras), without 月
    std::string monthSize;         ///< 7  "大" (30 days) or "小" (29)
    std::string leapMark;          ///< 8  "闰" or empty
    std::string termName;          ///< 9  term whose full-precision instant falls on this day
    std::string termOfDay;         ///< 10 term whose arranged day is this day
    std::string termDayText;       ///< 11 day of the month of the term in field 9
    std::string termTime;          ///< 12 timeText of that term's instant
    std::string phaseName;         ///< 13 朔, 上弦, 望 or 下弦
    std::string phaseDayText;      ///< 14 day of the month of that phase
    std::string phaseTime;         ///< 15 timeText of the phase instant
    int yearCounter = 0;           ///< 16 sexagenary year counter + 9000 (mod 60: 0 = 甲子)
    int solarMonthCounter = 0;     ///< 17 month counter by 节 boundaries + 900000 (mod 60: 0 = 甲子)
    int monthCounter = 0;          ///< 18 counter naming the month in the current sexagenary mode
    int dayCycle = 0;              ///< 19 0..59, 0 = 甲子
    std::string hijriYear;         ///< 20
    std::string hijriMonth;        ///< 21 1..12
    std::string hijriDay;          ///< 22
    std::string lunarFestival;     ///< 23 (filled by fillDayMarks)
    std::string solarFestival;     ///< 24 short name
    std::string solarFestivalFull; ///< 25 full text
    std::string anniversary;       ///< 26
    std::string lunarAnniversary;  ///< 27
    std::string noteMark;          ///< 28 "5" when the day has a note
    std::string scheduleText;      ///< 29 each text followed by "\r\n"
    std::string winterNinesText;   ///< 30
    std::string plumRainText;      ///< 31
    std::string dogDaysText;       ///< 32
    std::string weekOfYear;        ///< 33 weekOfYear as decimal text
};

/// The user's marks on a day: its schedules, its note, both or neither (today's mark on the
/// panel, the marks of the calendar's grid).
enum class DayMark { None, Schedule, Note, Both };
inline DayMark dayMarkOf(const DayRecord& record) {
    const bool schedule = !record.scheduleText.empty();
    const bool note = !record.noteMark.empty();
    if (schedule && note)
        return DayMark::Both;
    if (schedule)
        return DayMark::Schedule;
    return note ? DayMark::Note : DayMark::None;
}

/// The month (Y, M) as day records.
struct MonthCalendar {
    int year = 0;         ///< Y the month was computed for
    int month = 0;        ///< M
    int dayCount = 0;     ///< n = monthLength(Y, M); 21 for October 1582
    int firstWeekday = 0; ///< w0, weekday of the first day
    int firstDay = 0;     ///< d0, J2000 day number of the first day
    /// Record i (1-based) is records[i - 1]; in October 1582 records 5..21 are days 15..31.
    std::vector<DayRecord> records;
    /// Name, day of the month and time of the first term after the selected day, joined by ";".
    std::string nextTermText;
    /// The arrangements the records were computed from (one, or two when the month holds 冬至).
    std::array<LunarYear, 2> lunarYears{};
    int lunarYearCount = 0;

    const DayRecord& record(int i) const { return records[static_cast<std::size_t>(i - 1)]; }
    DayRecord& record(int i) { return records[static_cast<std::size_t>(i - 1)]; }
    /// Day of the month shown for record i (i + 10 for records 5..21 of October 1582).
    int displayDay(int i) const;
    /// Record index of a day of the month as shown (the inverse of displayDay).
    int recordOfDay(int day) const { return dayPositionInMonth(year, month, day); }
    /// The arrangement that holds day (a J2000 day number of this month).
    const LunarYear& lunarYearOf(int day) const;
};

/// Rebuilds `month` for (state.year, state.month). `lunarYear` is the cached arrangement, used
/// and updated as the days require. The selected day state.day only sets nextTermText.
/// fillDayMarks (DayMarks.h) adds the festival, mark and seasonal texts with `marks`/`festivals`.
void computeMonth(const CalendarState& state, const CalendarMarkLists& marks,
                  const FestivalSettings& festivals, LunarYear& lunarYear, MonthCalendar& month);

/// Convenience for callers without marks (tools, tests): a month with empty mark lists.
MonthCalendar computeMonth(int year, int month, LunarYear& lunarYear,
                           SexagenaryMode mode = SexagenaryMode::BySolarTerms, int selectedDay = 1);

/// Forgets the full-precision instants kept for consecutive months (this thread), so that the next
/// computeMonth starts cold; for benchmarks.
void clearInstantCache();

/// Hijri (tabular Islamic) date of a J2000 day number.
struct HijriDate {
    int year = 0;
    int month = 0; ///< 1..12
    int day = 0;   ///< 1..30
};
HijriDate hijriDate(int day);

/// 初一 .. 三十 for k = 1..30.
std::string lunarDayName(int k);

/// Names of the 24 terms from 冬至 (index 0) to 大雪 (index 23).
extern const std::array<const char*, 24> kTermNames;
/// Month names for (monthNo mod 12): 十二, 正, 二 .. 十一.
extern const std::array<const char*, 12> kLunarMonthNames;

} // namespace bramblet::calendar
