#pragma once
// The schedules and anniversaries as an iCalendar file (RFC 5545) that phones, Thunderbird and
// GNOME Calendar import. Every schedule day is an all-day event:
// - Gregorian rules become recurrence rules limited to the schedule's validity range;
// - lunar rules and lunar anniversaries have no iCalendar form: their days are worked out by the
//   calendar engine for a number of years and written as single events;
// - reminders at a time of day become alarms at that time; the other reminders' messages go into
//   the event's description.

#include "calendar/CalendarDate.h"
#include "calendar/CalendarMarks.h"
#include "modules/schedule/ScheduleRecords.h"

#include <ctime>
#include <string>
#include <vector>

namespace bramblet {

struct IcsOptions {
    calendar::CalendarDate from; ///< lunar days are written from this day on (today)
    int years = 10;              ///< ... for this many years
    std::time_t stamp = 0;       ///< DTSTAMP of every event
};

inline constexpr int kDefaultIcsYears = 10;

/// The whole calendar as text (lines end in CRLF).
std::string calendarIcs(const std::vector<ScheduleRecord>& schedules,
                        const std::vector<calendar::AnniversaryMark>& anniversaries,
                        const IcsOptions& options);

/// Writes the calendar to `path` through a temporary file renamed into place; false when it
/// could not be written (nothing is left behind then).
bool writeCalendarIcs(const std::string& path, const std::vector<ScheduleRecord>& schedules,
                      const std::vector<calendar::AnniversaryMark>& anniversaries, const IcsOptions& options);

} // namespace bramblet
