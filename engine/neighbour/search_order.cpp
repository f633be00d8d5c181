#include "engine/neighbour/search_order.h"

#include "engine/search/position_set.h"

#include "engine/neighbour/cost_table.h"
#include "engine/neighbour/optimizer.h"
#include "engine/search/search_random.h"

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

// Positions that may hold a passage with a close repeat. Every pair of passages in conflict has
// at least one of its places in the set, unless both are pinned: a moved passage is added, and a
// place is only dropped when it is drawn and found free of repeats. Pinned places never enter
// it. This keeps the upkeep per move constant.
using TConflicts = TPositionSet;

// Simulated annealing over exchanges of passages, started from the greedy's order.
// - A candidate exchanges a passage drawn among those in conflict with another one. The partner
//   is drawn anywhere; or among the passages of the same rider (or horse), which moves that
//   rider's horses between his rounds; or it is the best partner of all, which walks straight
//   down where a random partner is nearly always refused. Now and then the candidate is instead
//   the exchange of the places of two riders (or two horses): the k-th passage of one takes the
//   place of the k-th passage of the other. In tight classes, where every rider comes back at a
//   fixed interval, these are the ways to reorder riders and horses without a long detour.
// - The weights span 2^48 to 1, so a worsening is judged relative to the total: it is accepted
//   with probability exp(-ln((Floor + total + delta) / (Floor + total)) / T). Near a total of 0
//   a relative judgement would freeze the search, so below the floor it becomes absolute.
// - The temperature falls geometrically from HotT to ColdT over each cycle of CycleMoves moves,
//   so that a run depends on the seed and the number of moves only, never on the clock.
// - Pinned places take part in no candidate: they keep their passages.
// Several of them run side by side (engine/parallel_search.h), each with a seed of its own; one
// that finds nothing better for a while goes on from the best order of all.
class TNeighbourAnnealing : public TSearchWorker {
  public:
    TNeighbourAnnealing(const TCompetition& c, int64_t target, uint64_t seed)
        : Base(c), Costs(c), N(Costs.Size()), Target(target), Rng(seed), Conflicts(N),
          Pinned(static_cast<std::size_t>(N)), Best(Costs.Order()), BestTotal(Costs.Total()) {
        for (int32_t i = 0; i < N; ++i)
            Pinned[i] = c.Passes[i].Pinned;
        Origin = Best;
        Prepare();
        for (auto& e : Exponential)
            e = -std::log1p(-Rng.Unit());
    }

    void Work(uint64_t limit, TSearchControl& control) override {
        Control = &control;
        while (BestTotal > Target && Tried < limit && !Settled()) {
            if (Tried % TableMoves == 0) SetTemperature();
            ++Tried;
            if (Tried % CheckEvery == 0 && control.Stop(Tried)) return;
            Try();
        }
        if (Done()) control.Reached(Tried);
    }

    [[nodiscard]] uint64_t Moves() const override { return Tried; }
    [[nodiscard]] uint64_t EpochMoves() const override { return EpochSize; }
    [[nodiscard]] bool Done() const override { return BestTotal <= Target || Settled(); }
    [[nodiscard]] int64_t BestValue() const override { return BestTotal; }
    [[nodiscard]] const std::vector<int32_t>& BestOrder() const override { return Best; }

    // Goes on from another search's order (indices into the passages it was built from).
    void Take(const std::vector<int32_t>& order, int64_t value) override {
        auto copy = std::make_unique<TCompetition>(Base);
        for (int32_t i = 0; i < N; ++i)
            copy->Passes[i] = Base.Passes[order[i]];
        Costs = TCostTable(*copy);
        Origin = order;
        Conflicts = TConflicts(N);
        Prepare();
        if (value < BestTotal) {
            BestTotal = value;
            Best = order;
        }
    }

    [[nodiscard]] double SecondsToBest() const { return BestSeconds; }
    // Every place that may move is free of repeats: what is left of the total lies between
    // pinned passages, so no order that keeps the pins costs less.
    [[nodiscard]] bool Settled() const { return Conflicts.Size() == 0; }

