/*
 * Connects the perpetual calendar to the host: a handler for command 6, the two calendar services
 * and a test command. It also opens the day-query window through g_query, which builds that window
 * when needed.
 */
#include "modules/perpetual/PerpetualModule.h"

#include "host/AppContext.h"
#include "modules/perpetual/CalendarWindow.h"
#include "ui/SingleWindow.h"

namespace bramblet {
namespace {

SingleWindow<DayQueryWindow> g_query;

/// show-calendar:YEAR:MONTH:DAY[:notes] (astronomical year): the window on that day and page,
/// then "CALENDAR-SHOWN" (the screenshots wait for it).
bool showCalendarForTest(AppContext& ctx, const QStringList& words) {
    // All three numbers must parse; a missing or non-numeric part returns false before anything is
    // shown.
    bool ok[3] = {};
    const int year = words.value(0).toInt(&ok[0]);
    const int month = words.value(1).toInt(&ok[1]);
    const int day = words.value(2).toInt(&ok[2]);
    if (!ok[0] || !ok[1] || !ok[2])
        return false;
    showCalendarDay(ctx, year, month, day,
                    words.value(3) == QStringLiteral("notes") ? CalendarPage::Notes : CalendarPage::Calendar);
    // The trace line is written only after the day has been shown.
    traceLine(QStringLiteral("CALENDAR-SHOWN"));
    return true;
}

} // namespace

void installPerpetual(AppContext& ctx) {
    ctx.commands.setHandler(6, [&ctx] { openCalendarWindow(ctx); });
    ctx.services.showCalendarDay.provide([&ctx](calendar::CalendarDate day) {
        showCalendarDay(ctx, day.year, day.month, day.day, CalendarPage::Calendar);
    });
    // Today's calendar opens on the notes page, while showCalendarDay always uses the calendar
    // page.
    ctx.services.showCalendarToday.provide([&ctx] { showCalendarToday(ctx, CalendarPage::Notes); });
    ctx.testCommands.add(
        QStringLiteral("show-calendar"),
        {[&ctx](const QStringList& words) { return showCalendarForTest(ctx, words); }, true});
}

DayQueryWindow* openDayQueryWindow(AppContext& ctx, DayQueryMode mode) {
    DayQueryWindow* window = g_query.ensure([&ctx] { return new DayQueryWindow(ctx); });
    // openAs runs on every call, so reopening resets the mode, dates, results and position even
    // when the window already exists.
    window->openAs(mode);
    presentWindow(window);
    return window;
}

} // namespace bramblet
