#pragma once
// Schedules, reminders and alarm timers: 日程安排与提醒 (command 7, behind the login gate, and the
// calendar window's 日程安排 through the service openSchedulesFromCalendar), 闹钟定时 (command 8),
// and the reminders of a run: the pass at start-up, after a restore, when the schedule window
// closes and when the date changes; the tray reminder, the message window and the alarms. Every
// change of the schedules emits marksChanged(MarkKind::Schedules).

namespace bramblet {

struct AppContext;
class AlarmWindow;
class ReminderSession;
class ScheduleWindow;

/// Attaches commands 7 and 8, provides the reminder services, listens to dayChanged and registers
/// the test commands export-ics, show-schedules and show-alarms.
void installSchedule(AppContext& ctx);

/// Opens 日程安排与提醒, or raises it. The caller passes the login gate.
ScheduleWindow* openScheduleWindow(AppContext& ctx);
ScheduleWindow* openedScheduleWindow();
/// Opens 闹钟定时, or shows it again when it is hidden.
AlarmWindow* openAlarmWindow(AppContext& ctx);
AlarmWindow* openedAlarmWindow();
/// The reminders of this run (made by installSchedule).
ReminderSession* reminderSession();

} // namespace bramblet
