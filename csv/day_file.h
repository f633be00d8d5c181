// The day file: a whole show day as one JSON document with a version number (docs/
// journee-fichier.md describes every member). Members this version does not know are kept, as
// JSON text, at every level of the model that has room for them (the day, each rider and horse,
// each class, the rules), and written back by a save. No Qt here.
#pragma once

#include "csv/day_issues.h"
#include "csv/runorder_file.h"
#include "engine/model/show_day.h"

#include <cstdint>
#include <string>
#include <string_view>

// The version this program writes, and the newest it reads.
inline constexpr int32_t DayFileVersion = 1;
// A day's files (the day file, the entries and classes CSVs) are read whole; beyond this size a
// file is refused rather than read into memory.
inline constexpr int64_t MaxDayFileBytes = 32 * 1024 * 1024;

// The offset of the first byte of `bytes` that is not part of valid UTF-8 (overlong forms and
// surrogates are not), or npos.
[[nodiscard]] std::size_t Utf8ErrorAt(std::string_view bytes);

// Reads a whole file of at most MaxDayFileBytes. False with the issue (named `path`) otherwise.
bool ReadDayFileBytes(const std::string& path, std::string& bytes, TDayIssue& issue);

// Reads a day file's bytes; `file` names the file in the issue. Only when the whole document is
// a day does `day` change: on the first problem, false with the issue that names its place (a
// JSON path such as classes[2].starts[5].rider, or the line of a JSON syntax error).
bool ParseDayFile(std::string_view bytes, std::string_view file, TShowDay& day, TDayIssue& issue);

// The bytes of a day file for `day`: members in a fixed order, the ones kept from a read after
// them, lists of plain values on one line. False, with the issue, when a member kept from a read
// is not JSON any more.
bool FormatDayFile(const TShowDay& day, std::string& bytes, TDayIssue& issue);

// Reads the file at path into day; day is untouched on failure.
bool LoadDayFile(const std::string& path, TShowDay& day, TDayIssue& issue);

// Writes day to path by SaveBytes, once its bytes are known to read back as that very day; when
// they would not (a name over 255 bytes or not UTF-8, two classes of one name...), nothing is
// written and the issue names the place and why.
bool SaveDayFile(const std::string& path, const TShowDay& day, TDayIssue& issue,
                 TSaveWait wait = TSaveWait::ForReader);