  private:
    // The passages in conflict, and where each participant's passages stand.
    void Prepare() {
        for (int32_t i = 0; i < N; ++i)
            // A passage in conflict with a pinned one has a cost of its own, so it is in the set.
            if (Costs.Cost(i) > 0 && !Pinned[i]) Conflicts.Add(i);
        Places.clear();
        for (const TRole role : Roles) {
            InPlaces[Index(role)].resize(static_cast<std::size_t>(N));
            for (int32_t i = 0; i < N; ++i) {
                const auto row = static_cast<std::size_t>(Costs.Participant(i, role));
                if (Places.size() <= row) Places.resize(row + 1);
                InPlaces[Index(role)][i] = static_cast<int32_t>(Places[row].size());
                Places[row].push_back(i);
            }
        }
    }

    // About 3 ms of moves between two exchanges with the other searches; a multiple of
    // TableMoves, so that an epoch's end changes nothing of the run.
    static constexpr uint64_t EpochSize = 1 << 16;
    // Chosen on the test sets of bench/search_bench: hotter starts or longer cycles help one kind
    // of set and hurt another; these keep every family within reach in a second.
    static constexpr double Floor = 2000.0;
    static constexpr double HotT = 0.3;
    static constexpr double ColdT = 1e-4;
    static constexpr uint64_t CycleMoves = 300'000;
    // Shares of the kinds of candidate; the rest exchange with a partner drawn anywhere.
    static constexpr double ParticipantRate = 0.02;
    static constexpr double SameRate = 0.5;
    static constexpr double BestRate = 0.02;
    // The temperature is set afresh every TableMoves moves, with the acceptance margins of a
    // table of exponential draws, so that no logarithm is taken per candidate.
    static constexpr uint64_t TableMoves = 1024;

    void SetTemperature() {
        const double phase =
            static_cast<double>(Tried % CycleMoves) / static_cast<double>(CycleMoves);
        const double t = HotT * std::pow(ColdT / HotT, phase);
        for (std::size_t k = 0; k < Exponential.size(); ++k)
            Margin[k] = std::expm1(t * Exponential[k]);
    }

    // Whether a change of the total by delta, from `before`, is taken.
    bool Accept(int64_t delta, int64_t before) {
        if (delta <= 0) return true;
        const double room =
            (Floor + static_cast<double>(before)) * Margin[Rng.Next() & (Margin.size() - 1)];
        return static_cast<double>(delta) < room;
    }

    void Try() {
        const auto [slot, b] = Rng.Draw2(Conflicts.Size(), N);
        const int32_t a = Conflicts[slot];
        if (Costs.Cost(a) == 0) {
            Conflicts.Remove(a);
            return;
        }
        const double kind = Rng.Unit();
        if (kind < ParticipantRate) {
            if (a != b && !Pinned[b]) TryParticipants(a, b);
        } else if (kind < ParticipantRate + SameRate) {
            TrySame(a);
        } else if (kind < ParticipantRate + SameRate + BestRate) {
            TryBest(a);
        } else if (a != b && !Pinned[b]) {
            TrySwap(a, b, Costs.SwapDelta(a, b));
        }
    }

    void TrySwap(int32_t a, int32_t b, int64_t delta) {
        if (!Accept(delta, Costs.Total())) return;
        Exchange(a, b);
        Conflicts.Add(b);
        Keep();
    }

    // The partner is another passage of the rider (or the horse) at a.
    void TrySame(int32_t a) {
        const uint64_t u = Rng.Next();
        const TRole role = Roles[u & 1];
        const auto& places = Places[Costs.Participant(a, role)];
        const auto others = static_cast<int32_t>(places.size()) - 1;
        if (others == 0) return;
        auto k = static_cast<int32_t>(((u >> 32) * static_cast<uint64_t>(others)) >> 32);
        if (k >= InPlaces[Index(role)][a]) ++k;
        if (Pinned[places[k]]) return;
        TrySwap(a, places[k], Costs.SwapDelta(a, places[k]));
    }

