#include "deep_search.h"

#include "cost_field.h"
#include "optimizer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

// The greedy run inside the search shows nothing and stops when the search is cancelled.
class TSilentHost : public TCompetitionHost {
  public:
    TSilentHost(TCompetition& c, const std::atomic<bool>* cancel) : Comp(c), Cancel(cancel) {}
    void ShowPhase(std::string_view) override {}
    void ShowResults() override { Comp.RefreshCost(); }
    void OptimizeBegin(bool) override {}
    void ShowSwap(int32_t, int32_t) override {}
    void OptimizeEnd(int32_t) override {}
    void Pause(int32_t) override {}
    [[nodiscard]] bool StopRequested() const override {
        return Cancel != nullptr && Cancel->load(std::memory_order_relaxed);
    }

  private:
    TCompetition& Comp;
    const std::atomic<bool>* Cancel;
};

// The limits of a run: time, steps and cancellation, and the progress reports. Checked every few
// hundred candidate moves, so that a cancel is seen within a fraction of a millisecond.
class TBudget {
  public:
    static constexpr uint64_t CheckEvery = 256;

    TBudget(const TDeepSearchOptions& options,
            const std::function<void(const TDeepSearchProgress&)>& progress,
            const std::atomic<bool>* cancel)
        : Options(options), Progress(progress), Cancel(cancel), Start(TClock::now()),
          LastReport(Start) {}

    [[nodiscard]] uint64_t StepLimit() const {
        return Options.MaxSteps > 0 ? Options.MaxSteps : std::numeric_limits<uint64_t>::max();
    }

    // True when the search must stop now for lack of time or by cancellation.
    bool Spent(uint64_t steps, int64_t best) {
        if (Cancel != nullptr && Cancel->load(std::memory_order_relaxed)) {
            Cancelled = true;
            return true;
        }
        const auto now = TClock::now();
        if (Seconds(now) >= Options.Seconds) return true;
        if (Progress && now - LastReport >= ReportEvery) {
            LastReport = now;
            Progress({Fraction(steps, now), best, steps});
        }
        return false;
    }

    // The last report, once the search is over.
    void Finish(uint64_t steps, int64_t best) const {
        if (Progress) Progress({1.0, best, steps});
    }

    [[nodiscard]] double Seconds(TClock::time_point now = TClock::now()) const {
        return std::chrono::duration<double>(now - Start).count();
    }

    bool Cancelled = false;

  private:
    static constexpr auto ReportEvery = std::chrono::milliseconds(50);

    [[nodiscard]] double Fraction(uint64_t steps, TClock::time_point now) const {
        double f = Options.Seconds > 0 ? Seconds(now) / Options.Seconds : 1.0;
        if (Options.MaxSteps > 0)
            f = std::max(f, static_cast<double>(steps) / static_cast<double>(Options.MaxSteps));
        return std::clamp(f, 0.0, 1.0);
    }

    const TDeepSearchOptions& Options;
    const std::function<void(const TDeepSearchProgress&)>& Progress;
    const std::atomic<bool>* Cancel;
    TClock::time_point Start;
    TClock::time_point LastReport;
};

