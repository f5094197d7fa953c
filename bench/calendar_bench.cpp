// Month-calendar throughput: every month of the supported range in order, random months, and
// one month from a cold start.
#include <benchmark/benchmark.h>

#include <random>
#include <sys/resource.h>

#include "calendar/CalendarDate.h"
#include "calendar/DayMarks.h"
#include "calendar/MonthCalendar.h"

using namespace bramblet::calendar;

namespace {

double peakMemoryMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux
}

void everyMonthInOrder(benchmark::State& state) {
    std::int64_t months = 0;
    for (auto _ : state) {
        LunarYear cache;
        MonthCalendar month;
        for (int year = kFirstYear; year <= kLastYear; ++year) {
            for (int m = 1; m <= 12; ++m) {
                computeMonth(CalendarState{year, m, 1, SexagenaryMode::BySolarTerms}, CalendarMarkLists{},
                             FestivalSettings{}, cache, month);
                benchmark::DoNotOptimize(month.records.data());
                ++months;
            }
        }
    }
    state.SetItemsProcessed(months);
    state.counters["months_per_s"] =
        benchmark::Counter(static_cast<double>(months), benchmark::Counter::kIsRate);
    state.counters["peak_MiB"] = peakMemoryMiB();
}
BENCHMARK(everyMonthInOrder)->Unit(benchmark::kSecond)->Iterations(1);

void randomMonths(benchmark::State& state) {
    std::mt19937 random(20240101);
    std::uniform_int_distribution<int> pick(0, (kLastYear - kFirstYear + 1) * 12 - 1);
    std::vector<int> order(10000);
    for (int& index : order)
        index = pick(random);
    std::int64_t months = 0;
    for (auto _ : state) {
        LunarYear cache;
        MonthCalendar month;
        for (const int index : order) {
            computeMonth(
                CalendarState{kFirstYear + index / 12, index % 12 + 1, 1, SexagenaryMode::BySolarTerms},
                CalendarMarkLists{}, FestivalSettings{}, cache, month);
            benchmark::DoNotOptimize(month.records.data());
            ++months;
        }
    }
    state.counters["months_per_s"] =
        benchmark::Counter(static_cast<double>(months), benchmark::Counter::kIsRate);
}
BENCHMARK(randomMonths)->Unit(benchmark::kMillisecond)->Iterations(1);

void coldCurrentMonth(benchmark::State& state) {
    for (auto _ : state) {
        clearInstantCache();
        LunarYear cache;
        MonthCalendar month;
        computeMonth(CalendarState{2026, 12, 13, SexagenaryMode::BySolarTerms}, CalendarMarkLists{},
                     FestivalSettings{}, cache, month);
        benchmark::DoNotOptimize(month.records.data());
    }
}
BENCHMARK(coldCurrentMonth)->Unit(benchmark::kMicrosecond);

// 100 anniversaries (Gregorian and lunar), 100 schedules of every rule and 1000 note days.
CalendarMarkLists busyMarks() {
    CalendarMarkLists marks;
    for (int k = 0; k < 100; ++k) {
        marks.anniversaries.push_back({1 + k % 2, 1 + k % 12, 1 + k % 28, "2000", 700000, "纪念日"});
        const int mode = 1 + k % 9;
        marks.schedules.push_back(
            {mode, 1 + k % 2, mode == 1 ? 1950 + k : 1 + k % 12, 1 + k % 5, 1 + k % 28, 0, 9999999, "安排"});
    }
    for (int k = 0; k < 1000; ++k)
        marks.noteDays.push_back(700000 + 37 * k);
    return marks;
}

// Months 1900-1999 in order with the marks: fields 23..32 filled for every day.
void monthsWithMarks(benchmark::State& state) {
    const CalendarMarkLists marks = busyMarks();
    FestivalSettings settings;
    settings.todayDayValue = 700000;
    std::int64_t months = 0;
    for (auto _ : state) {
        LunarYear cache;
        MonthCalendar month;
        for (int year = 1900; year < 2000; ++year) {
            for (int m = 1; m <= 12; ++m) {
                computeMonth(CalendarState{year, m, 1, SexagenaryMode::BySolarTerms}, marks, settings, cache,
                             month);
                benchmark::DoNotOptimize(month.records.data());
                ++months;
            }
        }
    }
    state.counters["months_per_s"] =
        benchmark::Counter(static_cast<double>(months), benchmark::Counter::kIsRate);
}
BENCHMARK(monthsWithMarks)->Unit(benchmark::kMillisecond);

// The festival and mark step alone, on months 1900-1999 computed beforehand.
void dayMarksStep(benchmark::State& state) {
    const CalendarMarkLists marks = busyMarks();
    FestivalSettings settings;
    settings.todayDayValue = 700000;
    std::vector<MonthCalendar> months;
    LunarYear cache;
    for (int year = 1900; year < 2000; ++year)
        for (int m = 1; m <= 12; ++m)
            months.push_back(computeMonth(year, m, cache));
    std::int64_t done = 0;
    for (auto _ : state) {
        for (auto& month : months) {
            fillDayMarks(month, marks, settings);
            benchmark::DoNotOptimize(month.records.data());
            ++done;
        }
    }
    state.counters["months_per_s"] =
        benchmark::Counter(static_cast<double>(done), benchmark::Counter::kIsRate);
}
BENCHMARK(dayMarksStep)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
