#include "ui/gap_run.h"

TGapRun::TGapRun(const TCompetition& c, const TStartListSettings& settings,
                 const TGapSearchOptions& options, QObject* parent)
    : TBackgroundJob(parent), Copy(std::make_unique<TCompetition>(c)), Given(settings) {
    Best = GapValueOf(*Copy, TGapRules(Copy->NbPass, Given)).Short;
    Start([this, options] {
        Outcome = SearchGaps(
            *Copy, Given, options,
            [this](const TSearchProgress& p) {
                Permille = static_cast<int32_t>(p.Fraction * 1000);
                Best = p.BestTotal;
            },
            &Cancelled);
    });
}

TGapRun::~TGapRun() {
    Cancel();
    Join();
}
