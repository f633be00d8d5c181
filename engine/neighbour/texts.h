// The texts of the results display, built from the state without any widget.
#pragma once

#include "engine/model/competition.h"
#include "engine/text/format.h"
#include "engine/neighbour/search_order.h"

#include <string>

inline constexpr std::string_view PhaseFormat = "Passe : %D\n\rPermutation : %D";
inline constexpr std::string_view GoalReachedText = "Ojectif atteint";

[[nodiscard]] std::string PhaseText(int32_t passNumber, int32_t exchangeCount);

// The phase label while a search runs: the share of its time used and the best total.
[[nodiscard]] std::string SearchProgressText(int32_t percent, int64_t bestTotal,
                                             const TNumberSeparators& seps);
// The best order among those that keep the pinned passages at their places, which may be worse
// than the best order of the same passages without pins.
inline constexpr std::string_view PinnedOptimumText = "Optimum, passages fixés gardés";

// The phase label after a search: "Optimum atteint" when the order is proven optimal (with pins,
// PinnedOptimumText: only among the orders that keep them), else the number of moves tried; then
// whether it was interrupted, or that no order can be free of close repeats.
[[nodiscard]] std::string SearchSummaryText(const TSearchResult& r, const TNumberSeparators& seps,
                                            bool pinned = false);

// The total, exactly, with " (/q)" when it is at least q >= 2 times below the reference.
[[nodiscard]] std::string CostText(int64_t cost, int64_t costRef, const TNumberSeparators& seps);
[[nodiscard]] std::string CostAvgText(int64_t cost, int32_t nbPass, const TNumberSeparators& seps);
// "Ojectif atteint" when every passage is conflict-free, else the OK/KO counts and mean distance.
[[nodiscard]] std::string DistAvgText(int32_t okCount, int32_t nbPass, int32_t distSum,
                                      int32_t deep, const TNumberSeparators& seps);

// One line of the passage list: the two bib numbers, and the cost when above 0.
[[nodiscard]] std::string PassLineText(int32_t jkNum, int32_t cvNum, int64_t cost);
// Rider and horse list lines: the generator aligns the count right, a load aligns it left.
[[nodiscard]] std::string GeneratedParticipantLine(int32_t num, int32_t count);
[[nodiscard]] std::string LoadedParticipantLine(int32_t num, int32_t count);

struct TResultsTexts {
    std::string Cost;
    std::string CostAvg;
    std::string DistAvg;
};

// The three labels for the state as it stands (Cost and CostRef as stored); NbPass must be > 0.
[[nodiscard]] TResultsTexts ResultsTexts(const TCompetition& c, const TNumberSeparators& seps);
[[nodiscard]] std::string PassLineText(const TCompetition& c, int32_t i);
