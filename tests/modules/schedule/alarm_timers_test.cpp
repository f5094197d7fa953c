// The alarm list with a fake clock: the checks of 添加, each kind's description and due time,
// the countdown texts, and firing across skipped seconds, sleep and a clock that is set.

#include "modules/schedule/AlarmTimers.h"
#include "modules/schedule/CivilTime.h"

#include <gtest/gtest.h>

#include <functional>

using namespace bramblet;

namespace {

class FakeSound : public AlarmSound {
public:
    bool musicPlaying() const override { return playing; }
    bool playMusic(const std::string& path) override {
        started.push_back(path);
        playing = plays;
        return plays;
    }
    void beep() override { ++beeps; }

    bool plays = true;
    bool playing = false;
    std::vector<std::string> started;
    int beeps = 0;
};

// The wall clock and the time since boot, moved as a test needs.
struct FakeClock {
    std::int64_t wall = civilSeconds(2024, 5, 15, 8, 0, 0);
    std::int64_t elapsed = 100000;
    AlarmClockReading now() const { return {wall, elapsed}; }
    void pass(std::int64_t seconds) {
        wall += seconds, elapsed += seconds;
    }                                            // also sleep: boot time counts it
    void setWall(std::int64_t to) { wall = to; } // the clock is set
};

AlarmInput input(int kind, std::string hour, std::string minute, std::string minutes,
                 std::string message = "到了", std::string music = {}) {
    AlarmInput in;
    in.kindIndex = kind;
    in.hour = std::move(hour);
    in.minute = std::move(minute);
    in.minutes = std::move(minutes);
    in.messageTicked = !message.empty();
    in.message = std::move(message);
    in.musicTicked = !music.empty();
    in.music = std::move(music);
    return in;
}

struct Harness {
    AlarmList list;
    FakeClock clock;
    FakeSound sound;
    int add(const AlarmInput& in) {
        auto result = list.add(in, clock.now());
        if (auto* refusal = std::get_if<AlarmRefusal>(&result)) {
            ADD_FAILURE() << refusal->text;
            return -1;
        }
        return std::get<AlarmAdded>(result).row;
    }
    // Ticks once a second for `seconds`; returns the rows fired, in order.
    std::vector<int> run(int seconds) {
        std::vector<int> fired;
        for (int i = 0; i < seconds; ++i) {
            clock.pass(1);
            for (int row : tick().fired)
                fired.push_back(row);
        }
        return fired;
    }
    AlarmTickOutcome tick() { return list.tick(clock.now(), sound); }
    std::string due(int row) const { return list.row(row).columns()[5]; }
};

TEST(AlarmTimers, AddChecksInTheirOrder) {
    struct Case {
        AlarmInput input;
        const char* text;
        MsgIcon icon;
        const char* title;
        std::optional<AlarmField> focus;
    };
    // clang-format off
    const Case cases[] = {
        {input(-1, "", "", ""),                "请选择定时提醒方式！",         MsgIcon::Warning,  "错误", AlarmField::Kind},
        {input(1, "24", "0", "5"),              "请输入正确的时间！",           MsgIcon::Warning,  "错误", AlarmField::Hour},
        {input(0, "8", "60", ""),               "请输入正确的时间！",           MsgIcon::Warning,  "错误", AlarmField::Hour},
        {input(0, "八", "0", ""),               "请输入正确的时间！",           MsgIcon::Warning,  "错误", AlarmField::Hour},
        {input(0, "8", "0", "", ""),            "请选择提示信息或提示的音乐！", MsgIcon::Information, "提示", std::nullopt},
        {input(0, "8", "0", "", "   "),         "请选择或输入提示内容！",       MsgIcon::Information, "提示", AlarmField::Message},
    };
    // clang-format on
    for (const Case& c : cases) {
        AlarmList list;
        auto result = list.add(c.input, {civilSeconds(2024, 5, 15, 8, 0, 0), 0});
        ASSERT_TRUE(std::holds_alternative<AlarmRefusal>(result)) << c.text;
        const AlarmRefusal& r = std::get<AlarmRefusal>(result);
        EXPECT_STREQ(r.text, c.text);
        EXPECT_EQ(r.icon, c.icon) << c.text;
        EXPECT_STREQ(r.title, c.title) << c.text;
        EXPECT_EQ(r.focus, c.focus) << c.text;
    }
    AlarmInput music = input(0, "8", "0", "", "");
    music.musicTicked = true;
    AlarmList list;
    auto result = list.add(music, {0, 0});
    ASSERT_TRUE(std::holds_alternative<AlarmRefusal>(result));
    EXPECT_STREQ(std::get<AlarmRefusal>(result).text, "请选择要提示的音乐！");
}

TEST(AlarmTimers, EachKindsDescriptionAndDueTime) {
    struct Case {
        int kind;
        const char* hour;
        const char* minute;
        const char* minutes;
        std::int64_t addedAt;
        const char* description;
        const char* due;
        const char* interval;
    };
    const auto at = [](int h, int m, int s) { return civilSeconds(2024, 5, 15, h, m, s); };
    // clang-format off
    const Case cases[] = {
        {0, "7",  "0",  "",   at(8, 0, 0),   "指定时间：7时0分",         "2024-05-16 07:00:00", ""},
        {0, "7",  "0",  "",   at(6, 59, 30), "指定时间：7时0分",         "2024-05-15 07:00:00", ""},
        {0, "",   "-",  "",   at(6, 59, 30), "指定时间：0时0分",         "2024-05-16 00:00:00", ""},
        {1, "",   "",   "",   at(8, 5, 9),   "从8时5分9秒起15分钟后",    "2024-05-15 08:20:09", ""},
        {2, "",   "",   "30", at(8, 0, 0),   "从8时0分0秒起每隔30分钟",  "2024-05-15 08:00:00", "30"},
        {3, "9",  "0",  "30", at(8, 0, 0),   "从9时0分起30分钟后",       "2024-05-15 09:30:00", ""},
        {3, "7",  "0",  "30", at(8, 0, 0),   "从7时0分起30分钟后",       "2024-05-16 07:30:00", ""},
        {4, "9",  "00", "30", at(8, 0, 0),   "从9时00分起每隔30分钟",    "2024-05-15 09:00:00", "30"},
        {4, "9",  "00", "-3", at(10, 10, 0), "从9时00分起每隔15分钟",    "2024-05-15 09:00:00", "15"},
    };
    // clang-format on
    for (const Case& c : cases) {
        AlarmList list;
        auto result = list.add(input(c.kind, c.hour, c.minute, c.minutes), {c.addedAt, 0});
        ASSERT_TRUE(std::holds_alternative<AlarmAdded>(result)) << c.description;
        const auto columns = list.row(0).columns();
        EXPECT_EQ(columns[0], c.description);
        EXPECT_EQ(columns[3], "正在执行");
        EXPECT_EQ(columns[4], std::to_string(c.kind));
        EXPECT_EQ(columns[5], c.due) << c.description;
        EXPECT_EQ(columns[6], c.interval) << c.description;
        const AlarmAdded added = std::get<AlarmAdded>(result);
        EXPECT_EQ(added.clearTime, c.kind == 0 || c.kind >= 3);
        EXPECT_EQ(added.clearMinutes, c.kind >= 1);
    }
}

TEST(AlarmTimers, CountdownTexts) {
    const std::pair<std::int64_t, const char*> cases[] = {{0, "0秒"},         {59, "59秒"},
                                                          {65, "1分5秒"},     {3600, "1小时0秒"},
                                                          {3605, "1小时5秒"}, {7322, "2小时2分2秒"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(countdownText(seconds), text);
}

TEST(AlarmTimers, RepeatingAlarmsFireOnEveryIntervalAfterTheBase) {
    // "从指定时间起每隔多少分钟" 09:00 / 30 added at 08:00 fires first at 09:30 (not at 09:00).
    Harness h;
    h.add(input(4, "9", "0", "30"));
    EXPECT_TRUE(h.run(3600).empty()); // up to 09:00:00
    h.run(1799);
    EXPECT_EQ(h.list.row(0).status, "剩余1秒");
    EXPECT_EQ(h.run(1), std::vector<int>{0}); // 09:30:00
    EXPECT_EQ(h.list.row(0).status, "剩余30分0秒");
    EXPECT_EQ(h.run(1800), std::vector<int>{0}); // 10:00:00
    EXPECT_TRUE(h.list.hasRunning());

    // Added at 10:10 it fires at 10:30.
    Harness late;
    late.clock.wall = civilSeconds(2024, 5, 15, 10, 10, 0);
    late.add(input(4, "9", "0", "30"));
    EXPECT_TRUE(late.run(1199).empty());
    EXPECT_EQ(late.run(1), std::vector<int>{0});
}

TEST(AlarmTimers, SkippedSecondsAndSleepFireOnce) {
    Harness h;
    h.add(input(2, "", "", "1"));  // every minute from 08:00:00
    h.add(input(1, "", "", "10")); // once at 08:10:00
    h.run(59);
    // The timer misses 08:01:00: the boundary still counts.
    h.clock.pass(2);
    EXPECT_EQ(h.tick().fired, std::vector<int>{0});
    h.run(58); // 08:01:59
    // The machine sleeps from 08:01:59 to 08:30:00: both fire once on waking.
    h.clock.pass(28 * 60 + 1);
    EXPECT_EQ(h.tick().fired, (std::vector<int>{0, 1}));
    EXPECT_EQ(h.list.row(1).status, "执行完毕");
    EXPECT_FALSE(h.tick().fired.size() > 0);
    EXPECT_EQ(h.run(60), std::vector<int>{0}); // 08:31:00, and the one-shot never again
}

TEST(AlarmTimers, AClockSetForwardOrBackNeverFiresAOneShotTwiceOrNever) {
    Harness h;
    h.add(input(0, "8", "30", ""));       // row 0: at 08:30 by the clock
    h.add(input(1, "", "", "20"));        // row 1: 20 minutes of real time
    h.add(input(2, "", "", "10"));        // row 2: every 10 minutes of real time
    h.run(5 * 60);                        // 08:05
    h.clock.setWall(h.clock.wall - 3600); // set back an hour: 07:05
    std::vector<int> fired = h.run(15 * 60);
    EXPECT_EQ(fired, (std::vector<int>{2, 1, 2})) << "real-time alarms keep their distance";
    EXPECT_EQ(h.list.row(0).status, "剩余1小时10分0秒");
    EXPECT_EQ(h.run(70 * 60 + 1), (std::vector<int>{2, 2, 2, 2, 2, 2, 0, 2})); // 08:30:00 by the clock
    // Set back again after firing: the one-shot stays done.
    h.clock.setWall(h.clock.wall - 600);
    fired = h.run(20 * 60);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), 0), 0);

