// Reading and writing the running-order file on disk. Qt Core inside, a plain C++ interface.
#pragma once

#include "runorder.h"

#include <string>

struct TFileResult {
    bool Ok = true;
    std::string
        Error; // the file's name and the system's message, "/x/y.csv: No such file or directory"
};

// Reads the whole file (path in UTF-8); only when that succeeds, replaces the riders, horses and
// passages of c (Sep, Deep and Mask stay) and sets c.CostRef to the loaded order's total.
// On failure c and stats are untouched.
TFileResult LoadRunOrder(const std::string& path, TCompetition& c, TReadStats* stats = nullptr);

// Writes FormatRunOrder(c) beside the target and renames it over the target only once every byte
// is written, so that a failed save leaves the old file as it was.
TFileResult SaveRunOrder(const std::string& path, const TCompetition& c);
