// Show days built like real ones, for the tests and the benchmarks of the day: classes on one or
// two arenas that overlap in time, riders in two to four classes, the same horse in two classes of
// one arena, coaches with two or three horses in a class who also ride on the other arena, and a
// few ponies with two riders. Seeded: the same seed gives the same day.
#pragma once

#include "engine/model/show_day.h"

#include <cstdint>

struct TDayShape {
    int32_t Classes = 6;   // 1 to MaxDayClasses
    int32_t Starts = 200;  // about, over the whole day
    int32_t Arenas = 2;    // 1 or 2
    int32_t RiderGap = 20; // the rules' minimums, minutes
    int32_t HorseGap = 45;
};

[[nodiscard]] TShowDay RealisticDay(uint32_t seed, const TDayShape& shape = {});

// A day by hand: each class is (name, arena, first start "HH:MM", seconds per start) and its
// entries as (rider bib, horse bib); riders are named "Cavalier N", horses "Cheval N".
struct THandClass {
    const char* Name;
    const char* Arena;
    int32_t FirstStart;
    int32_t Interval;
    std::vector<std::pair<int32_t, int32_t>> Entries;
};
[[nodiscard]] TShowDay HandDay(const std::vector<THandClass>& classes, int32_t riderGap = 20,
                               int32_t horseGap = 45);


// Rider 12 rides twice in Club 2 (Piste 1, from 09:00) and twice in Amateur 3 (Piste 2, from
// 09:40), 6 minutes per start, minimums of 20 and 45 minutes: four starts within 70 minutes that
// no order spaces, whatever the others do.
[[nodiscard]] TShowDay CrowdedRiderDay();
