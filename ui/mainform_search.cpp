// The search from the window: it runs on a thread of its own over a copy of the order, while
// the window stays responsive, then its order is applied as an optimisation's would be.
#include "ui/mainform.h"

#include "engine/neighbour/optimizer.h"
#include "engine/neighbour/texts.h"
#include "ui/search_run.h"

#include <QShortcut>
#include <QSpinBox>

#include <algorithm>

void TMainForm::actDeepOptimDo() {
    TBusyHold busy = Busy.Enter();
    if (!busy || Comp->NbPass <= 0) return;
    BeginChange();
    StopRequest = false;
    OptimizeBegin(false);
    TSearchOptions options;
    options.Seconds = seSearchSecs->value();
    options.Seed = static_cast<uint32_t>(Rng());
    Search = new TSearchRun(*Comp, options, this);
    RunBeside(Search, std::move(busy), &TMainForm::SearchProgress, &TMainForm::SearchEnd);
    ShowPhase(SearchProgressText(0, Search->BestTotal(), Seps));
    StopKey->setEnabled(true);
    ShowStopHint(true);
}

void TMainForm::SearchProgress() {
    ShowPhase(SearchProgressText(Search->Percent(), Search->BestTotal(), Seps));
}

void TMainForm::SearchEnd() {
    StopKey->setEnabled(false);
    const TSearchResult result = Search->Result();
    Comp->Passes = Search->Work().Passes;
    // Its signal is still being sent: the run goes once the window is back in its event loop.
    Search->deleteLater();
    Search = nullptr;
    // As after an optimisation: the reference is the total before, the display the total after.
    Comp->CostRef = result.StartTotal;
    // With pins, the order is the best only among those that keep them.
    const bool pinned = std::any_of(Comp->Passes.begin(), Comp->Passes.begin() + Comp->NbPass,
                                    [](const TPassage& p) { return p.Pinned; });
    ShowPhase(SearchSummaryText(result, Seps, pinned));
    ShowResults();
    OptimizeEnd(HighestCostPassage(*Comp));
    EndChange(QStringLiteral("Approfondir"));
}
