// When a second start of a rider or a horse comes too soon after its previous one, and by how
// many seconds: the one rule that the start list's flags, the gap goal and the day's verdict
// read, so that what is flagged and what is optimised never drift apart.
#pragma once

#include "engine/model/timing.h"

#include <algorithm>
#include <cstdint>

// One minimum of one kind of participant, brought into its ranges.
class TGapRule {
  public:
    TGapRule() = default;
    // A minimum of `minutes`, or of `starts` other passages when unit is Starts, in a class
    // whose starts come `interval` seconds apart.
    TGapRule(TGapUnit unit, int32_t minutes, int32_t starts, int32_t interval)
        : Unit(unit), Minimum(unit == TGapUnit::Starts
                                  ? std::clamp(starts, 0, MaxGapStarts)
                                  : std::clamp(minutes, 0, MaxGapMinutes) * SecondsPerMinute),
          Step(std::clamp(interval, MinStartInterval, MaxStartInterval)) {}

    // The seconds missing from a gap of `seconds` with `between` other passages of the class
    // between the two starts: 0 when the gap is long enough. A minimum in starts misses a time
    // per start for every passage it lacks, whatever the breaks.
    [[nodiscard]] int32_t Missing(int32_t seconds, int32_t between) const {
        if (Unit == TGapUnit::Starts) return std::max(0, Minimum - between) * Step;
        return std::max(0, Minimum - seconds);
    }
    [[nodiscard]] bool Short(int32_t seconds, int32_t between) const {
        return Missing(seconds, between) > 0;
    }
    // The minimum as seconds; a minimum in starts as the time those starts and the next take.
    [[nodiscard]] int32_t Seconds() const {
        return Unit == TGapUnit::Starts ? (Minimum + 1) * Step : Minimum;
    }
    [[nodiscard]] TGapUnit UnitOf() const { return Unit; }
    // Other passages for a minimum in starts, seconds otherwise.
    [[nodiscard]] int32_t MinimumOf() const { return Minimum; }
    [[nodiscard]] int32_t Interval() const { return Step; }

  private:
    TGapUnit Unit = TGapUnit::Minutes;
    int32_t Minimum = 0;
    int32_t Step = DefaultStartInterval;
};
