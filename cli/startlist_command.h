// The start list from the command line: its settings read from the options, and the documents
// it is written as.
#pragma once

#include "cli/command_line.h"
#include "engine/schedule/startlist.h"

#include <optional>
#include <string>

// The forms of `startlist --format`.
enum class TStartListFormat { Text, Csv, Html, Pdf, Json };

// The show's day given with --date.
struct TShowDate {
    int32_t Year = 0;
    int32_t Month = 0;
    int32_t Day = 0;
};

struct TStartListRequest {
    TStartListSettings Settings;
    TStartListFormat Format = TStartListFormat::Text;
    std::optional<TShowDate> Date; // none: today
    bool Posted = false;           // --public: the version for the board
    bool ByRider = false;          // --by-rider: each rider's timetable
};

// Reads --start, --interval, --break (repeatable), --title, --details, --date, --rider-gap,
// --horse-gap, --rider-starts, --horse-starts (a minimum in starts instead of minutes), --public,
// --by-rider, --format and --json (the same as --format json) into a request; the defaults are
// the window's. False with a one-line message for a value out of its form or range, a minimum
// given in both units, or two formats that disagree.
bool ReadStartListOptions(const TCommandLine& line, TStartListRequest& request, std::string& error);

// Every break must stand between two passages of the loaded order (after line 1 to NbPass - 1);
// false with a one-line message naming the first that does not.
bool CheckStartBreaks(const TStartListSettings& settings, int32_t nbPass, std::string& error);
