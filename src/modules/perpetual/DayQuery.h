#pragma once
// The rules of the auspicious-day and note query (window 记事吉日查询): the date checks in
// their order, the five-year limit, the day-by-day almanac search and the note search.

#include "calendar/CalendarDate.h"
#include "data/Database.h"
#include "data/Refusal.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bramblet {

/// A date as a date-entry field holds it (shown year: -1 is 1 BC).
struct ShownDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

/// The searched span as Julian day numbers (floor of the JD at 12:00:00.1), both included.
struct QueryRange {
    int first = 0; ///< JS
    int last = 0;  ///< JE
};

enum class QueryField { Start, End, Keyword, Item, Content };
using QueryRefusal = Refusal<QueryField>;

/// The longest auspicious-day range: JE - JS may be at most this (five years).
inline constexpr int kLongestAuspiciousSpan = 1826;

/// Checks 1-5 of a range; on success `range` holds JS and JE.
std::optional<QueryRefusal> checkQueryRange(const ShownDate& start, const ShownDate& end, QueryRange& range);

/// The auspicious-day query's checks in their order: the range, the five-year limit, the
/// item (宜/忌) and the activity.
std::optional<QueryRefusal> checkAuspiciousQuery(const ShownDate& start, const ShownDate& end,
                                                 bool itemChosen, std::string_view activity,
                                                 QueryRange& range);

/// The note query's checks: the keyword, then (with a range) checks 1-5.
std::optional<QueryRefusal> checkNoteQuery(std::string_view keyword, bool ranged, const ShownDate& start,
                                           const ShownDate& end, QueryRange& range);

/// The days of `range` whose suited (or unsuited) activities hold `activity`; the month
/// calendar is computed once per month.
std::vector<calendar::CalendarDate> auspiciousDays(const QueryRange& range, bool suited,
                                                   std::string_view activity);

/// The days whose note holds `keyword` (taken literally), oldest first; all notes when
/// `range` is empty.
std::vector<calendar::CalendarDate> noteDaysContaining(Database& db, std::string_view keyword,
                                                       const std::optional<QueryRange>& range);

/// A result row: " " + the shown year right-aligned in 5, "年", month in 2, "月", day in 2, "日".
std::string queryRowText(const calendar::CalendarDate& date);

} // namespace bramblet
