#include "ui/gap_run.h"

#include <algorithm>

TGapRun::TGapRun(const TCompetition& c, const TStartListSettings& settings,
                 const TGapSearchOptions& options, QObject* parent)
    : TBackgroundJob(parent), Copy(std::make_unique<TCompetition>(c)), Given(settings) {
    const int64_t start = GapValueOf(*Copy, TGapRules(Copy->NbPass, Given)).Short;
    Best = start;
    Start([this, options, start] {
        Outcome = SearchGaps(
            *Copy, Given, options,
            [this, start](const TSearchProgress& p) {
                Permille = static_cast<int32_t>(p.Fraction * 1000);
                // Until a search has found an order, it may report a value above any order's:
                // the order it started from is the best known then.
                Best = std::min(p.BestTotal, start);
            },
            &Cancelled);
    });
}

TGapRun::~TGapRun() {
    Cancel();
    Join();
}
