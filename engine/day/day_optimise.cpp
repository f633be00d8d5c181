#include "engine/day/day_optimise.h"

#include "engine/day/day_goal.h"
#include "engine/day/day_texts.h"
#include "engine/neighbour/cost_table.h"
#include "engine/search/annealing.h"
#include "engine/search/greedy.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <tuple>

namespace {

using TClock = std::chrono::steady_clock;

// Conflicts of the solver per question of the bound, the cause and the fix: enough for the
// questions of real days, small enough that a hard one gives way to the next.
constexpr int64_t BoundEffort = 20'000;
constexpr int64_t CauseEffort = 50'000;
constexpr int64_t FixEffort = 20'000;
// Moves of the search that tries a delayed day before the solver does.
constexpr uint64_t FixSearchMoves = 400'000;
// Moves of the search that keeps the draw, when no limit is given: it seldom ends on its goal
// (every entry at its drawn place), so a count of moves, not the clock, ends it and the same seed
// gives the same orders.
constexpr uint64_t KeepDrawMoves = 1'000'000;
// Days up to this many starts are handed to the exact decision as well.
constexpr int32_t SolverUpTo = 1200;

// The neighbourhood cost of each class, kept along the exchanges of the day's goal. A class too
// large for one running order has none.
class TClassCosts {
  public:
    TClassCosts(const TShowDay& day, const TDayGapTable& gaps)
        : Cls(static_cast<std::size_t>(gaps.Size())), First(Cls.size()) {
        for (int32_t k = 0; k < gaps.Classes(); ++k) {
            TCompetition c;
            Tables.push_back(ClassCompetition(day, k, c) ? std::make_unique<TCostTable>(c)
                                                         : nullptr);
            for (int32_t i = gaps.First(k); i < gaps.End(k); ++i) {
                Cls[i] = k;
                First[i] = gaps.First(k);
            }
        }
    }

    [[nodiscard]] int64_t SwapDelta(int32_t a, int32_t b) const {
        const auto& t = Tables[Cls[a]];
        return t ? t->SwapDelta(a - First[a], b - First[a]) : 0;
    }
    void Swap(int32_t a, int32_t b) {
        const auto& t = Tables[Cls[a]];
        if (t) t->Swap(a - First[a], b - First[a]);
    }
    [[nodiscard]] int64_t Total() const {
        int64_t sum = 0;
        for (const auto& t : Tables)
            if (t) sum += t->Total();
        return sum;
    }

  private:
    std::vector<int32_t> Cls;
    std::vector<int32_t> First;
    std::vector<std::unique_ptr<TCostTable>> Tables;
};

// The day as the greedy walk sees it: the day's goal, and the classes' neighbourhood costs or,
// with the draw kept, the moves from it, as a third part of the value.
class TDayWalk {
  public:
    using TValue = std::tuple<int32_t, int64_t, int64_t>;

    TDayWalk(TDayGoal& goal, TClassCosts* costs) : Goal(goal), Costs(costs) {}

    [[nodiscard]] int32_t Size() const { return Goal.Size(); }
    [[nodiscard]] bool Pinned(int32_t a) const { return Goal.Pinned(a); }
    [[nodiscard]] std::pair<int32_t, int32_t> PartnerRange(int32_t a) const {
        return Goal.PartnerRange(a);
    }
    [[nodiscard]] TValue Price(int32_t a, int32_t b) const {
        const TDayGoal::TDelta d = Goal.SwapDelta(a, b);
        return {d.Short, d.Missing, Costs != nullptr ? Costs->SwapDelta(a, b) : d.Moved};
    }
    [[nodiscard]] TValue Value() const {
        return {Goal.Table().Short(), Goal.Table().Missing(),
                Costs != nullptr ? Costs->Total() : Goal.Moved()};
    }
    void Swap(int32_t a, int32_t b) {
        Goal.Swap(a, b);
        if (Costs != nullptr) Costs->Swap(a, b);
    }

