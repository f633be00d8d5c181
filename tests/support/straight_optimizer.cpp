/*
 * Runs the swap optimiser as a plain double loop. For each passage a, it finds the later partner b
 * whose exchange most lowers the two passages' costs, swaps them, recomputes the total and tells
 * the host. Sweeps repeat while a sweep lowers the total and the total stays above zero, or until
 * the host asks to stop.
 */
#include "tests/support/straight_optimizer.h"

#include "engine/neighbour/texts.h"

#include <utility>

TOptimizeResult StraightOptimize(TCompetition& c, TCompetitionHost& host, bool stepByStep) {
    // Orders of 3 passages or fewer are left alone, without a word to the host.
    if (c.NbPass <= 3) return {};
    TOptimizeResult r{.Ran = true};
    host.OptimizeBegin(stepByStep);
    // The reference is the total the run starts from.
    c.CostRef = c.Cost = c.CalcAllCosts();
    bool stop = false;
    for (;;) {
        ++r.PassNumber;
        const int64_t previous = c.Cost;
        for (int32_t a = 0; a <= c.NbPass - 2; ++a) {
            int64_t best = 0;
            int32_t partner = -1;
            for (int32_t b = a + 1; b <= c.NbPass - 1; ++b) {
                if (c.Passes[a].Pinned || c.Passes[b].Pinned) continue;
                // The gain is the two stored costs minus what each would cost in the other's
                // place; only a strictly positive gain picks a partner, and a tie keeps the
                // earliest b.
                const int64_t gain = c.Passes[a].Cost + c.Passes[b].Cost - c.CalcSwapCost(a, b) -
                                     c.CalcSwapCost(b, a);
                if (gain > best) {
                    best = gain;
                    partner = b;
                }
            }
            if (partner >= 0) {
                std::swap(c.Passes[a], c.Passes[partner]);
                // The total is recomputed from scratch after each swap, so the next gains are
                // measured on the new order.
                c.Cost = c.CalcAllCosts();
                ++r.ExchangeCount;
                host.Exchanged(a, partner);
                if (stepByStep) {
                    host.ShowPhase(PhaseText(r.PassNumber, r.ExchangeCount));
                    host.ShowResults();
                    host.ShowSwap(a, partner);
                    // The pause is skipped once a stop has been asked for.
                    if (!host.StopRequested()) host.Pause(StepPauseMs);
                }
                stop = host.StopRequested();
            }
            if (stop || c.Cost == 0) break;
        }
        // A sweep that fails to lower the total ends the run, and so does a total of 0.
        if (stop || !(c.Cost < previous && c.Cost > 0)) break;
    }
    // With no exchange, the phase text is empty.
    host.ShowPhase(r.ExchangeCount > 0 ? PhaseText(r.PassNumber, r.ExchangeCount) : std::string());
    host.ShowResults();
    r.Highest = HighestCostPassage(c);
    host.OptimizeEnd(r.Highest);
    return r;
}
