// The deep search from the window: it runs on a thread of its own over a copy of the order,
// while the window stays responsive, then its order is applied as an optimisation's would be.
#include "engine/optimizer.h"
#include "engine/texts.h"
#include "ui/deep_run.h"
#include "ui/list_box.h"

#include <QAction>
#include <QShortcut>
#include <QSpinBox>
#include <QTimer>

namespace {

// Between polls the window handles its events; a tenth of a second keeps the progress lively.
constexpr int DeepPollMs = 100;

} // namespace

void TMainForm::actDeepOptimDo() {
    if (Busy || Comp->NbPass <= 0) return;
    Busy = true;
    BeginChange();
    StopRequest = false;
    OptimizeBegin(false);
    Deep = std::make_unique<TDeepRun>();
    Deep->Work = std::make_unique<TCompetition>(*Comp);
    Deep->Best = Comp->CalcAllCosts();
    TDeepSearchOptions options;
    options.Seconds = seDeepSecs->value();
    options.Seed = static_cast<uint32_t>(Rng());
    ShowPhase(DeepProgressText(0, Deep->Best, Seps));
    DeepCancelKey->setEnabled(true);
    ShowStopHint(true);
    Deep->Thread = std::thread([run = Deep.get(), options] {
        run->Result = DeepSearch(
            *run->Work, options,
            [run](const TDeepSearchProgress& p) {
                run->Permille = static_cast<int>(p.Fraction * 1000);
                run->Best = p.BestTotal;
            },
            &run->Cancel);
        run->Done = true;
    });
    DeepTimer->start(DeepPollMs);
}

void TMainForm::DeepSearchPoll() {
    if (Deep && !Deep->Done) {
        ShowPhase(DeepProgressText(Deep->Permille / 10, Deep->Best, Seps));
        return;
    }
    DeepTimer->stop();
    if (!Deep) return;
    Deep->Thread.join();
    DeepCancelKey->setEnabled(false);
    const TDeepSearchResult result = Deep->Result;
    Comp->Passes = Deep->Work->Passes;
    Deep.reset();
    // As after an optimisation: the reference is the total before, the display the total after.
    Comp->CostRef = result.StartTotal;
    ShowPhase(DeepSummaryText(result, Seps));
    ShowResults();
    OptimizeEnd(HighestCostPassage(*Comp));
    EndChange(QStringLiteral("Approfondir"));
    Busy = false;
}

void TMainForm::StopDeepSearch(bool wait) {
    if (!Deep) return;
    Deep->Cancel = true;
    if (wait && Deep->Thread.joinable()) Deep->Thread.join();
}