  private:
    TDayGoal& Goal;
    TClassCosts* Costs;
};

// The greedy walk over the day (engine/search/greedy.h), each entry exchanged within its class:
// fewer short gaps, then fewer seconds missing, then a lower neighbourhood total or, with the
// draw kept, fewer moves.
void Polish(const TShowDay& day, TDayGoal& goal, bool keepDraw, const std::function<bool()>& stop) {
    // The cost tables start from the orders the goal holds; the moves need none.
    std::optional<TClassCosts> costs;
    if (!keepDraw) {
        TShowDay now = day;
        goal.Table().WriteTo(now);
        costs.emplace(now, goal.Table());
    }
    TDayWalk walk(goal, costs ? &*costs : nullptr);
    if (stop && stop()) return;
    GreedyWalks(walk, [&](int32_t, int32_t, const TGreedyWalks&) { return stop && stop(); });
}

// What ends a run once no orders can have fewer than `bound` short gaps: orders with that many;
// with the draw kept, only when they also keep every entry at its place.
int64_t RunThreshold(int32_t bound, bool keepDraw) {
    return keepDraw ? TDayGoal::Pack(bound, 0, 0) + 1 : TDayGoal::Pack(bound + 1, 0, 0);
}
// The short gaps a run's threshold proves unavoidable.
int32_t ProvenBy(int64_t threshold, bool keepDraw) {
    return keepDraw ? TDayGoal::ShortOf(threshold - 1) : TDayGoal::ShortOf(threshold) - 1;
}

// The exact decision as one of the searches: it asks "at most k short gaps?" from the proven
// bound up, a bounded number of solver conflicts per piece. Each No raises the bound; a Yes
// brings orders with that many, which are then the best there are.
class TDayProver : public TSearchWorker {
  public:
    TDayProver(const TShowDay& day, const TDayGoal& goal, int32_t bound, int32_t below,
               bool keepDraw)
        : Day(day), Goal(goal), Bound(bound), Below(below), KeepDraw(keepDraw) {}

    void Work(uint64_t limit, TSearchControl& control) override {
        if (Done()) return;
        Control = &control;
        if (!Decision)
            Decision = std::make_unique<TDayDecision>(
                Day, Below - 1, [this] { return Control != nullptr && Control->Halted(); });
        const auto effort = static_cast<int64_t>(limit - Spent);
        Spent = limit;
        const auto answer = Decision->Decide(Bound, effort);
        if (answer == TDayDecision::TAnswer::No) {
            ++Bound;
        } else if (answer == TDayDecision::TAnswer::Yes) {
            Found = SlotOrder(Decision->Orders());
            TDayGoal goal = Goal;
            goal.Reset(Found);
            Value = goal.Packed();
            Finished = true;
        } else if (Decision->Abandoned()) {
            Finished = true;
        }
        Control = nullptr;
    }

    [[nodiscard]] uint64_t Moves() const override { return Spent; }
    [[nodiscard]] uint64_t EpochMoves() const override { return EpochConflicts; }
    [[nodiscard]] bool Done() const override { return Finished || Bound >= Below; }
    [[nodiscard]] int64_t BestValue() const override { return Value; }
    [[nodiscard]] const std::vector<int32_t>& BestOrder() const override { return Found; }
    [[nodiscard]] int64_t Threshold() const override { return RunThreshold(Bound, KeepDraw); }
    [[nodiscard]] int32_t Span() const override { return SpanEpochs; }

  private:
    // Conflicts of the solver per piece: a day's question is large, and pieces much smaller than
    // this left its proofs undone where the solver alone settles them in seconds.
    static constexpr uint64_t EpochConflicts = 3000;
    static constexpr int32_t SpanEpochs = 8;

    // The solver's orders as the goal's: for each slot, the slot of the day as given whose
    // entry stands there (entries alike are taken in turn).
    [[nodiscard]] std::vector<int32_t>
    SlotOrder(const std::vector<std::vector<TEntry>>& orders) const {
        const TDayGapTable& t = Goal.Table();
        std::vector<int32_t> order(static_cast<std::size_t>(t.Size()));
        for (int32_t k = 0; k < t.Classes(); ++k) {
            std::vector<bool> used(static_cast<std::size_t>(t.End(k) - t.First(k)), false);
            const auto& entries = Day.Classes[k].Entries;
            for (int32_t p = 0; p < t.End(k) - t.First(k); ++p) {
                const TEntry& want = orders[k][p];
                for (int32_t s = 0; s < static_cast<int32_t>(used.size()); ++s)
                    if (!used[s] && entries[s] == want) {
                        used[s] = true;
                        order[t.First(k) + p] = t.First(k) + s;
                        break;
                    }
            }
        }
        return order;
    }

