/*
 * Converts schedule records between the database columns, the numeric rule used to match days, the
 * calendar's schedule marks and the list's display texts. readScheduleRecord reads one row of
 * texts; ruleOf and markOf turn its text columns into numbers with leadingInteger, and
 * describeSchedule builds the five list columns from the same texts. A reminder time is one text
 * column holding the hour and minute on either side of kSectionSign, written by joinReminderTime
 * and read by splitReminderTime. scheduleDayOf and scheduleDayOn describe one calendar day for
 * rule matching, taken from a computed month.
 */
#include "modules/schedule/ScheduleRecords.h"

#include "calendar/MonthCalendar.h"
#include "data/Database.h"
#include "data/TextCodec.h"

namespace bramblet {

namespace {

int number(std::string_view text) {
    return static_cast<int>(leadingInteger(text));
}

// 参数3 of the weekday rules as the list writes it: 日, 一 .. 六; anything else as typed.
std::string weekdayNumeral(const std::string& text) {
    // Index 0 is Sunday, as the editor's hint states. For example, "3" gives 三, while "7" is
    // returned as typed.
    static const char* const kNames[] = {"日", "一", "二", "三", "四", "五", "六"};
    const long long value = leadingInteger(text);
    if (value >= 0 && value <= 6)
        return kNames[value];
    return text;
}

std::string dateText(const std::array<std::string, 3>& parts) {
    static const char* const kUnits[] = {"年", "月", "日"};
    // Skips empty parts, so {"2025", "", "5"} gives 2025年5日 and three empty parts give an empty
    // string.
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!parts[i].empty())
            out += parts[i] + kUnits[i];
    }
    return out;
}

// "N日", or "倒数第N日" for a day counted from the month's end.
std::string dayOfMonthText(const std::string& text, const char* counted) {
    // For example, "15" gives 15日, and "-2" with 倒数第 gives 倒数第2日.
    if (leadingInteger(text) >= 0)
        return text + "日";
    return std::string(counted) + std::to_string(-leadingInteger(text)) + "日";
}

std::string ruleDescription(const ScheduleRecord& r) {
    const auto& p = r.params;
    // The cases follow 方式 1..9, the rule position plus one. An unknown 方式 gives an empty
    // description.
    switch (number(r.mode)) {
    case 1:
        return "公历" + p[0] + "年" + p[1] + "月" + p[2] + "日";
    case 2:
        // A day counted from the end moves 月 into the prefix: p1 = 3 and p2 = -1 give 公历每年3月倒数第1日,
        // while p2 = 15 gives 公历每年3月15日.
        return "公历每年" + p[1] +
               (leadingInteger(p[2]) >= 0 ? "月" + dayOfMonthText(p[2], "")
                                          : dayOfMonthText(p[2], "月倒数第"));
    case 3:
        return "公历每月" + dayOfMonthText(p[2], "倒数第");
    case 4:
        // A second parameter of 5 is written as the last such weekday, matching the editor's hint.
        if (p[1] != "5")
            return "每年" + p[0] + "月第" + p[1] + "个星期" + weekdayNumeral(p[2]);
        return "每年" + p[0] + "月最后一个星期" + weekdayNumeral(p[2]);
    case 5:
        if (p[1] != "5")
            return "每月第" + p[1] + "个星期" + weekdayNumeral(p[2]);
        return "每月最后一个星期" + weekdayNumeral(p[2]);
    case 6:
        return "每星期" + weekdayNumeral(p[2]);
    case 7:
        return "农历每年" + p[1] + "月" + p[2] + "日";
    case 8:
        return "农历每月" + p[2] + "日";
    case 9:
        return "每天";
    default:
        return {};
    }
}

} // namespace

