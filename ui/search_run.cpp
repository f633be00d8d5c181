#include "ui/search_run.h"

#include <algorithm>

TSearchRun::TSearchRun(const TCompetition& c, const TSearchOptions& options, QObject* parent)
    : TBackgroundJob(parent), Copy(std::make_unique<TCompetition>(c)) {
    const int64_t start = Copy->CalcAllCosts();
    Best = start;
    Start([this, options, start] {
        Outcome = SearchOrder(
            *Copy, options,
            [this, start](const TSearchProgress& p) {
                Permille = static_cast<int32_t>(p.Fraction * 1000);
                // Until a search has found an order, it may report a value above any order's:
                // the order it started from is the best known then.
                Best = std::min(p.BestTotal, start);
            },
            &Cancelled);
    });
}

TSearchRun::~TSearchRun() {
    Cancel();
    Join();
}
