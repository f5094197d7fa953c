#pragma once
// Festivals, commemorations, the user's marks and the seasonal counts of a day: the texts of
// DayRecord fields 23..32. Each step is a function of plain inputs; fillDayMarks (DayMarks.h)
// applies them to the records of a month.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/CalendarMarks.h"

namespace bramblet::calendar {

struct SolarFestivalTexts {
    std::string_view shortName; ///< for the month grid, may be empty
    std::string_view fullText;  ///< for the day detail
};

/// The solar festival of a day. Rows of the built-in table are tested in order and the last
/// applying row wins (12 May: 母亲节 with 国际护士节 when the 2nd Sunday; 1 July and 1 October:
/// the combined text from its year on). `dayOfMonth` is the Gregorian (Julian) day, `weekday`
/// 0 = Sunday.
SolarFestivalTexts solarFestival(int year, int month, int dayOfMonth, int weekday);

/// Reads the setting 设置.小年 when the calendar needs it.
class FestivalSettingsReader {
public:
    virtual ~FestivalSettingsReader() = default;
    /// 设置.小年: "", "24" or "23"; an unreadable setting gives "".
    virtual std::string smallNewYear() = 0;
};

/// Lunar fields of a day.
struct LunarDay {
    int month = 0;       ///< lunarMonth, 1..12
    int day = 0;         ///< lunarDay, 1..30
    int nextMonthNo = 0; ///< for month 12: 1 when the year ends with it, 12 when a leap 12th follows
    bool leap = false;
    bool longMonth = false; ///< monthSize "大" (30 days)
};

/// The lunar festival of a day, or empty. The 小年 setting is read through `settings` only for
/// days 23 and 24 of the year's last month (a null reader leaves 小年 on the 24th).
std::string lunarFestival(const LunarDay& lunar, FestivalSettingsReader* settings);

/// "一九第1天" … "九九第9天" for the 81 days from 冬至, else empty. `winterSolstice` and
/// `nextWinterSolstice` are the 冬至 days that bound the day's winter-solstice year.
std::string winterNinesText(int day, int winterSolstice, int nextWinterSolstice);

/// "入梅 " on the first 丙 day within 10 days from 芒种, "出梅" on the first 未 day within 12 days
/// from 小暑, else empty.
std::string plumRainText(int day, int mangzhong, int xiaoshu, int dayCycle);

/// "初伏第1天" … "末伏第10天" from `dogDaysStart` (the third 庚 day from 夏至); 中伏 lasts 20 days
/// when 立秋 falls 21 or more days after that start, else 10.
std::string dogDaysText(int day, int dogDaysStart, int liqiu);

/// The date of a day as the user's marks see it.
struct MarkDay {
    std::int64_t dayValue = 0;
    int year = 0;
    int month = 0;      ///< Gregorian month M
    int dayOfMonth = 0; ///< Gregorian day
    int weekday = 0;
    int lunarMonth = 0;
    int lunarDay = 0;
    bool leap = false;
    int lastDayOfMonth = 0; ///< see ScheduleDay
};

struct AnniversaryTexts {
    std::string anniversary;      ///< Gregorian (方式 1)
    std::string lunarAnniversary; ///< lunar (方式 2), never in a leap month
};
/// The last applying anniversary of each kind, from the entry's 起始日期值 on.
AnniversaryTexts anniversaryTexts(const std::vector<AnniversaryMark>& anniversaries, const MarkDay& day);

/// 内容 + "\r\n" of every schedule shown on the day, in list order: category 1 and 2 only;
/// 方式 1 on its date; 方式 2..9 by their rule, inside their range and not before today.
std::string scheduleText(const std::vector<ScheduleMark>& schedules, const MarkDay& day,
                         std::int64_t todayDayValue);

} // namespace bramblet::calendar
