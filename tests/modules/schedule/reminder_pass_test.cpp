// The reminder pass with a fixed "now": start-up, tray and time reminders, past times dropped,
// the later schedule's music, and when the start-up window is due.

#include "modules/schedule/CivilTime.h"
#include "modules/schedule/ReminderPass.h"
#include "modules/schedule/Schedules.h"
#include "support/DataFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <set>

using namespace bramblet;

namespace {

const calendar::CalendarDate kToday{2024, 5, 15}; // a Wednesday
// Midnight and nine o'clock of kToday in civil seconds. pass() hands midnight to planReminders
// and, unless told otherwise, nine o'clock as the earliest due time it keeps, so an 8:00 reminder
// is dropped by default.
const std::int64_t kMidnight = civilSeconds(2024, 5, 15, 0, 0, 0);
const std::int64_t kNine = civilSeconds(2024, 5, 15, 9, 0, 0);

// Builds a record in category "2" with mode "9", valid from 2024-01-01 to the open end 9999-12-31,
// so it falls on kToday. Each test changes only the fields it needs.
ScheduleRecord daily(std::int64_t id, const char* category = "2") {
    ScheduleRecord r;
    r.id = id;
    r.category = category;
    r.mode = "9";
    r.startDay = calendar::dayValue({2024, 1, 1});
    r.endDay = calendar::dayValue({9999, 12, 31});
    return r;
}

ScheduleRecord withReminder(ScheduleRecord r, int n, std::string message, std::string music = {},
                            std::string time = {}) {
    // Slots are numbered from 1 here and stored at index n-1. As the tests below show, slot 1
    // feeds the start-up message, slot 2 the tray, and slots 3 and 4 the timed reminders.
    r.reminders[static_cast<size_t>(n - 1)] = {true, std::move(message), std::move(music), std::move(time)};
    return r;
}

const std::set<std::string> kFiles = {"/music/a.mp3", "/music/b.mp3"};
// Only the two paths in kFiles count as existing, so music naming any other path is treated as
// absent by the pass.
bool exists(const std::string& path) {
    return kFiles.count(path) > 0;
}

ReminderPlan pass(const std::vector<ScheduleRecord>& list, std::int64_t notBefore = kNine) {
    return planReminders(list, scheduleDayOn(kToday), kMidnight, notBefore, exists);
}

TEST(ReminderPass, StartAndTrayMessagesJoinAndTheLaterMusicWins) {
    // Messages of one kind are joined with CRLF in list order, and an empty message adds nothing.
    // The music kept is the last existing file: for start-up that is b.mp3 from record 2, because
    // record 3 names a missing file, and for the tray it is a.mp3 from record 6.
    const ReminderPlan plan = pass({
        withReminder(daily(1), 1, "第一", "/music/a.mp3"),
        withReminder(daily(2), 1, "第二", "/music/b.mp3"),
        withReminder(daily(3), 1, "", "/music/missing.mp3"), // no file: ignored, message empty
        withReminder(daily(4), 2, "托盘二", "/music/b.mp3"),
        withReminder(daily(5, "1"), 1, "只是安排"), // category 1 never reminds
        withReminder(daily(6), 2, "托盘三", "/music/a.mp3"),
    });
    EXPECT_EQ(plan.startMessage, "第一\r\n第二");
    EXPECT_EQ(plan.startMusic, "/music/b.mp3");
    EXPECT_EQ(plan.trayMessage, "托盘二\r\n托盘三");
    EXPECT_EQ(plan.trayMusic, "/music/a.mp3");
}

TEST(ReminderPass, TimeRemindersFromNowOnAndOnlyOnTheirDays) {
    ScheduleRecord weekly = daily(3);
    // Mode "6" with a third parameter of "4" picks Thursdays, and kToday is a Wednesday. The ended
    // record stopped on 14 May, the day before. Neither record yields a reminder.
    weekly.mode = "6";
    weekly.params = {"", "", "4"}; // Thursdays: not today
    ScheduleRecord ended = daily(4);
    ended.endDay = calendar::dayValue({2024, 5, 14});
    const ReminderPlan plan = pass({
        withReminder(withReminder(daily(1), 3, "早", "", "8§00"), 4, "晚", "/music/a.mp3", "17§30"),
        withReminder(daily(2), 3, "现在", "", "9§0"),
        withReminder(weekly, 3, "周四", "", "18§00"),
        withReminder(ended, 3, "已结束", "", "18§00"),
        withReminder(daily(5), 3, "坏时间", "", "25§00"),
    });
    // Only 17:30 and 9:00 remain. The 8:00 reminder is before the nine o'clock cutoff, the
    // Thursday and ended records are off today, and 25§00 is not a valid time.
    ASSERT_EQ(plan.timeReminders.size(), 2u);
    // Record 1's 17:30 reminder comes before record 2's 9:00 one, so the list follows record
    // order, not due time.
    const TimeReminder& evening = plan.timeReminders[0];
    EXPECT_EQ(evening.scheduleId, 1);
    EXPECT_EQ(evening.reminder, 4);
    EXPECT_EQ(evening.description, "［安排］指定时间：17时30分");
    EXPECT_EQ(evening.message, "晚");
    EXPECT_EQ(evening.music, "/music/a.mp3");
    EXPECT_EQ(dateTimeText(evening.due), "2024-05-15 17:30:00");
    EXPECT_EQ(plan.timeReminders[1].description, "［安排］指定时间：9时0分"); // due this very second
    // Only slots 3 and 4 were used, so the start-up and tray messages stay empty.
    EXPECT_TRUE(plan.startMessage.empty() && plan.trayMessage.empty());

    // For a new day the pass keeps what came due since midnight: the machine may have slept.
    const ReminderPlan newDay =
        pass({withReminder(daily(1), 3, "早", "", "8§00")}, reminderCutoff(PassMoment::DayChanged, kNine));
    // With the DayChanged cutoff the 8:00 reminder is kept again. ScheduleWindowClosed returns the
    // moment it was given, unchanged.
    ASSERT_EQ(newDay.timeReminders.size(), 1u);
    EXPECT_EQ(reminderCutoff(PassMoment::ScheduleWindowClosed, kNine), kNine);
}

TEST(ReminderPass, DeliveryOfTheTrayAndTheStartUpWindow) {
    ReminderPlan plan;
    plan.startMusic = "/music/a.mp3";
    plan.trayMusic = "/music/b.mp3";
    // The plan has music but no messages, and that is enough for both the tray and the start-up
    // window. Each one falls back to the text 今日有安排！.
    ReminderDelivery d = deliveryOf(plan, PassMoment::StartUp, false);
    EXPECT_TRUE(d.tray);
    EXPECT_EQ(d.trayMessage, "今日有安排！");
    EXPECT_TRUE(d.startUp);
    EXPECT_EQ(d.startMessage, "今日有安排！");
    EXPECT_EQ(d.startMusic, "/music/a.mp3");

    // Once the schedule window was opened, and on a new day, only the tray is delivered.
    EXPECT_FALSE(deliveryOf(plan, PassMoment::ScheduleWindowClosed, true).startUp);
    EXPECT_FALSE(deliveryOf(plan, PassMoment::DayChanged, false).startUp);
    EXPECT_TRUE(deliveryOf(plan, PassMoment::DayChanged, false).tray);
    // Restored behaves like StartUp: the start-up window is due.
    EXPECT_TRUE(deliveryOf(plan, PassMoment::Restored, false).startUp);

    // Nothing for the tray today: it is removed.
    EXPECT_FALSE(deliveryOf(ReminderPlan{}, PassMoment::StartUp, false).tray);
    EXPECT_FALSE(deliveryOf(ReminderPlan{}, PassMoment::StartUp, false).startUp);
}

TEST(ReminderPass, ReadsWhatTheScheduleWindowStored) {
    test::TempDir dir;
    Database db;
    ASSERT_TRUE(test::openNewDataFile(dir.file("home"), db));
    calendar::CalendarMarkLists marks;
    Schedules schedules(db, marks);
    ScheduleInput in;
    in.categoryIndex = 1;
    in.ruleIndex = 5;
    // Rule index 5 with a third parameter of "3" picks Wednesdays, which includes kToday. Slot 4
    // stores hour "17" and minute "30".
    in.params = {"", "", "3"};
    in.text = "例会";
    in.reminders[0] = {true, "开例会", "", "", ""};
    in.reminders[3] = {true, "", "/music/a.mp3", "17", "30"};
    ASSERT_TRUE(schedules.add(in, kToday).done());
    in.categoryIndex = 0;
    // The second record uses category index 0 and Thursdays.
    in.params[2] = "4";
    ASSERT_TRUE(schedules.add(in, kToday).done());

    const std::vector<ScheduleRecord> list = loadRemindingSchedules(db);
    // Only one record is loaded: the one added with category index 0 does not appear.
    ASSERT_EQ(list.size(), 1u);
    const ReminderPlan plan = pass(list);
    EXPECT_EQ(plan.startMessage, "开例会");
    ASSERT_EQ(plan.timeReminders.size(), 1u);
    EXPECT_EQ(plan.timeReminders[0].music, "/music/a.mp3");
    // The stored hour and minute come back as a 17:30 description with the slot's music.
    EXPECT_EQ(plan.timeReminders[0].description, "［安排］指定时间：17时30分");
}

} // namespace
