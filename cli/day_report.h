// What the command-line tool prints about a show day as JSON: every class's starts with their
// times, the figures of the gaps and every conflict. `day check` prints it; a command that changes
// the day adds members of its own to the whole object and to each conflict.
#pragma once

#include "engine/model/show_day.h"
#include "engine/schedule/day_schedule.h"

#include <cstdint>
#include <string>
#include <vector>

// The object "gaps": short gaps, minutes missing over them, the least number of short gaps any
// order of the classes can have as far as it is known, and whether the day reaches it.
struct TDayGapFigures {
    int32_t Short = 0;
    int64_t MissingSeconds = 0;
    int32_t LowerBound = 0;
    bool Proven = false;
};

// The figures of a schedule, with a lower bound found elsewhere (0 says nothing): proven when the
// short gaps are down to it.
[[nodiscard]] TDayGapFigures DayGapFigures(const TDaySchedule& s, int32_t lowerBound = 0);

// Members added to the report, each a JSON object whose members go at the end of the object
// concerned: Top to the whole report, Conflicts[i] to conflict i (fewer than the conflicts, or
// empty texts, add nothing).
struct TDayJsonAdditions {
    std::string Top;
    std::vector<std::string> Conflicts;
};

// One object on one line, followed by a line end:
// {"classes": [{"name", "arena", "starts": [{"time": "HH:MM:SS", "rider", "horse"}]}],
//  "gaps": {"short", "minutes_missing", "lower_bound", "proven"},
//  "conflicts": [{"kind": "rider"|"horse"|"limit", "bib", "name",
//                 "starts": [{"class", "arena", "time"}], "minutes_missing",
//                 "role": "rider"|"horse"}]}
// Minutes with at most two decimals; names that are not UTF-8 have their bad bytes replaced.
[[nodiscard]] std::string DayReportJson(const TShowDay& day, const TDaySchedule& s,
                                        const TDayGapFigures& gaps,
                                        const TDayJsonAdditions& additions = {});
