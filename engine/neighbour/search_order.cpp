#include "engine/neighbour/search_order.h"

#include "engine/neighbour/neighbour_goal.h"
#include "engine/neighbour/optimizer.h"
#include "engine/search/annealing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Candidate moves between two looks at the clock and the other searches.
constexpr uint64_t CheckEvery = 256;

// The greedy run inside the search shows nothing and stops when the search is cancelled.
class TSilentHost : public TQuietHost {
  public:
    TSilentHost(TCompetition& c, const std::atomic<bool>* cancel) : TQuietHost(c), Cancel(cancel) {}
    [[nodiscard]] bool StopRequested() const override {
        return Cancel != nullptr && Cancel->load(std::memory_order_relaxed);
    }

  private:
    const std::atomic<bool>* Cancel;
};

// The annealing of the searches, on the neighbourhood goal and its own moves.
using TNeighbourAnnealing = TAnnealing<TNeighbourGoal>;

// Orders of at most this many passages are enumerated outright: at most 9! orders, far fewer
// once the branches that cannot beat the best are cut, and the optimum is then proven.
constexpr int32_t EnumeratedUpTo = 9;

// Every order, position by position, by branch and bound: a partial order is dropped as soon as
// its pairs already weigh as much as the best complete order. Of identical passages only the
// first unused one is tried at a place, since exchanging them changes nothing. A pinned passage
// is the only one tried at its own place, and is tried nowhere else.
class TEnumeration {
  public:
    TEnumeration(const TCompetition& c, int64_t bestTotal, int64_t target, TSearchBudget& budget)
        : N(c.NbPass), Deep(c.Deep), Target(target), Budget(budget),
          Passes(c.Passes.begin(), c.Passes.begin() + c.NbPass), Order(static_cast<std::size_t>(N)),
          Used(static_cast<std::size_t>(N), false), BestTotal(bestTotal) {
        for (int32_t i = 0; i < N; ++i)
            Best.push_back(i);
    }

    void Run() { Complete = Place(0, 0); }

    [[nodiscard]] const std::vector<int32_t>& BestOrder() const { return Best; }
    [[nodiscard]] int64_t Total() const { return BestTotal; }
    [[nodiscard]] uint64_t Moves() const { return Tried; }
    [[nodiscard]] double SecondsToBest() const { return BestSeconds; }
    // Every order was weighed (or one reached the target): Total() is the least there is.
    [[nodiscard]] bool Proven() const { return Complete; }

  private:
    // False when the budget ran out before the subtree was done.
    bool Place(int32_t pos, int64_t partial) {
        if (pos == N) {
            BestTotal = partial;
            Best = Order;
            BestSeconds = Budget.Seconds();
            return true;
        }
        for (int32_t i = 0; i < N; ++i) {
            if (Used[i] || (Passes[pos].Pinned ? i != pos : Passes[i].Pinned)) continue;
            if (!Passes[i].Pinned && !FirstUnusedOfItsKind(i)) continue;
            if (++Tried % CheckEvery == 0 && Budget.Spent(true, Tried, BestTotal)) return false;
            const int64_t total = partial + Added(pos, i);
            if (total >= BestTotal) continue;
            Used[i] = true;
            Order[pos] = i;
            const bool done = Place(pos + 1, total);
            Used[i] = false;
            if (!done) return false;
            if (BestTotal <= Target) return true;
        }
        return true;
    }

    [[nodiscard]] bool FirstUnusedOfItsKind(int32_t i) const {
        for (int32_t j = 0; j < i; ++j)
            if (!Used[j] && !Passes[j].Pinned && Passes[j].Jk == Passes[i].Jk &&
                Passes[j].Cv == Passes[i].Cv)
                return false;
        return true;
    }

