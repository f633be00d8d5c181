// The short gaps of a whole show day (the unmet requests among them) kept per rider and per horse,
// so that an exchange of two starts of one class is priced against every other start the two
// participants have in the day, in O(log k) for k starts, and applied in O(k): the day's optimiser
// tries millions of them.
#pragma once

#include "engine/model/show_day.h"
#include "engine/schedule/day_schedule.h"

#include <cstdint>
#include <vector>

class TDayGapTable {
  public:
    // The first two parts of the day's value in one number: the seconds missing stay below 2^32
    // (at most 4,096 gaps of at most a day each).
    static constexpr int64_t ShortWeight = int64_t{1} << 32;

    struct TDelta {
        int32_t Short = 0;
        int64_t Missing = 0;
        [[nodiscard]] int64_t Packed() const { return Short * ShortWeight + Missing; }
    };

    // The day's starts, as ScheduleDay numbers them (class by class): the slots. Only the
    // occupants of the slots move; the slots' times stay.
    explicit TDayGapTable(const TShowDay& day);

    [[nodiscard]] int32_t Size() const { return N; }
    [[nodiscard]] int32_t Classes() const { return static_cast<int32_t>(Begin.size()) - 1; }
    [[nodiscard]] int32_t ClassOf(int32_t slot) const { return Cls[slot]; }
    // The slots of class k: [First(k), End(k)).
    [[nodiscard]] int32_t First(int32_t k) const { return Begin[k]; }
    [[nodiscard]] int32_t End(int32_t k) const { return Begin[k + 1]; }

    [[nodiscard]] int32_t Short() const { return ShortCount; }
    [[nodiscard]] int64_t Missing() const { return MissingSum; }
    [[nodiscard]] int64_t Packed() const { return ShortCount * ShortWeight + MissingSum; }
    // How the short gaps of the day change if the occupants of slots a and b, of one class, are
    // exchanged.
    [[nodiscard]] TDelta SwapDelta(int32_t a, int32_t b) const;
    void Swap(int32_t a, int32_t b);
    // The start at this slot has a short gap with the participant's start before or after it.
    [[nodiscard]] bool InShortGap(int32_t slot) const;

    // The entry at a slot now.
    [[nodiscard]] const TEntry& At(int32_t slot) const { return Original[Origin[slot]]; }
    // Which start of the day as given stands at each slot.
    [[nodiscard]] const std::vector<int32_t>& Order() const { return Origin; }
    // Puts the starts of the day as given in the order `order` (original slot by slot); each
    // must stay in its class.
    void Reset(const std::vector<int32_t>& order);
    // The orders held, written into the classes of day (the day the table was built from).
    void WriteTo(TShowDay& day) const;

  private:
    // A request's unmet starts and the seconds they miss, with the rider rows x and y (or -1)
    // moved from rank to rank.
    [[nodiscard]] TDelta Request(int32_t q, int32_t x, int32_t xFrom, int32_t xTo, int32_t y,
                                 int32_t yFrom, int32_t yTo) const;
    [[nodiscard]] TDelta RequestsDelta(int32_t a, int32_t b) const;
    [[nodiscard]] TDelta Pair(TRole role, int32_t u, int32_t v) const;
    [[nodiscard]] TDelta Move(TRole role, int32_t row, int32_t from, int32_t to) const;
    void Place(TRole role, int32_t row, int32_t from, int32_t to);
    void Recount();

    TDayRules Rules;
    int32_t N = 0;
    std::vector<int32_t> Begin;                  // first slot of each class, and N
    std::vector<int32_t> Cls;                    // class of each slot
    std::vector<int32_t> Rank;                   // of each slot in the day's time order
    std::vector<TGapEnd> Ends;                   // by rank: what the rule reads of a slot
    std::vector<TEntry> Original;                // the entries by original slot
    std::vector<int32_t> Origin;                 // original slot of the entry at each slot
    std::vector<int32_t> Rows[2];                // rider's (horse's) row of the entry at each slot
    std::vector<std::vector<int32_t>> Places[2]; // ranks of each row's starts, increasing
    std::vector<TRequest> Asked;                 // the day's requests
    std::vector<std::pair<int32_t, int32_t>> AskedRows; // rider rows of each, -1 when absent
    std::vector<std::vector<int32_t>> RequestsOf;       // by rider row
    std::vector<TDelta> RequestValue;                   // of each request as things stand
    int32_t ShortCount = 0;
    int64_t MissingSum = 0;
};
