// The rules of the auspicious-day and note query: the date checks in their order, the
// five-year limit, the day-by-day almanac search and the note search.

#include "calendar/Almanac.h"
#include "calendar/CalendarDate.h"
#include "calendar/MonthCalendar.h"
#include "data/DataFile.h"
#include "modules/perpetual/DayQuery.h"
#include "support/DataFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace bramblet;
using bramblet::test::TempDir;

namespace {

struct RangeCase {
    ShownDate start, end;
    const char* message;
    MsgIcon icon;
    std::optional<QueryField> focus;
};

// The table follows the order in which checkQueryRange tests a range: start in range, end in
// range, start exists, end exists, then order. The first row has both ends out of range and
// expects only the start message, and the fourth has both ends missing and expects the start one
// too, which shows that the start is checked first. 10 October 1582 falls in the days the
// Gregorian change skipped, so it does not exist. Equal dates are refused, so a query must span at
// least one day after its start.
TEST(DayQuery, RangeChecksRunInOrder) {
    using F = QueryField;
    constexpr auto I = MsgIcon::Information;
    // clang-format off
    const RangeCase cases[] = {
        {{-4601, 1, 1}, {10001, 1, 1}, "起始日期超出范围！", I, F::Start},
        {{10001, 1, 1}, {2009, 1, 1},  "起始日期超出范围！", I, F::Start},
        {{2009, 1, 1},  {10001, 1, 1}, "截止日期超出范围！", I, F::End},
        {{2009, 2, 29}, {2009, 2, 30}, "起始日期不存在！",   I, F::Start},
        {{2009, 1, 1},  {2009, 2, 29}, "截止日期不存在！",   I, F::End},
        {{1582, 10, 10},{1582, 10, 31},"起始日期不存在！",   I, F::Start},
        {{2009, 1, 2},  {2009, 1, 1},  "起止日期间隔错误！", MsgIcon::Warning, std::nullopt},
        {{2009, 1, 1},  {2009, 1, 1},  "起止日期间隔错误！", MsgIcon::Warning, std::nullopt},
        {{1582, 10, 4}, {1582, 10, 31},"", I, std::nullopt},   // the whole of October 1582
        {{-4600, 1, 1}, {-4600, 1, 2}, "", I, std::nullopt},
        {{-1, 12, 31},  {1, 1, 1},     "", I, std::nullopt},   // across the missing year 0
    };
    // clang-format on
    for (const RangeCase& c : cases) {
        // checkQueryRange writes the accepted day range here. These rows look only at the refusal.
        QueryRange range;
        const auto refusal = checkQueryRange(c.start, c.end, range);
        // An empty message marks a row that must pass. Streaming the start year names the failing
        // row.
        if (!*c.message) {
            EXPECT_FALSE(refusal) << c.start.year;
            continue;
        }
        // ASSERT ends the test before refusal is dereferenced if nothing was refused.
        ASSERT_TRUE(refusal) << c.message;
        EXPECT_STREQ(refusal->text, c.message);
        EXPECT_EQ(refusal->icon, c.icon) << c.message;
        // The order errors carry no focus (nullopt), so no field is picked for the user to
        // correct.
        EXPECT_EQ(refusal->focus, c.focus) << c.message;
    }
    // The accepted ranges are then measured as day counts, so the result shows which days exist
    // between the two ends.
    QueryRange range;
    ASSERT_FALSE(checkQueryRange({-1, 12, 31}, {1, 1, 1}, range));
    EXPECT_EQ(range.last - range.first, 1); // 31 December 1 BC is the day before 1 January AD 1
    // The ten skipped days of October 1582 are not counted: 4 October is directly followed by 15
    // October.
    ASSERT_FALSE(checkQueryRange({1582, 10, 4}, {1582, 10, 15}, range));
    EXPECT_EQ(range.last - range.first, 1);
}

// checkAuspiciousQuery runs the range checks first, then the span limit, then whether an item was
// chosen (the bool), then whether the activity text is empty.
TEST(DayQuery, AuspiciousQueryLimitsTheRangeToFiveYearsThenAsksForItemAndActivity) {
    QueryRange range;
    // 1 January 2010 + 1826 days is 1 January 2015 (one leap day, 2012).
    EXPECT_FALSE(checkAuspiciousQuery({2010, 1, 1}, {2015, 1, 1}, true, "嫁娶", range));
    // A span of exactly kLongestAuspiciousSpan days passes, so the limit is inclusive.
    EXPECT_EQ(range.last - range.first, kLongestAuspiciousSpan);
    // One day more, 1827 days, is refused under the "信息" title.
    const auto tooLong = checkAuspiciousQuery({2010, 1, 1}, {2015, 1, 2}, true, "嫁娶", range);
    ASSERT_TRUE(tooLong);
    EXPECT_STREQ(tooLong->text, "查询日期范围不能超过5年，速度较慢！");
    EXPECT_STREQ(tooLong->title, "信息");
    // The range comes before the item, the item before the activity.
    EXPECT_STREQ(checkAuspiciousQuery({2010, 1, 2}, {2010, 1, 1}, false, "", range)->text,
                 "起止日期间隔错误！");
    // With a valid range and no item, the item message comes even though the activity is also
    // empty.
    EXPECT_STREQ(checkAuspiciousQuery({2010, 1, 1}, {2010, 2, 1}, false, "", range)->text,
                 "请选择查询项目！");
    EXPECT_STREQ(checkAuspiciousQuery({2010, 1, 1}, {2010, 2, 1}, true, "", range)->text, "请选择查询内容！");
}

// The keyword is checked before the dates: the first call has both an empty keyword and a reversed
// range, and it reports the keyword.
TEST(DayQuery, NoteQueryAsksForTheKeywordFirst) {
    QueryRange range;
    EXPECT_STREQ(checkNoteQuery("", true, {2010, 1, 2}, {2010, 1, 1}, range)->text, "请输入搜索关键词！");
    EXPECT_STREQ(checkNoteQuery("x", true, {2010, 1, 2}, {2010, 1, 1}, range)->text, "起止日期间隔错误！");
    // With the range switch off, the dates are not checked at all, so the reversed range passes.
    EXPECT_FALSE(checkNoteQuery("x", false, {2010, 1, 2}, {2010, 1, 1}, range)); // 全部记事: no dates
}

// The year is right-aligned in six places and the month and day in two each. Year 0 is shown as
// -1, because year 0 stands for 1 BC.
TEST(DayQuery, ResultRowsShowTheYearAsTheCalendarDoes) {
    EXPECT_EQ(queryRowText({2009, 5, 15}), "  2009年 5月15日");
    EXPECT_EQ(queryRowText({0, 12, 1}), "    -1年12月 1日");
}

// The range runs from 20 September to 10 November 1582, so the search has to step over the skipped
// days.
TEST(DayQuery, AuspiciousDaysWalkOctober1582ThroughTheGap) {
    QueryRange range;
    ASSERT_FALSE(checkQueryRange({1582, 9, 20}, {1582, 11, 10}, range));
    calendar::LunarYear arrangement;
    // In the October 1582 month the records skip the gap: record 4 is 4 October and record 5 is 15
    // October.
    const calendar::MonthCalendar october = calendar::computeMonth(1582, 10, arrangement);
    // Search for the first activity of 15 October's line (record 5): the days found are in
    // order, none falls in the gap, and 4 and 15 October are judged by their own records.
    const calendar::AlmanacLine fifteenth = calendar::almanacLine(october.record(5));
    // The suited activities are separated by '.'. If the line has no '.', find gives npos and
    // substr takes the whole text.
    const std::string activity(fifteenth.suited.substr(0, fifteenth.suited.find('.')));
    const auto days = auspiciousDays(range, true, activity);
    ASSERT_FALSE(days.empty());
    bool sawFifteenth = false;
    for (size_t i = 0; i < days.size(); ++i) {
        const auto& d = days[i];
        // No found day may lie in the gap, 5 to 14 October.
        EXPECT_FALSE(d.year == 1582 && d.month == 10 && d.day > 4 && d.day < 15);
        if (i > 0) {
            // Strictly rising day numbers mean the days come out in order and without duplicates.
            EXPECT_LT(calendar::dayNumber(days[i - 1]), calendar::dayNumber(d));
        }
        // 15 October must be found, because the activity was taken from its own line.
        sawFifteenth = sawFifteenth || d == calendar::CalendarDate{1582, 10, 15};
    }
    EXPECT_TRUE(sawFifteenth);
    const bool fourthSuits =
        calendar::almanacLine(october.record(4)).suited.find(activity) != std::string_view::npos;
    // 4 October appears once exactly when its own line contains the activity, so each day is
    // matched against its own record by substring.
    EXPECT_EQ(std::count(days.begin(), days.end(), calendar::CalendarDate{1582, 10, 4}), fourthSuits ? 1 : 0);
}

// This test searches notes across the whole file and within a range, and checks that the keyword
// is matched literally.
TEST(DayQuery, NoteSearchWithAndWithoutRange) {
    TempDir dir;
    Database db;
    // A new data file, so only the notes seeded below exist.
    ASSERT_TRUE(test::openNewDataFile(dir.file("home"), db));
    // The first note holds a literal %, so that a search for "%" can show the character is matched
    // as text and not as a wildcard.
    const std::vector<std::pair<calendar::CalendarDate, std::string>> seeded = {{{2009, 5, 3}, "会议 100%"},
                                                                                {{2008, 1, 1}, "会议"},
                                                                                {{0, 6, 1}, "公元前的会议"},
                                                                                {{2009, 5, 4}, "休息"}};
    for (const auto& [date, text] : seeded)
        ASSERT_TRUE(test::addNote(db, date, text));

    // nullopt sets no date limit. The "休息" day is left out, and the year-0 note is found and
    // sorted first.
    const auto all = noteDaysContaining(db, "会议", std::nullopt);
    EXPECT_EQ(all,
              (std::vector<calendar::CalendarDate>{{0, 6, 1}, {2008, 1, 1}, {2009, 5, 3}})); // oldest first
    QueryRange range;
    ASSERT_FALSE(checkQueryRange({2009, 1, 1}, {2009, 12, 31}, range));
    EXPECT_EQ(noteDaysContaining(db, "会议", range), (std::vector<calendar::CalendarDate>{{2009, 5, 3}}));
    // Only the note that really contains % is found. No other note matches.
    EXPECT_EQ(noteDaysContaining(db, "%", std::nullopt), (std::vector<calendar::CalendarDate>{{2009, 5, 3}}));
    // 5 May holds "休息", so finding it with "休" shows that the end day is included.
    ASSERT_FALSE(checkQueryRange({2009, 5, 3}, {2009, 5, 4}, range)); // both ends included
    EXPECT_EQ(noteDaysContaining(db, "会", range).size(), 1u);
    EXPECT_EQ(noteDaysContaining(db, "休", range).size(), 1u);
}

} // namespace
