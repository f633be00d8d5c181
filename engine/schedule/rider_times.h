// Each rider's timetable: the starts of the start list gathered by rider, riders in alphabetical
// order of name, so that a rider on three horses finds the day at once.
#pragma once

#include "engine/schedule/startlist.h"

#include <cstdint>
#include <vector>

struct TRiderTimes {
    int32_t Jk = 0; // index into the competition's Jks, as in TStartRow
    // Indices into the list's Rows of this rider's starts, in running order.
    std::vector<int32_t> Rows;
};

// One entry per rider of the list, in the order of CompareNames on their names (accents and case
// do not split it), riders of the same name by bib number. An empty list gives none.
[[nodiscard]] std::vector<TRiderTimes> RiderTimetable(const TStartList& list);
