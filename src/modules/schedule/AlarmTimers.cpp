/*
 * Keeps the alarm table: alarms the user adds and alarms built from schedule reminders, shown as
 * one list with the schedule rows first. add checks the form's input and builds a task whose due
 * time and description depend on its kind. setScheduleTasks replaces the schedule rows, keeps the
 * state of tasks that are unchanged and skips reminders that have already fired. tick takes a
 * reading of wall and elapsed time, shifts from-now alarms if the clock jumped, then visits every
 * row to update its status and decide whether it fires, collecting sounds and popup text.
 */
#include "modules/schedule/AlarmTimers.h"

#include "data/TextCodec.h"
#include "modules/schedule/CivilTime.h"

#include <algorithm>

namespace bramblet {

// add casts the kind index straight to AlarmKind, so this order must match the enum's values.
const std::array<const char*, kAlarmKindCount> kAlarmKindNames = {
    "指定时间", "从现在起在多少分钟后", "从现在起每隔多少分钟", "从指定时间起多少分钟后",
    "从指定时间起每隔多少分钟"};
const std::array<const char*, 3> kAlarmMessages = {"你设定的时间到了！", "请注意保护你的身体和视力！",
                                                   "现在有事情要办！"};

namespace {

constexpr std::int64_t kDaySeconds = 86400;
// Wall and real time may drift apart by a second between two ticks; more is a clock change.
constexpr std::int64_t kClockChangeTolerance = 2;
// Fired schedule reminders are remembered this long (a clock set back by days is not expected).
constexpr std::int64_t kFiredMemory = 7 * kDaySeconds;
constexpr int kDefaultMinutes = 15;
// Larger minute counts are capped here for the arithmetic; the description still shows the typed
// text.
constexpr long long kMostMinutes = 1'000'000;

// An hour or minute box: empty, "-" and negative values read as 0; text that is no number at
// all is refused.
std::optional<long long> timeBox(const std::string& text) {
    // For example, "7" gives 7, "-5" gives 0 and "ab" gives nullopt.
    if (text.empty() || text == "-")
        return 0;
    const auto value = plainInteger(text);
    if (!value)
        return std::nullopt;
    return std::max(*value, 0LL);
}

// The box's text as the description shows it: empty, "-" and negative become "0".
std::string shownTime(const std::string& text) {
    const auto value = plainInteger(text);
    return !value || *value < 0 ? std::string("0") : text;
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    // This rounds toward negative infinity: floorDiv(-7, 60) is -1, and floorMod(-7, 60) is
    // therefore 53.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

std::int64_t floorMod(std::int64_t a, std::int64_t b) {
    return a - floorDiv(a, b) * b;
}

bool countsFromNow(const AlarmTask& t) {
    return t.kind == AlarmKind::MinutesFromNow || t.kind == AlarmKind::EveryMinutesFromNow;
}

std::string remaining(std::int64_t seconds) {
    return "剩余" + countdownText(seconds);
}

} // namespace

AlarmKindFields alarmKindFields(int kindIndex) {
    // Index 0 needs only the first field, indexes 1 and 2 only the second, and 3 and 4 both. Any
    // other index leaves both flags false.
    switch (kindIndex) {
    case 0:
        return {true, false};
    case 1:
    case 2:
        return {false, true};
    case 3:
    case 4:
        return {true, true};
    default:
        return {};
    }
}

// 3725 gives "1小时2分5秒". Zero parts other than seconds are left out, so 3600 gives "1小时0秒" and 65
// gives "1分5秒".
std::string countdownText(std::int64_t t) {
    const std::int64_t hours = t / 3600;
    const std::int64_t minutes = (t - 3600 * hours) / 60;
    const std::int64_t seconds = t - 3600 * hours - 60 * minutes;
    std::string text = std::to_string(seconds) + "秒";
    if (minutes != 0)
        text = std::to_string(minutes) + "分" + text;
    if (hours != 0)
        text = std::to_string(hours) + "小时" + text;
    return text;
}

// The kind is stored as its number, and the interval column is empty for one-shot alarms.
std::array<std::string, 7> AlarmTask::columns() const {
    return {description,
            message,
            music,
            status,
            std::to_string(static_cast<int>(kind)),
            dateTimeText(at),
            repeating() ? std::to_string(interval) : std::string()};
}

std::variant<AlarmRefusal, AlarmAdded> AlarmList::add(const AlarmInput& in, AlarmClockReading now) {
    if (in.kindIndex < 0 || in.kindIndex >= kAlarmKindCount)
        return AlarmRefusal{"请选择定时提醒方式！", MsgIcon::Warning, kErrorTitle, AlarmField::Kind};
    const auto hourValue = timeBox(in.hour);
    const auto minuteValue = timeBox(in.minute);
    // An hour over 23 or a minute over 59 is refused; both errors focus the hour box.
    if (!hourValue || !minuteValue || *hourValue > 23 || *minuteValue > 59)
        return AlarmRefusal{"请输入正确的时间！", MsgIcon::Warning, kErrorTitle, AlarmField::Hour};
    const std::string hour = shownTime(in.hour);
    const std::string minute = shownTime(in.minute);
    const auto minutesValue = plainInteger(in.minutes);
    // A non-numeric or sub-1 minute count falls back to 15, so "0" both counts and reads as 15.
    const bool defaultMinutes = !minutesValue || *minutesValue < 1;
    const long long n = defaultMinutes ? kDefaultMinutes : std::min(*minutesValue, kMostMinutes);
    const std::string minutes = defaultMinutes ? std::to_string(kDefaultMinutes) : in.minutes;

    if (!in.messageTicked && !in.musicTicked)
        return AlarmRefusal{"请选择提示信息或提示的音乐！", MsgIcon::Information, "提示", std::nullopt};
    // A message made only of spaces counts as empty.
    if (in.messageTicked && in.message.find_first_not_of(' ') == std::string::npos)
        return AlarmRefusal{"请选择或输入提示内容！", MsgIcon::Information, "提示", AlarmField::Message};
    if (in.musicTicked && in.music.empty())
        return AlarmRefusal{"请选择要提示的音乐！", MsgIcon::Information, "提示", AlarmField::Music};

    AlarmTask task;
    task.kind = static_cast<AlarmKind>(in.kindIndex);
    task.message = in.messageTicked ? in.message : std::string();
    task.music = in.musicTicked ? in.music : std::string();
    // seen starts at the moment of adding, so a repeating alarm never counts boundaries from
    // before it existed.
    task.seen = now.wall;
    const LocalDateTime t = civilTime(now.wall);
    const std::string started = "从" + std::to_string(t.hour) + "时" + std::to_string(t.minute) + "分" +
                                std::to_string(t.second) + "秒起";
    // At 14:30, a time of 9:00 is already past today, so nextDue moves it to 9:00 tomorrow.
    const std::int64_t atTime = startOfDay(now.wall) + *hourValue * 3600 + *minuteValue * 60;
    // A time of day already past means the same time tomorrow.
    const auto nextDue = [&](std::int64_t due) { return due > now.wall ? due : due + kDaySeconds; };
    AlarmAdded added;
    switch (task.kind) {
    case AlarmKind::AtTime:
        task.description = "指定时间：" + hour + "时" + minute + "分";
        task.at = nextDue(atTime);
        added.clearTime = true;
        break;
    case AlarmKind::MinutesFromNow:
        task.description = started + minutes + "分钟后";
        task.at = now.wall + n * 60;
        added.clearMinutes = true;
        break;
    case AlarmKind::EveryMinutesFromNow:
        task.description = started + "每隔" + minutes + "分钟";
        // The base is now, and visit fires only from boundary 1, so the first alarm sounds one
        // interval later.
        task.at = now.wall;
        task.interval = static_cast<int>(n);
        added.clearMinutes = true;
        break;
    case AlarmKind::MinutesAfterTime:
        task.description = "从" + hour + "时" + minute + "分起" + minutes + "分钟后";
        task.at = nextDue(atTime + n * 60);
        added.clearTime = added.clearMinutes = true;
        break;
    case AlarmKind::EveryMinutesFromTime:
        task.description = "从" + hour + "时" + minute + "分起每隔" + minutes + "分钟";
        // The base is not moved to tomorrow. With a base of 9:00, an interval of 30 and the time
        // now 14:10, the next firing is at 14:30.
        task.at = atTime;
        task.interval = static_cast<int>(n);
        added.clearTime = added.clearMinutes = true;
        break;
    }
    m_own.push_back(std::move(task));
    // Own rows follow the schedule rows, so the new task is the last row.
    added.row = rowCount() - 1;
    return added;
}

void AlarmList::setScheduleTasks(const std::vector<TimeReminder>& reminders, AlarmClockReading now) {
    // Fired reminders whose due time is over seven days old are forgotten.
    std::erase_if(m_firedReminders,
                  [&](const auto& fired) { return std::get<2>(fired) < now.wall - kFiredMemory; });
    std::vector<AlarmTask> tasks;
    for (const TimeReminder& r : reminders) {
        // A reminder already fired with this id, reminder and due time is not added again.
        if (m_firedReminders.count({r.scheduleId, r.reminder, r.due}))
            continue;
        const auto same = std::find_if(m_schedule.begin(), m_schedule.end(), [&](const AlarmTask& t) {
            return t.scheduleId == r.scheduleId && t.reminder == r.reminder && t.at == r.due;
        });
        // An existing task with the same id, reminder and due time is reused as it is, keeping its
        // status and seen time.
        if (same != m_schedule.end()) {
            tasks.push_back(*same);
            continue;
        }
        AlarmTask task;
        task.description = r.description;
        task.message = r.message;
        task.music = r.music;
        task.kind = AlarmKind::AtTime;
        task.at = r.due;
        task.scheduleId = r.scheduleId;
        task.reminder = r.reminder;
        task.seen = now.wall;
        tasks.push_back(std::move(task));
    }
    // Schedule tasks absent from `reminders` drop out here.
    m_schedule = std::move(tasks);
}

void AlarmList::dropScheduleTasks() {
    m_schedule.clear();
}

const AlarmTask& AlarmList::row(int index) const {
    const auto i = static_cast<size_t>(index);
    // Indexes below the schedule count are schedule rows; the rest map to own rows at index minus
    // that count. There is no bounds check, so callers keep the index below rowCount().
    return i < m_schedule.size() ? m_schedule[i] : m_own[i - m_schedule.size()];
}

AlarmTask& AlarmList::rowAt(int index) {
    return const_cast<AlarmTask&>(row(index));
}

bool AlarmList::remove(int index) {
    if (index < 0 || index >= rowCount())
        return false;
    const auto i = static_cast<size_t>(index);
    if (i < m_schedule.size())
        m_schedule.erase(m_schedule.begin() + index);
    else
        m_own.erase(m_own.begin() + static_cast<std::ptrdiff_t>(i - m_schedule.size()));
    return true;
}

void AlarmList::clear() {
    m_schedule.clear();
    m_own.clear();
}

bool AlarmList::hasRunning() const {
    const auto running = [](const AlarmTask& t) { return !t.finished(); };
    return std::any_of(m_schedule.begin(), m_schedule.end(), running) ||
           std::any_of(m_own.begin(), m_own.end(), running);
}

// change is the wall-clock gap minus the real elapsed gap. If the wall clock jumps 3600 s ahead
// while 1 s passes, change is 3599, and from-now alarms move by it so they still fire after the
// same real time. The first reading only records m_last.
void AlarmList::followClockChange(AlarmClockReading now) {
    if (m_last) {
        const std::int64_t change = (now.wall - m_last->wall) - (now.elapsed - m_last->elapsed);
        if (change > kClockChangeTolerance || change < -kClockChangeTolerance) {
            // Alarms counted from "now" meant a stretch of real time: they move with the clock.
            for (std::vector<AlarmTask>* list : {&m_schedule, &m_own}) {
                for (AlarmTask& t : *list) {
                    if (countsFromNow(t) && !t.finished()) {
                        t.at += change;
                        t.seen += change;
                    }
                }
            }
        }
    }
    m_last = now;
}

bool AlarmList::visit(AlarmTask& task, std::int64_t now) {
    if (task.finished())
        return false;
    const std::int64_t since = task.seen;
    // seen advances before the decision, so each boundary is crossed by one visit only.
    task.seen = now;
    if (!task.repeating()) {
        if (task.at <= now) {
            task.status = kAlarmFinished;
            return true;
        }
        task.status = remaining(task.at - now);
        return false;
    }
    // Intervals below one minute are treated as one minute.
    const std::int64_t period = std::int64_t{60} * std::max(task.interval, 1);
    const std::int64_t d = now - task.at;
    // Before the base, the wait is the time to the base plus one period, because firing starts at
    // boundary 1.
    task.status = remaining(d >= 0 ? period - floorMod(d, period) : (task.at - now) + period);
    // Boundary k (k >= 1) is base + k * period; one lies in (since, now] when the counts differ.
    const std::int64_t boundaryNow = floorDiv(d, period);
    // With a base of 0, a period of 60, since 50 and now 65: floorDiv(65, 60) is 1 and
    // floorDiv(50, 60) is 0, so it fires. A next visit at 70 gives 1 against 1, and it does not
    // fire again.
    return boundaryNow >= 1 && boundaryNow > floorDiv(since - task.at, period);
}

AlarmTickOutcome AlarmList::tick(AlarmClockReading now, AlarmSound& sound) {
    followClockChange(now);
    AlarmTickOutcome out;
    std::vector<std::string> lines;
    for (int i = 0; i < rowCount(); ++i) {
        AlarmTask& task = rowAt(i);
        if (!visit(task, now.wall))
            continue;
        out.fired.push_back(i);
        // Schedule alarms are remembered by id, reminder and due time, so setScheduleTasks does
        // not bring them back.
        if (task.scheduleId != 0)
            m_firedReminders.insert({task.scheduleId, task.reminder, task.at});
        std::string line = task.message;
        if (!task.music.empty()) {
            // One player: the first alarm's music plays; later ones still show their message.
            if (!sound.musicPlaying())
                sound.playMusic(task.music);
            if (line.empty())
                line = kStopMusicText;
        } else {
            sound.beep();
        }
        // Identical lines are merged, and the popup joins the remaining lines with CRLF.
        if (!line.empty() && std::find(lines.begin(), lines.end(), line) == lines.end())
            lines.push_back(line);
    }
    for (const std::string& line : lines) {
        if (!out.popupText.empty())
            out.popupText += "\r\n";
        out.popupText += line;
    }
    return out;
}

} // namespace bramblet
