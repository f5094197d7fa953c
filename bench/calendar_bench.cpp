// Month-calendar throughput: every month of the supported range in order, random months, and
// one month from a cold start.
#include <benchmark/benchmark.h>

#include <random>
#include <sys/resource.h>

#include "calendar/CalendarDate.h"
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

} // namespace

BENCHMARK_MAIN();
