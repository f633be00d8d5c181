// What the documents of a show day show, read from its timeline (ScheduleDay) so that they say
// exactly what the day's check says: the programme of each arena, each class's start list with
// the gaps of the whole day, and the day of each rider and of each horse.
#pragma once

#include "engine/schedule/day_schedule.h"
#include "engine/schedule/startlist.h"

#include <cstdint>
#include <string>
#include <vector>

// Class k's start list as the day runs it: today's start list of its order and settings
// (ClassStartListSettings), each gap read in the whole day (the time since the rider's or the
// horse's previous start in any class) and flagged by the day's rule, and the counts of riders
// and horses below their minimum made from those flags; on a day of several arenas, its details
// begin with its arena ("Piste 2 · Hauteur 75 cm"). A day of one class on one arena gives
// exactly the start list of its order. A class beyond the limits of one order (ClassCompetition)
// gives its settings without rows.
[[nodiscard]] TStartList DayClassList(const TShowDay& day, const TDaySchedule& s, int32_t k);

// A break of a class in the programme: after its AfterStart-th start, from Begin (when that
// passage is over) to Resume (the next start), in seconds since midnight.
struct TProgrammeBreak {
    int32_t AfterStart = 0;
    int32_t Minutes = 0;
    int32_t Begin = 0;
    int32_t Resume = 0;

    friend bool operator==(const TProgrammeBreak&, const TProgrammeBreak&) = default;
};

struct TProgrammeClass {
    int32_t Class = 0; // index into the day's classes
    int32_t Starts = 0;
    int32_t FirstStart = 0; // its first start's time; the class's first start when it has none
    int32_t LastStart = -1; // -1 when it has no start
    std::vector<TProgrammeBreak> Breaks;
};

// One arena of the programme, its classes by the time of their first start (then in the day's
// order).
struct TArenaProgramme {
    std::string Name;
    std::vector<TProgrammeClass> Classes;
};

// The arenas in the day's order, then any arena a class names that the day does not list, each
// with its classes; breaks as the timeline has them (one per line, its minutes merged).
[[nodiscard]] std::vector<TArenaProgramme> DayProgramme(const TShowDay& day, const TDaySchedule& s);

// The gap of a start since the previous start of its rider (horse) in the day, NoDayGap for the
// first, and whether it is short.
struct TSheetGap {
    int32_t Seconds = NoDayGap;
    bool Short = false;
};
[[nodiscard]] TSheetGap StartGap(const TDayStart& start, TRole role);

// Each rider's (horse's) day: its starts in time order (indices into s.Starts).
struct TDaySheet {
    int32_t Num = 0;
    std::vector<int32_t> Starts;
};

// Every rider's or every horse's day in the order people look themselves up: riders in French
// order by family name where the registry knows it (RiderSortKey), horses by name, then by bib.
[[nodiscard]] std::vector<TDaySheet> DaySheets(const TShowDay& day, const TDaySchedule& s,
                                               TRole role);

// Whether every start of the day falls on a whole minute: the day's documents then show their
// times as HH:MM, else as HH:MM:SS, one form for the whole document.
[[nodiscard]] bool DayWholeMinutes(const TDaySchedule& s);

// The lines that the stewards' list of a class adds for the day under the two minimums: the
// riders' minimum between two arenas when the day sets one ("Écart minimal entre deux pistes :
// 30 min") and the seed of the day's draw ("Tirage au sort : graine 1234").
[[nodiscard]] std::vector<std::string> DayStewardsNotes(const TShowDay& day);