    // Set forward past a due time: it fires once, at once.
    Harness ahead;
    ahead.add(input(0, "9", "0", ""));
    ahead.clock.setWall(ahead.clock.wall + 3 * 3600);
    EXPECT_EQ(ahead.tick().fired, std::vector<int>{0});
    EXPECT_TRUE(ahead.run(3600).empty());
    EXPECT_FALSE(ahead.list.hasRunning());
}

TEST(AlarmTimers, TwoAlarmsInOneSecond) {
    Harness h;
    h.add(input(0, "8", "1", "", "起床", "/music/a.mp3"));
    h.add(input(0, "8", "1", "", "吃药", "/music/b.mp3"));
    h.add(input(0, "8", "1", "", "", "/music/c.mp3"));
    h.add(input(0, "8", "1", "", "喝水"));
    h.run(59);
    const AlarmTickOutcome out = h.tick();
    h.clock.pass(1);
    const AlarmTickOutcome at = h.tick(); // 08:01:00
    EXPECT_TRUE(out.fired.empty());
    EXPECT_EQ(at.fired, (std::vector<int>{0, 1, 2, 3}));
    // One player: the first music plays; every message still shows.
    EXPECT_EQ(h.sound.started, std::vector<std::string>{"/music/a.mp3"});
    EXPECT_EQ(at.popupText, "起床\r\n吃药\r\n停止播放\r\n喝水");
    EXPECT_EQ(h.sound.beeps, 1);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(h.list.row(row).status, "执行完毕");

    // Music that cannot be played leaves the player free for the next alarm.
    Harness broken;
    broken.sound.plays = false;
    broken.add(input(1, "", "", "1", "", "/music/broken.mp3"));
    broken.run(60);
    EXPECT_EQ(broken.sound.started.size(), 1u);
    EXPECT_FALSE(broken.sound.playing);
}

