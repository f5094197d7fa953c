// 添加, 修改, 删除 and 清空 on a real data file, with the calendar-mark entries kept at the
// positions of the rows.

#include "calendar/MonthCalendar.h"
#include "data/Settings.h"
#include "modules/schedule/Schedules.h"
#include "support/DataFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace bramblet;
using bramblet::test::TempDir;

namespace {

// Exercises Schedules against a freshly created data file in a temporary directory: each test
// adds, changes, removes or clears rows and checks both the rows and the schedule entries kept in
// the marks list Schedules was given. expectInStep also reloads the marks from the database, so
// what memory holds must match what a fresh start loads. Every add and change is given kToday,
// which supplies defaults such as a blank start year.
const calendar::CalendarDate kToday{2024, 5, 15};

// Category 0 with the given rule, three parameter texts and text; reminders and range stay at
// their defaults.
ScheduleInput schedule(int rule, std::array<std::string, 3> params, std::string text) {
    ScheduleInput in;
    in.categoryIndex = 0;
    in.ruleIndex = rule;
    in.params = std::move(params);
    in.text = std::move(text);
    return in;
}

class SchedulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed open stops the test and prints the database's last error.
        ASSERT_TRUE(test::openNewDataFile(dir.file("home"), db)) << db.lastError();
        ASSERT_TRUE(rules.load());
    }
    // The entries match the rows one for one, and both match what a fresh start would load.
    void expectInStep() {
        ASSERT_EQ(rules.rows().size(), marks.schedules.size());
        for (size_t i = 0; i < rules.rows().size(); ++i) {
            EXPECT_EQ(marks.schedules[i].text, rules.rows()[i].text);
            // Rows keep the mode as text, so it is parsed before comparing with the mark's number.
            EXPECT_EQ(marks.schedules[i].mode, std::stoi(rules.rows()[i].mode));
        }
        calendar::CalendarMarkLists fresh;
        ASSERT_TRUE(loadCalendarMarks(db, fresh));
        ASSERT_EQ(fresh.schedules.size(), marks.schedules.size());
        for (size_t i = 0; i < fresh.schedules.size(); ++i) {
            const auto& a = fresh.schedules[i];
            const auto& b = marks.schedules[i];
            // std::tie compares every field of the fresh and in-memory entries in one expectation.
            EXPECT_EQ(std::tie(a.mode, a.kind, a.param1, a.param2, a.param3, a.startDay, a.endDay, a.text),
                      std::tie(b.mode, b.kind, b.param1, b.param2, b.param3, b.startDay, b.endDay, b.text));
        }
    }
    Schedules::Result add(const ScheduleInput& in) { return rules.add(in, kToday); }

    // Members are built in declaration order, so rules is made last from the already built db and
    // marks, and is destroyed first.
    TempDir dir;
    Database db;
    calendar::CalendarMarkLists marks;
    Schedules rules{db, marks};
};

TEST_F(SchedulesTest, AddChangeRemoveAndClearKeepTheMarksInStep) {
    ASSERT_TRUE(add(schedule(5, {"", "", "3"}, "例会")).done());
    ASSERT_TRUE(add(schedule(6, {"", "8", "15"}, "中秋")).done());
    // Rule 1 with -1 as the day parameter lands at index 2 and reads as the last day of February.
    const auto third = add(schedule(1, {"", "2", "-1"}, "月末"));
    ASSERT_TRUE(third.done());
    EXPECT_EQ(third.row, 2);
    EXPECT_EQ(third.startFill[0], "2024"); // the enabled start year received today's
    expectInStep();
    EXPECT_EQ(describeSchedule(rules.rows()[2])[0], "公历每年2月倒数第1日");

    // change rewrites row 1 in place with another rule and text.
    const auto changed = rules.change(1, schedule(7, {"", "", "1"}, "初一"), kToday);
    ASSERT_TRUE(changed.done());
    EXPECT_EQ(rules.rows()[1].text, "初一");
    expectInStep();

    // Removing row 0 shifts 初一 down to index 0.
    ASSERT_TRUE(rules.remove(0));
    EXPECT_EQ(rules.rows()[0].text, "初一");
    expectInStep();

    ASSERT_TRUE(rules.clear());
    expectInStep();
    EXPECT_TRUE(rules.rows().empty());
    // Reloading confirms the table itself is empty, not only memory.
    ASSERT_TRUE(rules.load());
    EXPECT_TRUE(rules.rows().empty());
}

