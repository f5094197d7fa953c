// The iCalendar file read back with libical: every day it yields over four years must be a day
// the schedule rules (and the calendar's anniversary rules) select, and no selected day missing.

#include "calendar/MonthCalendar.h"
#include "modules/schedule/IcsExport.h"
#include "support/TempDir.h"

#include <libical/ical.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

using namespace bramblet;
using calendar::CalendarDate;

namespace {

// First day of the export window; the same date and kYears (4) go to the exporter, so the exported
// span and the window checked below cover the same days.
const CalendarDate kFrom{2024, 5, 15};
constexpr int kYears = 4;
// The window is half-open, [kWindowStart, kWindowEnd): 2024-05-15 counts and 2028-05-15 does not,
// which matches four years from kFrom.
const std::int64_t kWindowStart = calendar::dayValue(kFrom);
const std::int64_t kWindowEnd = calendar::dayValue({2028, 5, 15});

// Zero-padded YYYY-MM-DD text, so the std::set keys sort in date order and the expected and
// read-back sets compare directly.
std::string iso(int y, int m, int d) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
    return text;
}

// Builds a category "1" record with the given id, rule, params and validity range, leaving its
// reminders at their defaults; the id becomes the "schedule-<id>" UID stem checked below.
ScheduleRecord rule(std::int64_t id, const char* mode, std::array<std::string, 3> params, std::string text,
                    CalendarDate start = {2024, 1, 1}, CalendarDate end = {9999, 12, 31}) {
    ScheduleRecord r;
    r.id = id;
    r.category = "1";
    r.mode = mode;
    r.params = std::move(params);
    r.text = std::move(text);
    r.startDay = calendar::dayValue(start);
    r.endDay = calendar::dayValue(end);
    return r;
}

// The semicolon, colon, comma, backslash, newline and apostrophe all need iCalendar TEXT escaping;
// the round-trip test expects this summary back unchanged.
const std::string kAwkward = "会议; 地点: A,B \\ 备注\n第二行 O'Neil";

std::vector<ScheduleRecord> schedules() {
    std::vector<ScheduleRecord> list = {
        rule(1, "1", {"2024", "6", "1"}, kAwkward),
        rule(2, "2", {"", "2", "-1"}, "二月最后一天"),
        rule(3, "2", {"", "10", "1"}, "国庆", {2025, 3, 1}),
        rule(4, "3", {"", "", "31"}, "三十一日"),
        rule(5, "3", {"", "", "-2"}, "倒数第二天", {2024, 1, 1}, {2026, 4, 30}),
        rule(6, "4", {"5", "2", "0"}, "母亲节"),
        rule(7, "4", {"11", "5", "4"}, "感恩节"),
        rule(8, "5", {"", "5", "5"}, "最后一个星期五"),
        rule(9, "5", {"", "1", "1"}, "第一个星期一"),
        rule(10, "6", {"", "", "3"}, "每星期三", {2024, 5, 1}, {2025, 12, 31}),
        rule(11, "7", {"", "6", "15"}, "农历六月十五"), // 2025 has a leap sixth month
        rule(12, "8", {"", "", "30"}, "农历三十", {2024, 1, 1}, {2026, 12, 31}),
        rule(13, "9", {"", "", ""}, "十天", {2024, 6, 1}, {2024, 6, 10}),
        rule(14, "2", {"", "2", "30"}, "二月三十日"), // never: no event
    };
    // Category "3" with empty text: the round-trip test expects the summary to come from
    // reminders[1]'s message and alarms from the two timed reminders, "7§05" read back as
    // 7*3600+5*60 = 25500 seconds.
    ScheduleRecord reminder = rule(15, "6", {"", "", "6"}, "");
    reminder.category = "3";
    reminder.reminders[1] = {true, "周六记得浇花", "", ""};
    reminder.reminders[2] = {true, "", "/m.mp3", "7§05"};
    reminder.reminders[3] = {true, "晚上", "", "21§30"};
    list.push_back(reminder);
    return list;
}

// The last field is the name the test expects as the event summary. Mode 1 matches solar month/day
// and any other mode matches lunar month/day, both only from the given start day on.
std::vector<calendar::AnniversaryMark> anniversaries() {
    return {{1, 5, 20, "1990", calendar::dayValue({1990, 1, 1}), "公历生日"},
            {2, 6, 15, "2000", calendar::dayValue({2000, 1, 1}), "农历生日"},
            {2, 8, 15, "2027", calendar::dayValue({2027, 1, 1}), "从2027年起"}};
}

// Each event's days inside the window, by the event's UID stem ("schedule-3", "anniversary-…").
struct ReadBack {
    // Read-back days per UID stem, already clipped to the window.
    std::map<std::string, std::set<std::string>> days;
    // Only the first VEVENT per stem, since emplace keeps an existing entry. The pointers live
    // inside `calendar`, so they are valid only while this ReadBack exists.
    std::map<std::string, icalcomponent*> firstEvent;
    icalcomponent* calendar = nullptr;
    ~ReadBack() {
        if (calendar)
            icalcomponent_free(calendar);
    }
};

