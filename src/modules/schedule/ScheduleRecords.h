#pragma once
// A schedule as table 安排 stores it, the rule and calendar entry made from it, the day its rule
// is tested against, and the one-line description of the schedule list.

#include "calendar/CalendarDate.h"
#include "calendar/CalendarMarks.h"
#include "calendar/ScheduleRecurrence.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bramblet {

class RecordSet;

namespace calendar {
struct MonthCalendar;
}

/// Reminders 1 (at program start), 2 (flashing tray icon), 3 and 4 (at a time of day).
inline constexpr int kReminderCount = 4;
/// Between hour and minute in 提醒3参数 and 提醒4参数 (U+00A7).
inline constexpr std::string_view kSectionSign = "\u00a7";

/// 提醒N, 提醒N信息, 提醒N音乐 and, for reminders 3 and 4, 提醒N参数.
struct ReminderColumns {
    bool on = false;     ///< 提醒N = "1"
    std::string message; ///< 提醒N信息
    std::string music;   ///< 提醒N音乐, a file path
    std::string time;    ///< 提醒N参数: hour, the section sign, minute (reminders 3 and 4)
};

/// The columns of 安排 that the program reads and writes; texts as typed.
struct ScheduleRecord {
    std::int64_t id = 0;
    std::string category; ///< 类别: "1" 安排, "2" 安排并提醒, "3" 提醒
    std::string mode;     ///< 方式: "1".."9"
    std::array<std::string, 3> params;
    std::int64_t startDay = 0;             ///< 起始日期值 (a DayValue)
    std::int64_t endDay = 0;               ///< 终止日期值
    std::array<std::string, 3> startTexts; ///< 起始年, 起始月, 起始日
    std::array<std::string, 3> endTexts;   ///< 终止年, 终止月, 终止日
    std::string text;                      ///< 内容
    std::array<ReminderColumns, kReminderCount> reminders;
};

/// The current row of a record set read from 安排 (any column list holding the needed ones).
ScheduleRecord readScheduleRecord(const RecordSet& rs);

/// Numbers of a record as its rule reads them (texts cut to whole numbers, empty = 0).
ScheduleRule ruleOf(const ScheduleRecord& record);
ScheduleRule ruleOf(const calendar::ScheduleMark& mark);
/// The calendar's entry for a record.
calendar::ScheduleMark markOf(const ScheduleRecord& record);

/// The columns of the schedule list: rule description, start, end, 内容, "是" when it reminds.
std::array<std::string, 5> describeSchedule(const ScheduleRecord& record);

/// Hour and minute of a 提醒N参数 text, only when it splits into exactly two parts.
std::optional<std::array<std::string, 2>> splitReminderTime(std::string_view time);
std::string joinReminderTime(std::string_view hour, std::string_view minute);

/// Record `index` (1-based) of a computed month as the rules test it.
ScheduleDay scheduleDayOf(const calendar::MonthCalendar& month, int index);
/// A date as the rules test it; computes its month.
ScheduleDay scheduleDayOn(const calendar::CalendarDate& date);

} // namespace bramblet
