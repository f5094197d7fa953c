#pragma once
// The alarm list of the window 闹钟定时: one-shot alarms at a time of day or after some minutes,
// repeating alarms every N minutes from now or from a time of day, and today's time reminders of
// the schedules. Driven by ticks that carry the wall clock and the time since boot, so that it
// copes with a timer that skips seconds, a machine that sleeps and a clock that is set:
// - a one-shot alarm fires once when its due time has come, however late the tick;
// - a repeating alarm fires when one of its interval boundaries lies between the previous tick
//   and this one (several crossed at once fire it once);
// - alarms counted from "now" keep their distance in real time when the clock is set; alarms at
//   a time of day follow the clock;
// - a fired time reminder of a schedule is remembered, so rebuilding the list never fires it
//   again.

#include "data/Refusal.h"
#include "modules/schedule/ReminderPass.h"

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace bramblet {

/// Column 4 of a row: the kind as a digit.
enum class AlarmKind {
    AtTime = 0,               ///< 指定时间
    MinutesFromNow = 1,       ///< 从现在起在多少分钟后
    EveryMinutesFromNow = 2,  ///< 从现在起每隔多少分钟
    MinutesAfterTime = 3,     ///< 从指定时间起多少分钟后
    EveryMinutesFromTime = 4, ///< 从指定时间起每隔多少分钟
};
inline constexpr int kAlarmKindCount = 5;
extern const std::array<const char*, kAlarmKindCount> kAlarmKindNames;
/// Items of the message box; the first is chosen when the window opens.
extern const std::array<const char*, 3> kAlarmMessages;

inline constexpr const char* kAlarmRunning = "正在执行";
inline constexpr const char* kAlarmFinished = "执行完毕";
inline constexpr const char* kStopMusicText = "停止播放";

/// Which boxes a kind shows: hour and minute, the minutes box.
struct AlarmKindFields {
    bool time = false;
    bool minutes = false;
};
AlarmKindFields alarmKindFields(int kindIndex);

/// "1小时5秒", "2分0秒", "7秒": a remaining time in whole seconds.
std::string countdownText(std::int64_t seconds);

struct AlarmTask {
    std::string description;
    std::string message;
    std::string music;
    AlarmKind kind = AlarmKind::AtTime;
    std::int64_t at = 0; ///< due time (one-shot) or base time (repeating), civil seconds
    int interval = 0;    ///< minutes, repeating kinds
    std::string status = kAlarmRunning;
    /// The schedule reminder it came from (0 for an alarm of the window).
    std::int64_t scheduleId = 0;
    int reminder = 0;
    /// The wall time it was last looked at: a repeating alarm fires for a boundary after it.
    std::int64_t seen = 0;

    bool repeating() const {
        return kind == AlarmKind::EveryMinutesFromNow || kind == AlarmKind::EveryMinutesFromTime;
    }
    bool finished() const { return status == kAlarmFinished; }
    /// The seven columns of the alarm list.
    std::array<std::string, 7> columns() const;
};

enum class AlarmField { Kind, Hour, Minute, Minutes, Message, Music };

using AlarmRefusal = Refusal<AlarmField>;

/// What the window's boxes hold.
struct AlarmInput {
    int kindIndex = -1;
    std::string hour;
    std::string minute;
    std::string minutes;
    bool messageTicked = false;
    std::string message;
    bool musicTicked = false;
    std::string music;
};

/// A task added at `row`; the boxes the window empties afterwards (the music box always).
struct AlarmAdded {
    int row = -1;
    bool clearTime = false;
    bool clearMinutes = false;
};

/// The reminder player as the alarms use it.
class AlarmSound {
public:
    virtual ~AlarmSound() = default;
    virtual bool musicPlaying() const = 0;
    /// Starts the file looping; false when it does not play.
    virtual bool playMusic(const std::string& path) = 0;
    virtual void beep() = 0;
};

/// What one tick did.
struct AlarmTickOutcome {
    std::vector<int> fired; ///< rows that fired
    /// The text for the message window ("" for none): the fired alarms' messages, one a line;
    /// a window already open takes it as further lines.
    std::string popupText;
};

/// One tick's reading of the clocks.
struct AlarmClockReading {
    std::int64_t wall = 0;    ///< civil seconds of the wall clock
    std::int64_t elapsed = 0; ///< seconds since boot, counting sleep; never set by anyone
};

class AlarmList {
public:
    /// The checks of 添加 in their order; then a new own task at the end of the list.
    std::variant<AlarmRefusal, AlarmAdded> add(const AlarmInput& input, AlarmClockReading now);

    /// Replaces the schedule tasks by today's time reminders. Reminders that fired before are
    /// left out; a task that is kept keeps its state.
    void setScheduleTasks(const std::vector<TimeReminder>& reminders, AlarmClockReading now);
    /// Empties the schedule tasks (the schedule window closes, a restore).
    void dropScheduleTasks();

    /// Rows: the schedule tasks first, then the window's own tasks.
    int rowCount() const { return static_cast<int>(m_schedule.size() + m_own.size()); }
    const AlarmTask& row(int index) const;
    int scheduleTaskCount() const { return static_cast<int>(m_schedule.size()); }

    bool remove(int row);
    void clear();
    /// Whether some row still runs (the exit question, 隐藏).
    bool hasRunning() const;

    AlarmTickOutcome tick(AlarmClockReading now, AlarmSound& sound);

private:
    AlarmTask& rowAt(int index);
    void followClockChange(AlarmClockReading now);
    bool visit(AlarmTask& task, std::int64_t now);

    std::vector<AlarmTask> m_schedule;
    std::vector<AlarmTask> m_own;
    std::optional<AlarmClockReading> m_last;
    /// (schedule ID, reminder, due) of every schedule reminder that fired.
    std::set<std::tuple<std::int64_t, int, std::int64_t>> m_firedReminders;
};

} // namespace bramblet
