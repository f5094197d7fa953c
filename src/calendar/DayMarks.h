#pragma once
// The one call point through which the month calendar gets its festival, anniversary, note,
// schedule and seasonal texts (DayRecord fields 23..32). computeMonth calls fillDayMarks once,
// after fields 0..22 and 33 of every record are filled.

#include <string>

#include "calendar/CalendarMarks.h"

namespace bramblet::calendar {

struct MonthCalendar;
class FestivalSettingsReader;

/// Settings the day marks read.
struct FestivalSettings {
    std::string smallNewYear; ///< 设置.小年: "", "24" (小年 on the 24th) or "23"
    int todayDayValue = 0;    ///< today's DayValue: schedules are not marked before today
    /// When set, 设置.小年 is read through it, and only for days 23 and 24 of the year's last
    /// lunar month (at most two reads a month); `smallNewYear` is then not used.
    FestivalSettingsReader* reader = nullptr;
};

/// Writes fields 23..32 of every record of `month`.
void fillDayMarks(MonthCalendar& month, const CalendarMarkLists& marks, const FestivalSettings& settings);

} // namespace bramblet::calendar
