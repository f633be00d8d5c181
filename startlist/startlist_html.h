// The start list and each rider's timetable as web pages for publishing.
#pragma once

#include "engine/schedule/startlist.h"
#include "startlist/startlist_cells.h"

#include <string>

// One self-contained UTF-8 page: inline CSS and a few lines of inline script, no outside
// resource. StartListHeading as <title> and <h1>, then each of StartListSubheadings in a <p>
// (the stewards' version adds the two minimums and the summary), a search box, then one
// <table>: a <thead> row of the version's column titles and, in <tbody>, one <tr> per passage
// (with data-bibs, its rider's and horse's bibs) and one <tr class="break"> per break (its start
// time, then "Pause 15 min – reprise 08:20" across the other columns). Gap cells (stewards only)
// have class "gap"; a gap below its threshold also has class "short" and reads "8 min 45 !".
// Every cell has its column title in data-label. On a narrow screen (a phone) each start is one
// compact line, and a name of one long word breaks rather than widen the page. The search box,
// shown by the script, keeps the rows where each word typed is in a name (accents, case, œ and
// æ, hyphens and apostrophes aside) or is a bib; when none is kept, a line under the box says
// so. Without the script the page shows every row and no box. Every text is escaped; names are
// made valid UTF-8 and kept on one line (OneLine).
[[nodiscard]] std::string StartListHtml(const TStartList& list, const TDocumentOptions& doc);

// Each rider's timetable as the same kind of page: the heading, "Horaires par cavalier", the
// details and the date, the search box, then one <tbody class="rider"> per rider (its
// data-bibs the rider's bib and its horses'), in alphabetical order, one <tr> per start with
// the RiderTimesColumns; the rider's name and bib on its first row only.
[[nodiscard]] std::string RiderTimesHtml(const TStartList& list, const TDocumentOptions& doc);
