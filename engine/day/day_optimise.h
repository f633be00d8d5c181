// The optimiser of a whole show day: every class ordered so that no rider or horse comes back too
// soon anywhere in the day, with a proof when that cannot be done, the participants who make it
// impossible and the delay of one class that would make it possible. Only the orders change:
// first starts, times per start and breaks stay as set; pinned entries keep their places.
#pragma once

#include "engine/day/day_decision.h"
#include "engine/day/day_fix.h"
#include "engine/model/show_day.h"
#include "engine/search/parallel_search.h"

#include <atomic>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// How good a day's orders are; smaller is better, part by part in this order. With the draw
// kept, the neighbourhood part is not weighed: a better spread of a rider's rounds is no reason
// to move an entry from its drawn place.
struct TDayValue {
    int32_t Short = 0;          // short gaps of the day, unmet requests among them
    int64_t MissingSeconds = 0; // summed over them
    int64_t Neighbour = 0;      // the classes' neighbourhood totals, each at its depth
    int32_t Moved = 0;          // entries away from their place in the reference order

    friend auto operator<=>(const TDayValue&, const TDayValue&) = default;
};

// The order each class's moves are counted from: its draw when it was drawn, else its order as
// it stands.
[[nodiscard]] std::vector<std::vector<TEntry>> ReferenceOrders(const TShowDay& day);
// The value of the day's orders, moves counted from `reference`.
[[nodiscard]] TDayValue DayValueOf(const TShowDay& day,
                                   const std::vector<std::vector<TEntry>>& reference);

struct TDayOptimiseOptions {
    double Seconds = 5.0;  // wall time of the whole run, proofs, cause and fix included
    uint64_t MaxMoves = 0; // if > 0: at most this many moves of each search
    uint32_t Seed = 1;
    int32_t Threads = 0; // 0: one per core
    // Space the day moving as few entries from the reference (the draw) as possible.
    bool KeepDraw = false;
    // The reference orders, one per class, in place of ReferenceOrders(day): the posted orders,
    // when a changed day is replanned. A class whose reference is not of its size counts from
    // its own order.
    std::vector<std::vector<TEntry>> Reference;
};

struct TDayOptimiseResult {
    TDayValue Start;        // of the orders given
    TDayValue Best;         // of the orders left in the day
    int32_t LowerBound = 0; // no orders of the day have fewer short gaps
    bool Proven = false;    // Best.Short == LowerBound
    bool Cancelled = false;
    int32_t Moved = 0; // entries that left their place in the reference order (Best.Moved)
    // When the day cannot be met: the smallest set found of participants whose starts alone
    // cannot all be spaced, and the delay of one class that makes the day possible.
    std::vector<TParticipantRef> Cause;
    std::optional<TDayFix> Fix;
    std::string CauseText; // in the organiser's words; empty when there is no cause
    std::string FixText;   // empty when there is no cause
    uint64_t Moves = 0;
    double SearchSeconds = 0; // until the orders and the bound were settled: before the cause
    double Seconds = 0;       // the whole run
};

// Orders every class of day; the orders left are never worse than those given. `progress`
// reports the best number of short gaps as BestTotal, from the calling thread; `cancel` stops
// the run, keeping the best orders found. For a given Seed and Threads, a run that ends on its
// goal or on MaxMoves gives the same orders every time.
TDayOptimiseResult OptimiseDay(TShowDay& day, const TDayOptimiseOptions& options,
                               const TProgressFn& progress = {},
                               const std::atomic<bool>* cancel = nullptr);
