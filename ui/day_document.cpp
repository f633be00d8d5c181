/*
 * Holds the day being edited as the current state Now, plus a history of steps, each keeping the
 * state and view before and after one edit. Editors call Begin, then Set methods that each return
 * the pages they touch, then Commit, which adds a step only when the state changed. Undo and Redo
 * restore a step's states, and Diff tells the window which pages to refresh. While a journal is
 * kept, Record appends the current day after each history change, or removes the journal at the
 * saved state.
 */
#include "ui/day_document.h"

#include "csv/day_file.h"
#include "engine/schedule/class_settings.h"

#include <algorithm>

namespace {

// The class's name when a document starts empty.
constexpr std::string_view NoName = "Sans titre";

// These fields decide DocChange::ClassSettings in Diff.
bool SameSettings(const TDayClass& a, const TDayClass& b) {
    return a.Title == b.Title && a.Details == b.Details && a.FirstStart == b.FirstStart &&
           a.Interval == b.Interval && a.Breaks == b.Breaks;
}

bool SameOrder(const TDayClass& a, const TDayClass& b) {
    return a.Entries == b.Entries && a.Deep == b.Deep;
}

// Compares the arena list and each class's name and arena, in order. Every other field of the
// classes is left to the other comparisons.
bool SameClasses(const TShowDay& a, const TShowDay& b) {
    if (a.Classes.size() != b.Classes.size() || a.Arenas != b.Arenas) return false;
    for (std::size_t k = 0; k < a.Classes.size(); ++k)
        if (a.Classes[k].Name != b.Classes[k].Name || a.Classes[k].Arena != b.Classes[k].Arena)
            return false;
    return true;
}

// The start times of a class and the order they are given to.
bool SameTiming(const TDayClass& a, const TDayClass& b) {
    // Only the rider and horse of each entry count, position by position, so a reordered list
    // differs.
    if (a.Name != b.Name || a.Arena != b.Arena || a.FirstStart != b.FirstStart ||
        a.Interval != b.Interval || a.Breaks != b.Breaks || a.Entries.size() != b.Entries.size())
        return false;
    for (std::size_t i = 0; i < a.Entries.size(); ++i)
        if (a.Entries[i].Rider != b.Entries[i].Rider || a.Entries[i].Horse != b.Entries[i].Horse)
            return false;
    return true;
}

bool SameRules(const TDayRules& a, const TDayRules& b) {
    return a.Rider == b.Rider && a.Horse == b.Horse &&
           a.ArenaChangeMinutes == b.ArenaChangeMinutes && a.MaxRiderStarts == b.MaxRiderStarts &&
           a.MaxHorseStarts == b.MaxHorseStarts;
}

} // namespace

// The new day has one class on one arena, with the defaults' interval and rules; every other field
// keeps its default.
TShowDay NewClassDay(std::string_view name, const TClassDefaults& defaults, int32_t deep) {
    TDayClass cls;
    cls.Name = name;
    cls.Arena = "Piste 1";
    cls.Interval = defaults.Interval;
    cls.Deep = deep;
    TShowDay day;
    day.Arenas.push_back(cls.Arena);
    day.Classes.push_back(std::move(cls));
    day.Rules.Rider = defaults.Rider;
    day.Rules.Horse = defaults.Horse;
    return day;
}

// Precondition: k indexes an existing class of day.
TClassDefaults DefaultsOf(const TShowDay& day, int32_t k) {
    return {day.Classes[static_cast<std::size_t>(k)].Interval, day.Rules.Rider, day.Rules.Horse};
}

TStartListSettings ClassSettingsOf(const TShowDay& day, int32_t k) {
    TStartListSettings s = ClassStartListSettings(day, k);
    // The page shows the title typed, not the class's name in its place.
    s.Title = day.Classes[static_cast<std::size_t>(k)].Title;
    return s;
}

