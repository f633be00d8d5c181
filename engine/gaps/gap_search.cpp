#include "engine/gaps/gap_search.h"

#include "engine/gaps/gap_solver.h"
#include "engine/neighbour/cost_table.h"
#include "engine/search/position_set.h"
#include "engine/search/search_random.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

namespace {

// Moves between two looks at the clock and the other searches.
constexpr uint64_t MovesBetweenChecks = 256;

// A change of the goal's value: short gaps, time missing, neighbourhood total.
using TChange = std::tuple<int32_t, int64_t, int64_t>;

// Writes an order (indices into `given` by position) into c.
void Apply(TCompetition& c, const std::array<TPassage, MaxPass>& given,
           const std::vector<int32_t>& order) {
    for (int32_t i = 0; i < c.NbPass; ++i)
        c.Passes[i] = given[order[i]];
    c.Cost = c.CalcAllCosts();
}

// Simulated annealing over exchanges of passages on the gaps.
// - A candidate exchanges a passage drawn among those in a short gap with another one, drawn
//   anywhere or, now and then, the one whose exchange helps most.
// - A short gap weighs the larger minimum of the two kinds, in seconds, plus the seconds it
//   misses: the time missing leads towards the places where a gap can be met. Worsenings are
//   taken with the usual probability exp(-increase / T), T falling geometrically from HotT to
//   ColdT times that weight over each cycle of CycleMoves moves.
// - The set of passages in a short gap is rebuilt every RescanMoves moves and whenever it runs
//   empty; between two rebuilds a moved passage joins it, and one drawn without a short gap
//   leaves it.
class TGapAnnealing : public TSearchWorker {
  public:
    TGapAnnealing(const TCompetition& c, const TGapRules& rules, uint64_t seed)
        : Table(c, rules), N(c.NbPass), Rng(seed), Pinned(static_cast<std::size_t>(N)), InGap(N),
          Best(Table.Order()), BestPacked(Table.Packed()) {
        for (int32_t i = 0; i < N; ++i)
            Pinned[i] = c.Passes[i].Pinned;
        for (const TRole role : Roles)
            if (rules.Active(role)) Weight = std::max(Weight, int64_t{rules.MinimumSeconds(role)});
        for (auto& e : Exponential)
            e = -std::log1p(-Rng.Unit());
        Rescan();
    }

    void Work(uint64_t limit, TSearchControl& control) override {
        Control = &control;
        while (BestPacked >= control.Threshold() && Tried < limit && !Settled) {
            if (Tried % TableMoves == 0) SetTemperature();
            if (Tried % RescanMoves == 0) Rescan();
            ++Tried;
            if (Tried % MovesBetweenChecks == 0 && control.Stop(Tried)) return;
            Try();
        }
        if (BestPacked < control.Threshold() || Settled) control.Reached(Tried);
    }

    [[nodiscard]] uint64_t Moves() const override { return Tried; }
    [[nodiscard]] uint64_t EpochMoves() const override { return EpochSize; }
    [[nodiscard]] bool Done() const override { return Settled; }
    [[nodiscard]] int64_t BestValue() const override { return BestPacked; }
    [[nodiscard]] const std::vector<int32_t>& BestOrder() const override { return Best; }
    [[nodiscard]] double SecondsToBest() const { return BestSeconds; }
    // Every short gap left lies between two pinned passages: no order that keeps them has fewer.
    [[nodiscard]] bool IsSettled() const { return Settled; }

    void Take(const std::vector<int32_t>& order, int64_t value) override {
        Table.Reset(order);
        Rescan();
        if (value < BestPacked) {
            BestPacked = value;
            Best = order;
        }
    }

  private:
    static constexpr uint64_t EpochSize = 1 << 14;
    static constexpr uint64_t TableMoves = 1024;
    static constexpr uint64_t RescanMoves = 4096;
    static constexpr uint64_t CycleMoves = 200'000;
    static constexpr double HotT = 0.5;
    static constexpr double ColdT = 0.01;
    static constexpr double BestRate = 0.05;

    void SetTemperature() {
        const double phase =
            static_cast<double>(Tried % CycleMoves) / static_cast<double>(CycleMoves);
        const double t = HotT * std::pow(ColdT / HotT, phase) * static_cast<double>(Weight);
        for (std::size_t k = 0; k < Exponential.size(); ++k)
            Margin[k] = t * Exponential[k];
    }

    [[nodiscard]] int64_t Energy(const TGapTable::TDelta& d) const {
        return d.Short * Weight + d.Missing;
    }

    bool Accept(int64_t delta) {
        if (delta <= 0) return true;
        return static_cast<double>(delta) < Margin[Rng.Next() & (Margin.size() - 1)];
    }

    void Rescan() {
        InGap.Clear();
        for (int32_t i = 0; i < N; ++i)
            if (!Pinned[i] && Table.InShortGap(i)) InGap.Add(i);
        Settled = InGap.Empty();
    }