TEST(AlarmTimers, ScheduleRemindersComeFirstAndNeverFireTwice) {
    Harness h;
    h.add(input(2, "", "", "30"));
    const std::int64_t at0805 = civilSeconds(2024, 5, 15, 8, 5, 0);
    const std::int64_t at1730 = civilSeconds(2024, 5, 15, 17, 30, 0);
    const std::vector<TimeReminder> today = {{7, 3, "［安排］指定时间：8时05分", "开会", "", at0805},
                                             {7, 4, "［安排］指定时间：17时30分", "下班", "", at1730}};
    h.list.setScheduleTasks(today, h.clock.now());
    ASSERT_EQ(h.list.rowCount(), 3);
    EXPECT_EQ(h.list.scheduleTaskCount(), 2);
    EXPECT_EQ(h.list.row(0).description, "［安排］指定时间：8时05分");
    EXPECT_EQ(h.list.row(2).kind, AlarmKind::EveryMinutesFromNow);
    EXPECT_EQ(h.run(300), std::vector<int>{0});
    h.run(10);

    // The schedule window closes and the pass runs again: the fired one is not added again, the
    // pending one keeps its countdown.
    h.list.setScheduleTasks(today, h.clock.now());
    ASSERT_EQ(h.list.scheduleTaskCount(), 1);
    EXPECT_EQ(h.list.row(0).message, "下班");
    EXPECT_EQ(h.list.row(0).status.rfind("剩余", 0), 0u);

    // The clock is set back over midnight and the day's pass sees yesterday again: what fired
    // stays fired.
    h.clock.setWall(h.clock.wall + 10 * 3600);
    EXPECT_EQ(h.tick().fired, std::vector<int>{0}); // the own alarm counts real time, so it waits
    h.clock.setWall(civilSeconds(2024, 5, 15, 7, 0, 0));
    h.list.setScheduleTasks(today, h.clock.now());
    EXPECT_EQ(h.list.scheduleTaskCount(), 0);
    EXPECT_TRUE(h.run(11 * 3600).size() > 0); // only the repeating own alarm
    EXPECT_EQ(h.list.rowCount(), 1);

    // Delete names the right task by its row; clear empties both lists.
    h.list.setScheduleTasks(
        {{8, 3, "［安排］指定时间：23时0分", "晚", "", civilSeconds(2024, 5, 15, 23, 0, 0)}}, h.clock.now());
    ASSERT_TRUE(h.list.remove(1));
    EXPECT_EQ(h.list.rowCount(), 1);
    EXPECT_EQ(h.list.row(0).message, "晚");
    EXPECT_FALSE(h.list.remove(1));
    h.list.clear();
    EXPECT_EQ(h.list.rowCount(), 0);
    EXPECT_FALSE(h.list.hasRunning());
}

} // namespace
