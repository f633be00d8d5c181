// The start list's gaps as a goal for the optimisers. A short gap is a start of a rider (or a
// horse) that comes less than its minimum after that participant's previous start: exactly what
// the start list flags. Orders compare by the number of short gaps, then by the time missing
// from them, then by the neighbourhood total at the competition's depth.
#pragma once

#include "engine/model/competition.h"
#include "engine/schedule/startlist.h"
#include "engine/search/goal.h"

#include <compare>
#include <cstdint>
#include <vector>

// The start times of the positions of a class and the two minimums, as the start list reads
// them: when a second start of a participant is short, and by how much.
class TGapRules {
  public:
    TGapRules(int32_t nbPass, const TStartListSettings& settings);

    [[nodiscard]] int32_t Size() const { return N; }
    [[nodiscard]] int32_t Time(int32_t pos) const { return Times[pos]; }
    [[nodiscard]] int32_t Interval() const { return Step; }
    // The first position at which a participant that started at pos may start again without a
    // short gap; Size() when there is none.
    [[nodiscard]] int32_t Reach(TRole role, int32_t pos) const { return Reaches[Index(role)][pos]; }
    // The seconds missing from the gap between starts at positions p < q: 0 when it is long
    // enough. A minimum in starts misses a time per start for every passage it lacks.
    [[nodiscard]] int32_t Missing(TRole role, int32_t p, int32_t q) const;
    // Some gap of this role can be short: its minimum reaches past the next position.
    [[nodiscard]] bool Active(TRole role) const { return Live[Index(role)]; }
    // The minimum of a role as seconds, a minimum in starts as the time those starts take.
    [[nodiscard]] int32_t MinimumSeconds(TRole role) const { return Rule[Index(role)].Seconds(); }

  private:
    int32_t N;
    int32_t Step;
    std::vector<int32_t> Times;
    TGapRule Rule[2];
    bool Live[2];
    std::vector<int32_t> Reaches[2];
};

// How good an order is for this goal; smaller is better, compared part by part in this order.
struct TGapValue {
    int32_t Short = 0;          // short gaps, riders and horses together
    int64_t MissingSeconds = 0; // summed over the short gaps
    int64_t Neighbour = 0;      // the neighbourhood total (CalcAllCosts) at the current depth

    friend auto operator<=>(const TGapValue&, const TGapValue&) = default;
};

// The value of c's order under these rules.
[[nodiscard]] TGapValue GapValueOf(const TCompetition& c, const TGapRules& rules);

// The short gaps of an order kept per participant, so that an exchange of two passages is
// priced in O(log k) for participants of k starts and applied in O(k). The neighbourhood total
// is not kept here.
class TGapTable {
  public:
    // The first two parts of a value in one number: the time missing stays below 2^32 (at most
    // 510 gaps of at most 459,000 s each), so the order of the pairs is kept.
    static constexpr int64_t ShortWeight = int64_t{1} << 32;

    struct TDelta {
        int32_t Short = 0;
        int64_t Missing = 0;
        [[nodiscard]] int64_t Packed() const { return Short * ShortWeight + Missing; }
    };

    // Takes the order c.Passes[0 .. NbPass) and the rules of that many positions.
    TGapTable(const TCompetition& c, const TGapRules& rules);
    // The order `order` of the passages the table was built from (original indices by
    // position).
    void Reset(const std::vector<int32_t>& order);

    [[nodiscard]] int32_t Size() const { return N; }
    [[nodiscard]] int32_t Short() const { return ShortCount; }
    [[nodiscard]] int64_t Missing() const { return MissingSum; }
    [[nodiscard]] int64_t Packed() const { return ShortCount * ShortWeight + MissingSum; }
    // How the short gaps change if the passages at a and b are exchanged.
    [[nodiscard]] TDelta SwapDelta(int32_t a, int32_t b) const;
    void Swap(int32_t a, int32_t b);
    // The passage at pos has a short gap with the start before or after it.
    [[nodiscard]] bool InShortGap(int32_t pos) const;
    // Which passage of the original order stands at each position.
    [[nodiscard]] const std::vector<int32_t>& Order() const { return Origin; }

    // As a goal of the searches (engine/search/goal.h): a short gap weighs the larger minimum
    // of the two roles, in seconds, plus the seconds it misses, so that the time missing leads
    // towards the places where a gap can be met.
    static constexpr TAnnealTuning Tuning{};
    [[nodiscard]] int64_t Price(int32_t a, int32_t b) const {
        const TDelta d = SwapDelta(a, b);
        return d.Short * Weight + d.Missing;
    }
    [[nodiscard]] double Scale() const { return static_cast<double>(Weight); }
    [[nodiscard]] bool InConflict(int32_t pos) const { return InShortGap(pos); }
    [[nodiscard]] bool Pinned(int32_t pos) const { return Original[Origin[pos]].Pinned; }

  private:
    [[nodiscard]] TDelta Pair(TRole role, int32_t p, int32_t q) const;
    // What moving a start of `row` from `from` to `to` changes.
    [[nodiscard]] TDelta Move(TRole role, int32_t row, int32_t from, int32_t to) const;
    void Place(TRole role, int32_t row, int32_t from, int32_t to);
    void Recount();

    const TGapRules& Rules;
    int32_t N;
    std::vector<TPassage> Original;
    std::vector<int32_t> Origin;
    std::vector<int32_t> Rows[2];
    // Positions of each participant's starts, in increasing order; empty for a role whose
    // minimum flags nothing.
    std::vector<std::vector<int32_t>> Places[2];
    int32_t ShortCount = 0;
    int64_t MissingSum = 0;
    int64_t Weight = 1;
};
