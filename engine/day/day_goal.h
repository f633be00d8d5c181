// The whole day as a goal of the searches (engine/search/goal.h): its short gaps (unmet requests
// among them), the seconds they miss and, when the draw is to be kept, how many entries stand
// elsewhere than a reference order put them. Exchanges stay inside a class; the neighbourhood
// cost of the classes is left to the greedy walk that follows a search.
#pragma once

#include "engine/day/day_gaps.h"
#include "engine/model/show_day.h"
#include "engine/search/goal.h"

#include <cstdint>
#include <utility>
#include <vector>

class TDayGoal {
  public:
    // The day's orders as they stand; `reference` (one order per class, or empty) is the order
    // whose places count as kept; entries of the same rider on the same horse are
    // interchangeable there.
    TDayGoal(const TShowDay& day, const std::vector<std::vector<TEntry>>& reference);

    // Packed, most significant first: short gaps, seconds missing, entries moved (0 without a
    // reference). The seconds missing stay below 2^32 and the moves below 2^12.
    static constexpr int32_t MissingShift = 12;
    static constexpr int32_t ShortShift = 44;
    [[nodiscard]] static int64_t Pack(int32_t shortGaps, int64_t missing, int32_t moved) {
        return (int64_t{shortGaps} << ShortShift) + (missing << MissingShift) + moved;
    }
    [[nodiscard]] static int32_t ShortOf(int64_t packed) {
        return static_cast<int32_t>(packed >> ShortShift);
    }

    [[nodiscard]] int32_t Size() const { return Gaps.Size(); }
    [[nodiscard]] int64_t Packed() const { return Pack(Gaps.Short(), Gaps.Missing(), MovedCount); }
    [[nodiscard]] int32_t Moved() const { return MovedCount; }
    [[nodiscard]] const TDayGapTable& Table() const { return Gaps; }

    // What the exchange of the occupants of slots a and b (of one class) changes.
    struct TDelta {
        int32_t Short = 0;
        int64_t Missing = 0;
        int32_t Moved = 0;
    };
    [[nodiscard]] TDelta SwapDelta(int32_t a, int32_t b) const;

    // As a goal of the searches. A short gap weighs the day's largest minimum in seconds, plus
    // the seconds it misses; an entry moved from the reference a quarter of a minimum, so that
    // spacing moves few entries but never keeps a short gap to spare a move.
    static constexpr TAnnealTuning Tuning{};
    [[nodiscard]] int64_t Price(int32_t a, int32_t b) const {
        const TDelta d = SwapDelta(a, b);
        return d.Short * Weight + d.Missing + d.Moved * (Weight / 4);
    }
    void Swap(int32_t a, int32_t b);
    [[nodiscard]] double Scale() const { return static_cast<double>(Weight); }
    // In a short gap or, when there is a reference, away from its place.
    [[nodiscard]] bool InConflict(int32_t slot) const {
        return Gaps.InShortGap(slot) || (HasReference && Off(slot, slot));
    }
    [[nodiscard]] bool Pinned(int32_t slot) const { return Gaps.At(slot).Pinned; }
    [[nodiscard]] std::pair<int32_t, int32_t> PartnerRange(int32_t slot) const {
        const int32_t k = Gaps.ClassOf(slot);
        return {Gaps.First(k), Gaps.End(k)};
    }
    [[nodiscard]] const std::vector<int32_t>& Order() const { return Gaps.Order(); }
    void Reset(const std::vector<int32_t>& order);

  private:
    // The entry now at slot `from` would not be the reference's at slot `at`.
    [[nodiscard]] bool Off(int32_t from, int32_t at) const {
        const TEntry& e = Gaps.At(from);
        return e.Rider != Reference[at].first || e.Horse != Reference[at].second;
    }
    void Recount();

    TDayGapTable Gaps;
    bool HasReference = false;
    std::vector<std::pair<int32_t, int32_t>> Reference; // rider and horse by slot
    int32_t MovedCount = 0;
    int64_t Weight = 60;
};

static_assert(TSearchGoal<TDayGoal> && TRangedGoal<TDayGoal>);
