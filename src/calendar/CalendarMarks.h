#pragma once
// The in-memory lists from which the month calendar marks anniversaries, notes and
// schedules on each day. The data layer fills them from 纪念日, 记事 and 安排 (in the
// order its queries return the rows); the windows that change those tables keep them
// in step. Plain data so that the calendar engine needs no database.

#include <cstdint>
#include <string>
#include <vector>

namespace bramblet::calendar {

/// One row of 纪念日.
struct AnniversaryMark {
    int mode = 0;              ///< 方式
    int param1 = 0;            ///< 参数1
    int param2 = 0;            ///< 参数2
    std::string startYear;     ///< 起始年, as the user gave it
    std::int64_t startDay = 0; ///< 起始日期值 (a DayValue)
    std::string name;          ///< 名称
};

/// One row of 安排.
struct ScheduleMark {
    int mode = 0;              ///< 方式
    int kind = 0;              ///< 类别
    int param1 = 0;            ///< 参数1
    int param2 = 0;            ///< 参数2
    int param3 = 0;            ///< 参数3
    std::int64_t startDay = 0; ///< 起始日期值 (a DayValue)
    std::int64_t endDay = 0;   ///< 终止日期值 (a DayValue)
    std::string text;          ///< 内容
};

struct CalendarMarkLists {
    std::vector<AnniversaryMark> anniversaries;
    std::vector<std::int64_t> noteDays; ///< 记事.日期值, one entry per note, duplicates kept
    std::vector<ScheduleMark> schedules;

    void clear() {
        anniversaries.clear();
        noteDays.clear();
        schedules.clear();
    }
};

} // namespace bramblet::calendar
