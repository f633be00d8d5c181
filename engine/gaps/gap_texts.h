// The texts of the optimisation of the gaps, shared by the window and the command-line tool.
#pragma once

#include "engine/text/format.h"
#include "engine/gaps/gap_search.h"

#include <string>
#include <string_view>

inline constexpr std::string_view AllGapsMetText = "Tous les écarts respectés";

// While the search runs: the share of its time used and the fewest short gaps found so far.
[[nodiscard]] std::string GapProgressText(int32_t percent, int64_t bestShort);
// Once it is over: every gap met; or the short gaps left, "inévitables" when no order has
// fewer, else the best found; then whether it was interrupted.
[[nodiscard]] std::string GapOutcomeText(const TGapSearchResult& r);
// The figures in one line: short gaps, minutes missing, the lower bound, and how many riders and
// horses have a gap below their minimum.
[[nodiscard]] std::string GapFiguresText(const TGapSearchResult& r, int32_t ridersBelow,
                                         int32_t horsesBelow, char decimal);
