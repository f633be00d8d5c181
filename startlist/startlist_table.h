// The start list as an aligned table for a terminal (the command-line tool's default output).
#pragma once

#include "engine/startlist.h"

#include <string>

// The title on its own line when there is one, the header line, one line per passage and one
// per break (its start time, then "Pause 15 min" in the rider's name column), an empty line and
// the summary (StartSummaryText). Columns are two spaces apart and padded by display width
// (code points, so "Écart" is five wide), numbers aligned right; times in the list's display
// form; gaps with " !" when below their threshold; no trailing blanks; LF line ends.
[[nodiscard]] std::string StartListTable(const TStartList& list, char decimal);
