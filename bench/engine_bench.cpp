// Speed of the swap optimiser and of the cost, against two yardsticks: the plain version of the
// optimiser, and the same walk priced with the search's cost table (every trial in constant time).
//   build/release/bench/engine_bench [--benchmark_repetitions=10
//   --benchmark_report_aggregates_only=true] [--benchmark_filter=Optimize]
#include "engine/neighbour/cost_table.h"
#include "engine/neighbour/optimizer.h"
#include "engine/neighbour/texts.h"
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

// The greedy walk of Optimize, fast mode, priced with TCostTable: a trial costs four row reads,
// whatever the depth. It makes the very same exchanges, so it tells what a constant-time
// pricing of the trials can reach; Optimize should stay close to it.
TOptimizeResult TableOptimize(TCompetition& c, TCompetitionHost& host, bool /*stepByStep*/) {
    if (c.NbPass <= 3) return {};
    TOptimizeResult r{.Ran = true};
    host.OptimizeBegin(false);
    c.CostRef = c.Cost = c.CalcAllCosts();
    TCostTable table(c);
    const int32_t n = c.NbPass;
    std::vector<bool> pinned(static_cast<std::size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        pinned[i] = c.Passes[i].Pinned;
    bool stop = false;
    while (!stop) {
        ++r.PassNumber;
        const int64_t previous = table.Total();
        for (int32_t a = 0; a < n - 1; ++a) {
            int64_t best = 0;
            int32_t partner = -1;
            const int64_t costA = pinned[a] ? -1 : table.Cost(a);
            for (int32_t b = a + 1; b < n && costA >= 0; ++b) {
                if (pinned[b] || costA + table.Cost(b) <= best) continue;
                const int64_t gain = -table.SwapDelta(a, b) / 2;
                if (gain > best) {
                    best = gain;
                    partner = b;
                }
            }
            if (partner >= 0) {
                table.Swap(a, partner);
                ++r.ExchangeCount;
                host.Exchanged(a, partner);
                stop = host.StopRequested();
            }
            if (stop || table.Total() == 0) break;
        }
        if (!(table.Total() < previous && table.Total() > 0)) break;
    }
    table.WriteTo(c);
    c.Cost = c.CalcAllCosts();
    host.ShowPhase(r.ExchangeCount > 0 ? PhaseText(r.PassNumber, r.ExchangeCount) : std::string());
    host.ShowResults();
    r.Highest = HighestCostPassage(c);
    host.OptimizeEnd(r.Highest);
    return r;
}

template <TOptimizeResult (*Run)(TCompetition&, TCompetitionHost&, bool)>
void BM_Optimize(benchmark::State& state) {
    const auto set = RandomSet(static_cast<int32_t>(state.range(0)),
                               static_cast<int32_t>(state.range(1)), SetSeed);
    auto work = std::make_unique<TCompetition>(*set);
    TTraceHost host(*work);
    for (auto _ : state) {
        // Only the order and the totals change in a run: the tables need no copy.
        work->Passes = set->Passes;
        work->Cost = set->Cost;
        work->CostRef = set->CostRef;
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
    for (int64_t n : {48, 128, 256})
        for (int64_t deep : {4, 12, 48})
            b->Args({n, deep});
    b->Unit(benchmark::kMicrosecond);
}

// The three optimisers must make the same exchanges on the same orders before their times mean
// anything; every fourth order has a few pinned passages.
bool SameTraces() {
    std::mt19937 rng(99);
    std::size_t exchanges = 0;
    for (int round = 0; round < 200; ++round) {
        const auto n = static_cast<int32_t>(4 + rng() % 253);
        // The seed is drawn first: the order of a call's arguments is the compiler's.
        const auto seed = static_cast<uint32_t>(rng());
        auto a = RandomSet(n, static_cast<int32_t>(1 + rng() % 48), seed);
        if (round % 4 == 3)
            for (int32_t k = 0; k < n; ++k)
                a->Passes[k].Pinned = rng() % 6 == 0;
        auto b = std::make_unique<TCompetition>(*a);
        auto t = std::make_unique<TCompetition>(*a);
        TTraceHost ha(*a);
        TTraceHost hb(*b);
        TTraceHost ht(*t);
        Optimize(*a, ha, false);
        StraightOptimize(*b, hb, false);
        TableOptimize(*t, ht, false);
        if (ha.Trace != hb.Trace || a->Cost != b->Cost || ht.Trace != hb.Trace ||
            t->Cost != b->Cost) {
            std::fprintf(stderr, "trace differs on round %d\n", round);
            return false;
        }
        exchanges += hb.Trace.size();
    }
    std::fprintf(stderr, "trace check: 200 random orders, %zu exchanges, the same in all three\n",
                 exchanges);
    return true;
}

} // namespace

BENCHMARK(BM_Optimize<Optimize>)->Name("Optimize")->Apply(Sizes);
BENCHMARK(BM_Optimize<StraightOptimize>)->Name("StraightOptimize")->Apply(Sizes);
BENCHMARK(BM_Optimize<TableOptimize>)->Name("TableOptimize")->Apply(Sizes);
BENCHMARK(BM_CalcAllCosts)->Apply(Sizes);

int main(int argc, char** argv) {
    if (!SameTraces()) return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
