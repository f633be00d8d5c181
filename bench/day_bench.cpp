// Scheduling and checking a whole show day, which the window does on every change of any class:
// every start time of the day, the gaps of every rider and horse across classes and arenas, and
// the conflicts. Days built like real ones (tests/support/show_days.h).
//   build/release/bench/day_bench --benchmark_repetitions=10
//   --benchmark_report_aggregates_only=true
#include "engine/day/day_decision.h"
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

// The sum of what each rider and horse has alone, each settled by the exact decision on its
// own classes.
void BM_DayAloneBound(benchmark::State& state) {
    const TShowDay day = RealisticDay(11, {static_cast<int32_t>(state.range(0)),
                                           static_cast<int32_t>(state.range(1)), 2, 20, 45});
    int32_t bound = 0;
    for (auto _ : state)
        bound = DayAloneBound(day, 10000);
    state.counters["bound"] = bound;
}
BENCHMARK(BM_DayAloneBound)->Args({4, 150})->Args({12, 400})->Unit(benchmark::kMillisecond);

// Building the exact decision on a whole day, with a counter up to so many short gaps.
void BM_DayDecisionBuild(benchmark::State& state) {
    const TShowDay day = RealisticDay(11, {static_cast<int32_t>(state.range(0)),
                                           static_cast<int32_t>(state.range(1)), 2, 20, 45});
    for (auto _ : state) {
        TDayDecision decision(day, static_cast<int32_t>(state.range(2)));
        benchmark::DoNotOptimize(decision.Watched().size());
    }
}
BENCHMARK(BM_DayDecisionBuild)
    ->Args({4, 150, 0})
    ->Args({12, 400, 0})
    ->Args({12, 400, 10})
    ->Args({12, 400, 50})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
