#pragma once
// The schedules of table 安排 as the schedule window lists them, with 添加, 修改, 删除 and 清空.
// The schedule entries of the calendar-mark lists are kept at the positions of the rows, so a
// row's index names its entry and the calendar always marks what the list shows.

#include "calendar/CalendarMarks.h"
#include "modules/schedule/ScheduleChecks.h"

#include <optional>
#include <vector>

namespace bramblet {

class Database;

class Schedules {
public:
    Schedules(Database& db, calendar::CalendarMarkLists& marks) : m_db(db), m_marks(marks) {}

    /// Reads every schedule in ID order and rebuilds the mark entries in that order.
    bool load();
    const std::vector<ScheduleRecord>& rows() const { return m_rows; }

    /// What 添加 and 修改 did: refused, failed (a statement), or done at `row`.
    struct Result {
        std::optional<ScheduleRefusal> refusal;
        bool failed = false;
        int row = -1;
        /// Start boxes that received today's values (also after a refusal by the duplicate test).
        std::array<std::optional<std::string>, 3> startFill;
        bool done() const { return !refusal && !failed; }
    };
    Result add(const ScheduleInput& input, const calendar::CalendarDate& today);
    /// Changes row `row` (-1: none selected).
    Result change(int row, const ScheduleInput& input, const calendar::CalendarDate& today);

    /// Refusals of 删除 and 清空 before their question; nullopt when the question may be asked.
    std::optional<ScheduleRefusal> checkRemove(int row) const;
    std::optional<ScheduleRefusal> checkClear() const;
    bool remove(int row);
    bool clear();

private:
    bool duplicateExists(const ScheduleRecord& record, bool everyRuleWithRange, std::int64_t except);

    Database& m_db;
    calendar::CalendarMarkLists& m_marks;
    std::vector<ScheduleRecord> m_rows;
};

} // namespace bramblet
