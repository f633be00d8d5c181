// Lower bounds on the number of short gaps: no order of a class's passages has fewer. They let the
// search say that every gap can be met, or stop as soon as it has an order with that many.
#pragma once

#include "engine/gaps/gap_goal.h"
#include "engine/model/competition.h"

#include <cstdint>

struct TGapBound {
    // Each participant alone: k starts need k - 1 gaps of its minimum between the first and the
    // last, within the class's time.
    int32_t Alone = 0;
    // Counting across participants: those that meet all their gaps have each start within a
    // window of positions, and no stretch of positions holds more starts than it has places.
    int32_t Counting = 0;
    [[nodiscard]] int32_t Value() const { return Alone > Counting ? Alone : Counting; }
};

// The least number of short gaps a participant of `count` starts has, alone in the class.
[[nodiscard]] int32_t AloneLowerBound(const TGapRules& rules, TRole role, int32_t count);

// Both bounds for c's passages (pins are not used: they can only add short gaps).
[[nodiscard]] TGapBound GapLowerBound(const TCompetition& c, const TGapRules& rules);
