#include "engine/neighbour/optimizer.h"

#include "engine/neighbour/cost_table.h"
#include "engine/neighbour/texts.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {

// The greedy walk's view of the cost table: the trial cost of every place (Never for a pinned
// one), and the competition's stored costs and total kept up to date after each exchange, for
// the host that shows them step by step.
template <typename TCell> class TWalkCosts {
  public:
    explicit TWalkCosts(TCompetition& c) : C(c), Table(c) {
        for (int32_t i = 0; i < c.NbPass; ++i)
            Trial[i] = c.Passes[i].Pinned ? TCostTableOf<TCell>::Never : c.Passes[i].Cost;
    }

    [[nodiscard]] int32_t BestPartner(int32_t a) const {
        return Table.BestLaterPartner(a, Trial.data());
    }

    // Exchanges the passages at a < b; only the costs within the depth of a or b change.
    void Exchange(int32_t a, int32_t b) {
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
    bool stop = false;
    while (!stop) {
        ++r.PassNumber;
        const int64_t previous = c.Cost;
        for (int32_t a = 0; a < c.NbPass - 1; ++a) {
            const int32_t partner = costs.BestPartner(a);
            if (partner >= 0) {
                costs.Exchange(a, partner);
                ++r.ExchangeCount;
                host.Exchanged(a, partner);
                if (stepByStep) ShowStep(host, r.PassNumber, r.ExchangeCount, a, partner);
                stop = host.StopRequested();
            }
            if (stop || c.Cost == 0) break;
        }
        if (!(c.Cost < previous && c.Cost > 0)) break;
    }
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
