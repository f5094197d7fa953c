#pragma once
// Local wall-clock times as a count of seconds, so that reminders and alarms can compare and add
// them: seconds since 2000-01-01 00:00 of the local civil calendar (no time zone, no leap
// seconds; a change of the clock shows as a jump in the count).

#include "data/Clock.h"

#include <cstdint>
#include <string>

namespace bramblet {

std::int64_t civilSeconds(const LocalDateTime& time);
std::int64_t civilSeconds(int year, int month, int day, int hour, int minute, int second);
LocalDateTime civilTime(std::int64_t seconds);
/// Midnight of the day holding `seconds`.
std::int64_t startOfDay(std::int64_t seconds);
/// "2024-05-12 07:00:00": date and time to the second.
std::string dateTimeText(std::int64_t seconds);

} // namespace bramblet
