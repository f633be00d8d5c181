/*
 * Builds each optimisation as a TOptimisation: its history step name, a Work function run over a
 * day and a chosen class, a StartValue, a progress text and flags for the page that shows it.
 * Optimisations of one class turn the chosen class into a TCompetition, search it, and propose
 * only that class's entries. Optimisations of the whole day search a copy of the day and propose
 * every class. TOptimiseRun computes the start value, then runs Work as a background job, keeping
 * Permille and BestValue from its progress calls and passing Stop so the work can end early.
 */
#include "ui/optimise_run.h"

#include "engine/day/day_changes.h"
#include "engine/day/day_optimise.h"
#include "engine/day/day_texts.h"
#include "engine/gaps/gap_search.h"
#include "engine/gaps/gap_texts.h"
#include "engine/neighbour/search_order.h"
#include "engine/neighbour/texts.h"
#include "engine/schedule/class_settings.h"
#include "engine/schedule/day_schedule.h"

#include <algorithm>
#include <memory>

namespace {

// The class chosen as one running order, for the optimisers of one class; null when it cannot
// be one (more entries than an order holds).
std::unique_ptr<TCompetition> ChosenOrder(const TShowDay& day, int32_t chosen) {
    auto c = std::make_unique<TCompetition>();
    if (!ClassCompetition(day, chosen, *c)) return nullptr;
    return c;
}

// Turns the order back into day entries, in running order: each passage gives its rider's and
// horse's bib numbers (Num, not table indices) and its pin.
std::vector<TEntry> EntriesOf(const TCompetition& c) {
    std::vector<TEntry> out;
    out.reserve(static_cast<std::size_t>(c.NbPass));
    for (int32_t i = 0; i < c.NbPass; ++i) {
        const TPassage& p = c.Passes[i];
        out.push_back({c.Jks[p.Jk].Num, c.Cvs[p.Cv].Num, p.Pinned});
    }
    return out;
}

} // namespace

TOptimisation DeepSearch(const TSearchOptions& options, const TNumberSeparators& seps) {
    TOptimisation o;
    o.Step = QStringLiteral("Approfondir");
    o.Work = [options, seps](const TShowDay& day, int32_t chosen, const TProgressFn& progress,
                             const std::atomic<bool>* stop) {
        TRunProposal proposal;
        const auto c = ChosenOrder(day, chosen);
        // When the class cannot be an order, the proposal is empty: it holds no order and no
        // outcome text.
        if (!c) return proposal;
        const TSearchResult result = SearchOrder(*c, options, progress, stop);
        // With pins, the order is the best only among those that keep them.
        const bool pinned = std::any_of(c->Passes.begin(), c->Passes.begin() + c->NbPass,
                                        [](const TPassage& p) { return p.Pinned; });
        // *c is read after the search, so the entries are the order the search left in it; only
        // the chosen class is proposed.
        proposal.Orders.emplace_back(chosen, EntriesOf(*c));
        proposal.Outcome = SearchSummaryText(result, seps, pinned);
        return proposal;
    };
    // Before any progress arrives, the run shows this value: the class's total cost as it stands,
    // or 0 when it cannot be an order.
    o.StartValue = [](const TShowDay& day, int32_t chosen) {
        const auto c = ChosenOrder(day, chosen);
        return c ? c->CalcAllCosts() : 0;
    };
    o.Progress = [seps](int32_t percent, int64_t best) {
        return SearchProgressText(percent, best, seps);
    };
    return o;
}

TOptimisation GapSearch(const TGapSearchOptions& options) {
    TOptimisation o;
    o.Step = QStringLiteral("Optimiser les écarts");
    o.Work = [options](const TShowDay& day, int32_t chosen, const TProgressFn& progress,
                       const std::atomic<bool>* stop) {
        TRunProposal proposal;
        const auto c = ChosenOrder(day, chosen);
        if (!c) return proposal;
        const TGapSearchResult result =
            SearchGaps(*c, ClassStartListSettings(day, chosen), options, progress, stop);
        proposal.Orders.emplace_back(chosen, EntriesOf(*c));
        proposal.Outcome = GapOutcomeText(result);
        return proposal;
    };
    o.StartValue = [](const TShowDay& day, int32_t chosen) -> int64_t {
        const auto c = ChosenOrder(day, chosen);
        // The gap rules come from the class's passage count and its start-list settings, so the
        // value matches what SearchGaps measures for this class.
        return c ? GapValueOf(*c, TGapRules(c->NbPass, ClassStartListSettings(day, chosen))).Short
                 : 0;
    };
    o.Progress = [](int32_t percent, int64_t best) { return GapProgressText(percent, best); };
    // With this flag, the window routes progress and outcome to the start-list page and locks its
    // settings until the run ends.
    o.ForTheStartList = true;
    return o;
}

