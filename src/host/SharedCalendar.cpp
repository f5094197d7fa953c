/*
 * Supplies today's date from the program's clock and rebuilds the shared month. The festival
 * settings take 小年 from the stored settings row and today's DayValue, then the month and the
 * lunar-year cache in ctx.calendar are recomputed for its current state.
 */
#include "host/SharedCalendar.h"

#include "data/Clock.h"
#include "data/Settings.h"
#include "host/AppContext.h"

namespace bramblet {

calendar::CalendarDate today() {
    const LocalDateTime now = clock().now();
    return {now.year, now.month, now.day};
}

void computeSharedMonth(AppContext& ctx) {
    calendar::FestivalSettings festivals;
    // A row that cannot be read leaves 小年 on the 24th.
    if (const auto settings = SettingsRecord::read(ctx.db))
        festivals.smallNewYear = settings->raw("小年");
    festivals.todayDayValue = calendar::dayValue(today());
    SharedCalendar& shared = ctx.calendar;
    calendar::computeMonth(shared.state, ctx.settings.marks, festivals, shared.lunarYear, shared.month);
}

} // namespace bramblet
