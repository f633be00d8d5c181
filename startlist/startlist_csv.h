// The start list for spreadsheets: not the running-order file, which stays as it is.
#pragma once

#include "engine/schedule/startlist.h"

#include <string>

// UTF-8 with a byte-order mark (so that spreadsheets read the accents), then the header line
// "N°;Heure;Dossard cavalier;Cavalier;Dossard cheval;Cheval;Écart cavalier;Écart cheval", one
// line per passage and one per break (its start time in "Heure", "Pause 15 min – reprise
// 08:20:15" in "Cavalier"), fields separated by `sep` (';', '\t', ',' or ':'), each line ended by
// CR LF. Times are "HH:MM:SS"; gaps are minutes with `decimal` as decimal separator, empty for a
// first start, with no "!" so that they stay numbers. Names are safe to open in a spreadsheet:
// their control bytes become spaces, and one that begins with "=", "+", "-", "@", a tab or a CR
// is written after an apostrophe, so that it is never taken for a formula. A field holding the
// separator, a double quote, CR or LF is put between double quotes, its quotes doubled (RFC 4180).
[[nodiscard]] std::string StartListCsv(const TStartList& list, char sep, char decimal);

// Each rider's timetable the same way: the header line
// "Cavalier;Dossard cavalier;Heure;N°;Dossard cheval;Cheval", then one line per start, riders in
// alphabetical order (accents and case aside), each rider's starts in running order.
[[nodiscard]] std::string RiderTimesCsv(const TStartList& list, char sep);
