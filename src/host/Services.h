#pragma once
// The services of the running program, each with its one provider (Service.h). The shell
// (src/app) provides the first group before any module is installed; each module provides its
// own in its install function. Callers never learn who provides a service.

#include "calendar/CalendarDate.h"
#include "data/HotkeyCodes.h"
#include "host/Service.h"

#include <QString>

class QSystemTrayIcon;
class QWidget;

namespace bramblet {

struct Services {
    // ---- Provided by the shell -----------------------------------------------------------
    /// The login gate: true when the panel is unlocked, after asking for the login password
    /// while it is locked. Personal windows open only when it passes.
    Service<bool()> loginGate{"loginGate"};
    /// A personal window is closing: once it has hidden itself (or naming it as `closing`), the
    /// panel locks again when it is hidden, a login password is set and no personal window is
    /// left open. Every window listed by the shell's relock titles calls it while closing.
    Service<void(const QWidget* closing)> relockIfIdle{"relockIfIdle"};
    /// The padlock on the panel is drawn again from ctx.settings (login password and lock
    /// state), after a window changed them.
    Service<void()> showLockState{"showLockState"};
    /// A global hotkey from the stored modifier and key values, under an atom name
    /// (kAnnouncementHotkeyAtom, kPasswordHotkeyAtom): its id, or id 0 and why it cannot be had.
    Service<HotkeyRegistration(int modifiers, int key, const QString& atomName)> registerHotkey{"registerHotkey"};
    Service<void(int id)> unregisterHotkey{"unregisterHotkey"};
    /// The program's icon in the notification area (its geometry, its messages).
    Service<QSystemTrayIcon*()> trayIcon{"trayIcon"};
    /// The self-update hands over to the new program: the single-instance claim is given up
    /// before it starts, taken back when it cannot start, and the program ends in order
    /// (hotkeys, tray icons, data file) once it runs.
    Service<void()> releaseInstance{"releaseInstance"};
    Service<void()> reclaimInstance{"reclaimInstance"};
    Service<void()> endProgram{"endProgram"};

    // ---- Provided by the perpetual calendar ----------------------------------------------
    /// Shows a day (astronomical year) in 万年历 on its 日 历 page, opening the window if needed.
    Service<void(calendar::CalendarDate day)> showCalendarDay{"showCalendarDay"};
    /// Today's mark on the panel was clicked and the gate passed: today in 万年历 on its
    /// 安排与记事 page.
    Service<void()> showCalendarToday{"showCalendarToday"};

    // ---- Provided by the daily notes -----------------------------------------------------
    /// 记事编辑 in its quick mode for a day of the calendar (astronomical year; the day as
    /// shown, 15..31 in October 1582), centred over `over`. Passes the login gate itself.
    Service<void(calendar::CalendarDate day, QWidget* over)> openQuickNoteEditor{"openQuickNoteEditor"};

    // ---- Provided by the anniversaries ---------------------------------------------------
    /// Opens (or raises) 添加纪念日. Passes the login gate itself.
    Service<void()> openAnniversaries{"openAnniversaries"};

    // ---- Provided by the schedules, reminders and alarms ---------------------------------
    /// Opens 日程安排与提醒 in the mode used from the perpetual calendar. Passes the gate itself.
    Service<void()> openSchedulesFromCalendar{"openSchedulesFromCalendar"};
    /// The reminder engine's pass: at start-up (after today's month) and after a restore.
    Service<void()> reminderStartupPass{"reminderStartupPass"};
    /// A restore stops an open reminder pop-up (timers off, music stopped, closed).
    Service<void()> stopReminderPopup{"stopReminderPopup"};
    /// The end of the program removes the reminder's flashing tray icon.
    Service<void()> removeReminderTrayIcon{"removeReminderTrayIcon"};
    /// A restore drops every alarm of the alarm window.
    Service<void()> dropAllAlarms{"dropAllAlarms"};
    /// True while an alarm has not reached "执行完毕" (退出 asks first, closing only tells).
    Service<bool()> hasRunningAlarm{"hasRunningAlarm"};

    // ---- Provided by the settings --------------------------------------------------------
    /// Starts the spoken time unless it is speaking (the hotkey, and the panel clock on the
    /// hour and half hour as 报时方式 says).
    Service<void()> announceTime{"announceTime"};
    /// True while the spoken time is speaking (the panel clock then skips its tick).
    Service<bool()> announcementRunning{"announcementRunning"};
};

} // namespace bramblet
