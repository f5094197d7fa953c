#pragma once
// The shared state of the running program, owned by Application and handed to every
// rules function of the shell and to the modules: the data file and its Database, the
// settings state (style, announcement mode, login password, lockState, hotkey ids,
// calendar-mark lists), the toolkit port, the panel, the hotkeys and the hooks.

#include "app/AppHooks.h"
#include "calendar/MonthCalendar.h"
#include "data/DataFile.h"
#include "data/Database.h"
#include "data/Settings.h"

#include <QString>

#include <functional>

namespace bramblet {

class Ui;
class PanelView;
class GlobalHotkeys;

/// The calendar state every window shares: the month shown and the selected day (Y, M, D and
/// the sexagenary mode), that month's records and the cached lunar-year arrangement. It lives
/// from start-up to exit. The calendar window moves it; a window that borrows it for another
/// day puts Y, M, D back and recomputes the month.
/// `state.day` is the day of the month as shown (15..31 in October 1582, not a record index).
struct SharedCalendar {
    calendar::CalendarState state;
    calendar::MonthCalendar month;
    calendar::LunarYear lunarYear;
};

struct AppContext {
    explicit AppContext(Ui& toolkit) : ui(toolkit) {}
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    Ui& ui;
    HomePaths paths;
    Database db;
    SettingsState settings;
    SharedCalendar calendar;
    AppHooks hooks;
    PanelView* panel = nullptr;
    GlobalHotkeys* hotkeys = nullptr;
    QString executablePath;
    /// A login prompt is showing (the gate never opens a second one).
    bool loginPromptOpen = false;
    /// Ends the program from inside a command (shutDown, then the event loop stops).
    std::function<void()> endProcess;
    /// Gives up the single-instance claim (before handing over to another copy).
    std::function<void()> releaseInstance;

    QString dataDirectory() const { return QString::fromStdString(paths.dataDir); }
    QString dataFile() const { return QString::fromStdString(paths.dataFile); }
    bool hasLoginPassword() const { return !settings.loginPassword.empty(); }
};

} // namespace bramblet
