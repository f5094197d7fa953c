/*
 * Turns the schedule editor's box texts into a record to store, or into the first refusal met, and
 * maps a stored record back to box texts. checkSchedule runs its checks in a fixed order:
 * category, a chosen row for 修改, rule, text, the rule's parameters (checkRule), the reminder rows
 * (checkReminders), each end of the validity range (badRangeField), and then the day arithmetic of
 * the range. Before the checks it clears every parameter and range box that the rule's kSetups
 * entry disables, so hidden texts never reach the record. kSetups is indexed by rule position,
 * which is the stored 方式 minus one.
 */
#include "modules/schedule/ScheduleChecks.h"

#include "data/Text.h"
#include "data/TextCodec.h"

namespace bramblet {

// Indexed by position: the stored 方式 and 类别 are the position plus one, and checkSchedule and
// inputOf convert between the two.
const std::array<const char*, kRuleCount> kRuleNames = {
    "公历指定日期", "公历每年", "公历每月", "每年几月第几个星期几", "每月第几个星期几", "每星期",
    "农历每年",     "农历每月", "每天"};
const std::array<const char*, kCategoryCount> kCategoryNames = {"安排", "安排并提醒", "提醒"};

namespace {

using F = ScheduleField;
constexpr auto W = MsgIcon::Warning;
constexpr auto I = MsgIcon::Information;
constexpr const char* kError = "错误";
constexpr const char* kHint = "提示";

constexpr const char* kNegativeDayHint = "提示：输入负数日表示倒数第几天！";
constexpr const char* kNthWeekdayHint = "提示：输入第 5 个星期表示最后一个星期，星期 0 表示星期日！";
constexpr const char* kWeekdayHint = "提示：输入星期 0 表示星期日！";

// clang-format off
const std::array<RuleSetup, kRuleCount> kSetups = {{
    {{"年", "月", "日"},           "",                {4, 2, 2}, {true, true, true},   {false, false, false}},
    {{"年", "月", "日"},           kNegativeDayHint,  {0, 2, 2}, {false, true, true},  {true, false, false}},
    {{"年", "月", "日"},           kNegativeDayHint,  {0, 0, 2}, {false, false, true}, {true, true, false}},
    {{"月", "第几个", "星期几"},   kNthWeekdayHint,   {2, 1, 1}, {true, true, true},   {true, false, false}},
    {{"月", "第几个", "星期几"},   kNthWeekdayHint,   {0, 1, 1}, {false, true, true},  {true, true, false}},
    {{"年", "月", "星期几"},       kWeekdayHint,      {0, 0, 1}, {false, false, true}, {true, true, true}},
    {{"年", "农历月", "农历日"},   "",                {0, 2, 2}, {false, true, true},  {true, false, false}},
    {{"年", "农历月", "农历日"},   "",                {0, 0, 2}, {false, false, true}, {true, true, false}},
    {{"年", "月", "日"},           "",                {0, 0, 0}, {false, false, false}, {true, true, true}},
}};
// clang-format on

constexpr std::array<F, 3> kParamFields = {F::Param1, F::Param2, F::Param3};
// The focus targets for badRangeField, in year, month, day order to match the text arrays and the
// kLow and kHigh bounds.
constexpr std::array<F, 3> kStartFields = {F::StartYear, F::StartMonth, F::StartDay};
constexpr std::array<F, 3> kEndFields = {F::EndYear, F::EndMonth, F::EndDay};
// Indexed by reminder row: checkReminders focuses the message box of the first ticked row that has
// neither a message nor music.
constexpr std::array<F, 4> kMessageFields = {F::Message1, F::Message2, F::Message3, F::Message4};

// Both ends are inclusive. Text that plainInteger does not read as an integer fails whatever the
// range.
bool within(const std::string& text, long long low, long long high) {
    const auto value = plainInteger(text);
    return value && *value >= low && *value <= high;
}

// A day of the month, or one counted from its end.
bool dayOfMonthParam(const std::string& text) {
    // Accepts -31..-1 and 1..31. Negative values count back from the month's end, so there is no
    // day 0.
    return within(text, -31, 31) && *plainInteger(text) != 0;
}

ScheduleRefusal refuse(const char* text, MsgIcon icon, const char* title, std::optional<F> focus) {
    return {text, icon, title, focus};
}

// Wraps a refusal in a ScheduleCheck with a default record and no start fills, for checks that
// fail before the range is worked out.
ScheduleCheck refusedWith(const char* text, MsgIcon icon, const char* title, std::optional<F> focus) {
    return {refuse(text, icon, title, focus)};
}

// The rule's own parameter checks (the steps between the text and the reminders).
std::optional<ScheduleRefusal> checkRule(const ScheduleInput& in, const calendar::CalendarDate& today,
                                         ScheduleCommand command) {
    const auto& p = in.params;
    constexpr const char* kDate = "请输入正确的日期！";
    constexpr const char* kMonth = "请输入正确的月份！";
    constexpr const char* kNth = "请在第几个星期中输入正确的数值";
    constexpr const char* kWeekday = "请输入正确的星期值";
    // Each case returns at its first failing field. Cases 3, 4 and 5 fall through, so rule 3
    // checks month, nth and weekday, rule 4 checks nth and weekday, and rule 5 checks only the
    // weekday. Rule 8 has no parameters and reaches the default.
    switch (in.ruleIndex) {
    case 0: {
        // A one-off date: a real date, from today on, up to 9999.
        const MsgIcon icon = command == ScheduleCommand::Add ? W : I;
        constexpr const char* kFuture = "请输入正确的日期(安排日期必须在现行时间以后)！";
        const auto y = plainInteger(p[0]), m = plainInteger(p[1]), d = plainInteger(p[2]);
        if (!y || !m || !d)
            return refuse(kFuture, icon, "", F::Param1);
        // A year above 9999 gets the range message before the date is tested. A year below 1800
        // meets the future-date test first, so it gets the range message only when its date is not
        // before today.
        if (*y > 9999)
            return refuse("日期超出范围！", icon, "", F::Param1);
        const calendar::CalendarDate date{static_cast<int>(*y), static_cast<int>(*m), static_cast<int>(*d)};
        // For example, 2025-02-30 fails isValidDate and gets the same message as a past date.
        if (!calendar::isValidDate(date) || calendar::dayValue(date) < calendar::dayValue(today))
            return refuse(kFuture, icon, "", F::Param1);
        if (*y < 1800)
            return refuse("日期超出范围！", icon, "", F::Param1);
        return std::nullopt;
    }
    case 1:
        // Both failures focus Param2, also when only the day is wrong.
        if (!within(p[1], 1, 12) || !dayOfMonthParam(p[2]))
            return refuse(kDate, I, "", F::Param2);
        return std::nullopt;
    case 2:
        if (!dayOfMonthParam(p[2]))
            return refuse(kDate, I, "", F::Param3);
        return std::nullopt;
    case 3:
        if (!within(p[0], 1, 12))
            return refuse(kMonth, I, "", F::Param1);
        [[fallthrough]];
    case 4:
        if (!within(p[1], 1, 5))
            return refuse(kNth, I, "", F::Param2);
        [[fallthrough]];
    case 5:
        if (!within(p[2], 0, 6))
            return refuse(kWeekday, I, "", F::Param3);
        return std::nullopt;
    case 6:
        // Lunar days accept 1..30 whatever the lunar month. Like rule 1, both failures focus
        // Param2.
        if (!within(p[1], 1, 12) || !within(p[2], 1, 30))
            return refuse(kDate, I, "", F::Param2);
        return std::nullopt;
    case 7:
        if (!within(p[2], 1, 30))
            return refuse(kDate, I, "", F::Param3);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<ScheduleRefusal> checkReminders(const ScheduleInput& in) {
    if (in.categoryIndex == 0)
        return std::nullopt;
    bool any = false;
    for (const auto& r : in.reminders)
        any = any || r.ticked;
    if (!any)
        return refuse("请设置提醒内容！", W, kError, F::Reminder1);
    static const char* const kEmpty[] = {
        "请输入软件启动时的提示信息或提醒音乐！", "请输入提示区图标闪动时的提示信息或提醒音乐！",
        "请输入指定时间1的提示信息或提醒音乐！", "请输入指定时间2的提示信息或提醒音乐！"};
    static const char* const kBadTime[] = {"请输入指定时间1的正确时间！", "请输入指定时间2的正确时间！"};
    constexpr std::array<F, 2> kHours = {F::Hour3, F::Hour4};
    constexpr std::array<F, 2> kMinutes = {F::Minute3, F::Minute4};
    for (size_t i = 0; i < in.reminders.size(); ++i) {
        const ReminderInput& r = in.reminders[i];
        if (!r.ticked)
            continue;
        if (rules::isBlank(r.message) && rules::isBlank(r.music))
            return refuse(kEmpty[i], I, kHint, kMessageFields[i]);
        // Only rows at index 2 and 3 carry a time. kBadTime, kHours and kMinutes are indexed from
        // zero for them, hence i - 2.
        if (i >= 2) {
            if (!within(r.hour, 0, 23))
                return refuse(kBadTime[i - 2], I, kHint, kHours[i - 2]);
            if (!within(r.minute, 0, 59))
                return refuse(kBadTime[i - 2], I, kHint, kMinutes[i - 2]);
        }
    }
    const ReminderInput& t1 = in.reminders[2];
    const ReminderInput& t2 = in.reminders[3];
    // Compares the hour and minute texts as typed, after both rows passed their range checks. The
    // focus goes to the second timed row's hour.
    if (t1.ticked && t2.ticked && t1.hour == t2.hour && t1.minute == t2.minute)
        return refuse("指定时间1与指定时间2的时间不要设置相同！", W, "", F::Hour4);
    return std::nullopt;
}

// Test 13 for one end of the range: only the enabled fields hold texts.
std::optional<F> badRangeField(const std::array<std::string, 3>& texts, const std::array<bool, 3>& enabled,
                               const std::array<F, 3>& fields) {
    // Bounds per box: year 1800..3100, month 1..12, day 1..31. The day is held against the real
    // month length only later, in checkSchedule.
    static const long long kLow[] = {1800, 1, 1};
    static const long long kHigh[] = {3100, 12, 31};
    // An end left wholly empty passes here and takes its defaults later. Once any enabled box
    // holds text, every enabled box must. For example, year 2025 with month and day empty returns
    // the month field, while all three empty returns none.
    bool anyFilled = false;
    for (size_t i = 0; i < 3; ++i)
        anyFilled = anyFilled || (enabled[i] && !texts[i].empty());
    for (size_t i = 0; i < 3; ++i) {
        if (!enabled[i])
            continue;
        if (texts[i].empty()) {
            if (anyFilled)
                return fields[i];
        } else if (!within(texts[i], kLow[i], kHigh[i])) {
            return fields[i];
        }
    }
    return std::nullopt;
}

// The values arrive within range: typed ones passed badRangeField, and defaults come from today or
// 9999-12.
int daysInMonth(long long year, long long month) {
    return calendar::monthLength(static_cast<int>(year), static_cast<int>(month));
}

} // namespace

// There is no bounds check: callers pass 0..kRuleCount-1, as checkSchedule does after its rule
// test.
const RuleSetup& ruleSetup(int ruleIndex) {
    return kSetups[static_cast<size_t>(ruleIndex)];
}

// Rows 0 and 1 remind for the day; rows 2 and 3 remind at a set time.
const char* defaultReminderMessage(int reminderIndex) {
    return reminderIndex < 2 ? kDayReminderMessage : kTimeReminderMessage;
}

bool textEnabled(int categoryIndex) {
    return categoryIndex != 2;
}

// Category 0 keeps no reminders, and an unticked row is off whatever its fields hold.
bool reminderEnabled(const ScheduleInput& input, int reminderIndex) {
    return input.categoryIndex > 0 && input.reminders[static_cast<size_t>(reminderIndex)].ticked;
}

ScheduleCheck checkSchedule(const ScheduleInput& given, const calendar::CalendarDate& today,
                            ScheduleCommand command, bool rowSelected) {
    if (given.categoryIndex < 0 || given.categoryIndex >= kCategoryCount)
        return refusedWith("请选择安排与提醒类别！", W, kError, F::Category);
    if (command == ScheduleCommand::Change && !rowSelected)
        return refusedWith("请选择你要修改的日期！", I, kError, F::List);
    if (given.ruleIndex < 0 || given.ruleIndex >= kRuleCount)
        return refusedWith("请选择安排方式！", W, kError, F::Rule);

    // Fields the rule does not use are empty on the screen; never store what they might hold.
    ScheduleInput in = given;
    const RuleSetup& setup = ruleSetup(in.ruleIndex);
    // Works on a copy so the caller's input stays as typed. For example, rule 0 clears every range
    // box and rule 8 clears every parameter box.
    for (size_t i = 0; i < 3; ++i) {
        if (!setup.params[i])
            in.params[i].clear();
        if (!setup.range[i]) {
            in.start[i].clear();
            in.end[i].clear();
        }
    }

    // Category 2 has no text box, so blank text is refused only for the other categories.
    if (textEnabled(in.categoryIndex) && rules::isBlank(in.text))
        return refusedWith("请输入安排内容！", W, kError, F::Text);
    if (auto refusal = checkRule(in, today, command))
        return {*refusal};
    if (auto refusal = checkReminders(in))
        return {*refusal};
    if (auto field = badRangeField(in.start, setup.range, kStartFields))
        return refusedWith("请输入正确的起始日期！", I, "", *field);
    if (auto field = badRangeField(in.end, setup.range, kEndFields))
        return refusedWith("请输入正确的终止时间！", I, "", *field);

    // A typed day must exist in its month; a day taken by default is cut to the month's length
    // (an end given as April means 30 April, not 1 May).
    ScheduleCheck out;
    // Taken before the default fills below, which would otherwise make a defaulted day look typed.
    const bool startDayTyped = !in.start[2].empty();
    const long long todayParts[] = {today.year, today.month, today.day};
    long long start[3], end[3];
    for (size_t i = 0; i < 3; ++i) {
        // An empty start box takes today's part. Only enabled boxes report it in startFill;
        // disabled boxes stay empty in the stored texts.
        if (in.start[i].empty()) {
            start[i] = todayParts[i];
            if (setup.range[i]) {
                out.startFill[i] = std::to_string(todayParts[i]);
                in.start[i] = *out.startFill[i];
            }
        } else {
            start[i] = *plainInteger(in.start[i]);
        }
        static const long long kEndDefaults[] = {9999, 12, 31};
        // An empty end box takes its part of 9999-12-31.
        end[i] = in.end[i].empty() ? kEndDefaults[i] : *plainInteger(in.end[i]);
    }
    const int startLength = daysInMonth(start[0], start[1]);
    const int endLength = daysInMonth(end[0], end[1]);
    // For example, if today is 31 March and the start month is typed as 4 with the day empty, then
    // 31 > 30, so the day becomes 30 and the fill shows 30. A typed 31 would be refused instead.
    if (start[2] > startLength) {
        if (startDayTyped)
            return refusedWith("请输入正确的起始日期！", I, "", F::StartDay);
        start[2] = startLength;
        if (out.startFill[2]) {
            out.startFill[2] = std::to_string(startLength);
            in.start[2] = *out.startFill[2];
        }
    }
    // For example, an end of 2026 and 2 with no day has 31 cut to 28. A typed end day beyond the
    // month's length is refused.
    if (end[2] > endLength) {
        if (!in.end[2].empty())
            return refusedWith("请输入正确的终止时间！", I, "", F::EndDay);
        end[2] = endLength;
    }
    const auto dayOf = [](const long long(&parts)[3]) {
        return calendar::dayValue(
            {static_cast<int>(parts[0]), static_cast<int>(parts[1]), static_cast<int>(parts[2])});
    };
    const std::int64_t startDay = dayOf(start);
    const std::int64_t endDay = dayOf(end);
    // Equal or reversed days are refused, and the returned check keeps startFill. The focus goes
    // to the end year only when the rule uses the range boxes.
    if (startDay >= endDay) {
        out.refusal = refuse("起止日期间隔错误！", W, kError,
                             setup.range[0] ? std::optional(F::EndYear) : std::nullopt);
        return out;
    }

    ScheduleRecord& r = out.record;
    // Stored as one-based text, the inverse of inputOf.
    r.category = std::to_string(in.categoryIndex + 1);
    r.mode = std::to_string(in.ruleIndex + 1);
    r.params = in.params;
    r.startDay = startDay;
    r.endDay = endDay;
    r.startTexts = in.start;
    r.endTexts = in.end;
    // Category 2 stores no text, even if the box held some.
    r.text = textEnabled(in.categoryIndex) ? in.text : std::string();
    // Rows that are not enabled keep the record's default columns.
    for (size_t i = 0; i < in.reminders.size(); ++i) {
        if (!reminderEnabled(in, static_cast<int>(i)))
            continue;
        const ReminderInput& from = in.reminders[i];
        ReminderColumns& to = r.reminders[i];
        to.on = true;
        to.message = from.message;
        to.music = from.music;
        // Timed rows store the hour and minute joined by joinReminderTime, which inputOf splits
        // back.
        if (i >= 2)
            to.time = joinReminderTime(from.hour, from.minute);
    }
    return out;
}

ScheduleInput inputOf(const ScheduleRecord& r) {
    ScheduleInput in;
    // A 方式 or 类别 that falls outside the valid positions after subtracting one becomes -1, the
    // no-choice index.
    const long long rule = leadingInteger(r.mode) - 1;
    const long long category = leadingInteger(r.category) - 1;
    in.ruleIndex = rule >= 0 && rule < kRuleCount ? static_cast<int>(rule) : -1;
    in.categoryIndex = category >= 0 && category < kCategoryCount ? static_cast<int>(category) : -1;
    in.params = r.params;
    in.start = r.startTexts;
    in.end = r.endTexts;
    in.text = r.text;
    for (size_t i = 0; i < r.reminders.size(); ++i) {
        const ReminderColumns& from = r.reminders[i];
        ReminderInput& to = in.reminders[i];
        to.ticked = from.on;
        to.message = from.message;
        to.music = from.music;
        if (i >= 2) {
            // If the time does not split into exactly two parts, the hour and minute stay empty.
            if (auto parts = splitReminderTime(from.time)) {
                to.hour = (*parts)[0];
                to.minute = (*parts)[1];
            }
        }
    }
    return in;
}

} // namespace bramblet
