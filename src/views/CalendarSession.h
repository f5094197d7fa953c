#pragma once
// The shared calendar (AppContext::calendar) as the calendar views drive it: today's date
// from the program's clock, and the month recomputed with the user's marks and the
// festival settings.

#include "calendar/CalendarDate.h"

namespace bramblet {

struct AppContext;

/// Today's civil date (the program's clock, so BRAMBLET_NOW and test clocks apply).
calendar::CalendarDate today();

/// Recomputes ctx.calendar.month for ctx.calendar.state (Y, M and the sexagenary mode) with the
/// calendar-mark lists, 设置.小年 and today's DayValue.
void computeSharedMonth(AppContext& ctx);

} // namespace bramblet
