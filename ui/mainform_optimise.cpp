// The optimisations beside the window ("Approfondir", "Optimiser les écarts"): each runs on a copy
// of the document's day while the window stays responsive, then its proposal is applied as one
// step of the history, as an optimisation's order would be.
#include "ui/mainform.h"

#include "engine/gaps/gap_search.h"
#include "engine/neighbour/optimizer.h"
#include "engine/neighbour/search_order.h"
#include "ui/day_page.h"
#include "ui/display_text.h"
#include "ui/document.h"
#include "ui/optimise_run.h"
#include "ui/startlist_page.h"

#include <QShortcut>
#include <QSpinBox>

#include <utility>

void TMainForm::actDeepOptimDo() {
    TBusyHold busy = Busy.Enter();
    if (!busy || Comp->NbPass <= 0) return;
    TSearchOptions options;
    options.Seconds = seSearchSecs->value();
    options.Seed = static_cast<uint32_t>(Rng());
    StartRun(DeepSearch(options, Seps), std::move(busy));
}

void TMainForm::actGapOptimDo() {
    TBusyHold busy = Busy.Enter();
    if (!busy || Comp->NbPass <= 0) return;
    TGapSearchOptions options;
    options.Seconds = seSearchSecs->value();
    options.Seed = static_cast<uint32_t>(Rng());
    StartRun(GapSearch(options), std::move(busy));
}

void TMainForm::StartRun(const TOptimisation& how, TBusyHold busy) {
    BeginChange();
    StopRequest = false;
    OptimizeBegin(false);
    const TDayDocument& d = Doc->Get();
    Run = new TOptimiseRun(how, d.Day(), d.Chosen(), this);
    // The run works for the start list's settings of now: they stay so until its end.
    if (how.ForTheStartList) StartList->LockListSettings(true);
    RunBeside(Run, std::move(busy), &TMainForm::RunProgress, &TMainForm::RunEnd);
    RunProgress();
    StopKey->setEnabled(true);
    ShowStopHint(true);
}

void TMainForm::RunProgress() {
    if (Run->How().ForTheStartList)
        StartList->ShowOutcome(Utf8Text(Run->ProgressText()), Run->Day());
    else if (Run->How().ForTheDay)
        DayPage->ShowOutcome(Utf8Text(Run->ProgressText()), Run->Day());
    else
        ShowPhase(Run->ProgressText());
}

void TMainForm::RunEnd() {
    StopKey->setEnabled(false);
    TOptimiseRun* run = std::exchange(Run, nullptr);
    // What the window needs of it, taken now: the display below lets events through, and the run
    // goes once the window is back in its event loop (its signal is still being sent).
    const TRunProposal proposal = run->Proposal();
    const bool forTheList = run->How().ForTheStartList;
    const bool forTheDay = run->How().ForTheDay;
    const QString step = run->How().Step;
    // Its outcome holds for the day it ran on with its orders, and only while the day stays so.
    TShowDay outcome;
    if (forTheList || forTheDay) {
        outcome = run->Day();
        for (const auto& [k, entries] : proposal.Orders)
            outcome.Classes[static_cast<std::size_t>(k)].Entries = entries;
    }
    run->deleteLater();
    // As after an optimisation: the reference is the total before, the display the total after.
    const int64_t before = Comp->CalcAllCosts();
    Writing = true;
    Doc->Apply(&TDayDocument::SetOrders, proposal.Orders);
    Writing = false;
    TakeOrder();
    Comp->CostRef = before;
    // The order page says the day's outcome in its first line; the page "Journée" says it all.
    ShowPhase(forTheDay ? proposal.Outcome.substr(0, proposal.Outcome.find('\n'))
                        : proposal.Outcome);
    ShowResults();
    if (forTheDay) DayPage->ShowOutcome(Utf8Text(proposal.Outcome), outcome);
    if (forTheList) {
        StartList->LockListSettings(false);
        StartList->ShowOutcome(Utf8Text(proposal.Outcome), outcome);
    }
    OptimizeEnd(HighestCostPassage(*Comp));
    EndChange(step);
}
