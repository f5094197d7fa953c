/*
 * Wires the schedule module into the host: one ReminderSession per run, made by installSchedule
 * and held in g_session, the command handlers that open the schedule and alarm windows, the
 * reminder services other modules call, and three test commands. Each of the two windows is kept
 * by a SingleWindow, and closing a schedule window reruns the reminder pass. The installed lambdas
 * and openAlarmWindow dereference g_session without testing it, so installSchedule must run before
 * any of them is used.
 */
#include "modules/schedule/ScheduleModule.h"

#include "data/Clock.h"
#include "host/AppContext.h"
#include "modules/schedule/AlarmWindow.h"
#include "modules/schedule/IcsExport.h"
#include "modules/schedule/ReminderSession.h"
#include "modules/schedule/ScheduleWindow.h"
#include "modules/schedule/TrayReminder.h"
#include "ui/SingleWindow.h"

#include <QPointer>
#include <QTreeWidget>

#include <ctime>

namespace bramblet {
namespace {

SingleWindow<ScheduleWindow> g_schedules;
SingleWindow<AlarmWindow> g_alarms;
// A QPointer, so it reads null once the session, parented to ctx.events, is destroyed.
// scheduleWindowClosed and showSchedulesForTest test it; the installed lambdas do not.
QPointer<ReminderSession> g_session;

// Closing the schedule window works today's reminders out again from the edited schedules.
void scheduleWindowClosed() {
    if (!g_session)
        return;
    // Resets the tray reminder's music item before the pass works out today's reminders again from
    // the edited schedules.
    if (TrayReminder* tray = g_session->trayReminder())
        tray->resetMusicItem();
    g_session->runPass(PassMoment::ScheduleWindowClosed);
}

// export-ics:PATH[:YEARS] writes the schedules and anniversaries as an iCalendar file and prints
// "EXPORT-OK" or "EXPORT-FAILED".
bool exportIcsForTest(AppContext& ctx, const QStringList& words) {
    // Returns false for a missing path or for a year count outside 1..100. After that it returns
    // true whether or not the file was written; the outcome goes only to the trace.
    if (words.value(0).isEmpty())
        return false;
    int years = kDefaultIcsYears;
    if (words.size() > 1) {
        bool ok = false;
        years = words[1].toInt(&ok);
        if (!ok || years < 1 || years > 100)
            return false;
    }
    // Schedules needs mark lists to fill. This scratch one is discarded, and only the loaded rows
    // are exported.
    calendar::CalendarMarkLists scratch;
    Schedules schedules(ctx.db, scratch);
    const LocalDateTime now = clock().now();
    const bool written =
        schedules.load() &&
        writeCalendarIcs(words[0].toStdString(), schedules.rows(), ctx.settings.marks.anniversaries,
                         {{now.year, now.month, now.day}, years, std::time(nullptr)});
    traceLine(written ? QStringLiteral("EXPORT-OK") : QStringLiteral("EXPORT-FAILED"));
    return true;
}

// show-schedules[:ROW]: 日程安排与提醒 with row ROW chosen, then "SCHEDULES-SHOWN".
bool showSchedulesForTest(AppContext& ctx, const QStringList& words) {
    // Marked as on the menu path, so closing the window later never shows the start-up window.
    if (g_session)
        g_session->scheduleWindowOpened();
    ScheduleWindow* window = openScheduleWindow(ctx);
    if (!words.isEmpty()) {
        bool ok = false;
        const int row = words[0].toInt(&ok);
        auto* list = window->findChild<QTreeWidget*>(QStringLiteral("安排超级列表框"));
        // A row that is not a number, or that is past the list's end, makes the command fail.
        if (!ok || !list->topLevelItem(row))
            return false;
        list->setCurrentItem(list->topLevelItem(row));
    }
    traceLine(QStringLiteral("SCHEDULES-SHOWN"));
    return true;
}

} // namespace

void installSchedule(AppContext& ctx) {
    // Parented to ctx.events, so the session lives as long as the host's event object.
    g_session = new ReminderSession(ctx.db, ctx.musicPlaying, &ctx.events);

    const auto openSchedules = [&ctx] {
        g_session->scheduleWindowOpened();
        openScheduleWindow(ctx);
    };
    // Command 7 and the calendar's service share the gated opener. Command 8 opens the alarm
    // window without the gate.
    ctx.commands.setHandler(7, behindLoginGate(ctx, openSchedules));
    ctx.commands.setHandler(8, [&ctx] { openAlarmWindow(ctx); });
    ctx.services.openSchedulesFromCalendar.provide(behindLoginGate(ctx, openSchedules));

    ctx.services.reminderStartupPass.provide([] { g_session->runPass(PassMoment::StartUp); });
    // A restore: the message window and its music go first, then the tray reminder.
    ctx.services.stopReminderPopup.provide([] {
        g_session->stopMessageWindow();
        g_session->removeTrayReminder();
    });
    ctx.services.removeReminderTrayIcon.provide([] { g_session->removeTrayReminder(); });
    ctx.services.dropAllAlarms.provide([] { g_session->dropAllAlarms(); });
    ctx.services.hasRunningAlarm.provide([] { return g_session->alarms().hasRunning(); });
    // g_session is the connection's context object, so the connection ends with the session.
    QObject::connect(&ctx.events, &HostEvents::dayChanged, g_session, [] { g_session->dayChanged(); });

    ctx.testCommands.add(QStringLiteral("export-ics"),
                         {[&ctx](const QStringList& words) { return exportIcsForTest(ctx, words); }});
    ctx.testCommands.add(
        QStringLiteral("show-schedules"),
        {[&ctx](const QStringList& words) { return showSchedulesForTest(ctx, words); }, true});
    ctx.testCommands.add(QStringLiteral("show-alarms"), {[&ctx](const QStringList&) {
                                                             openAlarmWindow(ctx);
                                                             traceLine(QStringLiteral("ALARMS-SHOWN"));
                                                             return true;
                                                         },
                                                         true});
}

ScheduleWindow* openScheduleWindow(AppContext& ctx) {
    return g_schedules.open([&ctx] {
        auto* window = new ScheduleWindow(ctx);
        // Each window made here reruns the reminder pass through scheduleWindowClosed when it
        // closes.
        QObject::connect(window, &ScheduleWindow::closing, [] { scheduleWindowClosed(); });
        return window;
    });
}

ScheduleWindow* openedScheduleWindow() {
    return g_schedules.opened();
}

AlarmWindow* openAlarmWindow(AppContext& ctx) {
    // The alarm window works on the same session whose alarm list the services and the
    // once-a-second step use.
    return g_alarms.open([&ctx] { return new AlarmWindow(ctx, *g_session); });
}

AlarmWindow* openedAlarmWindow() {
    return g_alarms.opened();
}

ReminderSession* reminderSession() {
    return g_session;
}

} // namespace bramblet
