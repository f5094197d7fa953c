#pragma once
// The contract between the shell and the modules: what every module's install function and
// every window receives. It holds the data file and its Database, the settings state (style,
// announcement mode, login password, lock state, hotkey ids, calendar-mark lists), the calendar
// every window shares and the toolkit port, and the three ways parts of the program meet:
//   commands      the panel's commands by number (CommandRegistry.h)
//   services      things one part does for the others, one provider each (Services.h)
//   events        what happened, any number of listeners (HostEvents.h)
// plus the test driver's commands (TestCommands.h). The shell owns the context from start-up to
// exit and hands the same one to every module (docs/ARCHITECTURE-NOTES.md).

#include "data/DataFile.h"
#include "data/Database.h"
#include "data/Settings.h"
#include "host/CommandRegistry.h"
#include "host/HostEvents.h"
#include "host/Services.h"
#include "host/SharedCalendar.h"
#include "host/TestCommands.h"

#include <QString>

namespace bramblet {

class Ui;

struct AppContext {
    explicit AppContext(Ui& toolkit) : ui(toolkit) {}
    virtual ~AppContext() = default;
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    Ui& ui;
    HomePaths paths;
    Database db;
    SettingsState settings;
    SharedCalendar calendar;
    CommandRegistry commands;
    Services services;
    HostEvents events;
    TestCommandRegistry testCommands;
    /// Set while reminder or alarm music plays: the reminders, their pop-ups and the alarms share
    /// the one player, and the spoken time stays quiet while it is set.
    bool musicPlaying = false;
    /// This program's executable (autostart entries, the self-update hand-over).
    QString executablePath;

    QString dataDirectory() const { return QString::fromStdString(paths.dataDir); }
    QString dataFile() const { return QString::fromStdString(paths.dataFile); }
    bool hasLoginPassword() const { return !settings.loginPassword.empty(); }
};

} // namespace bramblet
