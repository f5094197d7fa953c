#pragma once
// Text forms of a computed month for the bramblet-cal command: a readable table and JSON.

#include <ostream>
#include <string>

#include "calendar/MonthCalendar.h"

namespace bramblet::calendar {

/// Stem-branch name (甲子 .. 癸亥) of a sexagenary counter (taken mod 60).
std::string stemBranch(int counter);

/// "YYYY-MM-DD" of a J2000 day number: astronomical year, Julian calendar before 1582-10-15.
std::string isoDate(int dayNumber);

/// The place whose sun and moon times are printed (radians; longitude positive west).
struct RiseSetPlace {
    double lw = 0;
    double phi = 0;
};
/// 北京市 天安门, the first place of the location table.
RiseSetPlace defaultRiseSetPlace();

/// Writes the month as a table: date and weekday, lunar date, term and instant, phase and
/// instant, the day's stem-branch; under each day a line with its festivals, seasonal counts,
/// almanac names, suited and unsuited activities, eras and the rise-and-set times.
void writeMonthTable(std::ostream& out, const MonthCalendar& month,
                     const RiseSetPlace& place = defaultRiseSetPlace());

/// Writes the JSON object of record i (1-based) of the month. Add new keys here.
void writeDayJson(std::ostream& out, const MonthCalendar& month, int i,
                  const RiseSetPlace& place = defaultRiseSetPlace());

} // namespace bramblet::calendar
