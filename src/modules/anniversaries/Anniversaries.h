#pragma once
// The rules of the anniversaries (table 纪念日): the nine input checks in their order, the
// duplicate tests, and add, change, delete and clear. The rows are kept sorted by name as
// the window lists them, and the anniversary entries of the calendar-mark lists are kept
// at the same positions as the rows, so a row's index names its entry.

#include "calendar/CalendarMarks.h"
#include "data/Database.h"
#include "data/Refusal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bramblet {

/// One anniversary as listed: the texts as the user typed them.
struct AnniversaryEntry {
    std::int64_t id = 0;
    int mode = 1; ///< 方式: 1 Gregorian (公历), 2 lunar (农历)
    std::string startYear;
    std::string month;
    std::string day;
    std::string name;
};

/// What the window's boxes hold.
struct AnniversaryInput {
    int calendarIndex = -1; ///< 0 公历, 1 农历, -1 none chosen
    std::string startYear;
    std::string month;
    std::string day;
    std::string name;
};

enum class AnniversaryField { Calendar, StartYear, Month, Day, Name, List };
using AnniversaryRefusal = Refusal<AnniversaryField>;

/// The shared input checks of Add and Change in their order. Check 1 (no calendar chosen)
/// can only fail when adding: a selected row always sets the calendar.
std::optional<AnniversaryRefusal> checkAnniversary(const AnniversaryInput& input);

/// 起始日期值: the DayValue of 1 January of a start year as typed (-1 is 1 BC).
std::int64_t startDayValue(std::string_view startYear);

/// The calendar column's text of a mode ("公历" or "农历").
const char* calendarName(int mode);

class Anniversaries {
public:
    Anniversaries(Database& db, calendar::CalendarMarkLists& marks) : m_db(db), m_marks(marks) {}

    /// Reads every anniversary, sorts them by name and rebuilds the mark entries in that order.
    bool load();
    const std::vector<AnniversaryEntry>& rows() const { return m_rows; }

    /// What Add and Change did: refused (with the refusal), failed (a statement), or done
    /// at `row`.
    struct Result {
        std::optional<AnniversaryRefusal> refusal;
        bool failed = false;
        int row = -1;
        bool done() const { return !refusal && !failed; }
    };
    /// Appends a row (not re-sorted, so that positions stay aligned with the marks).
    Result add(const AnniversaryInput& input);
    /// Changes row `row` (-1: none selected).
    Result change(int row, const AnniversaryInput& input);
    bool remove(int row);
    bool clear();

private:
    static calendar::AnniversaryMark markOf(const AnniversaryEntry& entry);
    static AnniversaryEntry entryOf(std::int64_t id, const AnniversaryInput& input);

    Database& m_db;
    calendar::CalendarMarkLists& m_marks;
    std::vector<AnniversaryEntry> m_rows;
};

} // namespace bramblet
