// Schedules at scale: the reminder pass over 5 000 schedules (goal under 50 ms, reading the
// data file included), a month of the calendar with 5 000 schedules in the mark lists beside the
// empty lists (months per second), and reading the schedule list for the window.
// Run: build/bench/schedule_bench

#include "calendar/MonthCalendar.h"
#include "data/Settings.h"
#include "modules/schedule/CivilTime.h"
#include "modules/schedule/ReminderPass.h"
#include "modules/schedule/ScheduleFixtures.h"
#include "modules/schedule/Schedules.h"
#include "support/DataFixtures.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

using namespace bramblet;

namespace {

constexpr int kSchedules = 5000;
const calendar::CalendarDate kToday{2024, 5, 15};

// One data file with the 5 000 schedules for every benchmark.
struct Seeded {
    test::TempDir dir;
    Database db;
    calendar::CalendarMarkLists marks;
    Seeded() {
        if (!test::openNewDataFile(dir.file("home"), db) || !test::addMixedSchedules(db, kSchedules) ||
            !loadCalendarMarks(db, marks))
            std::abort();
    }
};

Seeded& seeded() {
    static Seeded s;
    return s;
}

bool always(const std::string&) {
    return true;
}

void BM_ReminderPassFromTheDataFile(benchmark::State& state) {
    Database& db = seeded().db;
    const std::int64_t midnight = civilSeconds(2024, 5, 15, 0, 0, 0);
    std::size_t tasks = 0;
    for (auto _ : state) {
        const ScheduleDay today = scheduleDayOn(kToday);
        const ReminderPlan plan =
            planReminders(loadRemindingSchedules(db), today, midnight, midnight + 9 * 3600, always);
        tasks = plan.timeReminders.size();
        benchmark::DoNotOptimize(plan);
    }
    state.counters["time_reminders"] = static_cast<double>(tasks);
}
BENCHMARK(BM_ReminderPassFromTheDataFile)->Unit(benchmark::kMillisecond);

void BM_ReminderPassInMemory(benchmark::State& state) {
    const std::vector<ScheduleRecord> list = loadRemindingSchedules(seeded().db);
    const ScheduleDay today = scheduleDayOn(kToday);
    const std::int64_t midnight = civilSeconds(2024, 5, 15, 0, 0, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(planReminders(list, today, midnight, midnight + 9 * 3600, always));
}
BENCHMARK(BM_ReminderPassInMemory)->Unit(benchmark::kMillisecond);

// Month after month from May 2024, as 下月 does, with the marks of 0 or 5 000 schedules.
void BM_MonthWithScheduleMarks(benchmark::State& state) {
    const calendar::CalendarMarkLists empty;
    const calendar::CalendarMarkLists& marks = state.range(0) ? seeded().marks : empty;
    calendar::FestivalSettings settings;
    settings.todayDayValue = calendar::dayValue(kToday);
    calendar::CalendarState at;
    at.year = 2024;
    at.month = 5;
    calendar::LunarYear lunarYear;
    calendar::MonthCalendar month;
    for (auto _ : state) {
        calendar::computeMonth(at, marks, settings, lunarYear, month);
        benchmark::DoNotOptimize(month);
        if (++at.month > 12) {
            at.month = 1;
            ++at.year;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(state.range(0) ? "5000 schedules" : "no schedules");
}
BENCHMARK(BM_MonthWithScheduleMarks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What the schedule window reads when it opens: every row and its description.
void BM_ScheduleListLoad(benchmark::State& state) {
    calendar::CalendarMarkLists marks;
    Schedules schedules(seeded().db, marks);
    for (auto _ : state) {
        schedules.load();
        std::size_t chars = 0;
        for (const ScheduleRecord& r : schedules.rows())
            chars += describeSchedule(r)[0].size();
        benchmark::DoNotOptimize(chars);
    }
}
BENCHMARK(BM_ScheduleListLoad)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
