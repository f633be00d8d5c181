/*
 * Builds the French status lines of the gap search: a progress line while it runs, then an outcome
 * line and a one-line summary of figures from a TGapSearchResult.
 */
#include "engine/gaps/gap_texts.h"

#include "engine/schedule/startlist_texts.h"

std::string GapProgressText(int32_t percent, int64_t bestShort) {
    return FormatText("Recherche : %D %% · Écarts courts : %D", {percent, bestShort});
}

std::string GapOutcomeText(const TGapSearchResult& r) {
    std::string text;
    if (r.Best.Short == 0)
        text = AllGapsMetText;
    else if (r.Proven)
        text = FormatText("Écarts courts inévitables : %D", {r.Best.Short});
    else
        text = FormatText("Écarts courts : %D (meilleur ordre trouvé)", {r.Best.Short});
    // A proven count is final, so an interruption is only mentioned when fewer short gaps might
    // still exist.
    if (r.Cancelled && !r.Proven) text += " · Recherche interrompue";
    return text;
}

std::string GapFiguresText(const TGapSearchResult& r, int32_t ridersBelow, int32_t horsesBelow,
                           char decimal) {
    // MissingSeconds is narrowed to int32_t before being written as minutes with the caller's
    // decimal separator.
    return FormatText("Écarts courts : %D · Minutes manquantes : ", {r.Best.Short}) +
           GapMinutesText(static_cast<int32_t>(r.Best.MissingSeconds), decimal) +
           FormatText(" · Borne : %D · Cavaliers : %D · Chevaux : %D",
                      {r.LowerBound, ridersBelow, horsesBelow});
}
