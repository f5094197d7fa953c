#pragma once
// Steps of start-up, restore and shutdown that later modules serve. Each is optional:
// an empty hook is skipped. A module fills its hooks when it is wired into the
// application (see docs/ARCHITECTURE-NOTES.md).

#include "calendar/CalendarDate.h"

#include <functional>

class QWidget;

namespace bramblet {

struct AppContext;

/// The two searches of the window 记事吉日查询.
enum class DayQueryMode {
    AuspiciousDays, ///< 吉日查询
    Notes,          ///< 记事查询
};

/// The two pages of the perpetual calendar's day detail.
enum class CalendarPage {
    Calendar, ///< 日 历
    Notes,    ///< 安排与记事
};

struct AppHooks {
    /// Start-up steps 15-17: the calendar tables, today's month and today's mark icon.
    std::function<void(AppContext&)> prepareCalendar;
    /// The login gate for module windows that need it themselves (the calendar window's
    /// 安排与记事 page and marks switch); set by the application: true when unlocked.
    std::function<bool(AppContext&)> loginGate;
    /// Opens 日程安排与提醒 in the mode used when opened from the perpetual calendar.
    std::function<void(AppContext&)> openSchedulesFromCalendar;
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
    /// Starts the spoken time announcement unless it is running (the announcement hotkey,
    /// and the panel clock on the hour and half hour as the announcement mode says).
    std::function<void(AppContext&)> announceTime;
    /// True while the spoken time announcement is running (the panel clock then skips its tick).
    std::function<bool(const AppContext&)> announcementRunning;
    /// Today's mark icon on the panel was clicked and the login gate passed: show today in the
    /// perpetual calendar (navigate an open window to today and press its 安排与记事 page
    /// button when enabled; otherwise open it on today with that page requested).
    std::function<void(AppContext&)> showCalendarToday;
    /// The settings and mark lists were reloaded (after a restore): views refresh.
    std::function<void(AppContext&)> settingsReloaded;
    /// The login gate unlocked the panel (the calendar window refreshes its day text).
    std::function<void(AppContext&)> unlocked;

    // Windows of the notes and the calendar views, for the calendar window and the panel.
    // wireNotesAndViews (src/app/ModuleWiring.h) sets them; each passes the login gate
    // itself where the design asks for it (all but the auspicious-day query).
    /// Opens (or raises) 每日记事.
    std::function<void(AppContext&)> openNotesBrowser;
    /// Opens 记事编辑 in mode 快捷添加修改 for the calendar's current day (astronomical
    /// year), modal; saving refreshes the calendar window through refreshCalendarWindow.
    std::function<void(AppContext&, calendar::CalendarDate)> openQuickNoteEditor;
    /// Opens (or raises) 添加纪念日.
    std::function<void(AppContext&)> openAnniversaries;
    /// Opens 记事吉日查询 in one of its modes, next to the calendar window.
    std::function<void(AppContext&, DayQueryMode)> openDayQuery;

    // Served by the calendar window and the panel; the notes and view windows call them.
    /// The calendar window, if open, recomputes and redraws its month (the marks changed).
    std::function<void(AppContext&)> refreshCalendarWindow;
    /// The panel redraws today's mark icon (画板1) from today's notes and schedules.
    std::function<void(AppContext&)> refreshTodayMark;
    /// The calendar window shows a day (astronomical year) on the given page: it writes
    /// its day, month and year boxes (the year last) and switches the page.
    std::function<void(AppContext&, calendar::CalendarDate, CalendarPage)> showCalendarDay;
    /// The calendar window while it is open, else nullptr (the query window opens beside it).
    std::function<QWidget*(AppContext&)> calendarWindow;
    /// A module window is closing: relock the panel when it is hidden and this was the
    /// last module window (relockIfIdle).
    std::function<void(AppContext&)> relockIfIdle;
};

/// Runs a hook if it is set.
template <typename Hook, typename... Args> void runHook(const Hook& hook, Args&&... args) {
    if (hook)
        hook(std::forward<Args>(args)...);
}

} // namespace bramblet