ScheduleRecord readScheduleRecord(const RecordSet& rs) {
    ScheduleRecord r;
    r.id = rs.readField("ID").toInt();
    r.category = rs.readField("类别").text();
    r.mode = rs.readField("方式").text();
    r.params = {rs.readField("参数1").text(), rs.readField("参数2").text(), rs.readField("参数3").text()};
    r.startDay = rs.readField("起始日期值").toInt();
    r.endDay = rs.readField("终止日期值").toInt();
    r.startTexts = {rs.readField("起始年").text(), rs.readField("起始月").text(),
                    rs.readField("起始日").text()};
    r.endTexts = {rs.readField("终止年").text(), rs.readField("终止月").text(),
                  rs.readField("终止日").text()};
    r.text = rs.readField("内容").text();
    for (int n = 1; n <= kReminderCount; ++n) {
        const std::string column = "提醒" + std::to_string(n);
        ReminderColumns& reminder = r.reminders[static_cast<size_t>(n - 1)];
        // Only the exact text 1 turns a reminder on.
        reminder.on = rs.readField(column).text() == "1";
        reminder.message = rs.readField(column + "信息").text();
        reminder.music = rs.readField(column + "音乐").text();
        // Only rows 3 and up have a time column.
        if (n >= 3)
            reminder.time = rs.readField(column + "参数").text();
    }
    return r;
}

ScheduleRule ruleOf(const ScheduleRecord& r) {
    return {number(r.mode),      number(r.params[0]), number(r.params[1]),
            number(r.params[2]), r.startDay,          r.endDay};
}

ScheduleRule ruleOf(const calendar::ScheduleMark& m) {
    return {m.mode, m.param1, m.param2, m.param3, m.startDay, m.endDay};
}

calendar::ScheduleMark markOf(const ScheduleRecord& r) {
    return {number(r.mode),
            number(r.category),
            number(r.params[0]),
            number(r.params[1]),
            number(r.params[2]),
            r.startDay,
            r.endDay,
            r.text};
}

std::array<std::string, 5> describeSchedule(const ScheduleRecord& r) {
    // The fifth column marks every category except 类别 1 with 是.
    return {ruleDescription(r), dateText(r.startTexts), dateText(r.endTexts), r.text,
            r.category != "1" ? "是" : ""};
}

std::optional<std::array<std::string, 2>> splitReminderTime(std::string_view time) {
    const size_t at = time.find(kSectionSign);
    if (at == std::string_view::npos)
        return std::nullopt;
    // Exactly one sign is accepted; none or a second one gives no result. For example, 8, the sign
    // and 30 split into {"8", "30"}.
    const std::string_view rest = time.substr(at + kSectionSign.size());
    if (rest.find(kSectionSign) != std::string_view::npos)
        return std::nullopt;
    return std::array<std::string, 2>{std::string(time.substr(0, at)), std::string(rest)};
}

std::string joinReminderTime(std::string_view hour, std::string_view minute) {
    std::string out(hour);
    out += kSectionSign;
    out += minute;
    return out;
}

ScheduleDay scheduleDayOf(const calendar::MonthCalendar& month, int index) {
    const calendar::DayRecord& r = month.record(index);
    // The last field is the displayed number of the month's last day, read from displayDay at
    // dayCount.
    return {month.year,
            month.month,
            month.displayDay(index),
            r.weekday,
            r.lunarMonth,
            r.lunarDay,
            calendar::dayNumberToDayValue(r.day),
            month.displayDay(month.dayCount)};
}

ScheduleDay scheduleDayOn(const calendar::CalendarDate& date) {
    calendar::LunarYear lunarYear;
    const calendar::MonthCalendar month = calendar::computeMonth(date.year, date.month, lunarYear);
    // Searches the 1-based day indexes for the one displayed as date.day. If none matches, it
    // falls back to the month's last day.
    for (int i = 1; i <= month.dayCount; ++i) {
        if (month.displayDay(i) == date.day)
            return scheduleDayOf(month, i);
    }
    return scheduleDayOf(month, month.dayCount);
}

} // namespace bramblet
