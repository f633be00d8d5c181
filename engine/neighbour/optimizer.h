// The greedy swap optimiser: walks the order, moves each passage to the later place that
// lowers the total most, and repeats until a walk brings nothing or the total reaches 0.
#pragma once

#include "engine/model/competition.h"

inline constexpr int32_t StepPauseMs = 1500;

struct TOptimizeResult {
    bool Ran = false;          // false when the order had 3 passages or fewer
    int32_t PassNumber = 0;    // walks begun, the last empty one included
    int32_t ExchangeCount = 0; // exchanges over all walks
    int32_t Highest = 0;       // first position of the highest cost at the end
};

// A host that shows nothing, for runs without a window: it only keeps Cost up to date.
class TQuietHost : public TCompetitionHost {
  public:
    explicit TQuietHost(TCompetition& c) : Comp(c) {}
    void ShowPhase(std::string_view /*text*/) override {}
    void ShowResults() override { Comp.RefreshCost(); }
    void OptimizeBegin(bool /*stepByStep*/) override {}
    void ShowSwap(int32_t /*a*/, int32_t /*b*/) override {}
    void OptimizeEnd(int32_t /*highest*/) override {}
    void Pause(int32_t /*ms*/) override {}

  protected:
    TCompetition& Comp;
};

// Sends OptimizeBegin ... OptimizeEnd to the host; in step-by-step mode every exchange is shown
// and followed by a pause. Pairs that involve a pinned passage are never tried, so pinned
// passages keep their places; without pins the run is the plain greedy walk.
TOptimizeResult Optimize(TCompetition& c, TCompetitionHost& host, bool stepByStep);

// The first position holding the highest stored cost.
[[nodiscard]] int32_t HighestCostPassage(const TCompetition& c);