    // What passage i placed at pos adds to the total with the passages before it.
    [[nodiscard]] int64_t Added(int32_t pos, int32_t i) const {
        int64_t add = 0;
        for (int32_t d = 1; d <= std::min(Deep, pos); ++d) {
            const TPassage& other = Passes[Order[pos - d]];
            const int64_t same =
                (other.Jk == Passes[i].Jk ? 1 : 0) + (other.Cv == Passes[i].Cv ? 1 : 0);
            add += same * WeightOf(Deep, d);
        }
        return 2 * add;
    }

    int32_t N;
    int32_t Deep;
    int64_t Target;
    TSearchBudget& Budget;
    std::vector<TPassage> Passes;
    std::vector<int32_t> Order;
    std::vector<bool> Used;
    std::vector<int32_t> Best;
    int64_t BestTotal;
    uint64_t Tried = 0; // candidate moves
    double BestSeconds = 0;
    bool Complete = false;
};

// Leaves a search's best order in c when it beats the greedy's.
void Adopt(TCompetition& c, const std::vector<int32_t>& best, int64_t total, double seconds,
           TSearchResult& r) {
    if (total >= r.GreedyTotal) return;
    const auto given = c.Passes;
    for (int32_t i = 0; i < c.NbPass; ++i)
        c.Passes[i] = given[best[i]];
    r.BestTotal = total;
    r.SecondsToBest = seconds;
}

// Annealing searches side by side, one per thread, from the greedy's order.
void Anneal(TCompetition& c, const TSearchOptions& options, TSearchBudget& budget,
            TSearchResult& r) {
    const int32_t threads = SearchThreads(options.Threads);
    std::vector<std::unique_ptr<TNeighbourAnnealing>> searches;
    std::vector<TSearchWorker*> workers;
    for (int32_t w = 0; w < threads; ++w) {
        searches.push_back(
            std::make_unique<TNeighbourAnnealing>(TNeighbourGoal(c), WorkerSeed(options.Seed, w)));
        workers.push_back(searches.back().get());
    }
    TParallelOptions parallel;
    parallel.Threads = threads;
    parallel.MaxMoves = options.MaxMoves;
    const TParallelOutcome out = RunParallel(workers, r.LowerBound + 1, parallel, budget);
    const TNeighbourAnnealing& best = *searches[out.BestWorker];
    r.Moves = out.Moves;
    r.ProvenOptimal = out.Reached;
    Adopt(c, best.BestOrder(), best.BestValue(), best.SecondsToBest(), r);
}

} // namespace

TSearchResult SearchOrder(TCompetition& c, const TSearchOptions& options,
                          const std::function<void(const TSearchProgress&)>& progress,
                          const std::atomic<bool>* cancel) {
    TSearchResult r;
    r.StartTotal = c.CalcAllCosts();
    const int64_t costRef = c.CostRef;
    TSilentHost host(c, cancel);
    Optimize(c, host, false);
    c.CostRef = costRef;
    r.GreedyTotal = c.Cost = c.CalcAllCosts();
    r.BestTotal = r.GreedyTotal;

    // Before the clock starts: the bound's few hundredths of a second are not the search's.
    r.LowerBound = LowerBound(c);
    TSearchBudget budget(options.Seconds, options.MaxMoves, progress, cancel);
    if (c.NbPass >= 2 && r.GreedyTotal > r.LowerBound && !budget.Spent(true, 0, r.BestTotal)) {
        if (c.NbPass <= EnumeratedUpTo) {
            TEnumeration search(c, r.GreedyTotal, r.LowerBound, budget);
            search.Run();
            r.Moves = search.Moves();
            Adopt(c, search.BestOrder(), search.Total(), search.SecondsToBest(), r);
            r.ProvenOptimal = search.Proven();
        } else {
            Anneal(c, options, budget, r);
        }
    }
    r.Cancelled = budget.Cancelled();
    c.Cost = c.CalcAllCosts();
    r.ProvenOptimal = r.ProvenOptimal || r.BestTotal == r.LowerBound;
    budget.Finish(r.Moves, r.BestTotal);
    return r;
}
