// Building the start list of an order, which the window does on every change of the order, and
// each rider's timetable from it (names in French order), which a document asks for.
//   build/release/bench/startlist_bench --benchmark_repetitions=10
//   --benchmark_report_aggregates_only=true
#include "engine/model/generator.h"
#include "engine/schedule/rider_times.h"
#include "engine/schedule/startlist.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// n generated passages, three breaks; with long names every name is 40 bytes, past the short
// strings kept inside std::string.
struct TTestSet {
    std::unique_ptr<TCompetition> Comp = std::make_unique<TCompetition>();
    TStartListSettings Settings;
};

TTestSet TestSet(int32_t n, bool longNames) {
    TTestSet f;
    std::mt19937 rng(42);
    Generate(*f.Comp, n, rng);
    if (longNames) {
        for (int32_t i = 0; i < f.Comp->NbJk; ++i)
            f.Comp->Jks[i].Name.Assign("Marie-Éléonore de la Tour " + std::to_string(1000 + i));
        for (int32_t i = 0; i < f.Comp->NbCv; ++i)
            f.Comp->Cvs[i].Name.Assign("Quartz du Bois de Vincennes " + std::to_string(1000 + i));
    }
    f.Settings.Breaks = {{n / 4, 15}, {n / 2, 20}, {3 * n / 4, 5}};
    return f;
}

// A new list each time, as BuildStartList(c, s) gives it.
void BM_BuildStartList(benchmark::State& state) {
    const TTestSet f = TestSet(static_cast<int32_t>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        TStartList list = BuildStartList(*f.Comp, f.Settings);
        benchmark::DoNotOptimize(list.LastStart);
    }
}

// Into the same list, whose memory is reused.
void BM_RebuildStartList(benchmark::State& state) {
    const TTestSet f = TestSet(static_cast<int32_t>(state.range(0)), state.range(1) != 0);
    TStartList list;
    for (auto _ : state) {
        BuildStartList(*f.Comp, f.Settings, list);
        benchmark::DoNotOptimize(list.LastStart);
    }
}

// Each rider's timetable of a built list: gathered by rider, sorted by name.
void BM_RiderTimetable(benchmark::State& state) {
    const TTestSet f = TestSet(static_cast<int32_t>(state.range(0)), state.range(1) != 0);
    const TStartList list = BuildStartList(*f.Comp, f.Settings);
    for (auto _ : state) {
        std::vector<TRiderTimes> riders = RiderTimetable(list);
        benchmark::DoNotOptimize(riders.data());
    }
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"passes", "long_names"});
    for (int64_t n : {48, 256})
        for (int64_t longNames : {0, 1})
            b->Args({n, longNames});
    b->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_BuildStartList)->Apply(Sizes);
BENCHMARK(BM_RebuildStartList)->Apply(Sizes);
BENCHMARK(BM_RiderTimetable)->Apply(Sizes);

BENCHMARK_MAIN();
