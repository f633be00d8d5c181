// The optimisation of the gaps from the page "Départs": it runs beside the window over a copy of
// the order, as "Approfondir" does, then its order is applied as one step of the history.
#include "ui/mainform.h"

#include "engine/gaps/gap_texts.h"
#include "engine/neighbour/optimizer.h"
#include "ui/display_text.h"
#include "ui/gap_run.h"
#include "ui/startlist_page.h"

#include <QShortcut>
#include <QSpinBox>

void TMainForm::actGapOptimDo() {
    TBusyHold busy = Busy.Enter();
    if (!busy || Comp->NbPass <= 0) return;
    BeginChange();
    StopRequest = false;
    OptimizeBegin(false);
    TGapSearchOptions options;
    options.Seconds = seSearchSecs->value();
    options.Seed = static_cast<uint32_t>(Rng());
    GapSearch = new TGapRun(*Comp, StartList->CurrentSettings(), options, this);
    // The run works for the settings of now: they stay so until its end.
    StartList->LockListSettings(true);
    RunBeside(GapSearch, std::move(busy), &TMainForm::GapProgress, &TMainForm::GapEnd);
    GapProgress();
    StopKey->setEnabled(true);
    ShowStopHint(true);
}

void TMainForm::GapProgress() {
    StartList->ShowOutcome(Utf8Text(GapProgressText(GapSearch->Percent(), GapSearch->BestShort())),
                           GapSearch->Settings());
}

void TMainForm::GapEnd() {
    StopKey->setEnabled(false);
    const TGapSearchResult result = GapSearch->Result();
    const TStartListSettings settings = GapSearch->Settings();
    const int64_t before = Comp->CalcAllCosts();
    Comp->Passes = GapSearch->Work().Passes;
    // Its signal is still being sent: the run goes once the window is back in its event loop.
    GapSearch->deleteLater();
    GapSearch = nullptr;
    // As after an optimisation: the reference is the total before, the display the total after.
    Comp->CostRef = before;
    ShowPhase(GapOutcomeText(result));
    ShowResults();
    StartList->LockListSettings(false);
    // Its outcome holds for the settings it ran with, and only while they stay so.
    StartList->ShowOutcome(Utf8Text(GapOutcomeText(result)), settings);
    OptimizeEnd(HighestCostPassage(*Comp));
    EndChange(QStringLiteral("Optimiser les écarts"));
}
