#pragma once
// Steps of start-up, restore and shutdown that later modules serve. Each is optional:
// an empty hook is skipped. A module fills its hooks when it is wired into the
// application (see docs/ARCHITECTURE-NOTES.md).

#include <functional>

namespace bramblet {

struct AppContext;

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
};

/// Runs a hook if it is set.
template <typename Hook, typename... Args> void runHook(const Hook& hook, Args&&... args) {
    if (hook)
        hook(std::forward<Args>(args)...);
}

} // namespace bramblet
