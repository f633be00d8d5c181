#include "engine/neighbour/optimizer.h"

#include "engine/neighbour/cost_table.h"
#include "engine/neighbour/texts.h"
#include "engine/search/greedy.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {

// The neighbourhood total as the greedy walk's goal (engine/search/greedy.h): the cost table with
// the trial cost of every place (Never for a pinned one), and the competition's order, stored
// costs and total kept up to date after each exchange, for the host that shows them step by
// step.
template <typename TCell> class TWalkCosts {
  public:
    explicit TWalkCosts(TCompetition& c) : C(c), Table(c) {
        for (int32_t i = 0; i < c.NbPass; ++i)
            Trial[i] = c.Passes[i].Pinned ? TCostTableOf<TCell>::Never : c.Passes[i].Cost;
    }

    [[nodiscard]] int32_t Size() const { return C.NbPass; }
    [[nodiscard]] bool Pinned(int32_t a) const { return C.Passes[a].Pinned; }
    [[nodiscard]] int64_t Price(int32_t a, int32_t b) const { return Table.SwapDelta(a, b); }
    [[nodiscard]] int64_t Value() const { return C.Cost; }
    // The same choice as the walk's own scan, with the trials priced in one pass over the
    // table.
    [[nodiscard]] int32_t BestLaterPartner(int32_t a) const {
        return Table.BestLaterPartner(a, Trial.data());
    }

    // Exchanges the passages at a < b; only the costs within the depth of a or b change.
    void Swap(int32_t a, int32_t b) {
        Table.Swap(a, b);
        std::swap(C.Passes[a], C.Passes[b]);
        const int32_t lo = std::max(0, a - C.Deep);
        const int32_t hi = std::min(C.NbPass - 1, b + C.Deep);
        if (b - a <= 2 * C.Deep) {
            Recost(lo, hi);
        } else {
            Recost(lo, a + C.Deep);
            Recost(b - C.Deep, hi);
        }
        C.Cost = Table.Total();
    }

  private:
    void Recost(int32_t from, int32_t to) {
        for (int32_t y = from; y <= to; ++y) {
            TPassage& p = C.Passes[y];
            p.Cost = Table.Cost(y);
            Trial[y] = p.Pinned ? TCostTableOf<TCell>::Never : p.Cost;
        }
    }

    TCompetition& C;
    TCostTableOf<TCell> Table;
    std::array<int64_t, MaxPass> Trial{};
};

void ShowStep(TCompetitionHost& host, int32_t passNumber, int32_t exchangeCount, int32_t a,
              int32_t partner) {
    host.ShowPhase(PhaseText(passNumber, exchangeCount));
    host.ShowResults();
    host.ShowSwap(a, partner);
    if (!host.StopRequested()) host.Pause(StepPauseMs);
}

} // namespace

int32_t HighestCostPassage(const TCompetition& c) {
    int32_t highest = 0;
    for (int32_t i = 1; i < c.NbPass; ++i)
        if (c.Passes[i].Cost > c.Passes[highest].Cost) highest = i;
    return highest;
}

namespace {

// The walks of a run, from the first to the one that brings nothing or reaches 0.
template <typename TCell>
void Walk(TCompetition& c, TCompetitionHost& host, bool stepByStep, TOptimizeResult& r) {
    TWalkCosts<TCell> costs(c);
    const TGreedyWalks walks =
        GreedyWalks(costs, [&](int32_t a, int32_t partner, const TGreedyWalks& sofar) {
            host.Exchanged(a, partner);
            if (stepByStep) ShowStep(host, sofar.Walks, sofar.Exchanges, a, partner);
            return host.StopRequested();
        });
    r.PassNumber = walks.Walks;
    r.ExchangeCount = walks.Exchanges;
}

} // namespace

TOptimizeResult Optimize(TCompetition& c, TCompetitionHost& host, bool stepByStep) {
    TOptimizeResult r;
    if (c.NbPass <= 3) return r;
    r.Ran = true;
    host.OptimizeBegin(stepByStep);
    c.Cost = c.CalcAllCosts();
    c.CostRef = c.Cost;
    if (c.Deep <= 13)
        Walk<int16_t>(c, host, stepByStep, r);
    else if (c.Deep <= 29)
        Walk<int32_t>(c, host, stepByStep, r);
    else
        Walk<int64_t>(c, host, stepByStep, r);

    host.ShowPhase(r.ExchangeCount > 0 ? PhaseText(r.PassNumber, r.ExchangeCount) : std::string());
    host.ShowResults();
    r.Highest = HighestCostPassage(c);
    host.OptimizeEnd(r.Highest);
    return r;
}
