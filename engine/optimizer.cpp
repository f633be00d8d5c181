#include "engine/optimizer.h"

#include "engine/texts.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

int32_t Matches(const TPassage& p, const TPassage& q) {
    return (p.Jk == q.Jk ? 1 : 0) + (p.Cv == q.Cv ? 1 : 0);
}

// Exchanges the passages at a < b and brings the stored costs and the total up to date.
// Only pairs that involve a or b change: a passage within Deep of either place gains or loses
// exactly those pair weights, and only the two moved passages need a full recount.
void Exchange(TCompetition& c, int32_t a, int32_t b) {
    const TPassage oldA = c.Passes[a];
    const TPassage oldB = c.Passes[b];
    std::swap(c.Passes[a], c.Passes[b]);
    int64_t delta = 0;
    const int32_t lo = std::max(0, a - c.Deep);
    const int32_t hi = std::min(c.NbPass - 1, b + c.Deep);
    for (int32_t j = lo; j <= hi; ++j) {
        if (j == a || j == b) continue;
        TPassage& p = c.Passes[j];
        const int64_t change = c.Weight(std::abs(j - a)) * (Matches(p, oldB) - Matches(p, oldA)) +
                               c.Weight(std::abs(j - b)) * (Matches(p, oldA) - Matches(p, oldB));
        p.Cost += change;
        delta += change;
    }
    for (const int32_t j : {a, b}) {
        const int64_t cost = c.CalcCost(j);
        delta += cost - c.Passes[j].Cost;
        c.Passes[j].Cost = cost;
    }
    c.Cost += delta;
}

// The later position whose exchange with a lowers the total most; -1 when none does, or when
// a is pinned. A pinned place is never a partner. A gain can never exceed the two stored costs,
// as swap costs are never negative.
int32_t BestPartner(const TCompetition& c, int32_t a) {
    int64_t best = 0;
    int32_t partner = -1;
    if (c.Passes[a].Pinned) return partner;
    const int64_t costA = c.Passes[a].Cost;
    for (int32_t b = a + 1; b < c.NbPass; ++b) {
        if (c.Passes[b].Pinned) continue;
        const int64_t bound = costA + c.Passes[b].Cost;
        if (bound <= best) continue;
        const int64_t afterA = bound - c.CalcSwapCost(a, b);
        if (afterA <= best) continue;
        const int64_t gain = afterA - c.CalcSwapCost(b, a);
        if (gain > best) {
            best = gain;
            partner = b;
        }
    }
    return partner;
}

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

TOptimizeResult Optimize(TCompetition& c, TCompetitionHost& host, bool stepByStep) {
    TOptimizeResult r;
    if (c.NbPass <= 3) return r;
    r.Ran = true;
    host.OptimizeBegin(stepByStep);
    c.Cost = c.CalcAllCosts();
    c.CostRef = c.Cost;

    bool stop = false;
    while (!stop) {
        ++r.PassNumber;
        const int64_t previous = c.Cost;
        for (int32_t a = 0; a < c.NbPass - 1; ++a) {
            const int32_t partner = BestPartner(c, a);
            if (partner >= 0) {
                Exchange(c, a, partner);
                ++r.ExchangeCount;
                host.Exchanged(a, partner);
                if (stepByStep) ShowStep(host, r.PassNumber, r.ExchangeCount, a, partner);
                stop = host.StopRequested();
            }
            if (stop || c.Cost == 0) break;
        }
        if (!(c.Cost < previous && c.Cost > 0)) break;
    }

    host.ShowPhase(r.ExchangeCount > 0 ? PhaseText(r.PassNumber, r.ExchangeCount) : std::string());
    host.ShowResults();
    r.Highest = HighestCostPassage(c);
    host.OptimizeEnd(r.Highest);
    return r;
}
