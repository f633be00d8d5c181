// The search for a better order ("Approfondir" in the window, --deep on the command line): after
// the greedy swap optimiser, simulated annealing over exchanges of passages that keeps the best
// order it meets, for classes where the greedy stops far from the best order. Orders of at most 9
// passages are instead enumerated, which proves their optimum in moments.
#pragma once

#include "engine/model/competition.h"
#include "engine/neighbour/lower_bound.h"
#include "engine/search/parallel_search.h"

#include <atomic>
#include <cstdint>
#include <functional>

struct TSearchOptions {
    double Seconds = 2.0;  // wall-time budget for the search after the greedy
    uint64_t MaxMoves = 0; // if > 0: stop after this many candidate moves of each search
                           // (deterministic runs)
    uint32_t Seed = 1;
    int32_t Threads = 0; // searches side by side; 0: one per core of the machine
};

struct TSearchResult {
    int64_t StartTotal = 0;     // total of the order before anything
    int64_t GreedyTotal = 0;    // after the greedy Optimize
    int64_t BestTotal = 0;      // the order left in the competition
    int64_t LowerBound = 0;     // no order of these passages has a smaller total
    bool ProvenOptimal = false; // no order that keeps the pins has a smaller total: BestTotal ==
                                // LowerBound, every order of a small class was weighed, or only
                                // pinned passages still meet
    bool Cancelled = false;
    uint64_t Moves = 0;       // candidate moves tried (partial orders, when enumerated)
    double SecondsToBest = 0; // from the start of the search to the best order found
};

// Runs the greedy first (silently), then searches; leaves the best order found in c, with the
// stored passage costs current and c.Cost = BestTotal. Never worse than the greedy. Only Passes is
// permuted, pinned passages staying at their places; CostRef is left as it was. The search stops at
// the first of: the lower bound reached, every order of at most 9 passages weighed, MaxMoves
// candidate moves, Seconds of search (the clock starts after the greedy; 0 or less means the greedy
// alone), a cancel. `progress` (may be empty) is called from the calling thread every 50 ms of
// search and once at the end with Fraction 1; `cancel` (may be null) is polled after every exchange
// of the greedy and every 256 candidate moves, keeping the best order so far. The annealing runs
// Threads searches side by side (engine/parallel_search.h). For a given Seed, Threads and
// MaxMoves > 0, with a time budget that is not reached, the run is deterministic; so is a run
// that ends on the lower bound, whatever its budget.
TSearchResult SearchOrder(TCompetition& c, const TSearchOptions& options,
                          const std::function<void(const TSearchProgress&)>& progress = {},
                          const std::atomic<bool>* cancel = nullptr);