// Cuts the UID at '@', then strips a trailing '-' plus eight digits. For example
// "schedule-11-20250709" becomes "schedule-11". The size check keeps the index in range.
std::string stemOf(const std::string& uid) {
    std::string stem = uid.substr(0, uid.find('@'));
    // Expanded lunar days carry their date after the stem.
    if (stem.size() > 9 && stem[stem.size() - 9] == '-' &&
        stem.find_first_not_of("0123456789", stem.size() - 8) == std::string::npos)
        stem.resize(stem.size() - 9);
    return stem;
}

// The ASSERTs here return only from this function, so the caller's test carries on with whatever
// was read. Every VEVENT must be all-day and have DTEND after DTSTART.
void readBack(const std::string& text, ReadBack& out) {
    out.calendar = icalparser_parse_string(text.c_str());
    ASSERT_NE(out.calendar, nullptr);
    for (icalcomponent* e = icalcomponent_get_first_component(out.calendar, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(out.calendar, ICAL_VEVENT_COMPONENT)) {
        const std::string stem = stemOf(icalcomponent_get_uid(e));
        out.firstEvent.emplace(stem, e);
        auto& days = out.days[stem];
        const icaltimetype start = icalcomponent_get_dtstart(e);
        ASSERT_TRUE(start.is_date) << stem;
        const icaltimetype end = icalcomponent_get_dtend(e);
        EXPECT_EQ(icaltime_compare_date_only(end, start), 1) << stem;
        const auto add = [&](const icaltimetype& t) {
            const std::int64_t v = calendar::dayValue({t.year, t.month, t.day});
            if (v >= kWindowStart && v < kWindowEnd)
                days.insert(iso(t.year, t.month, t.day));
        };
        icalproperty* rrule = icalcomponent_get_first_property(e, ICAL_RRULE_PROPERTY);
        // Without an RRULE the event stands for its DTSTART day alone.
        if (!rrule) {
            add(start);
            continue;
        }
        icalrecur_iterator* it = icalrecur_iterator_new(icalproperty_get_rrule(rrule), start);
        ASSERT_NE(it, nullptr) << stem;
        for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t);
             t = icalrecur_iterator_next(it)) {
            // Occurrences come in ascending order, so the first one at or past the window end ends
            // the walk; for a rule with no UNTIL this is the only bound.
            if (calendar::dayValue({t.year, t.month, t.day}) >= kWindowEnd)
                break;
            add(t);
        }
        icalrecur_iterator_free(it);
    }
}

TEST(IcsExport, EveryDayReadBackIsADayTheRulesSelect) {
    test::TempDir dir;
    const std::string path = dir.file("日程.ics");
    const auto list = schedules();
    const auto marks = anniversaries();
    // Written to a real file and read back from disk, so the file path is covered, unlike the
    // in-memory test below.
    ASSERT_TRUE(writeCalendarIcs(path, list, marks, {kFrom, kYears, 1715760000}));
    ReadBack back;
    readBack(test::readAll(path), back);

    // What the engine selects in the window.
    std::map<std::string, std::set<std::string>> expected;
    calendar::LunarYear lunarYear;
    // Walks every month from 2024-05 through 2028-05 inclusive. The partial first and last months
    // are trimmed by the window check on each day.
    for (int y = 2024, m = 5; y < 2028 || (y == 2028 && m <= 5);) {
        const calendar::MonthCalendar month = calendar::computeMonth(y, m, lunarYear);
        for (int i = 1; i <= month.dayCount; ++i) {
            const ScheduleDay day = scheduleDayOf(month, i);
            if (day.dayValue < kWindowStart || day.dayValue >= kWindowEnd)
                continue;
            const std::string date = iso(y, m, day.day);
            for (const ScheduleRecord& s : list) {
                if (scheduleFallsOnDay(ruleOf(s), day))
                    expected["schedule-" + std::to_string(s.id)].insert(date);
            }
            // A non-empty leapMark marks a day in a leap lunar month. Lunar anniversaries skip
            // those days, while lunar schedule rules are left to scheduleFallsOnDay.
            const bool leap = !month.record(i).leapMark.empty();
            for (const auto& a : marks) {
                const bool on = a.mode == 1 ? day.month == a.param1 && day.day == a.param2
                                            : !leap && day.lunarMonth == a.param1 && day.lunarDay == a.param2;
                if (on && day.dayValue >= a.startDay)
                    expected[a.name].insert(date);
            }
        }
        if (++m > 12) {
            m = 1;
            ++y;
        }
    }
    // Anniversaries are known by their summary.
    std::map<std::string, std::set<std::string>> got;
    // Anniversary UIDs are not tied to a name, so their sets are keyed by summary to line up with
    // `expected`, which uses a.name.
    for (const auto& [stem, days] : back.days) {
        if (stem.rfind("anniversary-", 0) == 0)
            got[icalcomponent_get_summary(back.firstEvent[stem])] = days;
        else
            got[stem] = days;
    }
    // got[key] inserts every expected key into `got`, so the size check at 555 then proves `got`
    // holds no stem outside `expected`.
    for (auto& [key, days] : expected)
        EXPECT_EQ(got[key], days) << key;
    // schedule-14 asks for February 30, selects no day and so never gets into `expected`; the
    // export must not write it either.
    EXPECT_EQ(got.count("schedule-14"), 0u) << "a rule that never selects a day makes no event";
    EXPECT_EQ(expected.size(), got.size());

    // Spot checks that the comparison itself sees the hard cases.
    EXPECT_TRUE(expected["schedule-2"].count("2024-02-29") == 0 &&
                expected["schedule-2"].count("2028-02-29"));
    // 2025 has a leap sixth lunar month, so 六月十五 selects one day in each of the two sixth months.
    EXPECT_EQ(expected["schedule-11"].count("2025-07-09") + expected["schedule-11"].count("2025-08-08"), 2u)
        << "六月十五 and 闰六月十五";
    // 2025-08-08 is the leap-month 六月十五, which the lunar anniversary must skip.
    EXPECT_EQ(expected["农历生日"].count("2025-08-08"), 0u) << "never in the leap month";
    EXPECT_EQ(*expected["从2027年起"].begin(), "2027-09-15");
}