// The rules, the requests, and each class's timing and entry order decide this. Titles, details,
// depth and draws do not count.
bool SameSchedule(const TShowDay& a, const TShowDay& b) {
    if (a.Classes.size() != b.Classes.size() || !SameRules(a.Rules, b.Rules) ||
        a.Requests != b.Requests)
        return false;
    for (std::size_t k = 0; k < a.Classes.size(); ++k)
        if (!SameTiming(a.Classes[k], b.Classes[k])) return false;
    return true;
}

TDayDocument::TDayDocument(const TClassDefaults& defaults) {
    // Before starts equal to the day as created.
    Now.Day = NewClassDay(NoName, defaults, DefaultDeep);
    Before = Now;
}

const TDayClass& TDayDocument::ChosenClass() const {
    return Now.Day.Classes[static_cast<std::size_t>(Now.Chosen)];
}

std::string TDayDocument::UndoText() const {
    // The step Undo would take back is the one just below Index.
    return CanUndo() ? Steps[static_cast<std::size_t>(Index - 1)].What : std::string();
}

// Called from Diff only after SameClasses, so both days have as many classes. It covers what no
// other flag covers: requests, seed, title, posted, every class's draw, and all fields of classes
// shown in neither state.
bool TDayDocument::OthersSame(const TState& a, const TState& b) {
    if (a.Day.Requests != b.Day.Requests || a.Day.DrawSeed != b.Day.DrawSeed ||
        a.Day.Title != b.Day.Title || a.Day.Posted != b.Day.Posted)
        return false;
    // The draw of the class shown is none of its order's or settings' business either.
    for (std::size_t k = 0; k < a.Day.Classes.size(); ++k) {
        const TDayClass& ca = a.Day.Classes[k];
        const TDayClass& cb = b.Day.Classes[k];
        // A class shown in either state is left out of the full comparison, because Order and
        // ClassSettings already cover it.
        const bool shown =
            static_cast<int32_t>(k) == a.Chosen || static_cast<int32_t>(k) == b.Chosen;
        if (ca.Drawn != cb.Drawn || (!shown && !(ca == cb))) return false;
    }
    return true;
}

TDocChanges TDayDocument::Diff(const TState& a, const TState& b) {
    TDocChanges what = 0;
    if (a.Chosen != b.Chosen) what |= DocChange::Chosen;
    // When the classes themselves differ, every page is marked and nothing more is compared, since
    // each Chosen indexes its own day.
    if (!SameClasses(a.Day, b.Day))
        return what | DocChange::Classes | DocChange::Order | DocChange::ClassSettings |
               DocChange::DaySettings;
    const TDayClass& ca = a.Day.Classes[static_cast<std::size_t>(a.Chosen)];
    const TDayClass& cb = b.Day.Classes[static_cast<std::size_t>(b.Chosen)];
    // The cost reference and the registry count as part of the order shown.
    if (!SameOrder(ca, cb) || a.CostRef != b.CostRef || !(a.Day.Registry == b.Day.Registry))
        what |= DocChange::Order;
    if (!SameSettings(ca, cb)) what |= DocChange::ClassSettings;
    if (a.Day.Date != b.Day.Date || !(a.Day.Rules == b.Day.Rules)) what |= DocChange::DaySettings;
    if (!OthersSame(a, b)) what |= DocChange::Others;
    return what;
}

TDocChanges TDayDocument::SetOrder(const TCompetition& c) {
    TState next = Now;
    StoreClassOrder(next.Day, next.Chosen, c);
    next.CostRef = c.CostRef;
    const TDocChanges what = Diff(Now, next);
    // An edit that leaves the state as it was returns 0 and leaves Now untouched; the other Set
    // methods follow the same rule.
    if (what != 0) Now = std::move(next);
    return what;
}

TDocChanges
TDayDocument::SetOrders(const std::vector<std::pair<int32_t, std::vector<TEntry>>>& orders) {
    TState next = Now;
    for (const auto& [k, entries] : orders)
        if (k >= 0 && k < static_cast<int32_t>(next.Day.Classes.size()))
            next.Day.Classes[static_cast<std::size_t>(k)].Entries = entries;
    const TDocChanges what = Diff(Now, next);
    if (what != 0) Now = std::move(next);
    return what;
}

