/*
 * Checks the fields of the auspicious-day and note queries and runs both searches. Each check
 * function returns the first refusal in a fixed order, or nullopt. When the dates pass, the
 * `range` out-parameter holds the span as whole day numbers. auspiciousDays walks that span one
 * day at a time through the almanac, and noteDaysContaining turns it into a database filter.
 * queryRowText formats each found date as a list row.
 */
#include "modules/perpetual/DayQuery.h"

#include "calendar/Almanac.h"
#include "calendar/MonthCalendar.h"

#include <cmath>
#include <cstdio>

namespace bramblet {
namespace {

using F = QueryField;

using calendar::astronomicalYear;
using calendar::kDayValueEpoch;

// Flooring the Julian day of the date's noon gives a whole day number, so consecutive dates differ
// by exactly one and auspiciousDays can step through them with ++.
int noonJulianDay(const ShownDate& date) {
    return static_cast<int>(
        std::floor(calendar::julianDay(astronomicalYear(date.year), date.month, date.day, 12, 0, 0.1)));
}

// The bounds are shown years, so this runs before any conversion to astronomical years.
bool shownYearInRange(int year) {
    return year >= calendar::kFirstShownYear && year <= calendar::kLastShownYear;
}

// dayExists is given the astronomical year, so shown year -1 (1 BC) is checked as year 0.
bool exists(const ShownDate& date) {
    return calendar::dayExists({astronomicalYear(date.year), date.month, date.day});
}

// Information refusals carry an empty title and always name the field to focus.
QueryRefusal information(const char* text, F focus) {
    return {text, MsgIcon::Information, "", focus};
}

QueryRefusal warning(const char* text, const char* title, std::optional<F> focus) {
    return {text, MsgIcon::Warning, title, focus};
}

} // namespace

// The year checks come before the existence checks. `range` is written only once both dates exist,
// so an earlier refusal leaves it untouched. A start equal to the end is refused: 2024-3-1 to
// 2024-3-1 gives first == last and a warning with no field to focus.
std::optional<QueryRefusal> checkQueryRange(const ShownDate& start, const ShownDate& end, QueryRange& range) {
    if (!shownYearInRange(start.year))
        return information("起始日期超出范围！", F::Start);
    if (!shownYearInRange(end.year))
        return information("截止日期超出范围！", F::End);
    if (!exists(start))
        return information("起始日期不存在！", F::Start);
    if (!exists(end))
        return information("截止日期不存在！", F::End);
    range = {noonJulianDay(start), noonJulianDay(end)};
    if (range.first >= range.last)
        return warning("起止日期间隔错误！", kErrorTitle, std::nullopt);
    return std::nullopt;
}

std::optional<QueryRefusal> checkAuspiciousQuery(const ShownDate& start, const ShownDate& end,
                                                 bool itemChosen, std::string_view activity,
                                                 QueryRange& range) {
    if (auto refusal = checkQueryRange(start, end, range))
        return refusal;
    // 2024-01-01 to 2028-12-31 spans 1826 days and passes. Ending on 2029-01-01 gives 1827 and is
    // refused.
    if (range.last - range.first > kLongestAuspiciousSpan)
        return warning("查询日期范围不能超过5年，速度较慢！", "信息", std::nullopt);
    // The item and activity are checked only after the dates pass, so a date refusal is shown
    // first.
    if (!itemChosen)
        return warning("请选择查询项目！", kErrorTitle, F::Item);
    if (activity.empty())
        return warning("请选择查询内容！", kErrorTitle, F::Content);
    return std::nullopt;
}

// Without a range the date fields are never checked and `range` is left as it was, so bad dates
// cannot block an all-notes search.
std::optional<QueryRefusal> checkNoteQuery(std::string_view keyword, bool ranged, const ShownDate& start,
                                           const ShownDate& end, QueryRange& range) {
    if (keyword.empty())
        return warning("请输入搜索关键词！", kErrorTitle, F::Keyword);
    if (ranged)
        return checkQueryRange(start, end, range);
    return std::nullopt;
}

std::vector<calendar::CalendarDate> auspiciousDays(const QueryRange& range, bool suited,
                                                   std::string_view activity) {
    std::vector<calendar::CalendarDate> found;
    // One arrangement object is passed to every computeMonth call in this walk.
    calendar::LunarYear arrangement;
    calendar::MonthCalendar month;
    for (int jd = range.first; jd <= range.last; ++jd) {
        const calendar::CalendarDate date = calendar::calendarDate(jd);
        // Days outside kFirstYear..kLastYear are skipped and the walk goes on, so a span that
        // crosses a limit still yields the days inside it.
        if (date.year < calendar::kFirstYear || date.year > calendar::kLastYear)
            continue;
        // The month is recomputed only when the month changes. The empty-records test catches the
        // default-constructed month on the first day.
        if (date.year != month.year || date.month != month.month || month.records.empty())
            month = calendar::computeMonth(date.year, date.month, arrangement);
        // October 1582 runs 1-4, 15-31: the days after the gap sit ten records earlier.
        const int index = (date.year == 1582 && date.month == 10 && date.day > 14) ? date.day - 10 : date.day;
        const calendar::AlmanacLine line = calendar::almanacLine(month.record(index));
        const std::string_view half = suited ? line.suited : line.unsuited;
        // This is a substring test, so an empty activity never matches. Any entry whose suited (or
        // unsuited) text contains the activity is found.
        if (!activity.empty() && half.find(activity) != std::string_view::npos)
            found.push_back(date);
    }
    return found;
}

// Stored 日期值 values are day numbers less kDayValueEpoch, so both bounds are shifted down by it
// here and each value is shifted back when it is read. The keyword goes in as a bound parameter
// with kLikeEscape.
std::vector<calendar::CalendarDate> noteDaysContaining(Database& db, std::string_view keyword,
                                                       const std::optional<QueryRange>& range) {
    RecordSet rs;
    if (range) {
        rs = db.query("select 日期值 from 记事 where 日期值 between " +
                          std::to_string(range->first - kDayValueEpoch) + " and " +
                          std::to_string(range->last - kDayValueEpoch) + " and 内容 like ?" + kLikeEscape +
                          " order by 日期值 asc",
                      {likeContains(keyword)});
    } else {
        rs = db.query(std::string("select 日期值 from 记事 where 内容 like ?") + kLikeEscape +
                          " order by 日期值 asc",
                      {likeContains(keyword)});
    }
    std::vector<calendar::CalendarDate> days;
    days.reserve(rs.rowCount());
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext())
        days.push_back(calendar::calendarDate(static_cast<double>(rs.readField(1).toInt() + kDayValueEpoch)));
    return days;
}

std::string queryRowText(const calendar::CalendarDate& date) {
    char text[48];
    // For year 2024, month 3, day 5 this gives " 2024年 3月 5日", which is 19 bytes in UTF-8 and well
    // inside the 48-byte buffer.
    std::snprintf(text, sizeof text, " %5d年%2d月%2d日", calendar::shownYear(date.year), date.month, date.day);
    return text;
}

} // namespace bramblet