    void Try() {
        if (InGap.Empty()) {
            Rescan();
            if (Settled) return;
        }
        const auto [slot, b] = Rng.Draw2(InGap.Size(), N);
        const int32_t a = InGap[slot];
        if (!Table.InShortGap(a)) {
            InGap.Remove(a);
            return;
        }
        if (Rng.Unit() < BestRate) {
            TryBest(a);
        } else if (a != b && !Pinned[b]) {
            const TGapTable::TDelta d = Table.SwapDelta(a, b);
            if (Accept(Energy(d))) Exchange(a, b);
        }
    }

    // The partner whose exchange lowers the weight most (the first of equals from a random place).
    void TryBest(int32_t a) {
        int64_t least = std::numeric_limits<int64_t>::max();
        int32_t partner = -1;
        const int32_t start = Rng.Below(N);
        for (int32_t k = 0, b = start; k < N; ++k, b = b + 1 < N ? b + 1 : 0) {
            if (b == a || Pinned[b]) continue;
            const int64_t e = Energy(Table.SwapDelta(a, b));
            if (e < least) {
                least = e;
                partner = b;
            }
        }
        if (partner >= 0 && Accept(least)) Exchange(a, partner);
    }

    void Exchange(int32_t a, int32_t b) {
        Table.Swap(a, b);
        if (!Pinned[b]) InGap.Add(b);
        if (!Pinned[a]) InGap.Add(a);
        if (Table.Packed() >= BestPacked) return;
        BestPacked = Table.Packed();
        Best = Table.Order();
        BestSeconds = Control->Seconds();
        Control->Improved(BestPacked);
    }

    TGapTable Table;
    int32_t N;
    TRandom Rng;
    TSearchControl* Control = nullptr;
    std::vector<bool> Pinned;
    TPositionSet InGap; // positions that may be in a short gap, pinned ones never
    std::vector<int32_t> Best;
    int64_t BestPacked;
    int64_t Weight = 1;
    bool Settled = false;
    std::array<double, 256> Exponential{};
    std::array<double, 256> Margin{};
    uint64_t Tried = 0;
    double BestSeconds = 0;
};

// The exact decision as one of the searches: it asks "at most k short gaps?" from the proven
// bound up, a bounded number of solver conflicts per epoch. Each No raises the bound; a Yes
// brings an order with that many, which is then the best there is.
class TGapProver : public TSearchWorker {
  public:
    TGapProver(const TCompetition& c, const TGapRules& rules, int32_t bound, int32_t below)
        : Comp(c), Rules(rules), Bound(bound), Below(below) {}

    void Work(uint64_t limit, TSearchControl& control) override {
        if (Done()) return;
        if (!Decision) Decision = std::make_unique<TGapDecision>(Comp, Rules, Below - 1);
        const auto effort = static_cast<int32_t>(limit - Spent);
        Spent = limit;
        const auto answer = Decision->Decide(Bound, effort, [&] { return control.Halted(); });
        if (answer == TGapDecision::TAnswer::No) {
            ++Bound;
        } else if (answer == TGapDecision::TAnswer::Yes) {
            Found = Decision->Order();
            TGapTable table(Comp, Rules);
            table.Reset(Found);
            Value = table.Packed();
            Finished = true;
        }
    }

    [[nodiscard]] uint64_t Moves() const override { return Spent; }
    [[nodiscard]] uint64_t EpochMoves() const override { return EpochConflicts; }
    [[nodiscard]] bool Done() const override { return Finished || Bound >= Below; }
    [[nodiscard]] int64_t BestValue() const override { return Value; }
    [[nodiscard]] const std::vector<int32_t>& BestOrder() const override { return Found; }
    [[nodiscard]] int64_t Threshold() const override {
        return (Bound + int64_t{1}) * TGapTable::ShortWeight;
    }
    [[nodiscard]] int32_t Span() const override { return SpanEpochs; }

  private:
    // A piece of the solver's work is about as long as this many epochs of the annealing.
    static constexpr uint64_t EpochConflicts = 300;
    static constexpr int32_t SpanEpochs = 8;

    const TCompetition& Comp;
    const TGapRules& Rules;
    int32_t Bound; // no order has fewer short gaps
    int32_t Below; // an order with this many is known: no need to ask beyond
    std::unique_ptr<TGapDecision> Decision;
    std::vector<int32_t> Found;
    int64_t Value = std::numeric_limits<int64_t>::max();
    uint64_t Spent = 0;
    bool Finished = false;
};

// Classes up to this size are handed to the exact decision as well; beyond it the question
// grows past what it settles in the time of a search.
constexpr int32_t SolverUpTo = 160;

} // namespace

