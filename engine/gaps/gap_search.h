// The optimisers on the gaps of the start list ("Optimiser les écarts" in the window, --gaps on
// the command line): the swap optimiser's greedy walk on this goal, then searches side by side
// on every core, with the lower bounds and an exact decision that prove when the short gaps
// left cannot be avoided.
#pragma once

#include "engine/model/competition.h"
#include "engine/gaps/gap_bound.h"
#include "engine/gaps/gap_goal.h"
#include "engine/search/parallel_search.h"
#include "engine/schedule/startlist.h"

#include <atomic>
#include <cstdint>

struct TGapOptimizeResult {
    int32_t PassNumber = 0;    // walks begun, the last empty one included
    int32_t ExchangeCount = 0; // exchanges over all walks
};

// The greedy swap walk on this goal: each passage, from the first, goes to the later place whose
// exchange improves the order most (fewer short gaps, then less time missing, then a lower
// neighbourhood total), until a walk brings nothing. Pinned passages keep their places. Leaves
// the stored passage costs current and c.Cost the total.
TGapOptimizeResult OptimizeGaps(TCompetition& c, const TGapRules& rules);

struct TGapSearchOptions {
    double Seconds = 2.0;  // wall-time budget after the greedy; 0 or less: the greedy alone
    uint64_t MaxMoves = 0; // if > 0: at most this many moves of each search
    uint32_t Seed = 1;
    int32_t Threads = 0; // 0: one per core
    // Take turns with the exact decision where the counting bounds cannot tell.
    bool Exact = true;
};

struct TGapSearchResult {
    TGapValue Start;        // of the order given
    TGapValue Best;         // of the order left in c
    TGapBound Bounds;       // the bounds by counting alone
    int32_t LowerBound = 0; // no order that keeps the pins has fewer short gaps
    bool Proven = false;    // Best.Short == LowerBound: no order has fewer
    bool Decided = false;   // the exact decision settled the bound
    bool Cancelled = false;
    uint64_t Moves = 0;       // of all searches (the exact decision's conflicts included)
    double SecondsToBest = 0; // from the start of the search to the best order
};

// The whole run: the greedy, then the searches, until every gap is met, the short gaps left are
// proven unavoidable, MaxMoves, the time, or a cancel; then the greedy again on the best order,
// for the time missing and the neighbourhood total. The order left in c is never worse than the
// one given; only Passes is permuted, pinned passages staying at their places; CostRef is left
// as it was. `progress` reports the best number of short gaps as BestTotal, from the calling
// thread. For a given Seed and Threads, a run that ends on its goal or on MaxMoves gives the same
// order every time.
TGapSearchResult SearchGaps(TCompetition& c, const TStartListSettings& settings,
                            const TGapSearchOptions& options, const TProgressFn& progress = {},
                            const std::atomic<bool>* cancel = nullptr);
