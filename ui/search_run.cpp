#include "ui/search_run.h"

TSearchRun::TSearchRun(const TCompetition& c, const TSearchOptions& options, QObject* parent)
    : TBackgroundJob(parent), Copy(std::make_unique<TCompetition>(c)) {
    Best = Copy->CalcAllCosts();
    Start([this, options] {
        Outcome = SearchOrder(
            *Copy, options,
            [this](const TSearchProgress& p) {
                Permille = static_cast<int32_t>(p.Fraction * 1000);
                Best = p.BestTotal;
            },
            &Cancelled);
    });
}

TSearchRun::~TSearchRun() {
    Cancel();
    Join();
}
