#pragma once
// Steps of start-up, restore and shutdown that later modules serve. Each is optional:
// an empty hook is skipped. A module fills its hooks when it is wired into the
// application (see docs/ARCHITECTURE-NOTES.md).

#include <functional>

class QWidget;

namespace bramblet {

struct AppContext;

/// The two detail pages of the perpetual calendar window.
enum class CalendarPage { Calendar, Notes }; // 日 历, 安排与记事

/// The two searches of the window "记事吉日查询".
enum class DayQueryMode { AuspiciousDays, Notes }; // 吉日查询, 记事查询

struct AppHooks {
    /// Start-up steps 15-17: the calendar tables, today's month and today's mark icon.
    std::function<void(AppContext&)> prepareCalendar;
    /// The reminder engine's start-up pass (start-up, and after a restore).
    std::function<void(AppContext&)> reminderStartupPass;
    /// A restore stops an open reminder pop-up (timers off, music stopped, closed).
    std::function<void(AppContext&)> stopReminderPopup;
    /// shutDown removes the reminder pop-up's tray icon if it has one.
    std::function<void(AppContext&)> removeReminderTrayIcon;
    /// A restore drops every alarm of the alarm window.
    std::function<void(AppContext&)> dropAllAlarms;
    /// True while the alarm window has an alarm whose status is not "执行完毕".
    std::function<bool(const AppContext&)> hasRunningAlarm;
    /// The announcement hotkey was pressed.
    std::function<void(AppContext&)> announceTime;
    /// The settings and mark lists were reloaded (after a restore): views refresh.
    std::function<void(AppContext&)> settingsReloaded;
    /// The login gate unlocked the panel (the calendar window refreshes its day text).
    std::function<void(AppContext&)> unlocked;

    // Links between windows of different modules. Each is set by the side that serves it; a
    // command whose link is empty is shown disabled.

    /// The login gate, for module windows (set by the application): true when unlocked.
    std::function<bool(AppContext&)> loginGate;
    /// relockIfIdle, for module windows of the login-guarded list while they close (`closing`,
    /// set by the application).
    std::function<void(AppContext&, const QWidget* closing)> relockIfIdle;
    /// Shows the perpetual calendar on a day (astronomical year) and page, opening it when
    /// closed (set by the calendar window).
    std::function<void(AppContext&, int year, int month, int day, CalendarPage page)> showCalendarDay;
    /// Today's mark icon on the panel was clicked and the login gate passed: show today in the
    /// perpetual calendar (navigate an open window to today and press its 安排与记事 page
    /// button when enabled; otherwise open it on today with that page requested).
    std::function<void(AppContext&)> showCalendarToday;
    /// Notes, anniversaries, schedules or calendar settings changed: an open calendar window
    /// recomputes and redraws its month (set by the calendar window).
    std::function<void(AppContext&)> refreshCalendarWindow;
    /// "记事编辑" in mode "快捷添加修改" for the calendar's current day (set by the notes module).
    std::function<void(AppContext&)> openQuickNoteEditor;
    /// "添加纪念日" (set by the anniversary window).
    std::function<void(AppContext&)> openAnniversaries;
    /// "日程安排与提醒" in the mode used when opened from the calendar (set by the schedule module).
    std::function<void(AppContext&)> openSchedulesFromCalendar;
    /// "记事吉日查询" as the auspicious-day or the note query (set by the query window).
    std::function<void(AppContext&, DayQueryMode mode)> openDayQuery;
};

/// Runs a hook if it is set.
template <typename Hook, typename... Args> void runHook(const Hook& hook, Args&&... args) {
    if (hook)
        hook(std::forward<Args>(args)...);
}

} // namespace bramblet
