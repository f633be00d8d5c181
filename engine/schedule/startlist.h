// The start list: a start time for every passage of the running order, the breaks in their
// places, and the time each rider and each horse has between two of its starts. A pure function
// of the order and its settings, cheap enough to rebuild on every change of the order.
#pragma once

#include "engine/model/competition.h"
#include "engine/model/timing.h"
#include "engine/schedule/gap_rule.h"

#include <cstdint>
#include <string>
#include <vector>

// What the organiser sets beside the order. Values outside their ranges are brought into them by
// BuildStartList; breaks that do not fit the current order are ignored (the order may shrink
// after they were set), never an error.
struct TStartListSettings {
    std::string Title;                       // free text (UTF-8), may be empty
    int32_t FirstStart = DefaultFirstStart;  // 0 to MaxFirstStart seconds
    int32_t Interval = DefaultStartInterval; // MinStartInterval to MaxStartInterval seconds
    std::vector<TStartBreak> Breaks;         // any number, in any order
    int32_t RiderGapMinutes = DefaultRiderGapMinutes; // 0 to MaxGapMinutes
    int32_t HorseGapMinutes = DefaultHorseGapMinutes; // 0 to MaxGapMinutes
    // Which of the two minimums of a kind applies: minutes (above) or starts (below).
    TGapUnit RiderGapUnit = TGapUnit::Minutes;
    TGapUnit HorseGapUnit = TGapUnit::Minutes;
    int32_t RiderGapStarts = 0; // 0 to MaxGapStarts other passages
    int32_t HorseGapStarts = 0;
    // A second free line under the title (arena, class, height, judge), UTF-8, may be empty.
    std::string Details;
};

inline constexpr int32_t NoGap = -1;

// One passage of the start list, in running order.
struct TStartRow {
    int32_t Line = 0; // 1-based line number; Passes[Line - 1]
    int32_t Time = 0; // start time, seconds since midnight (past 86400 on the next day)
    int32_t Jk = 0;   // index into the competition's Jks
    int32_t Cv = 0;   // index into Cvs
    int32_t JkNum = 0;
    int32_t CvNum = 0;
    std::string JkName; // bytes as in the competition (UTF-8 expected), at most 255
    std::string CvName;
    int32_t JkGap = NoGap;  // seconds since this rider's previous start; NoGap for the first one
    int32_t CvGap = NoGap;  // the same for the horse
    bool JkBelow = false;   // JkGap is below the rider threshold
    bool CvBelow = false;   // CvGap is below the horse threshold
    int32_t BreakAfter = 0; // minutes of the break that follows this line; 0 when none
    // Withdrawn after the list was posted: the line keeps its time, printed "Forfait".
    bool Withdrawn = false;
};

// The whole list with the settings it was built from, brought into their ranges, so that a
// document needs nothing else.
struct TStartList {
    // Every value within its range; Breaks are those applied, one per line, by line, with their
    // minutes merged.
    TStartListSettings Settings;
    std::vector<TStartRow> Rows; // one per passage, in running order
    int32_t LastStart = -1;      // start time of the last row; -1 for an empty order
    int32_t RidersBelow = 0;     // distinct riders with at least one gap below the threshold
    int32_t HorsesBelow = 0;     // distinct horses likewise
    bool WholeMinutes = true;    // every start falls on a whole minute (display as HH:MM)
};

// The minimum of the riders or of the horses of a class with these settings.
[[nodiscard]] TGapRule GapRule(const TStartListSettings& s, TRole role);

// Puts a break among others kept in the order of their lines, one per line: a break after a
// line that has one replaces it (the window's "Ajouter" and the command line's --break alike).
void PutStartBreak(std::vector<TStartBreak>& breaks, const TStartBreak& brk);

// Builds the start list of c's order (Passes[0..NbPass)) with the settings s. A passage starts
// Interval seconds after the one before, plus the minutes of a break between them. A gap is
// below its threshold when it is strictly shorter than the threshold's minutes, or, for a
// minimum in starts, when fewer other passages than the minimum stand between the two starts.
[[nodiscard]] TStartList BuildStartList(const TCompetition& c, const TStartListSettings& s);
// The same into an existing list, reusing its memory: no allocation once the rows and their
// names have been as large before (the window and the benchmark rebuild often).
void BuildStartList(const TCompetition& c, const TStartListSettings& s, TStartList& out);

// The start times of an order of nbPass passages with the settings s, as BuildStartList gives
// them: what the optimisers of the gaps work with, without names.
[[nodiscard]] std::vector<int32_t> StartTimes(int32_t nbPass, const TStartListSettings& s);
// The same from a first start, a time per start and breaks: a start comes `interval` seconds
// after the one before, plus the minutes of the breaks after the line between them.
[[nodiscard]] std::vector<int32_t> StartTimes(int32_t nbPass, int32_t firstStart, int32_t interval,
                                              const std::vector<TStartBreak>& breaks);

// Where the break after a row begins: when that row's passage is over.
[[nodiscard]] inline int32_t BreakStart(const TStartList& list, const TStartRow& row) {
    return row.Time + list.Settings.Interval;
}
// When the starts resume after that break: the next row's start time.
[[nodiscard]] inline int32_t BreakEnd(const TStartList& list, const TStartRow& row) {
    return BreakStart(list, row) + row.BreakAfter * SecondsPerMinute;
}
