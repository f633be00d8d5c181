/*
 * Builds the display strings of the optimiser and the search: the phase line, search progress and
 * summary, the three results-panel texts and the passage and participant lines. Most go through
 * FormatText with the given number separators; ResultsTexts gathers the results texts of a
 * competition, and PassLineText(c, i) looks up the participant numbers of passage i.
 */
#include "engine/neighbour/texts.h"

std::string PhaseText(int32_t passNumber, int32_t exchangeCount) {
    return FormatText(PhaseFormat, {passNumber, exchangeCount});
}

std::string SearchProgressText(int32_t percent, int64_t bestTotal, const TNumberSeparators& seps) {
    return FormatText("Recherche : %D %%\n\rMeilleur : %.0N", {percent, bestTotal}, seps);
}

std::string SearchSummaryText(const TSearchResult& r, const TNumberSeparators& seps, bool pinned) {
    std::string text;
    // The count of tries is shown only when the search proved nothing; a cancel outranks the note
    // on conflicts, which appears only when the lower bound is above 0.
    if (!r.ProvenOptimal)
        text = FormatText("%.0N essais", {static_cast<int64_t>(r.Moves)}, seps);
    else
        text = pinned ? std::string(PinnedOptimumText) : std::string("Optimum atteint");
    if (r.Cancelled)
        text += "\n\rRecherche interrompue";
    else if (r.LowerBound > 0)
        text += "\n\rConflits inévitables";
    return text;
}

std::string CostText(int64_t cost, int64_t costRef, const TNumberSeparators& seps) {
    // The exact integer rather than a double: totals can pass 2^53 at large depths.
    std::string text = FormatText("%.0N", {cost}, seps);
    // Integer ratio, shown only from twice upward: cost 300 with costRef 1000 gives " (/3)"; a
    // cost of 0 shows no ratio.
    if (cost > 0 && costRef >= 2 * cost) text += " (/" + std::to_string(costRef / cost) + ")";
    return text;
}

std::string CostAvgText(int64_t cost, int32_t nbPass, const TNumberSeparators& seps) {
    return FormatText("%.3N", {static_cast<double>(cost) / nbPass}, seps);
}

std::string DistAvgText(int32_t okCount, int32_t nbPass, int32_t distSum, int32_t deep,
                        const TNumberSeparators& seps) {
    // Past this point ko is at least 1, so the average distance divides by a nonzero count.
    if (okCount >= nbPass) return std::string(GoalReachedText);
    const int32_t ko = nbPass - okCount;
    return FormatText("%D OK  vs  %D KO\n\r%N dans [1...%D]",
                      {okCount, ko, static_cast<double>(distSum) / ko, deep}, seps);
}

std::string PassLineText(int32_t jkNum, int32_t cvNum, int64_t cost) {
    // A passage without cost shows only its two numbers.
    if (cost > 0) return FormatText("%3D / %3D -> %-3D", {jkNum, cvNum, cost});
    return FormatText("%3D / %3D", {jkNum, cvNum});
}

std::string GeneratedParticipantLine(int32_t num, int32_t count) {
    return FormatText("%3D : %3D", {num, count});
}

std::string LoadedParticipantLine(int32_t num, int32_t count) {
    return FormatText("%3D : %-3D", {num, count});
}

TResultsTexts ResultsTexts(const TCompetition& c, const TNumberSeparators& seps) {
    int32_t ok = 0;
    // The count CalcProximity leaves in ok and the sum it returns feed DistAvgText.
    const int32_t sum = c.CalcProximity(ok);
    return {CostText(c.Cost, c.CostRef, seps), CostAvgText(c.Cost, c.NbPass, seps),
            DistAvgText(ok, c.NbPass, sum, c.Deep, seps)};
}

std::string PassLineText(const TCompetition& c, int32_t i) {
    const TPassage& p = c.Passes[i];
    return PassLineText(c.Jks[p.Jk].Num, c.Cvs[p.Cv].Num, p.Cost);
}
