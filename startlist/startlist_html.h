// The start list as one web page for publishing.
#pragma once

#include "engine/startlist.h"

#include <string>
#include <string_view>

// One self-contained UTF-8 page: inline CSS, no script, no outside resource. StartListHeading
// as <title> and <h1>, `date` (free text, such as StartListDateText) and the summary
// under it, then one <table>: a <thead> row of the column titles and, in <tbody>, one <tr> per
// passage and one <tr class="break"> per break (its start time, then "Pause 15 min" across the
// six other columns). Gap cells have class "gap"; a gap below its threshold also has class
// "short" and reads "8,75 !". Every cell has its column title in data-label, so that on a narrow
// screen (a phone) each passage is shown as a small card of labelled lines. Every text is
// escaped; names are made valid UTF-8.
[[nodiscard]] std::string StartListHtml(const TStartList& list, std::string_view date,
                                        char decimal);
