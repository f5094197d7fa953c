// The schedule rules on real calendar months, the list's description, and the editor's checks
// in their order with their messages.

#include "calendar/MonthCalendar.h"
#include "modules/schedule/ScheduleChecks.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace bramblet;
using calendar::CalendarDate;

namespace {

std::string iso(const CalendarDate& d) {
    char text[32];
    // Zero-padded, so {2024, 2, 9} becomes "2024-02-09", matching the expected lists.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

// Every day of the months from..to (inclusive) that the rule selects.
std::vector<std::string> selected(const ScheduleRule& rule, int fromYear, int fromMonth, int toYear,
                                  int toMonth) {
    std::vector<std::string> out;
    calendar::LunarYear lunarYear;
    // Walks month by month, wrapping December into January of the next year. It stops after
    // toMonth of toYear, so 2023-01 to 2025-12 covers 36 months.
    for (int y = fromYear, m = fromMonth; y < toYear || (y == toYear && m <= toMonth);) {
        // A single LunarYear is passed to every month computed in this walk.
        const calendar::MonthCalendar month = calendar::computeMonth(y, m, lunarYear);
        for (int i = 1; i <= month.dayCount; ++i) {
            // Each index from 1 to dayCount is tested against the rule, and the date printed uses
            // displayDay(i) as its day.
            if (scheduleFallsOnDay(rule, scheduleDayOf(month, i)))
                out.push_back(iso({y, m, month.displayDay(i)}));
        }
        if (++m > 12) {
            m = 1;
            ++y;
        }
    }
    return out;
}

using Days = std::vector<std::string>;
// An end day of 9999-12-31, which these tests use as "no end".
const std::int64_t kOpen = calendar::dayValue({9999, 12, 31});

// Negative days count back from the month's end: -1 is the last day and -2 the day before it. -31
// in a 31-day month lands on the 1st and matches nothing in shorter months, just as 31 matches
// only long months. A week number of 5 means the last such weekday of the month, not the fifth.
TEST(ScheduleRules, SelectTheRightDaysOfRealMonths) {
    const std::int64_t from2023 = calendar::dayValue({2023, 1, 1});
    // Each case gives a rule as its mode number, three parameters, and its first and last day
    // values. It then gives the months to scan and every date expected in them. The mode numbers
    // match the records' mode texts in the description test.
    struct Case {
        const char* what;
        ScheduleRule rule;
        int fromYear, fromMonth, toYear, toMonth;
        Days days;
    };
    // clang-format off
    const Case cases[] = {
        {"last day of February, leap and common years", {2, 0, 2, -1, from2023, kOpen}, 2023, 1, 2025, 12,
         {"2023-02-28", "2024-02-29", "2025-02-28"}},
        {"29 February only in leap years", {2, 0, 2, 29, from2023, kOpen}, 2023, 1, 2025, 12, {"2024-02-29"}},
        {"the day before the month's last", {3, 0, 0, -2, from2023, kOpen}, 2024, 1, 2024, 4,
         {"2024-01-30", "2024-02-28", "2024-03-30", "2024-04-29"}},
        {"31st only in long months", {3, 0, 0, 31, from2023, kOpen}, 2024, 2, 2024, 5, {"2024-03-31", "2024-05-31"}},
        {"-31 only on the 1st of long months", {3, 0, 0, -31, from2023, kOpen}, 2024, 2, 2024, 5,
         {"2024-03-01", "2024-05-01"}},
        {"last Sunday: four Sundays in February 2024, five in March",
         {5, 0, 5, 0, from2023, kOpen}, 2024, 2, 2024, 3, {"2024-02-25", "2024-03-31"}},
        {"fourth Sunday is not the last in a month of five", {5, 0, 4, 0, from2023, kOpen}, 2024, 3, 2024, 3,
         {"2024-03-24"}},
        {"second Sunday of May", {4, 5, 2, 0, from2023, kOpen}, 2023, 1, 2025, 12,
         {"2023-05-14", "2024-05-12", "2025-05-11"}},
        {"leap second month of 2023: 二月初一 twice", {7, 0, 2, 1, from2023, kOpen}, 2023, 1, 2023, 12,
         {"2023-02-20", "2023-03-22"}},
        {"lunar 30th skips short months", {8, 0, 0, 30, from2023, kOpen}, 2024, 1, 2024, 4,
         {"2024-02-09", "2024-04-08"}},
        {"validity range, both ends inside", {9, 0, 0, 0, calendar::dayValue({2024, 5, 30}),
         calendar::dayValue({2024, 6, 2})}, 2024, 5, 2024, 6,
         {"2024-05-30", "2024-05-31", "2024-06-01", "2024-06-02"}},
        {"a one-off date ignores the range", {1, 2024, 6, 1, 0, 0}, 2024, 5, 2024, 6, {"2024-06-01"}},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(selected(c.rule, c.fromYear, c.fromMonth, c.toYear, c.toMonth), c.days) << c.what;
}

// Builds a stored record whose content is 内容, with the given category, mode, parameters and range
// texts. Empty range texts leave those columns blank.
ScheduleRecord record(const char* category, const char* mode, std::array<std::string, 3> params,
                      std::array<std::string, 3> start = {}, std::array<std::string, 3> end = {}) {
    ScheduleRecord r;
    r.category = category;
    r.mode = mode;
    r.params = std::move(params);
    r.startTexts = std::move(start);
    r.endTexts = std::move(end);
    r.text = "内容";
    return r;
}

// The columns are the rule, the start, the end, the content, and 是 for categories "2" and "3"
// (empty for "1"). A range shows only its filled parts: year and month give 2024年5月, and a year
// alone gives 2012年. The parameter order depends on the mode: mode 4 takes month, week and
// weekday, while mode 5 leaves the first parameter empty.
TEST(ScheduleRules, DescriptionOfEveryRule) {
    struct Case {
        ScheduleRecord record;
        std::array<std::string, 5> columns;
    };
    // clang-format off
    const Case cases[] = {
        {record("1", "1", {"2024", "6", "1"}), {"公历2024年6月1日", "", "", "内容", ""}},
        {record("2", "2", {"", "2", "-1"}, {"2024", "5", "15"}), {"公历每年2月倒数第1日", "2024年5月15日", "", "内容", "是"}},
        {record("2", "2", {"", "10", "1"}), {"公历每年10月1日", "", "", "内容", "是"}},
        {record("3", "3", {"", "", "-2"}, {}, {"2012", "", ""}), {"公历每月倒数第2日", "", "2012年", "内容", "是"}},
        {record("1", "3", {"", "", "15"}), {"公历每月15日", "", "", "内容", ""}},
        {record("1", "4", {"5", "2", "0"}), {"每年5月第2个星期日", "", "", "内容", ""}},
        {record("1", "4", {"11", "5", "4"}), {"每年11月最后一个星期四", "", "", "内容", ""}},
        {record("1", "5", {"", "1", "1"}), {"每月第1个星期一", "", "", "内容", ""}},
        {record("1", "5", {"", "5", "6"}), {"每月最后一个星期六", "", "", "内容", ""}},
        {record("1", "6", {"", "", "3"}, {"2024", "5", ""}), {"每星期三", "2024年5月", "", "内容", ""}},
        {record("1", "7", {"", "8", "15"}), {"农历每年8月15日", "", "", "内容", ""}},
        {record("1", "8", {"", "", "1"}), {"农历每月1日", "", "", "内容", ""}},
        {record("1", "9", {"", "", ""}), {"每天", "", "", "内容", ""}},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(describeSchedule(c.record), c.columns) << c.columns[0];
}

// --- The editor's checks ---

const CalendarDate kToday{2024, 5, 15};

// A valid input with category index 0, rule index 5 on weekday 3, and content 例会. Each check case
// breaks part of it.
ScheduleInput weekly() {
    ScheduleInput in;
    in.categoryIndex = 0;
    in.ruleIndex = 5;
    in.params = {"", "", "3"};
    in.text = "例会";
    return in;
}

// The same input in a reminding category, with slot 1 ticked and given a message, so that the
// reminder checks are reached.
ScheduleInput reminding(int category = 1) {
    ScheduleInput in = weekly();
    in.categoryIndex = category;
    in.reminders[0] = {true, "今日有安排！", "", "", ""};
    return in;
}

// What a refusal must carry: its text, its icon, its title (empty when there is none) and the
// field that gets focus, if any.
struct Expect {
    const char* text;
    MsgIcon icon;
    const char* title;
    std::optional<ScheduleField> focus;
};

// Runs the check for the given command and list-selection flag. It fails unless the check refuses
// with exactly the expected text, icon, title and focus.
void expectRefusal(const ScheduleInput& in, const Expect& e, ScheduleCommand command = ScheduleCommand::Add,
                   bool selected = true) {
    const ScheduleCheck result = checkSchedule(in, kToday, command, selected);
    ASSERT_TRUE(result.refusal) << e.text;
    const ScheduleRefusal& r = *result.refusal;
    EXPECT_STREQ(r.text, e.text);
    EXPECT_EQ(r.icon, e.icon) << e.text;
    EXPECT_STREQ(r.title, e.title) << e.text;
    EXPECT_EQ(r.focus, e.focus) << e.text;
}

// A pass means no refusal. The result is returned so its record and fill values can be checked.
ScheduleCheck expectPassed(const ScheduleInput& in, ScheduleCommand command = ScheduleCommand::Add) {
    ScheduleCheck result = checkSchedule(in, kToday, command);
    if (result.refusal)
        ADD_FAILURE() << "refused: " << result.refusal->text;
    return result;
}

// Cases follow the order in which the checks run. Where several fields are broken, the earliest
// check wins: the first case clears category, rule and content, yet only the category is reported.
// One-off date errors carry a warning icon and no title, while other rules' date errors use the
// information icon. The start defaults to today, 2024-05-15, so an end on that same day is refused
// as a bad interval, just like an end in 2023.
TEST(ScheduleChecks, EveryCheckInItsOrder) {
    using F = ScheduleField;
    constexpr auto W = MsgIcon::Warning;
    constexpr auto I = MsgIcon::Information;
    struct Case {
        std::function<void(ScheduleInput&)> change;
        Expect expect;
    };
    // Returns a change that sets the rule index and all three parameters, copied by value into the
    // lambda.
    const auto rule = [](int index, std::array<std::string, 3> params) {
        return [=](ScheduleInput& in) {
            in.ruleIndex = index;
            in.params = params;
        };
    };
    // clang-format off
    const Case cases[] = {
        {[](ScheduleInput& in) { in.categoryIndex = -1; in.ruleIndex = -1; in.text.clear(); },
         {"请选择安排与提醒类别！", W, "错误", F::Category}},
        {[](ScheduleInput& in) { in.ruleIndex = -1; in.text.clear(); }, {"请选择安排方式！", W, "错误", F::Rule}},
        {[](ScheduleInput& in) { in.text = "  "; in.params[2] = "9"; }, {"请输入安排内容！", W, "错误", F::Text}},
        {rule(0, {"2024", "5", "14"}), {"请输入正确的日期(安排日期必须在现行时间以后)！", W, "", F::Param1}},
        {rule(0, {"2024", "2", "30"}), {"请输入正确的日期(安排日期必须在现行时间以后)！", W, "", F::Param1}},
        {rule(0, {"", "", ""}), {"请输入正确的日期(安排日期必须在现行时间以后)！", W, "", F::Param1}},
        {rule(0, {"10000", "1", "1"}), {"日期超出范围！", W, "", F::Param1}},
        {rule(1, {"", "13", "1"}), {"请输入正确的日期！", I, "", F::Param2}},
        {rule(1, {"", "2", "0"}), {"请输入正确的日期！", I, "", F::Param2}},
        {rule(1, {"", "2", "32"}), {"请输入正确的日期！", I, "", F::Param2}},
        {rule(1, {"", "2", "-32"}), {"请输入正确的日期！", I, "", F::Param2}},
        {rule(1, {"", "2x", "1"}), {"请输入正确的日期！", I, "", F::Param2}},
        {rule(2, {"", "", ""}), {"请输入正确的日期！", I, "", F::Param3}},
        {rule(3, {"0", "1", "1"}), {"请输入正确的月份！", I, "", F::Param1}},
        {rule(3, {"5", "6", "1"}), {"请在第几个星期中输入正确的数值", I, "", F::Param2}},
        {rule(4, {"", "6", "1"}), {"请在第几个星期中输入正确的数值", I, "", F::Param2}},
        {rule(4, {"", "2", "7"}), {"请输入正确的星期值", I, "", F::Param3}},
        {rule(5, {"", "", ""}), {"请输入正确的星期值", I, "", F::Param3}},
        {rule(6, {"", "12", "31"}), {"请输入正确的日期！", I, "", F::Param2}},
        {rule(6, {"", "0", "1"}), {"请输入正确的日期！", I, "", F::Param2}},
        {rule(7, {"", "", "31"}), {"请输入正确的日期！", I, "", F::Param3}},
        {[](ScheduleInput& in) { in.start = {"1799", "", ""}; }, {"请输入正确的起始日期！", I, "", F::StartYear}},
        {[](ScheduleInput& in) { in.start = {"2024", "", "1"}; }, {"请输入正确的起始日期！", I, "", F::StartMonth}},
        {[](ScheduleInput& in) { in.start = {"2024", "2", "30"}; }, {"请输入正确的起始日期！", I, "", F::StartDay}},
        {[](ScheduleInput& in) { in.end = {"3101", "1", "1"}; }, {"请输入正确的终止时间！", I, "", F::EndYear}},
        {[](ScheduleInput& in) { in.end = {"2025", "13", "1"}; }, {"请输入正确的终止时间！", I, "", F::EndMonth}},
        {[](ScheduleInput& in) { in.end = {"2024", "4", "31"}; }, {"请输入正确的终止时间！", I, "", F::EndDay}},
        {[](ScheduleInput& in) { in.end = {"2023", "12", "31"}; }, {"起止日期间隔错误！", W, "错误", F::EndYear}},
        {[](ScheduleInput& in) { in.end = {"2024", "5", "15"}; }, {"起止日期间隔错误！", W, "错误", F::EndYear}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Every case starts from a fresh, valid weekly input.
        ScheduleInput in = weekly();
        c.change(in);
        expectRefusal(in, c.expect);
    }
}

// The message check runs before the time check, and music alone satisfies it: a slot with music
// "a.mp3" and hour "x" fails only on its time. Hours must be from 0 to 23 and minutes from 0 to
// 59. Blank, "-" and non-numeric hours are refused, and so is minute -1. The final case refuses
// two timed slots with identical times.
TEST(ScheduleChecks, ReminderChecksInTheirOrder) {
    using F = ScheduleField;
    constexpr auto I = MsgIcon::Information;
    struct Case {
        std::function<void(ScheduleInput&)> change;
        Expect expect;
    };
    // clang-format off
    const Case cases[] = {
        {[](ScheduleInput& in) { in.reminders[0].ticked = false; }, {"请设置提醒内容！", MsgIcon::Warning, "错误", F::Reminder1}},
        {[](ScheduleInput& in) { in.reminders[0].message = ""; }, {"请输入软件启动时的提示信息或提醒音乐！", I, "提示", F::Message1}},
        {[](ScheduleInput& in) { in.reminders[1] = {true, "", "", "", ""}; }, {"请输入提示区图标闪动时的提示信息或提醒音乐！", I, "提示", F::Message2}},
        {[](ScheduleInput& in) { in.reminders[2] = {true, "", "", "8", "5"}; }, {"请输入指定时间1的提示信息或提醒音乐！", I, "提示", F::Message3}},
        {[](ScheduleInput& in) { in.reminders[2] = {true, "m", "", "", "5"}; }, {"请输入指定时间1的正确时间！", I, "提示", F::Hour3}},
        {[](ScheduleInput& in) { in.reminders[2] = {true, "m", "", "-", "5"}; }, {"请输入指定时间1的正确时间！", I, "提示", F::Hour3}},
        {[](ScheduleInput& in) { in.reminders[2] = {true, "m", "", "24", "5"}; }, {"请输入指定时间1的正确时间！", I, "提示", F::Hour3}},
        {[](ScheduleInput& in) { in.reminders[2] = {true, "m", "", "8", "60"}; }, {"请输入指定时间1的正确时间！", I, "提示", F::Minute3}},
        {[](ScheduleInput& in) { in.reminders[2] = {true, "m", "", "8", "-1"}; }, {"请输入指定时间1的正确时间！", I, "提示", F::Minute3}},
        {[](ScheduleInput& in) { in.reminders[3] = {true, "", "", "8", "5"}; }, {"请输入指定时间2的提示信息或提醒音乐！", I, "提示", F::Message4}},
        {[](ScheduleInput& in) { in.reminders[3] = {true, "", "a.mp3", "x", "5"}; }, {"请输入指定时间2的正确时间！", I, "提示", F::Hour4}},
        {[](ScheduleInput& in) { in.reminders[2] = {true, "m", "", "8", "05"}; in.reminders[3] = {true, "m", "", "8", "05"}; },
         {"指定时间1与指定时间2的时间不要设置相同！", MsgIcon::Warning, "", F::Hour4}},
    };
    // clang-format on
    for (const Case& c : cases) {
        ScheduleInput in = reminding();
        c.change(in);
        // Each case starts again from the valid reminding input with only slot 1 ticked.
        expectRefusal(in, c.expect);
    }
    // 8:05 and 08:05 are different texts, so not the same time.
    ScheduleInput in = reminding();
    in.reminders[2] = {true, "m", "", "8", "05"};
    in.reminders[3] = {true, "m", "", "08", "05"};
    const ScheduleCheck ok = expectPassed(in);
    // Hour and minute are stored as one text joined by §, keeping the digits exactly as typed.
    EXPECT_EQ(ok.record.reminders[2].time, "8§05");
    EXPECT_EQ(ok.record.reminders[3].time, "08§05");
}

TEST(ScheduleChecks, ChangeRefusesWithoutASelectionAndWarnsLessAboutDates) {
    ScheduleInput in = weekly();
    expectRefusal(in, {"请选择你要修改的日期！", MsgIcon::Information, "错误", ScheduleField::List},
                  ScheduleCommand::Change, false);
    in.categoryIndex = -1;
    expectRefusal(in, {"请选择安排与提醒类别！", MsgIcon::Warning, "错误", ScheduleField::Category},
                  ScheduleCommand::Change, false);
    in = weekly();
    in.ruleIndex = 0;
    in.params = {"2024", "5", "14"};
    // On Change, a past one-off date is refused with the information icon instead of the warning
    // icon used for Add.
    expectRefusal(
        in,
        {"请输入正确的日期(安排日期必须在现行时间以后)！", MsgIcon::Information, "", ScheduleField::Param1},
        ScheduleCommand::Change);
}

TEST(ScheduleChecks, RangeTakesItsDefaultsAndFillsTheEnabledStartBoxes) {
    // 公历每月: start year and month enabled, the day is today's.
    ScheduleInput in = weekly();
    // Rule index 2 with day -1 is a monthly rule. Only the start year and month boxes are filled,
    // so the stored day text stays empty.
    in.ruleIndex = 2;
    in.params = {"", "", "-1"};
    ScheduleCheck ok = expectPassed(in);
    EXPECT_EQ(ok.startFill[0], "2024");
    EXPECT_EQ(ok.startFill[1], "5");
    EXPECT_FALSE(ok.startFill[2]);
    EXPECT_EQ(ok.record.startTexts, (std::array<std::string, 3>{"2024", "5", ""}));
    // With no range given, the start day is kToday and the end is the open 9999-12-31.
    EXPECT_EQ(ok.record.startDay, calendar::dayValue(kToday));
    EXPECT_EQ(ok.record.endDay, calendar::dayValue({9999, 12, 31}));

    // An end given only as April 2025 ends on 30 April, not on 1 May.
    in.end = {"2025", "4", ""};
    ok = expectPassed(in);
    EXPECT_EQ(ok.record.endDay, calendar::dayValue({2025, 4, 30}));
    // The end texts keep the blank day, even though the stored end day is resolved to the 30th.
    EXPECT_EQ(ok.record.endTexts, (std::array<std::string, 3>{"2025", "4", ""}));

    // A later start year of a yearly rule begins on that year's copy of today.
    in = weekly();
    in.ruleIndex = 1;
    in.params = {"", "2", "-1"};
    in.start = {"2030", "", ""};
    ok = expectPassed(in);
    // 2030 with today's month and day gives 2030-05-15.
    EXPECT_EQ(ok.record.startDay, calendar::dayValue({2030, 5, 15}));

    // A one-off date uses no range fields; what they might hold is not stored.
    in = weekly();
    in.ruleIndex = 0;
    in.params = {"2024", "5", "15"};
    in.start = {"1900", "1", "1"};
    ok = expectPassed(in);
    EXPECT_EQ(ok.record.startTexts, (std::array<std::string, 3>{}));
}

TEST(ScheduleChecks, WhatIsStoredFollowsTheCategory) {
    ScheduleInput in = reminding(2); // 提醒: no text
    in.reminders[1] = {false, "not ticked", "x.mp3", "", ""};
    in.reminders[2] = {true, "", "/music/a.mp3", "17", "30"};
    const ScheduleCheck ok = expectPassed(in);
    // Stored category and mode texts are the indices plus one: index 2 becomes "3", and rule index
    // 5 becomes "6".
    EXPECT_EQ(ok.record.category, "3");
    EXPECT_EQ(ok.record.mode, "6");
    EXPECT_EQ(ok.record.text, "");
    EXPECT_TRUE(ok.record.reminders[0].on);
    EXPECT_FALSE(ok.record.reminders[1].on);
    // An unticked slot stores nothing from its boxes, neither its message nor its music.
    EXPECT_EQ(ok.record.reminders[1].message, "");
    // The ticked slot 3 with only music and a time passes, and its time is stored as 17§30.
    EXPECT_EQ(ok.record.reminders[2].time, "17§30");

    in.categoryIndex = 0; // 安排: the reminder rows are disabled and nothing of them is stored
    const ScheduleCheck plain = expectPassed(in);
    EXPECT_EQ(plain.record.text, "例会");
    for (const auto& r : plain.record.reminders) {
        EXPECT_FALSE(r.on);
        EXPECT_EQ(r.message + r.music + r.time, "");
    }
}

TEST(ScheduleChecks, AStoredRecordShowsInTheEditorAgain) {
    ScheduleInput in = reminding();
    in.reminders[3] = {true, "开会", "", "9", "00"};
    const ScheduleCheck ok = expectPassed(in);
    // inputOf turns stored texts back into indices: category "2" becomes index 1, mode "6" becomes
    // rule index 5, and 9§00 splits into hour "9" and minute "00".
    ScheduleInput shown = inputOf(ok.record);
    EXPECT_EQ(shown.ruleIndex, 5);
    EXPECT_EQ(shown.categoryIndex, 1);
    EXPECT_EQ(shown.reminders[3].hour, "9");
    EXPECT_EQ(shown.reminders[3].minute, "00");
    // The start boxes show kToday's date in full.
    EXPECT_EQ(shown.start, (std::array<std::string, 3>{"2024", "5", "15"}));
    // A time that does not split into two parts leaves the boxes empty.
    ScheduleRecord odd = ok.record;
    // Three §-separated parts are not an hour and a minute.
    odd.reminders[3].time = "9§00§1";
    EXPECT_EQ(inputOf(odd).reminders[3].hour, "");
}

} // namespace