TOptimisation DayOptimisation(const TDayOptimiseOptions& options) {
    TOptimisation o;
    // KeepDraw only changes the history step's name and the outcome text here; the options
    // themselves go to OptimiseDay.
    o.Step = options.KeepDraw ? QStringLiteral("Espacer en gardant le tirage")
                              : QStringLiteral("Optimiser la journée");
    o.Work = [options](const TShowDay& day, int32_t /*chosen*/, const TProgressFn& progress,
                       const std::atomic<bool>* stop) {
        TRunProposal proposal;
        // OptimiseDay works on this copy, so the day the run was given stays as it was.
        TShowDay work = day;
        const TDayOptimiseResult r = OptimiseDay(work, options, progress, stop);
        // Every class is proposed, changed or not, under its index in the day.
        for (std::size_t k = 0; k < work.Classes.size(); ++k)
            proposal.Orders.emplace_back(static_cast<int32_t>(k), work.Classes[k].Entries);
        // The outcome, then why the day cannot be met and what would make it possible.
        proposal.Outcome = DayOutcomeText(r, options.KeepDraw);
        // With no cause or fix text, the outcome is the summary alone; otherwise each non-empty
        // one follows on its own line.
        for (const std::string* more : {&r.CauseText, &r.FixText})
            if (!more->empty()) proposal.Outcome += "\n" + *more;
        return proposal;
    };
    o.StartValue = [](const TShowDay& day, int32_t /*chosen*/) -> int64_t {
        return ScheduleDay(day).Short;
    };
    o.Progress = [](int32_t percent, int64_t best) { return GapProgressText(percent, best); };
    o.ForTheDay = true;
    return o;
}

TOptimisation DayReplan(const TReplanOptions& options) {
    TOptimisation o;
    o.Step = QStringLiteral("Replanifier");
    o.Work = [options](const TShowDay& day, int32_t /*chosen*/, const TProgressFn& progress,
                       const std::atomic<bool>* stop) {
        TRunProposal proposal;
        TShowDay work = day;
        const TReplanResult r = ReplanDay(work, options, progress, stop);
        for (std::size_t k = 0; k < work.Classes.size(); ++k)
            proposal.Orders.emplace_back(static_cast<int32_t>(k), work.Classes[k].Entries);
        proposal.Outcome = ReplanOutcomeText(r);
        return proposal;
    };
    o.StartValue = [](const TShowDay& day, int32_t /*chosen*/) -> int64_t {
        return ScheduleDay(day).Short;
    };
    o.Progress = [](int32_t percent, int64_t best) { return GapProgressText(percent, best); };
    o.ForTheDay = true;
    return o;
}

std::string ReplanOutcomeText(const TReplanResult& r) {
    // Only n above 1 takes the plural: 0 gives "0 départ déplacé", 3 gives "3 départs déplacés".
    const auto plural = [](int32_t n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n > 1 ? many : one);
    };
    std::string text = "Replanifié : " + plural(r.Moved, "départ déplacé", "départs déplacés") +
                       " des listes publiées, écarts courts " + std::to_string(r.ShortBefore) +
                       " → " + std::to_string(r.ShortAfter);
    // Starts already run are mentioned only when at least one was kept.
    if (r.Frozen > 0)
        text += ", " + plural(r.Frozen, "départ déjà couru gardé", "départs déjà courus gardés");
    return text;
}

TOptimiseRun::TOptimiseRun(const TOptimisation& how, TShowDay day, int32_t chosen, QObject* parent)
    : TBackgroundJob(parent), Optimisation(how), StartDay(std::move(day)), Class(chosen) {
    // The start value is computed before the job starts, so BestValue already holds it for the
    // first progress display.
    const int64_t start = Optimisation.StartValue(StartDay, Class);
    BestValue = start;
    Start([this, start] {
        Outcome = Optimisation.Work(
            StartDay, Class,
            [this, start](const TSearchProgress& p) {
                // A fraction of 0.5 gives 500, the progress in thousandths.
                Permille = static_cast<int32_t>(p.Fraction * 1000);
                // Until a search has found an order, it may report a value above any order's:
                // the order it started from is the best known then.
                BestValue = std::min(p.BestTotal, start);
            },
            &Stop);
    });
}

TOptimiseRun::~TOptimiseRun() {
    // The job is asked to stop before the destructor waits for it, so it ends before the members
    // its lambda writes are destroyed.
    Cancel();
    Join();
}
