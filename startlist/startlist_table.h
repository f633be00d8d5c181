// The start list and each rider's timetable as aligned tables for a terminal (the command-line
// tool's default output).
#pragma once

#include "engine/schedule/startlist.h"
#include "startlist/startlist_cells.h"

#include <string>

// The title on its own line when there is one, then each of StartListSubheadings but the summary
// (the details, the date, for the stewards the two minimums), the header line, one line per
// passage and one per break (its start time, then "Pause 15 min – reprise 08:20" in the rider's
// name column), and for the stewards an empty line and the summary (StartSummaryText). The
// posted version leaves out the two gap columns. Columns are two spaces apart and padded by
// display width (code points, so "Écart" is five wide), numbers aligned right; times in the
// list's display form; gaps as durations with " !" when below their threshold; no trailing
// blanks; LF line ends.
[[nodiscard]] std::string StartListTable(const TStartList& list, const TDocumentOptions& doc);

// The title (or "Départs"), "Horaires par cavalier", the details and the date, each on its own
// line, then the header line of the starts' columns and, for each rider in alphabetical order,
// its heading ("Léa Martin (12)") and one line per start, indented by two spaces.
[[nodiscard]] std::string RiderTimesTable(const TStartList& list, const TDocumentOptions& doc);