// Uses the in-memory text directly, so no temporary directory is needed.
TEST(IcsExport, TextsAlarmsAndLimitsSurviveTheRoundTrip) {
    const auto list = schedules();
    ReadBack back;
    readBack(calendarIcs(list, anniversaries(), {kFrom, kYears, 1715760000}), back);

    icalcomponent* once = back.firstEvent["schedule-1"];
    ASSERT_NE(once, nullptr);
    EXPECT_EQ(std::string(icalcomponent_get_summary(once)), kAwkward);
    EXPECT_EQ(std::string(icalcomponent_get_description(once)), "公历2024年6月1日");

    // Reminders at a time of day are alarms at that time; the tray message goes into the text.
    icalcomponent* saturday = back.firstEvent["schedule-15"];
    ASSERT_NE(saturday, nullptr);
    EXPECT_EQ(std::string(icalcomponent_get_summary(saturday)), "周六记得浇花");
    EXPECT_EQ(std::string(icalcomponent_get_description(saturday)), "每星期六\n托盘图标提示：周六记得浇花");
    std::vector<std::pair<int, std::string>> alarms;
    for (icalcomponent* a = icalcomponent_get_first_component(saturday, ICAL_VALARM_COMPONENT); a;
         a = icalcomponent_get_next_component(saturday, ICAL_VALARM_COMPONENT)) {
        const icaltriggertype trigger =
            icalproperty_get_trigger(icalcomponent_get_first_property(a, ICAL_TRIGGER_PROPERTY));
        alarms.emplace_back(icaldurationtype_as_int(trigger.duration), icalcomponent_get_description(a));
        EXPECT_EQ(icalproperty_get_action(icalcomponent_get_first_property(a, ICAL_ACTION_PROPERTY)),
                  ICAL_ACTION_DISPLAY);
    }
    EXPECT_EQ(alarms, (std::vector<std::pair<int, std::string>>{{7 * 3600 + 5 * 60, "现在有安排！"},
                                                                {21 * 3600 + 30 * 60, "晚上"}}));

    // A recurring rule starts on its first day and ends with its validity range.
    icalcomponent* wednesdays = back.firstEvent["schedule-10"];
    const icalrecurrencetype r =
        icalproperty_get_rrule(icalcomponent_get_first_property(wednesdays, ICAL_RRULE_PROPERTY));
    EXPECT_EQ(r.freq, ICAL_WEEKLY_RECURRENCE);
    // Packs UNTIL as yyyymmdd for a single comparison: 2025*10000 + 12*100 + 31 = 20251231.
    EXPECT_EQ(r.until.year * 10000 + r.until.month * 100 + r.until.day, 20251231);
    const icaltimetype first = icalcomponent_get_dtstart(wednesdays);
    EXPECT_EQ(iso(first.year, first.month, first.day), "2024-05-01");
    // A null UNTIL has year 0, which is how an open-ended rule shows up here.
    EXPECT_EQ(icalproperty_get_rrule(
                  icalcomponent_get_first_property(back.firstEvent["schedule-2"], ICAL_RRULE_PROPERTY))
                  .until.year,
              0)
        << "no end given: no UNTIL";
}

// The "missing" parent directory does not exist, so the write fails, and the directory must stay
// empty, with no partial or temporary file left behind.
TEST(IcsExport, AFileThatCannotBeWrittenLeavesNothing) {
    test::TempDir dir;
    EXPECT_FALSE(writeCalendarIcs(dir.file("missing/日程.ics"), schedules(), {}, {kFrom, 1, 0}));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

} // namespace
