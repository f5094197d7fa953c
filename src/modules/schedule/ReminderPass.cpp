/*
 * Works out today's reminders from schedule rows. The functions keep no state, and ReminderSession
 * calls them in this order: loadRemindingSchedules reads the rows, reminderCutoff gives the
 * cutoff, planReminders collects the messages, music and timed reminders, and deliveryOf decides
 * whether the tray and the start-up window apply for the pass moment.
 */
#include "modules/schedule/ReminderPass.h"

#include "data/Database.h"
#include "data/TextCodec.h"
#include "modules/schedule/CivilTime.h"

namespace bramblet {

namespace {

void appendLine(std::string& text, const std::string& line) {
    // The CRLF goes only between lines, so a single message has no separator.
    if (!text.empty())
        text += "\r\n";
    text += line;
}

} // namespace

ReminderPlan planReminders(const std::vector<ScheduleRecord>& schedules, const ScheduleDay& today,
                           std::int64_t todayStart, std::int64_t notBefore, const FileExists& exists) {
    ReminderPlan plan;
    for (const ScheduleRecord& s : schedules) {
        // Category 1 is checked here as well as in the loader, so the rule holds for any list
        // passed in.
        if (s.category == "1" || !scheduleFallsOnDay(ruleOf(s), today))
            continue;
        // Index 0 is reminder 1 (start-up) and index 1 is reminder 2 (tray).
        const ReminderColumns& start = s.reminders[0];
        if (start.on) {
            if (!start.message.empty())
                appendLine(plan.startMessage, start.message);
            // An existing file named by a later schedule overwrites an earlier one, so the last
            // one in table order wins. A missing file leaves the earlier value in place.
            if (!start.music.empty() && exists(start.music))
                plan.startMusic = start.music;
        }
        const ReminderColumns& tray = s.reminders[1];
        if (tray.on) {
            if (!tray.message.empty())
                appendLine(plan.trayMessage, tray.message);
            if (!tray.music.empty() && exists(tray.music))
                plan.trayMusic = tray.music;
        }
        // Reminders 3 and 4 sit at indices 2 and 3 and carry a time of day.
        for (int n = 3; n <= 4; ++n) {
            const ReminderColumns& timed = s.reminders[static_cast<size_t>(n - 1)];
            if (!timed.on)
                continue;
            const auto parts = splitReminderTime(timed.time);
            if (!parts)
                continue;
            const long long hour = leadingInteger((*parts)[0]);
            const long long minute = leadingInteger((*parts)[1]);
            if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
                continue; // not a time of this day
            // For example, 8:30 with todayStart T gives due = T + 28800 + 1800 = T + 30600.
            const std::int64_t due = todayStart + hour * 3600 + minute * 60;
            // Reminders already due before the cutoff are dropped. On a new day the cutoff is
            // midnight, so the whole day is kept.
            if (due < notBefore)
                continue;
            plan.timeReminders.push_back({s.id, n,
                                          "［安排］指定时间：" + (*parts)[0] + "时" + (*parts)[1] + "分",
                                          timed.message, timed.music, due});
        }
    }
    return plan;
}

std::vector<ScheduleRecord> loadRemindingSchedules(Database& db) {
    RecordSet rs = db.query(
        "select ID,类别,方式,参数1,参数2,参数3,起始日期值,终止日期值,提醒1,提醒1信息,提醒1音乐,提醒2,"
        "提醒2信息,提醒2音乐,提醒3,提醒3信息,提醒3音乐,提醒3参数,提醒4,提醒4信息,提醒4音乐,提醒4参数 "
        "from 安排 order by ID");
    std::vector<ScheduleRecord> out;
    out.reserve(rs.rowCount());
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
        if (rs.readField("类别").text() != "1")
            out.push_back(readScheduleRecord(rs));
    }
    return out;
}

ReminderDelivery deliveryOf(const ReminderPlan& plan, PassMoment moment, bool scheduleWindowOpened) {
    ReminderDelivery d;
    if (!plan.trayMessage.empty() || !plan.trayMusic.empty()) {
        d.tray = true;
        // Music alone still shows the tray, with the default text.
        d.trayMessage = plan.trayMessage.empty() ? kTodayHasSchedules : plan.trayMessage;
        d.trayMusic = plan.trayMusic;
    }
    // The start-up window also needs a message or music of its own, so it does not appear on an
    // empty plan.
    if (moment != PassMoment::DayChanged && !scheduleWindowOpened &&
        (!plan.startMessage.empty() || !plan.startMusic.empty())) {
        d.startUp = true;
        d.startMessage = plan.startMessage.empty() ? kTodayHasSchedules : plan.startMessage;
        d.startMusic = plan.startMusic;
    }
    return d;
}

std::int64_t reminderCutoff(PassMoment moment, std::int64_t now) {
    return moment == PassMoment::DayChanged ? startOfDay(now) : now;
}

} // namespace bramblet
