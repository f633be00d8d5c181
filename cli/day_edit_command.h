// The day once its lists are posted, from the command line: `day publish`, `day withdraw`,
// `day add`, `day delay`, `day replan` and `day changes`. Each but `changes` changes the day file
// in place (written safely, read back before it replaces the old one) and prints what it did in
// one line, or one JSON object with --json.
#pragma once

#include "cli/command_line.h"

#include <string>
#include <string_view>
#include <vector>

// Whether SUBCOMMAND is one of these.
[[nodiscard]] bool IsDayEditCommand(std::string_view sub);
// Runs `day SUBCOMMAND DAY` (args: SUBCOMMAND and DAY). Exit codes: 0 done, 1 a file that
// cannot be read or written, 2 wrong usage (nothing is written).
int DayEditCommand(const TCommandLine& line, const std::vector<std::string>& args);
