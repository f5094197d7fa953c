#pragma once
// The reminder pass: which of today's schedules remind, and how. Start-up messages and music,
// the tray reminder's messages and music, and the reminders at a time of day, which become
// one-shot alarm tasks. A pure function of the schedules and the moment, so the program can run
// it at start-up, after a restore, when the schedule window closes and when the date changes.

#include "modules/schedule/ScheduleRecords.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bramblet {

class Database;

/// A reminder at a time of day, due today.
struct TimeReminder {
    std::int64_t scheduleId = 0;
    int reminder = 3;        ///< 3 or 4
    std::string description; ///< "［安排］指定时间：" + hour + "时" + minute + "分"
    std::string message;
    std::string music;
    std::int64_t due = 0; ///< civil seconds (CivilTime.h)
};

struct ReminderPlan {
    std::string startMessage; ///< today's reminder-1 messages joined by "\r\n"
    std::string startMusic;   ///< the last reminder-1 music that names an existing file
    std::string trayMessage;
    std::string trayMusic;
    std::vector<TimeReminder> timeReminders;
};

using FileExists = std::function<bool(const std::string& path)>;

/// The pass over `schedules` (in table order) for the day `today`, whose midnight is
/// `todayStart` (civil seconds). Category-1 schedules never remind. Time reminders due before
/// `notBefore` are dropped.
ReminderPlan planReminders(const std::vector<ScheduleRecord>& schedules, const ScheduleDay& today,
                           std::int64_t todayStart, std::int64_t notBefore, const FileExists& exists);

/// The schedules that may remind (category other than "1"), in table order, with only the
/// columns the pass reads.
std::vector<ScheduleRecord> loadRemindingSchedules(Database& db);

/// When a pass runs.
enum class PassMoment {
    StartUp,
    Restored,
    ScheduleWindowClosed,
    DayChanged, ///< the panel's clock saw a new date
};

inline constexpr const char* kTodayHasSchedules = "今日有安排！";

/// What the program does with a plan.
struct ReminderDelivery {
    /// The tray reminder is shown with this message (and may play its music); otherwise it is
    /// removed and all reminder music stops.
    bool tray = false;
    std::string trayMessage;
    std::string trayMusic;
    /// The start-up reminder window is due.
    bool startUp = false;
    std::string startMessage;
    std::string startMusic;
};

/// The start-up window shows only before the schedule window was first opened in this run, and
/// never for a new day: it is a reminder of program start.
ReminderDelivery deliveryOf(const ReminderPlan& plan, PassMoment moment, bool scheduleWindowOpened);

/// The moment from which a pass keeps time reminders: now, or for a new day its midnight, so
/// that reminders of the new day that came due while the machine slept still fire once.
std::int64_t reminderCutoff(PassMoment moment, std::int64_t now);

} // namespace bramblet
