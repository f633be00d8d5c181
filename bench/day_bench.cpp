// Scheduling and checking a whole show day, which the window does on every change of any class:
// every start time of the day, the gaps of every rider and horse across classes and arenas, and
// the conflicts. Days built like real ones (tests/support/show_days.h).
//   build/release/bench/day_bench --benchmark_repetitions=10
//   --benchmark_report_aggregates_only=true
#include "engine/schedule/day_schedule.h"
#include "tests/support/show_days.h"

#include <benchmark/benchmark.h>

namespace {

// Classes, then starts about.
void BM_ScheduleDay(benchmark::State& state) {
    const TShowDay day = RealisticDay(11, {static_cast<int32_t>(state.range(0)),
                                           static_cast<int32_t>(state.range(1)), 2, 20, 45});
    TDaySchedule s;
    for (auto _ : state) {
        ScheduleDay(day, s);
        benchmark::DoNotOptimize(s.Short);
    }
    state.counters["starts"] = static_cast<double>(s.Starts.size());
    state.counters["conflicts"] = static_cast<double>(s.Conflicts.size());
}
BENCHMARK(BM_ScheduleDay)
    ->Args({4, 150})
    ->Args({12, 600})
    ->Args({64, 4096})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