TEST_F(SchedulesTest, DuplicatesAreRefused) {
    ASSERT_TRUE(add(schedule(5, {"", "", "3"}, "例会")).done());
    // Same rule, parameters and range texts: refused whatever the text or category.
    ScheduleInput again = schedule(5, {"", "", "3"}, "别的内容");
    again.categoryIndex = 1;
    // A different category with a reminder still makes it a duplicate.
    again.reminders[0] = {true, "m", "", "", ""};
    auto result = add(again);
    ASSERT_TRUE(result.refusal);
    EXPECT_STREQ(result.refusal->text, "你要添加的日期已存在！");
    EXPECT_STREQ(result.refusal->title, "错误");
    // Another range is another schedule.
    again.end = {"2030", "12", "31"};
    EXPECT_TRUE(add(again).done());

    // A one-off date is a duplicate even with another range.
    ASSERT_TRUE(add(schedule(0, {"2024", "6", "1"}, "一次")).done());
    ScheduleInput once = schedule(0, {"2024", "6", "1"}, "又一次");
    once.start = {"2024", "1", "1"};
    result = add(once);
    ASSERT_TRUE(result.refusal);
    EXPECT_STREQ(result.refusal->text, "你要添加的日期已存在！");
    EXPECT_EQ(rules.rows().size(), 3u);

    // Changing a schedule into another one's values is refused; keeping its own values is not.
    ScheduleInput first = inputOf(rules.rows()[0]);
    first.end = {"2030", "12", "31"};
    result = rules.change(0, first, kToday);
    ASSERT_TRUE(result.refusal);
    EXPECT_STREQ(result.refusal->text, "你要修改的日期已存在！");
    EXPECT_TRUE(rules.change(0, inputOf(rules.rows()[0]), kToday).done());
    expectInStep();
}

TEST_F(SchedulesTest, AwkwardTextIsStoredAsTyped) {
    // Quotes, a semicolon, SQL-like words and 1000 characters must come back verbatim after a
    // reload.
    const std::string text = "O'Neil; drop table 安排; -- " + std::string(1000, 'x') + "'";
    ScheduleInput in = schedule(8, {"", "", ""}, text);
    in.categoryIndex = 1;
    in.reminders[2] = {true, "it's \"now\"; ok", "/tmp/a'b.mp3", "7", "05"};
    ASSERT_TRUE(add(in).done());
    ASSERT_TRUE(rules.load());
    ASSERT_EQ(rules.rows().size(), 1u);
    const ScheduleRecord& r = rules.rows()[0];
    EXPECT_EQ(r.text, text);
    EXPECT_EQ(r.reminders[2].message, "it's \"now\"; ok");
    EXPECT_EQ(r.reminders[2].music, "/tmp/a'b.mp3");
    // Hour and minute are stored joined by §.
    EXPECT_EQ(r.reminders[2].time, "7§05");
    // Column 4 reads 是 because a reminder is set.
    EXPECT_EQ(describeSchedule(r)[4], "是");
}

TEST_F(SchedulesTest, RefusalsOfDeleteAndClearAndAFailedWrite) {
    // On an empty list both checks refuse with 没有记录 whatever the index.
    EXPECT_STREQ(rules.checkRemove(0)->text, "没有记录！");
    EXPECT_STREQ(rules.checkClear()->text, "没有记录！");
    ASSERT_TRUE(add(schedule(5, {"", "", "3"}, "例会")).done());
    // Index -1 means no row is chosen.
    EXPECT_STREQ(rules.checkRemove(-1)->text, "请选择要删除的日期");
    EXPECT_FALSE(rules.checkRemove(0));
    EXPECT_FALSE(rules.checkClear());

    // A statement that fails changes nothing in memory.
    ASSERT_TRUE(db.execute("drop table 安排"));
    const auto result = add(schedule(5, {"", "", "4"}, "失败"));
    EXPECT_TRUE(result.failed);
    EXPECT_FALSE(rules.change(0, schedule(5, {"", "", "5"}, "改"), kToday).done());
    EXPECT_FALSE(rules.remove(0));
    EXPECT_FALSE(rules.clear());
    ASSERT_EQ(rules.rows().size(), 1u);
    EXPECT_EQ(rules.rows()[0].text, "例会");
    EXPECT_EQ(marks.schedules.size(), 1u);
}

TEST_F(SchedulesTest, TheCalendarMarksWhatTheListHolds) {
    ASSERT_TRUE(add(schedule(0, {"2024", "5", "20"}, "一次")).done());
    ASSERT_TRUE(add(schedule(8, {"", "", ""}, "每天")).done());
    ScheduleInput reminderOnly = schedule(5, {"", "", "1"}, "");
    reminderOnly.categoryIndex = 2;
    reminderOnly.reminders[1] = {true, "只提醒", "", "", ""};
    ASSERT_TRUE(add(reminderOnly).done());

    // Shown a day later: the one-off stays on its day even when past, the daily one starts today.
    calendar::FestivalSettings settings;
    // Today is set to 2024-05-21, a day after the one-off date.
    settings.todayDayValue = calendar::dayValue({2024, 5, 21});
    calendar::CalendarState state;
    state.year = 2024;
    state.month = 5;
    calendar::LunarYear lunarYear;
    calendar::MonthCalendar may;
    calendar::computeMonth(state, marks, settings, lunarYear, may);
    EXPECT_EQ(may.record(20).scheduleText, "一次\r\n");
    EXPECT_EQ(may.record(21).scheduleText, "每天\r\n");
    // The reminder-only schedule, category 2 weekly on weekday 1, is not shown on the Monday.
    EXPECT_EQ(may.record(27).scheduleText, "每天\r\n"); // a Monday: the reminder-only one is not shown

    // Removing row 0 takes its mark away, so May 20 shows nothing.
    ASSERT_TRUE(rules.remove(0));
    calendar::computeMonth(state, marks, settings, lunarYear, may);
    EXPECT_EQ(may.record(20).scheduleText, "");
}

} // namespace