TDocChanges TDayDocument::SetCostRef(int64_t costRef) {
    // CostRef is set without Diff, since it touches only the order.
    if (Now.CostRef == costRef) return 0;
    Now.CostRef = costRef;
    return DocChange::Order;
}

TDocChanges TDayDocument::SetClassSettings(const TStartListSettings& s) {
    TState next = Now;
    StoreClassSettings(next.Day, next.Chosen, s);
    next.Day.Classes[static_cast<std::size_t>(next.Chosen)].Title = s.Title;
    const TDocChanges what = Diff(Now, next);
    if (what != 0) Now = std::move(next);
    return what;
}

TDocChanges TDayDocument::SetDay(TShowDay day) {
    // A day whose classes or arenas differ is refused with 0; Replace is the way to change those.
    if (!SameClasses(Now.Day, day)) return 0;
    TState next = Now;
    next.Day = std::move(day);
    const TDocChanges what = Diff(Now, next);
    if (what != 0) Now = std::move(next);
    return what;
}

TDocChanges TDayDocument::SetDate(const std::string& date) {
    if (Now.Day.Date == date) return 0;
    Now.Day.Date = date;
    return DocChange::DaySettings;
}

TDocChanges TDayDocument::Replace(TShowDay day, int64_t costRef) {
    if (day.Classes.empty()) return 0;
    // The first class is chosen, which is why an empty day is refused above.
    TState next{std::move(day), 0, costRef};
    // Another day altogether: every page shows it again.
    TDocChanges what = Diff(Now, next) | DocChange::Classes | DocChange::Order |
                       DocChange::ClassSettings | DocChange::DaySettings;
    if (Now.Chosen != 0) what |= DocChange::Chosen;
    Now = std::move(next);
    // Another day: the journal of the file before is not its journal. The window asked the user
    // first; it is dropped or its file saved already, or it stays for a recovery.
    Journal.reset();
    return what;
}

TDocChanges TDayDocument::Choose(int32_t k, int64_t costRef) {
    // An index out of range changes nothing. Otherwise Now takes the new state whatever Diff
    // finds.
    if (k < 0 || k >= static_cast<int32_t>(Now.Day.Classes.size())) return 0;
    TState next = Now;
    next.Chosen = k;
    next.CostRef = costRef;
    const TDocChanges what = Diff(Now, next);
    Now = std::move(next);
    // Nothing of the class shown before is shown with the next.
    if ((what & DocChange::Chosen) != 0) Shown = {};
    return what;
}

TDocChanges TDayDocument::SetPath(std::string path, TDocFile kind) {
    if (FilePath == path && Kind == kind) return 0;
    // Saved under another name: the journal of the name before has nothing the new file lacks.
    if (Journal && path != FilePath) {
        Fault.clear();
        Journal->Remove(Fault);
        Journal.reset();
    }
    FilePath = std::move(path);
    Kind = kind;
    return DocChange::Path;
}

TDocChanges TDayDocument::SetPosted(bool posted) {
    if (IsPosted == posted) return 0;
    IsPosted = posted;
    return DocChange::Version;
}

// Snapshots the state and view that Commit will compare against and store as the step's before.
void TDayDocument::Begin(TStepView view) {
    Before = Now;
    BeforeView = std::move(view);
    Begun = true;
}

TDocChanges TDayDocument::HistoryFlags(bool wasClean) const {
    // Clean is flagged only when the document passes between saved and unsaved.
    return DocChange::History | (wasClean != IsClean() ? DocChange::Clean : 0);
}

