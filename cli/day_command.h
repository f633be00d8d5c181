// `concours-cli day check` and `day import`: a show day from its day file or from the entries
// and classes CSVs, its conflicts printed, or the day written as a day file.
#pragma once

#include "cli/command_line.h"

#include <string>
#include <vector>

// Runs `day SUBCOMMAND FILE` (args: SUBCOMMAND and FILE) with the options of line. Exit codes:
// 0 done (conflicts are a result), 1 a file that cannot be read or written, 2 wrong usage.
int DayCommand(const TCommandLine& line, const std::vector<std::string>& args);
