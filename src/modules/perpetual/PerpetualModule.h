#pragma once
// The perpetual calendar: 万年历 (command 6, no login gate), the day query 记事吉日查询 opened
// from it, and the services showCalendarDay and showCalendarToday. The window follows the
// events: marks, calendar settings, a restore and a new day recompute its month; unlocking
// redraws its day.

#include "modules/perpetual/DayQueryWindow.h"

namespace bramblet {

struct AppContext;

/// Attaches command 6, provides showCalendarDay and showCalendarToday, and registers the test
/// command show-calendar.
void installPerpetual(AppContext& ctx);

/// Opens 记事吉日查询 in `mode` beside the calendar window (an open one switches mode). The caller
/// passes the login gate for the note query.
DayQueryWindow* openDayQueryWindow(AppContext& ctx, DayQueryMode mode);

} // namespace bramblet