TGapOptimizeResult OptimizeGaps(TCompetition& c, const TGapRules& rules) {
    TGapOptimizeResult r;
    const auto given = c.Passes;
    TGapTable gaps(c, rules);
    TCostTable costs(c);
    const int32_t n = c.NbPass;
    for (bool improved = true; improved;) {
        ++r.PassNumber;
        improved = false;
        for (int32_t a = 0; a + 1 < n; ++a) {
            if (c.Passes[a].Pinned) continue;
            TChange best{0, 0, 0};
            int32_t partner = -1;
            for (int32_t b = a + 1; b < n; ++b) {
                if (c.Passes[b].Pinned) continue;
                const TGapTable::TDelta d = gaps.SwapDelta(a, b);
                if (d.Short > std::get<0>(best)) continue;
                const TChange change{d.Short, d.Missing, costs.SwapDelta(a, b)};
                if (change < best) {
                    best = change;
                    partner = b;
                }
            }
            if (partner < 0) continue;
            gaps.Swap(a, partner);
            costs.Swap(a, partner);
            ++r.ExchangeCount;
            improved = true;
        }
        if (gaps.Packed() == 0 && costs.Total() == 0) break;
    }
    Apply(c, given, gaps.Order());
    return r;
}

TGapSearchResult SearchGaps(TCompetition& c, const TStartListSettings& settings,
                            const TGapSearchOptions& options, const TProgressFn& progress,
                            const std::atomic<bool>* cancel) {
    TGapSearchResult r;
    const TGapRules rules(c.NbPass, settings);
    r.Start = GapValueOf(c, rules);
    const int64_t costRef = c.CostRef;
    OptimizeGaps(c, rules);
    c.CostRef = costRef;
    r.Best = GapValueOf(c, rules);
    r.Bounds = GapLowerBound(c, rules);
    r.LowerBound = std::min(r.Bounds.Value(), r.Best.Short);

    // The progress reports count short gaps.
    const TProgressFn shorts = [&](const TSearchProgress& p) {
        if (progress) progress({p.Fraction, p.BestTotal / TGapTable::ShortWeight, p.Moves});
    };
    TSearchBudget budget(options.Seconds, options.MaxMoves, shorts, cancel);
    const int64_t greedyPacked = r.Best.Short * TGapTable::ShortWeight + r.Best.MissingSeconds;
    if (r.Best.Short > r.LowerBound && !budget.Spent(true, 0, greedyPacked)) {
        const int32_t threads = SearchThreads(options.Threads);
        const bool exact = options.Exact && c.NbPass <= SolverUpTo;
        std::vector<std::unique_ptr<TGapAnnealing>> searches;
        std::vector<TSearchWorker*> workers;
        const int32_t annealers = std::max(1, threads - (exact ? 1 : 0));
        for (int32_t w = 0; w < annealers; ++w) {
            searches.push_back(
                std::make_unique<TGapAnnealing>(c, rules, WorkerSeed(options.Seed, w)));
            workers.push_back(searches.back().get());
        }
        std::unique_ptr<TGapProver> prover;
        if (exact) {
            prover = std::make_unique<TGapProver>(c, rules, r.LowerBound, r.Best.Short);
            workers.push_back(prover.get());
        }
        TParallelOptions parallel;
        parallel.Threads = threads;
        parallel.MaxMoves = options.MaxMoves;
        const int64_t threshold = (r.LowerBound + int64_t{1}) * TGapTable::ShortWeight;
        const TParallelOutcome out = RunParallel(workers, threshold, parallel, budget);
        r.Moves = out.Moves;
        // What the exact decision proved, as far as the run has read it.
        const auto proven = static_cast<int32_t>(out.Threshold / TGapTable::ShortWeight) - 1;
        if (proven > r.LowerBound) {
            r.LowerBound = std::min(proven, r.Best.Short);
            r.Decided = true;
        }
        if (out.BestWorker < annealers) {
            const TGapAnnealing& search = *searches[out.BestWorker];
            // Every short gap left lies between pinned passages.
            if (search.IsSettled() && out.Reached)
                r.LowerBound = std::max(
                    r.LowerBound, static_cast<int32_t>(out.BestValue / TGapTable::ShortWeight));
            r.SecondsToBest = search.SecondsToBest();
        } else {
            r.SecondsToBest = budget.Seconds();
            r.Decided = true;
        }
        if (out.BestValue < greedyPacked && !out.BestOrder.empty()) {
            const auto given = c.Passes;
            Apply(c, given, out.BestOrder);
            // The time missing and the neighbourhood total, once the short gaps are settled.
            OptimizeGaps(c, rules);
            r.Best = GapValueOf(c, rules);
        }
    }
    r.Cancelled = budget.Cancelled();
    r.LowerBound = std::min(r.LowerBound, r.Best.Short);
    r.Proven = r.Best.Short == r.LowerBound;
    c.Cost = c.CalcAllCosts();
    budget.Finish(r.Moves, r.Best.Short * TGapTable::ShortWeight);
    return r;
}
