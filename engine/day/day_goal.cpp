/*
 * Adds to the gap table's short gaps and missing seconds a count of slots whose rider or horse
 * differs from a reference order. The constructor also sets the weight of one short gap. SwapDelta
 * and Swap keep that count in step with the table's exchanges, and Reset recounts it from scratch.
 */
#include "engine/day/day_goal.h"

#include <algorithm>

namespace {

// The largest minimum of the day in seconds: what one short gap weighs in the search.
int64_t LargestMinimum(const TShowDay& day) {
    int32_t interval = MinStartInterval;
    for (const TDayClass& cls : day.Classes)
        interval = std::max(interval, std::clamp(cls.Interval, MinStartInterval, MaxStartInterval));
    // Example: a minimum of 3 starts with a largest clamped interval of 90 gives 4 × 90 = 360. The
    // result is never below SecondsPerMinute.
    int64_t largest = SecondsPerMinute;
    for (const TRole role : {TRole::Rider, TRole::Horse}) {
        const TGapMinimum& m = day.Rules.Of(role);
        const int64_t seconds =
            m.Unit == TGapUnit::Starts
                ? int64_t{std::clamp(m.Starts, 0, MaxGapStarts) + 1} * interval
                : int64_t{std::clamp(m.Minutes, 0, MaxGapMinutes)} * SecondsPerMinute;
        largest = std::max(largest, seconds);
    }
    if (day.Rules.ArenaChangeMinutes != SameAsRiders)
        largest =
            std::max(largest, int64_t{std::clamp(day.Rules.ArenaChangeMinutes, 0, MaxGapMinutes)} *
                                  SecondsPerMinute);
    return largest;
}

} // namespace

TDayGoal::TDayGoal(const TShowDay& day, const std::vector<std::vector<TEntry>>& reference)
    : Gaps(day), Weight(LargestMinimum(day)) {
    if (!reference.empty()) {
        HasReference = true;
        Reference.resize(static_cast<std::size_t>(Gaps.Size()));
        for (int32_t k = 0; k < Gaps.Classes(); ++k)
            for (int32_t i = Gaps.First(k); i < Gaps.End(k); ++i) {
                const auto& ref = reference[static_cast<std::size_t>(k)];
                const auto at = static_cast<std::size_t>(i - Gaps.First(k));
                // A class whose reference does not match its entries counts from its own order.
                const TEntry& e = ref.size() == day.Classes[k].Entries.size()
                                      ? ref[at]
                                      : day.Classes[k].Entries[at];
                // Only rider and horse are kept, so entries with the same pair are
                // interchangeable.
                Reference[static_cast<std::size_t>(i)] = {e.Rider, e.Horse};
            }
    }
    Recount();
}

TDayGoal::TDelta TDayGoal::SwapDelta(int32_t a, int32_t b) const {
    const TDayGapTable::TDelta g = Gaps.SwapDelta(a, b);
    TDelta d{g.Short, g.Missing, 0};
    if (HasReference)
        d.Moved =
            (Off(b, a) ? 1 : 0) + (Off(a, b) ? 1 : 0) - (Off(a, a) ? 1 : 0) - (Off(b, b) ? 1 : 0);
    return d;
}

void TDayGoal::Swap(int32_t a, int32_t b) {
    // Counted before Gaps.Swap, since Off reads the current occupants.
    if (HasReference)
        MovedCount +=
            (Off(b, a) ? 1 : 0) + (Off(a, b) ? 1 : 0) - (Off(a, a) ? 1 : 0) - (Off(b, b) ? 1 : 0);
    Gaps.Swap(a, b);
}

void TDayGoal::Reset(const std::vector<int32_t>& order) {
    Gaps.Reset(order);
    // Every occupant may change, so the moved count is recounted.
    Recount();
}

void TDayGoal::Recount() {
    MovedCount = 0;
    if (!HasReference) return;
    for (int32_t i = 0; i < Gaps.Size(); ++i)
        if (Off(i, i)) ++MovedCount;
}
