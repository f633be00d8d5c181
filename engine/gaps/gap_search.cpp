#include "engine/gaps/gap_search.h"

#include "engine/gaps/gap_solver.h"
#include "engine/neighbour/cost_table.h"
#include "engine/search/annealing.h"
#include "engine/search/greedy.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

namespace {

// A change of the goal's value: short gaps, time missing, neighbourhood total.
using TChange = std::tuple<int32_t, int64_t, int64_t>;

// Writes an order (indices into `given` by position) into c.
void Apply(TCompetition& c, const std::array<TPassage, MaxPass>& given,
           const std::vector<int32_t>& order) {
    for (int32_t i = 0; i < c.NbPass; ++i)
        c.Passes[i] = given[order[i]];
    c.Cost = c.CalcAllCosts();
}

// The exact decision as one of the searches: it asks "at most k short gaps?" from the proven
// bound up, a bounded number of solver conflicts per epoch. Each No raises the bound; a Yes
// brings an order with that many, which is then the best there is.
class TGapProver : public TSearchWorker {
  public:
    TGapProver(const TCompetition& c, const TGapRules& rules, int32_t bound, int32_t below)
        : Comp(c), Rules(rules), Bound(bound), Below(below) {}

    void Work(uint64_t limit, TSearchControl& control) override {
        if (Done()) return;
        Control = &control;
        // The question is built in the first piece; a stop or the memory budget may give it up.
        if (!Decision)
            Decision = std::make_unique<TGapDecision>(Comp, Rules, Below - 1, [this] {
                return Control != nullptr && Control->Halted();
            });
        const auto effort = static_cast<int64_t>(limit - Spent);
        Spent = limit;
        const auto answer = Decision->Decide(Bound, effort);
        Control = nullptr;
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
    [[nodiscard]] bool Done() const override {
        return Finished || Bound >= Below || (Decision && Decision->Abandoned());
    }
    [[nodiscard]] int64_t BestValue() const override { return Value; }
    [[nodiscard]] const std::vector<int32_t>& BestOrder() const override { return Found; }
    [[nodiscard]] int64_t Threshold() const override {
        return (Bound + int64_t{1}) * TGapTable::ShortWeight;
    }
    [[nodiscard]] int32_t Span() const override { return SpanEpochs; }

  private:
    // A piece of the solver's work is about as long as this many epochs of the annealing.
    // With the counting clauses, a question of this size is often settled in a few thousand
    // conflicts: smaller pieces left tight classes unmet for seconds.
    static constexpr uint64_t EpochConflicts = 3000;
    static constexpr int32_t SpanEpochs = 8;

    const TCompetition& Comp;
    const TGapRules& Rules;
    int32_t Bound; // no order has fewer short gaps
    int32_t Below; // an order with this many is known: no need to ask beyond
    std::unique_ptr<TGapDecision> Decision;
    TSearchControl* Control = nullptr; // of the piece being worked, for the question's stop
    std::vector<int32_t> Found;
    int64_t Value = std::numeric_limits<int64_t>::max();
    uint64_t Spent = 0;
    bool Finished = false;
};

// The gaps and the neighbourhood total together as the greedy walk's goal: an exchange is worth
// what it changes of the short gaps, then of the time missing, then of the neighbourhood total.
struct TGapWalkGoal {
    TGapTable Gaps;
    TCostTable Costs;
    const TCompetition& Comp; // the order as given, for its pins

    [[nodiscard]] int32_t Size() const { return Gaps.Size(); }
    [[nodiscard]] bool Pinned(int32_t a) const { return Comp.Passes[a].Pinned; }
    [[nodiscard]] TChange Price(int32_t a, int32_t b) const {
        const TGapTable::TDelta d = Gaps.SwapDelta(a, b);
        return {d.Short, d.Missing, Costs.SwapDelta(a, b)};
    }
    [[nodiscard]] TChange Value() const { return {Gaps.Short(), Gaps.Missing(), Costs.Total()}; }
    void Swap(int32_t a, int32_t b) {
        Gaps.Swap(a, b);
        Costs.Swap(a, b);
    }
};

// Classes up to this size are handed to the exact decision as well; beyond it the question
// grows past what it settles in the time of a search.
constexpr int32_t SolverUpTo = 160;

} // namespace

TGapOptimizeResult OptimizeGaps(TCompetition& c, const TGapRules& rules) {
    const auto given = c.Passes;
    TGapWalkGoal goal{TGapTable(c, rules), TCostTable(c), c};
    const TGreedyWalks walks =
        GreedyWalks(goal, [](int32_t, int32_t, const TGreedyWalks&) { return false; });
    Apply(c, given, goal.Gaps.Order());
    return {walks.Walks, walks.Exchanges};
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
        using TGapAnnealing = TAnnealing<TGapTable>;
        std::vector<std::unique_ptr<TGapAnnealing>> searches;
        std::vector<TSearchWorker*> workers;
        const int32_t annealers = std::max(1, threads - (exact ? 1 : 0));
        for (int32_t w = 0; w < annealers; ++w) {
            searches.push_back(
                std::make_unique<TGapAnnealing>(TGapTable(c, rules), WorkerSeed(options.Seed, w)));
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
