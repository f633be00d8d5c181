// The clock of a class: times of day, the time per start, breaks, and the minimums between two
// starts of the same rider or horse, with their ranges. Shared by one class's start list and by
// the classes of a show day.
#pragma once

#include "engine/model/competition.h"

#include <cstdint>

// Times are whole seconds since midnight of the competition's day; a list that runs past
// midnight keeps counting (86400 + 300 is 24:05), it never wraps.
inline constexpr int32_t SecondsPerMinute = 60;
inline constexpr int32_t SecondsPerDay = 24 * 3600;

inline constexpr int32_t DefaultFirstStart = 8 * 3600; // 08:00
inline constexpr int32_t MaxFirstStart = SecondsPerDay - 1;
inline constexpr int32_t DefaultStartInterval = 105; // 1 min 45 s
inline constexpr int32_t MinStartInterval = 10;
inline constexpr int32_t MaxStartInterval = 30 * SecondsPerMinute;
// Thresholds of the gap between two starts of the same rider or horse, in whole minutes; 0
// flags nothing.
inline constexpr int32_t DefaultRiderGapMinutes = 10; // "Écart minimal cavalier"
inline constexpr int32_t DefaultHorseGapMinutes = 30; // "Écart minimal cheval"
inline constexpr int32_t MaxGapMinutes = 24 * 60;
// A minimum may count starts instead of minutes: at least N other passages between two starts
// of the same rider (horse), whatever the breaks, as draw rules often ask. 0 flags nothing.
inline constexpr int32_t MaxGapStarts = MaxPass - 1;
enum class TGapUnit : uint8_t { Minutes, Starts };
// A break lasts 1 minute to a day; several breaks after the same line add up to a day at most.
inline constexpr int32_t MinBreakMinutes = 1;
inline constexpr int32_t MaxBreakMinutes = 24 * 60;

// A pause of Minutes after the passage on line AfterLine (1-based): it can only stand between
// two passages, so AfterLine runs from 1 to NbPass - 1.
struct TStartBreak {
    int32_t AfterLine = 0;
    int32_t Minutes = 0;

    friend bool operator==(const TStartBreak&, const TStartBreak&) = default;
};