TDocChanges TDayDocument::Commit(std::string_view what, TStepView view, std::string_view mergeKey) {
    // Without a Begin, including after Undo or Redo reset Begun, nothing is recorded.
    if (!Begun) return 0;
    Begun = false;
    Shown = std::move(view);
    if (Now == Before) return 0;
    const bool wasClean = IsClean();
    // Typing on in the same field: the last step takes the new state, unless the file holds
    // the state between them or something could be redone.
    if (!mergeKey.empty() && Index > 0 && Index == static_cast<int32_t>(Steps.size()) &&
        CleanIndex != Index && Steps.back().MergeKey == mergeKey) {
        TStep& last = Steps.back();
        last.After = Now;
        last.AfterView = Shown;
        // Typed back to what it was: no step at all.
        if (last.After == last.Before) {
            Steps.pop_back();
            --Index;
        }
        Record();
        return HistoryFlags(wasClean);
    }
    // A new step drops every step that could be redone. A saved point among them can no longer be
    // reached, so CleanIndex becomes -1.
    Steps.resize(static_cast<std::size_t>(Index));
    if (CleanIndex > Index) CleanIndex = -1;
    Steps.push_back({std::string(what), std::string(mergeKey), std::move(Before),
                     std::move(BeforeView), Now, Shown});
    ++Index;
    // At HistoryLimit the oldest step goes and every index shifts down by one. A saved point at 0,
    // now gone, becomes -1.
    if (static_cast<int32_t>(Steps.size()) > HistoryLimit) {
        Steps.erase(Steps.begin());
        --Index;
        CleanIndex = CleanIndex > 0 ? CleanIndex - 1 : -1;
    }
    Record();
    return HistoryFlags(wasClean);
}

TDocChanges TDayDocument::Restore(const TState& state, const TStepView& view, bool wasClean) {
    const TDocChanges what = Diff(Now, state);
    Now = state;
    Shown = view;
    // An edit begun before no longer has its state to compare with.
    Begun = false;
    return what | HistoryFlags(wasClean);
}

TDocChanges TDayDocument::Undo() {
    if (!CanUndo()) return 0;
    const bool wasClean = IsClean();
    // Index counts the steps applied; Undo steps down and restores that step's Before.
    --Index;
    const TStep& step = Steps[static_cast<std::size_t>(Index)];
    const TDocChanges what = Restore(step.Before, step.BeforeView, wasClean);
    Record();
    return what;
}

TDocChanges TDayDocument::Redo() {
    if (!CanRedo()) return 0;
    const bool wasClean = IsClean();
    // Redo applies the step at Index, then counts it.
    const TStep& step = Steps[static_cast<std::size_t>(Index)];
    ++Index;
    const TDocChanges what = Restore(step.After, step.AfterView, wasClean);
    Record();
    return what;
}

TDocChanges TDayDocument::MarkClean() {
    if (IsClean()) return 0;
    // The state at Index is the one the file holds now.
    CleanIndex = Index;
    Record();
    return DocChange::Clean;
}

void TDayDocument::Record() {
    if (!Journal) return;
    Fault.clear();
    // At the saved state the journal holds nothing the file lacks, so it is removed. Otherwise the
    // whole day is formatted as a day file and appended, and on failure Fault names the journal
    // and the issue.
    if (IsClean()) {
        Journal->Remove(Fault);
        return;
    }
    std::string bytes;
    TDayIssue issue;
    if (!FormatDayFile(Now.Day, bytes, issue)) {
        Fault = Journal->JournalPath() + ": " + IssueText(issue);
        return;
    }
    Journal->Append(bytes, Fault);
}

void TDayDocument::KeepJournal(TJournalOrigin origin) {
    std::string removal;
    // Saved under another name: the edits the old journal holds are in that file now.
    if (Journal && Journal->JournalPath() != JournalPathOf(origin.Path)) Journal->Remove(removal);
    Journal.emplace(std::move(origin));
    // A clean state leaves the disk alone: a journal there may be the one being recovered.
    Fault.clear();
    if (!IsClean()) Record();
    if (Fault.empty()) Fault = std::move(removal);
}

void TDayDocument::DropJournal() {
    if (!Journal) return;
    Fault.clear();
    // The journal object stays, so a later Record writes to its path again.
    Journal->Remove(Fault);
}

std::string TDayDocument::JournalPath() const {
    return Journal ? Journal->JournalPath() : std::string();
}