    const TShowDay& Day;
    const TDayGoal& Goal; // as built from Day, for the value of an order
    int32_t Bound;        // no orders have fewer short gaps
    int32_t Below;        // orders with this many are known: no need to ask beyond
    bool KeepDraw;
    TSearchControl* Control = nullptr;
    std::unique_ptr<TDayDecision> Decision;
    std::vector<int32_t> Found;
    int64_t Value = std::numeric_limits<int64_t>::max();
    uint64_t Spent = 0;
    bool Finished = false;
};

} // namespace

std::vector<std::vector<TEntry>> ReferenceOrders(const TShowDay& day) {
    std::vector<std::vector<TEntry>> reference;
    for (const TDayClass& cls : day.Classes)
        reference.push_back(cls.Drawn.size() == cls.Entries.size() ? cls.Drawn : cls.Entries);
    return reference;
}

TDayValue DayValueOf(const TShowDay& day, const std::vector<std::vector<TEntry>>& reference) {
    TDayValue v;
    const TDayGoal goal(day, reference);
    v.Short = goal.Table().Short();
    v.MissingSeconds = goal.Table().Missing();
    v.Moved = goal.Moved();
    for (int32_t k = 0; k < static_cast<int32_t>(day.Classes.size()); ++k) {
        TCompetition c;
        if (ClassCompetition(day, k, c)) v.Neighbour += c.CalcAllCosts();
    }
    return v;
}

namespace {

TDayOptimiseResult Optimise(TShowDay& day, const TDayOptimiseOptions& options,
                            const TProgressFn& progress, const std::atomic<bool>* cancel) {
    const TClock::time_point start = TClock::now();
    const auto deadline =
        start + std::chrono::duration_cast<TClock::duration>(
                    std::chrono::duration<double>(std::max(0.0, options.Seconds)));
    const auto late = [&] {
        return TClock::now() >= deadline ||
               (cancel != nullptr && cancel->load(std::memory_order_relaxed));
    };
    const auto reference =
        options.Reference.size() == day.Classes.size() ? options.Reference : ReferenceOrders(day);
    const std::vector<std::vector<TEntry>> none;
    TDayOptimiseResult r;
    r.Start = DayValueOf(day, reference);

    TDayGoal goal(day, options.KeepDraw ? reference : none);
    const int64_t given = goal.Packed();
    // The greedy walk moves whatever shortens most: from the draw, the search moves fewer; the
    // walk then only tells how few short gaps are within reach, for the exact decision.
    TDayGoal walked = goal;
    Polish(day, walked, options.KeepDraw, late);
    if (!options.KeepDraw) goal = walked;
    const int32_t reach = walked.Table().Short();
    const int32_t bound = DayAloneBound(day, BoundEffort, late);
    r.LowerBound = std::min(bound, reach);

    // The progress reports count short gaps.
    const TProgressFn shorts = [&](const TSearchProgress& p) {
        if (progress) progress({p.Fraction, TDayGoal::ShortOf(p.BestTotal), p.Moves});
    };
    const double left = std::chrono::duration<double>(deadline - TClock::now()).count();
    const uint64_t maxMoves =
        options.MaxMoves > 0 || !options.KeepDraw ? options.MaxMoves : KeepDrawMoves;
    TSearchBudget budget(left, maxMoves, shorts, cancel);
    if (goal.Packed() >= RunThreshold(r.LowerBound, options.KeepDraw) && left > 0 &&
        !budget.Spent(true, 0, goal.Packed())) {
        const int32_t threads = SearchThreads(options.Threads);
        // Nothing is left to prove when the walk reached the bound.
        const bool exact = goal.Size() <= SolverUpTo && reach > r.LowerBound;
        using TDayAnnealing = TAnnealing<TDayGoal>;
        std::vector<std::unique_ptr<TDayAnnealing>> searches;
        std::vector<TSearchWorker*> workers;
        const int32_t annealers = std::max(1, threads - (exact ? 1 : 0));
        for (int32_t w = 0; w < annealers; ++w) {
            searches.push_back(std::make_unique<TDayAnnealing>(goal, WorkerSeed(options.Seed, w)));
            workers.push_back(searches.back().get());
        }
        std::unique_ptr<TDayProver> prover;
        if (exact) {
            prover = std::make_unique<TDayProver>(day, goal, r.LowerBound, reach, options.KeepDraw);
            workers.push_back(prover.get());
        }
        TParallelOptions parallel;
        parallel.Threads = threads;
        parallel.MaxMoves = maxMoves;
        const int64_t threshold = RunThreshold(r.LowerBound, options.KeepDraw);
        const TParallelOutcome out = RunParallel(workers, threshold, parallel, budget);
        r.Moves = out.Moves;
        const int32_t proven = ProvenBy(out.Threshold, options.KeepDraw);
        if (proven > r.LowerBound) r.LowerBound = proven;
        if (out.BestWorker < annealers && searches[out.BestWorker]->IsSettled() && out.Reached)
            r.LowerBound = std::max(r.LowerBound, TDayGoal::ShortOf(out.BestValue));
        if (out.BestValue < goal.Packed() && !out.BestOrder.empty()) {
            goal.Reset(out.BestOrder);
            // The seconds missing and the neighbourhood (or the moves), once the short gaps
            // are settled.
            Polish(day, goal, options.KeepDraw,
                   [&] { return cancel != nullptr && cancel->load(); });
        }
    }
    r.Cancelled = budget.Cancelled();
    if (goal.Packed() <= given) goal.Table().WriteTo(day);
    r.Best = DayValueOf(day, reference);
    r.Moved = r.Best.Moved;
    r.LowerBound = std::min(r.LowerBound, r.Best.Short);
    r.Proven = r.Best.Short == r.LowerBound;
    budget.Finish(r.Moves, TDayGoal::Pack(r.Best.Short, 0, 0));
    r.SearchSeconds = std::chrono::duration<double>(TClock::now() - start).count();

    // Why the day cannot be met, and what would make it possible, in the time left.
    if (r.LowerBound > 0 && !r.Cancelled) {
        r.Cause = UnspaceableCore(day, CauseEffort, late);
        if (!r.Cause.empty()) {
            // A delayed day met by a short search needs no proof.
            const auto spaceable = [&](const TShowDay& delayed) {
                TDayGoal g(delayed, none);
                Polish(delayed, g, true, late);
                if (g.Table().Short() == 0) return true;
                TAnnealing<TDayGoal> search(std::move(g), WorkerSeed(options.Seed, 0));
                const double rest = std::chrono::duration<double>(deadline - TClock::now()).count();
                // The budget keeps a reference to its progress function.
                const TProgressFn silent;
                TSearchBudget quiet(rest, FixSearchMoves, silent, cancel);
                TParallelOptions one;
                one.MaxMoves = FixSearchMoves;
                return RunParallel({&search}, TDayGoal::Pack(1, 0, 0), one, quiet).Reached;
            };
            r.Fix = FindDayFix(day, r.Cause, FixEffort, late, spaceable);
            r.CauseText = DayCauseText(day, r.Cause);
            // Without a fix found in the time, nothing is claimed of the delays.
            if (r.Fix || !late()) r.FixText = DayFixText(day, r.Fix);
        }
    }
    r.Seconds = std::chrono::duration<double>(TClock::now() - start).count();
    return r;
}

} // namespace