    // The partner that lowers the total most (a random one among equals).
    void TryBest(int32_t a) {
        int64_t least = std::numeric_limits<int64_t>::max();
        int32_t partner = -1;
        const int32_t start = Rng.Draw2(N, 1).first;
        for (int32_t k = 0, b = start; k < N; ++k, b = b + 1 < N ? b + 1 : 0) {
            if (b == a || Pinned[b]) continue;
            const int64_t delta = Costs.SwapDelta(a, b);
            if (delta < least) {
                least = delta;
                partner = b;
            }
        }
        if (partner >= 0) TrySwap(a, partner, least);
    }

    // Exchanges the passages at a and b, keeping the places of every participant.
    void Exchange(int32_t a, int32_t b) {
        for (const TRole role : Roles) {
            const int32_t x = Costs.Participant(a, role);
            const int32_t y = Costs.Participant(b, role);
            if (x == y) continue;
            auto& index = InPlaces[Index(role)];
            Places[x][index[a]] = b;
            Places[y][index[b]] = a;
            std::swap(index[a], index[b]);
        }
        Costs.Swap(a, b);
    }

    // Exchanges the places of the rider (or horse) at a and the one at b, pairing their passages
    // in order; made and undone when refused, which costs O(Deep) per pair.
    void TryParticipants(int32_t a, int32_t b) {
        const TRole role = Roles[Rng.Next() & 1];
        const int32_t x = Costs.Participant(a, role);
        const int32_t y = Costs.Participant(b, role);
        if (x == y) return;
        PlacesX = Places[x];
        PlacesY = Places[y];
        std::sort(PlacesX.begin(), PlacesX.end());
        std::sort(PlacesY.begin(), PlacesY.end());
        const std::size_t pairs = std::min(PlacesX.size(), PlacesY.size());
        for (std::size_t k = 0; k < pairs; ++k)
            if (Pinned[PlacesX[k]] || Pinned[PlacesY[k]]) return;
        const int64_t before = Costs.Total();
        for (std::size_t k = 0; k < pairs; ++k)
            Exchange(PlacesX[k], PlacesY[k]);
        if (!Accept(Costs.Total() - before, before)) {
            for (std::size_t k = pairs; k-- > 0;)
                Exchange(PlacesX[k], PlacesY[k]);
            return;
        }
        for (std::size_t k = 0; k < pairs; ++k) {
            Conflicts.Add(PlacesX[k]);
            Conflicts.Add(PlacesY[k]);
        }
        Keep();
    }

    void Keep() {
        if (Costs.Total() >= BestTotal) return;
        BestTotal = Costs.Total();
        const auto& order = Costs.Order();
        for (int32_t i = 0; i < N; ++i)
            Best[i] = Origin[order[i]];
        BestSeconds = Control->Seconds();
        Control->Improved(BestTotal);
    }

    const TCompetition& Base;
    TCostTable Costs;
    int32_t N;
    int64_t Target;
    TRandom Rng;
    TSearchControl* Control = nullptr;
    TConflicts Conflicts;
    std::vector<bool> Pinned;    // by position, which pinned passages never leave
    std::vector<int32_t> Origin; // the order Costs was built from, as indices into Base
    std::vector<int32_t> Best;
    int64_t BestTotal;
    std::vector<int32_t> PlacesX;
    std::vector<int32_t> PlacesY;
    std::vector<std::vector<int32_t>> Places;     // positions of each participant, by row
    std::array<std::vector<int32_t>, 2> InPlaces; // of each position in Places, by role
    std::array<double, 256> Exponential{};
    std::array<double, 256> Margin{};
    uint64_t Tried = 0; // candidate moves
    double BestSeconds = 0;
};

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
            std::make_unique<TNeighbourAnnealing>(c, r.LowerBound, WorkerSeed(options.Seed, w)));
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
