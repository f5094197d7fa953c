/*
 * Turns schedules and anniversaries into one iCalendar text with libical and writes it to a file.
 * A Gregorian schedule becomes a single all-day event, with an RRULE starting at its first
 * selected day when the rule repeats. Lunar schedules and lunar anniversaries are expanded day by
 * day over the window from options.from for options.years years, each hit being its own event with
 * a date in its UID. Time reminders become VALARMs measured from the event's midnight start. The
 * text is written to a temporary file beside the target and then moved over it.
 */
#include "modules/schedule/IcsExport.h"

#include "calendar/MonthCalendar.h"
#include "data/DataFile.h"
#include "data/TextCodec.h"
#include "data/Version.h"
#include "modules/schedule/ScheduleChecks.h"

#include <libical/ical.h>

#include <cstdio>
#include <fstream>
#include <memory>

namespace bramblet {

namespace {

using calendar::CalendarDate;

// The first Gregorian day: recurrence rules in iCalendar are Gregorian only.
const std::int64_t kGregorianStart = calendar::dayValue({1582, 10, 15});
// Any Gregorian rule of ours that selects a day at all selects one within eight years
// (29 February can skip a century year).
constexpr int kLongestGap = 8 * 366 + 31;
// The end a schedule gets when none was given.
const std::int64_t kNoEnd = calendar::dayValue({9999, 12, 31});

// Maps a day value to its date by way of the calendar's day number.
CalendarDate dateOfValue(std::int64_t value) {
    return calendar::dateOfDayNumber(calendar::dayValueToDayNumber(static_cast<int>(value)));
}

// The lunar month and day are left zero, since this day is only tested against the Gregorian rules
// of firstOccurrence.
ScheduleDay gregorianDay(std::int64_t value) {
    const int number = calendar::dayValueToDayNumber(static_cast<int>(value));
    const CalendarDate d = calendar::dateOfDayNumber(number);
    return {d.year, d.month, d.day, calendar::weekday(number),
            0,      0,       value, calendar::monthLength(d.year, d.month)};
}

std::string compactDate(const CalendarDate& d) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d", d.year, d.month, d.day);
    return text;
}

icaltimetype icalDate(const CalendarDate& d) {
    icaltimetype t = icaltime_null_date();
    t.year = d.year;
    t.month = d.month;
    t.day = d.day;
    return t;
}

// One day of the lunar window.
struct LunarDay {
    ScheduleDay day;
    bool leap = false;
};

// Every day of [first, last) with its lunar date, a month of the engine at a time.
std::vector<LunarDay> lunarDays(std::int64_t first, std::int64_t last) {
    std::vector<LunarDay> days;
    if (last <= first)
        return days;
    days.reserve(static_cast<size_t>(last - first));
    calendar::LunarYear lunarYear;
    CalendarDate at = dateOfValue(first);
    int year = at.year, month = at.month;
    while (true) {
        const calendar::MonthCalendar m = calendar::computeMonth(year, month, lunarYear);
        for (int i = 1; i <= m.dayCount; ++i) {
            const ScheduleDay d = scheduleDayOf(m, i);
            if (d.dayValue >= last)
                return days;
            if (d.dayValue >= first)
                days.push_back({d, !m.record(i).leapMark.empty()});
        }
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
}

// A 64-bit hash: each byte is xored in and then multiplied, and the result is printed as 16 hex
// digits. The same anniversary fields therefore give the same UID on every export.
std::string hashText(const std::string& text) {
    std::uint64_t h = 1469598103934665603ULL;
    for (const unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    char out[20];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

class IcsWriter {
public:
    // Every event gets the same DTSTAMP, options.stamp taken as UTC. The destructor frees the
    // whole component tree, events included, and copying is deleted so that it is freed once.
    explicit IcsWriter(const IcsOptions& options) {
        m_calendar = icalcomponent_new(ICAL_VCALENDAR_COMPONENT);
        icalcomponent_add_property(
            m_calendar, icalproperty_new_prodid(
                            (std::string("-//Bramblet//Bramblet ") + kProgramVersionText + "//ZH").c_str()));
        icalcomponent_add_property(m_calendar, icalproperty_new_version("2.0"));
        icalcomponent_add_property(m_calendar, icalproperty_new_calscale("GREGORIAN"));
        icalcomponent_add_property(m_calendar, icalproperty_new_method(ICAL_METHOD_PUBLISH));
        icalproperty* name = icalproperty_new_x("Bramblet");
        icalproperty_set_x_name(name, "X-WR-CALNAME");
        icalcomponent_add_property(m_calendar, name);
        m_stamp = icaltime_from_timet_with_zone(options.stamp, 0, icaltimezone_get_utc_timezone());
    }
    ~IcsWriter() { icalcomponent_free(m_calendar); }
    IcsWriter(const IcsWriter&) = delete;
    IcsWriter& operator=(const IcsWriter&) = delete;

    // An all-day event on `date`, recurring by `rrule` when given; returns it for alarms.
    icalcomponent* event(const std::string& uid, const CalendarDate& date, const std::string& summary,
                         const std::string& description, const std::string& rrule = {}) {
        // DTEND is the day after DTSTART, the exclusive end of an all-day event. TRANSP
        // TRANSPARENT keeps the event from showing as busy time.
        icalcomponent* e = icalcomponent_new(ICAL_VEVENT_COMPONENT);
        icalcomponent_add_property(e, icalproperty_new_uid(uid.c_str()));
        icalcomponent_add_property(e, icalproperty_new_dtstamp(m_stamp));
        const icaltimetype start = icalDate(date);
        icalcomponent_add_property(e, icalproperty_new_dtstart(start));
        icaltimetype end = start;
        icaltime_adjust(&end, 1, 0, 0, 0);
        icalcomponent_add_property(e, icalproperty_new_dtend(end));
        icalcomponent_add_property(e, icalproperty_new_summary(summary.c_str()));
        if (!description.empty())
            icalcomponent_add_property(e, icalproperty_new_description(description.c_str()));
        icalcomponent_add_property(e, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
        if (!rrule.empty())
            icalcomponent_add_property(e,
                                       icalproperty_new_rrule(icalrecurrencetype_from_string(rrule.c_str())));
        icalcomponent_add_component(m_calendar, e);
        return e;
    }

    // The trigger is an offset in seconds from DTSTART, which is midnight of the event's day, so
    // 07:30 is 27000.
    static void alarm(icalcomponent* event, int secondsIntoDay, const std::string& message) {
        icalcomponent* a = icalcomponent_new(ICAL_VALARM_COMPONENT);
        icalcomponent_add_property(a, icalproperty_new_action(ICAL_ACTION_DISPLAY));
        icalcomponent_add_property(a, icalproperty_new_trigger(icaltriggertype_from_int(secondsIntoDay)));
        icalcomponent_add_property(a, icalproperty_new_description(message.c_str()));
        icalcomponent_add_component(event, a);
    }

    // The _r call returns an allocated string that the caller frees; a null result gives an empty
    // text.
    std::string text() const {
        char* raw = icalcomponent_as_ical_string_r(m_calendar);
        std::string out = raw ? raw : "";
        std::free(raw);
        return out;
    }

private:
    icalcomponent* m_calendar = nullptr;
    icaltimetype m_stamp{};
};

// The rule as an RRULE text, for the Gregorian rules that recur; only for a rule that selects
// some day (its weekday and count are in range then).
std::string recurrenceOf(const ScheduleRule& r) {
    static const char* const kDays[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
    const auto weekday = [&](int n) {
        return std::string(n == 5 ? "-1" : std::to_string(n)) + kDays[r.param3];
    };
    switch (r.mode) {
    case 2:
        return "FREQ=YEARLY;BYMONTH=" + std::to_string(r.param2) + ";BYMONTHDAY=" + std::to_string(r.param3);
    case 3:
        return "FREQ=MONTHLY;BYMONTHDAY=" + std::to_string(r.param3);
    case 4:
        return "FREQ=YEARLY;BYMONTH=" + std::to_string(r.param1) + ";BYDAY=" + weekday(r.param2);
    case 5:
        return "FREQ=MONTHLY;BYDAY=" + weekday(r.param2);
    case 6:
        return std::string("FREQ=WEEKLY;BYDAY=") + kDays[r.param3];
    case 9:
        return "FREQ=DAILY";
    default:
        return {};
    }
}

// The first day from `from` on that the rule selects, when one comes soon enough to exist at all.
std::optional<std::int64_t> firstOccurrence(const ScheduleRule& rule, std::int64_t from) {
    const std::int64_t last = std::min<std::int64_t>(rule.endDay, from + kLongestGap);
    for (std::int64_t v = from; v <= last; ++v) {
        if (scheduleFallsOnDay(rule, gregorianDay(v)))
            return v;
    }
    return std::nullopt;
}

// Uses the schedule text, else the first switched-on reminder with a message, else "提醒".
std::string summaryOf(const ScheduleRecord& s) {
    if (!s.text.empty())
        return s.text;
    for (const ReminderColumns& r : s.reminders) {
        if (r.on && !r.message.empty())
            return r.message;
    }
    return "提醒";
}

// The first line of describeSchedule, then the two reminders that are not clock times, each as a
// labelled line.
std::string descriptionOf(const ScheduleRecord& s) {
    std::string text = describeSchedule(s)[0];
    static const char* const kLabels[] = {"软件启动时提示：", "托盘图标提示："};
    for (int i = 0; i < 2; ++i) {
        const ReminderColumns& r = s.reminders[static_cast<size_t>(i)];
        if (r.on && !r.message.empty())
            text += std::string("\n") + kLabels[i] + r.message;
    }
    return text;
}

// Only reminders from index 2 on become alarms. One whose time does not split, or whose hour falls
// outside 0 to 23 or minute outside 0 to 59, is skipped; an empty message gets
// kTimeReminderMessage.
void addAlarms(icalcomponent* event, const ScheduleRecord& s) {
    for (int i = 2; i < kReminderCount; ++i) {
        const ReminderColumns& r = s.reminders[static_cast<size_t>(i)];
        if (!r.on)
            continue;
        const auto parts = splitReminderTime(r.time);
        if (!parts)
            continue;
        const long long hour = leadingInteger((*parts)[0]);
        const long long minute = leadingInteger((*parts)[1]);
        if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
            continue;
        IcsWriter::alarm(event, static_cast<int>(hour * 3600 + minute * 60),
                         r.message.empty() ? kTimeReminderMessage : r.message);
    }
}

std::string scheduleUid(const ScheduleRecord& s, const std::string& suffix = {}) {
    return "schedule-" + std::to_string(s.id) + suffix + "@bramblet";
}

} // namespace

// The window ends on the same month and day options.years later, clamped to that month's length:
// from 2024-02-29 for one year ends at 2025-02-28. Negative years count as 0, which gives an empty
// window and no lunar events.
std::string calendarIcs(const std::vector<ScheduleRecord>& schedules,
                        const std::vector<calendar::AnniversaryMark>& anniversaries,
                        const IcsOptions& options) {
    IcsWriter out(options);
    const std::int64_t windowStart = calendar::dayValue(options.from);
    const int endYear = options.from.year + std::max(options.years, 0);
    const int endDay = std::min(options.from.day, calendar::monthLength(endYear, options.from.month));
    const std::int64_t windowEnd = calendar::dayValue({endYear, options.from.month, endDay});

    // lunarDays walks every month of the window, so it runs only when some schedule or anniversary
    // is lunar.
    bool lunarNeeded = false;
    for (const ScheduleRecord& s : schedules)
        lunarNeeded = lunarNeeded || s.mode == "7" || s.mode == "8";
    for (const auto& a : anniversaries)
        lunarNeeded = lunarNeeded || a.mode == 2;
    const std::vector<LunarDay> lunar =
        lunarNeeded ? lunarDays(windowStart, windowEnd) : std::vector<LunarDay>{};

    for (const ScheduleRecord& s : schedules) {
        const ScheduleRule rule = ruleOf(s);
        const std::string summary = summaryOf(s);
        const std::string description = descriptionOf(s);
        // A one-off date gets a single event and no RRULE; dates that are invalid or before the
        // Gregorian start are dropped.
        if (rule.mode == 1) {
            const CalendarDate date{rule.param1, rule.param2, rule.param3};
            if (calendar::isValidDate(date) && calendar::dayValue(date) >= kGregorianStart)
                addAlarms(out.event(scheduleUid(s), date, summary, description), s);
        } else if (rule.mode == 7 || rule.mode == 8) {
            for (const LunarDay& d : lunar) {
                if (scheduleFallsOnDay(rule, d.day)) {
                    const CalendarDate date = dateOfValue(d.day.dayValue);
                    addAlarms(out.event(scheduleUid(s, "-" + compactDate(date)), date, summary, description),
                              s);
                }
            }
        } else if (rule.mode >= 2 && rule.mode <= 9) {
            // A rule that selects some day has parameters that make a sound RRULE.
            const auto first = firstOccurrence(rule, std::max(rule.startDay, kGregorianStart));
            // A rule that selects no day within reach produces no event at all.
            if (!first)
                continue;
            // An end before kNoEnd adds UNTIL in the compact form, such as ";UNTIL=20251231".
            // DTSTART is the first selected day, not startDay, so the first instance is one the
            // rule selects.
            std::string limited = recurrenceOf(rule);
            if (rule.endDay < kNoEnd)
                limited += ";UNTIL=" + compactDate(dateOfValue(rule.endDay));
            addAlarms(out.event(scheduleUid(s), dateOfValue(*first), summary, description, limited), s);
        }
    }

    for (const auto& a : anniversaries) {
        // The UID hashes mode, both parameters, start year and name, so a change to any of them
        // gives a new UID.
        const std::string uid =
            "anniversary-" + hashText(std::to_string(a.mode) + "|" + std::to_string(a.param1) + "|" +
                                      std::to_string(a.param2) + "|" + a.startYear + "|" + a.name);
        const std::string description =
            std::string(a.mode == 1 ? "公历" : "农历") + "纪念日，起始年：" + a.startYear;
        if (a.mode == 1) {
            // Every year on its month and day: the yearly Gregorian rule from its start on.
            const ScheduleRule rule{2, 0, a.param1, a.param2, a.startDay, kNoEnd};
            // The rule reads a.param1 as the month and a.param2 as the day; a day below 1 makes no
            // event.
            if (a.param2 < 1)
                continue;
            // No UNTIL is added, so the yearly event repeats without end from its first day.
            if (const auto first = firstOccurrence(rule, std::max(a.startDay, kGregorianStart)))
                out.event(uid + "@bramblet", dateOfValue(*first), a.name, description, recurrenceOf(rule));
        } else {
            // Never in a leap month, as the calendar marks them.
            for (const LunarDay& d : lunar) {
                // Each matching day, on or after startDay, becomes its own event without alarms.
                if (!d.leap && d.day.dayValue >= a.startDay && d.day.lunarMonth == a.param1 &&
                    d.day.lunarDay == a.param2) {
                    const CalendarDate date = dateOfValue(d.day.dayValue);
                    out.event(uid + "-" + compactDate(date) + "@bramblet", date, a.name, description);
                }
            }
        }
    }
    return out.text();
}

// The text is built before anything touches the disk. A failed write removes the temporary and
// returns false, and the target is only reached through replaceFile.
bool writeCalendarIcs(const std::string& path, const std::vector<ScheduleRecord>& schedules,
                      const std::vector<calendar::AnniversaryMark>& anniversaries,
                      const IcsOptions& options) {
    const std::string text = calendarIcs(schedules, anniversaries, options);
    const auto temporary = makeTemporaryBeside(path);
    if (!temporary)
        return false;
    {
        std::ofstream file(*temporary, std::ios::binary | std::ios::trunc);
        file << text;
        file.flush();
        if (!file) {
            std::remove(temporary->c_str());
            return false;
        }
    }
    if (!replaceFile(*temporary, path)) {
        std::remove(temporary->c_str());
        return false;
    }
    return true;
}

} // namespace bramblet