// SplitMix64: the search draws several numbers per candidate move, and this generator is a few
// times cheaper than the Mersenne twister while good enough to pick moves.
class TRandom {
  public:
    explicit TRandom(uint64_t seed) : State(seed) {}
    uint64_t Next() {
        uint64_t z = (State += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    // Two draws from 0 to n - 1 and 0 to m - 1 out of one number.
    std::pair<int32_t, int32_t> Draw2(int32_t n, int32_t m) {
        const uint64_t u = Next();
        return {static_cast<int32_t>(((u >> 32) * static_cast<uint64_t>(n)) >> 32),
                static_cast<int32_t>(((u & 0xFFFFFFFFu) * static_cast<uint64_t>(m)) >> 32)};
    }
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

  private:
    uint64_t State;
};

// Positions that may hold a passage with a close repeat. Every pair of passages in conflict has
// at least one of its places in the set: a moved passage is added, and a place is only dropped
// when it is drawn and found free of repeats. This keeps the upkeep per move constant.
class TConflicts {
  public:
    explicit TConflicts(int32_t n) : Slot(static_cast<std::size_t>(n), -1) {}

    void Add(int32_t pos) {
        if (Slot[pos] >= 0) return;
        Slot[pos] = static_cast<int32_t>(Members.size());
        Members.push_back(pos);
    }
    void Remove(int32_t pos) {
        const int32_t last = Members.back();
        Members[Slot[pos]] = last;
        Slot[last] = Slot[pos];
        Members.pop_back();
        Slot[pos] = -1;
    }
    [[nodiscard]] int32_t Size() const { return static_cast<int32_t>(Members.size()); }
    [[nodiscard]] int32_t operator[](int32_t k) const { return Members[k]; }

  private:
    std::vector<int32_t> Members;
    std::vector<int32_t> Slot; // index in Members, -1 when not in the set
};

// Simulated annealing over exchanges of passages, started from the greedy's order.
// - A candidate exchanges a passage drawn among those in conflict with one drawn anywhere: an
//   exchange of two conflict-free passages can only add repeats. Now and then the candidate is
//   instead the exchange of the places of two riders (or two horses): the k-th passage of one
//   takes the place of the k-th passage of the other. In tight classes, where every rider comes
//   back at a fixed interval, that is the only way to reorder riders without a long detour.
// - The weights span 2^48 to 1, so a worsening is judged relative to the total: it is accepted
//   with probability exp(-ln((Floor + total + delta) / (Floor + total)) / T). Near a total of 0
//   a relative judgement would freeze the search, so below the floor it becomes absolute.
// - The temperature falls geometrically from HotT to ColdT over each cycle of CycleSteps steps,
//   so that a run depends on the seed and the number of steps only, never on the clock.
class TAnnealing {
  public:
    TAnnealing(const TCompetition& c, int64_t target, uint32_t seed, TBudget& budget)
        : Field(c), N(Field.Size()), Target(target), Rng(seed), Budget(budget), Conflicts(N),
          Best(Field.Order()), BestTotal(Field.Total()) {
        for (int32_t i = 0; i < N; ++i)
            if (Field.Cost(i) > 0) Conflicts.Add(i);
        for (auto& e : Exponential)
            e = -std::log1p(-Rng.Unit());
    }

    void Run() {
        while (BestTotal > Target && Steps < Budget.StepLimit()) {
            if (Steps % TableSteps == 0) SetTemperature();
            ++Steps;
            if (Steps % TBudget::CheckEvery == 0 && Budget.Spent(Steps, BestTotal)) return;
            Try();
        }
    }

    [[nodiscard]] const std::vector<int32_t>& BestOrder() const { return Best; }
    [[nodiscard]] int64_t Total() const { return BestTotal; }
    [[nodiscard]] uint64_t Moves() const { return Steps; }
    [[nodiscard]] double SecondsToBest() const { return BestSeconds; }

  private:
    // Chosen on the fields of bench/deep_bench: hotter starts or longer cycles help one kind of
    // field and hurt another; these keep every family within reach in a second.
    static constexpr double Floor = 2000.0;
    static constexpr double HotT = 0.3;
    static constexpr double ColdT = 1e-4;
    static constexpr uint64_t CycleSteps = 300'000;
    static constexpr double ParticipantRate = 0.02;
    // The temperature is set afresh every TableSteps steps, with the acceptance margins of a
    // table of exponential draws, so that no logarithm is taken per candidate.
    static constexpr uint64_t TableSteps = 1024;

    void SetTemperature() {
        const double phase =
            static_cast<double>(Steps % CycleSteps) / static_cast<double>(CycleSteps);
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
        if (Conflicts.Size() == 0) return;
        const auto [slot, b] = Rng.Draw2(Conflicts.Size(), N);
        const int32_t a = Conflicts[slot];
        if (Field.Cost(a) == 0) {
            Conflicts.Remove(a);
            return;
        }
        if (a == b) return;
        if (Rng.Unit() < ParticipantRate) {
            TryParticipants(a, b);
            return;
        }
        if (!Accept(Field.SwapDelta(a, b), Field.Total())) return;
        Field.Swap(a, b);
        Conflicts.Add(b);
        Keep();
    }

    // Exchanges the places of the rider (or horse) at a and the one at b, pairing their passages
    // in order; made and undone when refused, which costs O(Deep) per pair.
    void TryParticipants(int32_t a, int32_t b) {
        const bool horse = (Rng.Next() & 1) != 0;
        const int32_t x = Field.Participant(a, horse);
        const int32_t y = Field.Participant(b, horse);
        if (x == y) return;
        PlacesX.clear();
        PlacesY.clear();
        for (int32_t i = 0; i < N; ++i) {
            if (Field.Participant(i, horse) == x)
                PlacesX.push_back(i);
            else if (Field.Participant(i, horse) == y)
                PlacesY.push_back(i);
        }
        const std::size_t pairs = std::min(PlacesX.size(), PlacesY.size());
        const int64_t before = Field.Total();
        for (std::size_t k = 0; k < pairs; ++k)
            Field.Swap(PlacesX[k], PlacesY[k]);
        if (!Accept(Field.Total() - before, before)) {
            for (std::size_t k = pairs; k-- > 0;)
                Field.Swap(PlacesX[k], PlacesY[k]);
            return;
        }
        for (std::size_t k = 0; k < pairs; ++k) {
            Conflicts.Add(PlacesX[k]);
            Conflicts.Add(PlacesY[k]);
        }
        Keep();
    }

    void Keep() {
        if (Field.Total() >= BestTotal) return;
        BestTotal = Field.Total();
        Best = Field.Order();
        BestSeconds = Budget.Seconds();
    }

    TCostField Field;
    int32_t N;
    int64_t Target;
    TRandom Rng;
    TBudget& Budget;
    TConflicts Conflicts;
    std::vector<int32_t> Best;
    int64_t BestTotal;
    std::vector<int32_t> PlacesX;
    std::vector<int32_t> PlacesY;
    std::array<double, 256> Exponential{};
    std::array<double, 256> Margin{};
    uint64_t Steps = 0;
    double BestSeconds = 0;
};

} // namespace

TDeepSearchResult DeepSearch(TCompetition& c, const TDeepSearchOptions& options,
                             const std::function<void(const TDeepSearchProgress&)>& progress,
                             const std::atomic<bool>* cancel) {
    TDeepSearchResult r;
    r.StartTotal = c.CalcAllCosts();
    const int64_t costRef = c.CostRef;
    TSilentHost host(c, cancel);
    Optimize(c, host, false);
    c.CostRef = costRef;
    r.GreedyTotal = c.Cost = c.CalcAllCosts();
    r.BestTotal = r.GreedyTotal;

    TBudget budget(options, progress, cancel);
    r.LowerBound = LowerBound(c);
    if (c.NbPass >= 2 && r.GreedyTotal > r.LowerBound && !budget.Spent(0, r.BestTotal)) {
        TAnnealing search(c, r.LowerBound, options.Seed, budget);
        search.Run();
        r.Moves = search.Moves();
        if (search.Total() < r.GreedyTotal) {
            const auto given = c.Passes;
            const auto& best = search.BestOrder();
            for (int32_t i = 0; i < c.NbPass; ++i)
                c.Passes[i] = given[best[i]];
            r.BestTotal = search.Total();
            r.SecondsToBest = search.SecondsToBest();
        }
    }
    r.Cancelled = budget.Cancelled;
    c.Cost = c.CalcAllCosts();
    r.ProvenOptimal = r.BestTotal == r.LowerBound;
    budget.Finish(r.Moves, r.BestTotal);
    return r;
}
