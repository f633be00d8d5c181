// An optimisation beside the window, whichever it is ("Approfondir", "Optimiser les écarts"): it
// works on a copy of the document's day, the class and the settings it was started on, on
// threads of its own; the window reads how far it has come, and once it has finished takes its
// proposal (new orders by class) as one step of the history.
#pragma once

#include "engine/model/show_day.h"
#include "engine/search/parallel_search.h"
#include "engine/text/format.h"
#include "ui/background_job.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct TDayOptimiseOptions;
struct TReplanOptions;
struct TGapSearchOptions;
struct TSearchOptions;

// What a run hands back: the orders it proposes, by class, and what it says of them.
struct TRunProposal {
    std::vector<std::pair<int32_t, std::vector<TEntry>>> Orders;
    // Its outcome for the order page's progress line ("Optimum atteint").
    std::string Outcome;
};

// One optimisation as the window runs it.
struct TOptimisation {
    // The step of the history its proposal makes ("Approfondir").
    QString Step;
    // The engine's work, on the run's thread: the day as it was when the run started, the class
    // chosen then, the progress reports and the stop request.
    std::function<TRunProposal(const TShowDay& day, int32_t chosen, const TProgressFn& progress,
                               const std::atomic<bool>* stop)>
        Work;
    // The value of the order the run starts from (the progress never shows a worse one), and
    // the text of its progress: the share of its time used and the best value so far.
    std::function<int64_t(const TShowDay& day, int32_t chosen)> StartValue;
    std::function<std::string(int32_t percent, int64_t best)> Progress;
    // It works for the start list: its progress goes beside the list's table (not in the order
    // page's progress line), its outcome there too, and the settings the list is built with stay
    // as they are until the run's end.
    bool ForTheStartList = false;
    // It works for the whole day: its progress and outcome go to the page "Journée".
    bool ForTheDay = false;
};

// "Approfondir": the deep search for a lower neighbourhood total of the class chosen.
[[nodiscard]] TOptimisation DeepSearch(const TSearchOptions& options,
                                       const TNumberSeparators& seps);
// "Optimiser les écarts": the fewest short gaps in the start list of the class chosen.
[[nodiscard]] TOptimisation GapSearch(const TGapSearchOptions& options);

// "Optimiser la journée" and "Espacer en gardant le tirage" (KeepDraw): every class of the day
// ordered together; its outcome says the short gaps left, the cause and the fix.
[[nodiscard]] TOptimisation DayOptimisation(const TDayOptimiseOptions& options);

// "Replanifier": the short gaps that the day's changes brought removed with the fewest moves
// from the posted orders, the starts before options.Now kept; its outcome says how many moved.
[[nodiscard]] TOptimisation DayReplan(const TReplanOptions& options);

struct TReplanResult;
// "Replanifié : 3 départs déplacés des listes publiées, écarts courts 2 → 0" (and the starts
// already run that were kept).
[[nodiscard]] std::string ReplanOutcomeText(const TReplanResult& r);

class TOptimiseRun : public TBackgroundJob {
  public:
    // Starts `how` on a copy of `day`, class `chosen` shown.
    TOptimiseRun(const TOptimisation& how, TShowDay day, int32_t chosen, QObject* parent);
    // Stops the work and waits for its threads.
    ~TOptimiseRun() override;

    // The work stops at its next check, keeping the best orders found so far.
    void Cancel() override { Stop = true; }
    [[nodiscard]] const TOptimisation& How() const { return Optimisation; }
    // The share of its time used, in percent, and the best value found so far.
    [[nodiscard]] int32_t Percent() const { return Permille / 10; }
    [[nodiscard]] int64_t Best() const { return BestValue; }
    [[nodiscard]] std::string ProgressText() const {
        return Optimisation.Progress(Percent(), Best());
    }
    // The day it works on, as it was at its start.
    [[nodiscard]] const TShowDay& Day() const { return StartDay; }
    [[nodiscard]] int32_t Chosen() const { return Class; }
    // Once finished: what it proposes.
    [[nodiscard]] const TRunProposal& Proposal() const { return Outcome; }

  private:
    TOptimisation Optimisation;
    const TShowDay StartDay;
    const int32_t Class;
    std::atomic<bool> Stop{false};
    std::atomic<int32_t> Permille{0};
    std::atomic<int64_t> BestValue{0};
    TRunProposal Outcome; // written by the thread before it ends
};
