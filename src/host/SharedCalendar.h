#pragma once
// The calendar state every window shares (AppContext::calendar), today's date from the
// program's clock, and the month recomputed with the user's marks and the festival settings.

#include "calendar/CalendarDate.h"
#include "calendar/MonthCalendar.h"

namespace bramblet {

struct AppContext;

/// The calendar state every window shares: the month shown and the selected day (Y, M, D and
/// the sexagenary mode), that month's records and the cached lunar-year arrangement. It lives
/// from start-up to exit. The calendar window moves it; a window that borrows it for another
/// day puts Y, M, D back and recomputes the month.
/// `state.day` is the day of the month as shown (15..31 in October 1582, not a record index).
struct SharedCalendar {
    calendar::CalendarState state;
    calendar::MonthCalendar month;
    calendar::LunarYear lunarYear;
};

/// Today's civil date (the program's clock, so BRAMBLET_NOW and test clocks apply).
calendar::CalendarDate today();

/// Recomputes ctx.calendar.month for ctx.calendar.state (Y, M and the sexagenary mode) with the
/// calendar-mark lists, 设置.小年 and today's DayValue.
void computeSharedMonth(AppContext& ctx);

} // namespace bramblet
