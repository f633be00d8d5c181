// The search from the window: it runs on a thread of its own over a copy of the order,
// while the window stays responsive, then its order is applied as an optimisation's would be.
#include "engine/optimizer.h"
#include "engine/texts.h"
#include "ui/list_box.h"
#include "ui/search_run.h"

#include <QAction>
#include <QShortcut>
#include <QSpinBox>
#include <QTimer>

namespace {

// Between polls the window handles its events; a tenth of a second keeps the progress lively.
constexpr int SearchPollMs = 100;

} // namespace

void TMainForm::actDeepOptimDo() {
    if (Busy || Comp->NbPass <= 0) return;
    Busy = true;
    StopRequest = false;
    OptimizeBegin(false);
    Search = std::make_unique<TSearchRun>();
    Search->Work = std::make_unique<TCompetition>(*Comp);
    Search->Best = Comp->CalcAllCosts();
    TSearchOptions options;
    options.Seconds = seSearchSecs->value();
    options.Seed = static_cast<uint32_t>(Rng());
    ShowPhase(SearchProgressText(0, Search->Best, Seps));
    StopKey->setEnabled(true);
    ShowStopHint(true);
    Search->Thread = std::thread([run = Search.get(), options] {
        run->Result = SearchOrder(
            *run->Work, options,
            [run](const TSearchProgress& p) {
                run->Permille = static_cast<int>(p.Fraction * 1000);
                run->Best = p.BestTotal;
            },
            &run->Cancel);
        run->Done = true;
    });
    SearchTimer->start(SearchPollMs);
}

void TMainForm::SearchPoll() {
    if (Search && !Search->Done) {
        ShowPhase(SearchProgressText(Search->Permille / 10, Search->Best, Seps));
        return;
    }
    SearchTimer->stop();
    if (!Search) return;
    Search->Thread.join();
    StopKey->setEnabled(false);
    const TSearchResult result = Search->Result;
    Comp->Passes = Search->Work->Passes;
    Search.reset();
    // As after an optimisation: the reference is the total before, the display the total after.
    Comp->CostRef = result.StartTotal;
    ShowPhase(SearchSummaryText(result, Seps));
    ShowResults();
    OptimizeEnd(HighestCostPassage(*Comp));
    Busy = false;
}

void TMainForm::StopSearch(bool wait) {
    if (!Search) return;
    Search->Cancel = true;
    if (wait && Search->Thread.joinable()) Search->Thread.join();
}