TDayOptimiseResult OptimiseDay(TShowDay& day, const TDayOptimiseOptions& options,
                               const TProgressFn& progress, const std::atomic<bool>* cancel) {
    const bool withdrawn = std::any_of(day.Classes.begin(), day.Classes.end(), [](const auto& c) {
        return std::any_of(c.Entries.begin(), c.Entries.end(),
                           [](const TEntry& e) { return e.Withdrawn; });
    });
    if (!withdrawn) return Optimise(day, options, progress, cancel);

    // A withdrawn start keeps its slot and counts in no gap: the search sees a participant of its
    // own that starts once, held at its place, in the day and in the reference alike.
    TShowDay work = day;
    TDayOptimiseOptions o = options;
    if (o.Reference.size() != day.Classes.size()) o.Reference = ReferenceOrders(day);
    int32_t standIn = std::numeric_limits<int32_t>::min();
    for (std::size_t k = 0; k < work.Classes.size(); ++k) {
        auto& ref = o.Reference[k];
        for (TEntry& e : work.Classes[k].Entries) {
            if (!e.Withdrawn) continue;
            for (TEntry& x : ref)
                if (x.Rider == e.Rider && x.Horse == e.Horse) {
                    x = {standIn, standIn, true, false};
                    break;
                }
            e = {standIn, standIn, true, false};
            ++standIn;
        }
    }
    TDayOptimiseResult r = Optimise(work, o, progress, cancel);
    for (std::size_t k = 0; k < day.Classes.size(); ++k) {
        auto& entries = day.Classes[k].Entries;
        const auto& found = work.Classes[k].Entries;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (!entries[i].Withdrawn) entries[i] = found[i];
    }
    return r;
}
