// Speed of the swap optimiser and of the cost, against the plain version of the optimiser.
//   build/release/bench/engine_bench [--benchmark_repetitions=10
//   --benchmark_report_aggregates_only=true]
#include "engine/optimizer.h"
#include "tests/support/search_sets.h"
#include "tests/support/straight_optimizer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

class TTraceHost : public TQuietHost {
  public:
    using TQuietHost::TQuietHost;
    void Exchanged(int32_t a, int32_t b) override { Trace.push_back(a * 1000 + b); }
    std::vector<int32_t> Trace;
};

// The same test set for every run of a size and depth.
constexpr uint32_t SetSeed = 42;

template <TOptimizeResult (*Run)(TCompetition&, TCompetitionHost&, bool)>
void BM_Optimize(benchmark::State& state) {
    const auto set = RandomSet(static_cast<int32_t>(state.range(0)),
                               static_cast<int32_t>(state.range(1)), SetSeed);
    auto work = std::make_unique<TCompetition>();
    TTraceHost host(*work);
    for (auto _ : state) {
        *work = *set;
        host.Trace.clear();
        Run(*work, host, false);
        benchmark::DoNotOptimize(work->Cost);
    }
    state.counters["exchanges"] = static_cast<double>(host.Trace.size());
}

void BM_CalcAllCosts(benchmark::State& state) {
    auto c = RandomSet(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)),
                       SetSeed);
    for (auto _ : state)
        benchmark::DoNotOptimize(c->CalcAllCosts());
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int64_t n : {48, 256})
        for (int64_t deep : {4, 48})
            b->Args({n, deep});
    b->Unit(benchmark::kMicrosecond);
}

// Both optimisers must make the same exchanges on the same orders before their times mean anything.
bool SameTraces() {
    std::mt19937 rng(99);
    for (int round = 0; round < 200; ++round) {
        const auto n = static_cast<int32_t>(4 + rng() % 253);
        auto a = RandomSet(n, static_cast<int32_t>(1 + rng() % 48), static_cast<uint32_t>(rng()));
        auto b = std::make_unique<TCompetition>(*a);
        TTraceHost ha(*a);
        TTraceHost hb(*b);
        Optimize(*a, ha, false);
        StraightOptimize(*b, hb, false);
        if (ha.Trace != hb.Trace || a->Cost != b->Cost) {
            std::fprintf(stderr, "trace differs on round %d\n", round);
            return false;
        }
    }
    std::fprintf(stderr, "trace check: 200 random orders, same exchanges and totals\n");
    return true;
}

} // namespace

BENCHMARK(BM_Optimize<Optimize>)->Name("Optimize")->Apply(Sizes);
BENCHMARK(BM_Optimize<StraightOptimize>)->Name("StraightOptimize")->Apply(Sizes);
BENCHMARK(BM_CalcAllCosts)->Apply(Sizes);

int main(int argc, char** argv) {
    if (!SameTraces()) return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
