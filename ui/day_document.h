// The document the window edits, without Qt: a show day (for now a day of one class), the class
// shown, what the window shows of it that is not the day's (the reference total, the version of
// the start list), its file, and the history of its changes with the state its file holds.
// Every change returns what it changed, which the window's document (ui/document.h) sends as its
// one signal.
#pragma once

#include "csv/day_journal.h"
#include "engine/model/show_day.h"
#include "engine/schedule/startlist.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What a change changed, as bits.
using TDocChanges = uint32_t;
namespace DocChange {
// The order of the class shown: its entries, pins, depth, names, or its reference total.
inline constexpr TDocChanges Order = 1u << 0;
// The class's own settings: title, details, first start, time per start, breaks.
inline constexpr TDocChanges ClassSettings = 1u << 1;
// The day's settings: its date and the minimums between two starts.
inline constexpr TDocChanges DaySettings = 1u << 2;
// Classes added, removed, renamed or moved to another arena: the day is another.
inline constexpr TDocChanges Classes = 1u << 3;
inline constexpr TDocChanges Chosen = 1u << 4;
inline constexpr TDocChanges Path = 1u << 5;
// The document came to or left the state its file holds.
inline constexpr TDocChanges Clean = 1u << 6;
// A step was made, undone or redone.
inline constexpr TDocChanges History = 1u << 7;
// The version of the start list shown and printed (the board's or the stewards').
inline constexpr TDocChanges Version = 1u << 8;
// Something of the day beyond the class shown and the day's settings: another class's order or
// settings, the requests, the draw, the day's title. The page "Journée" shows the whole day.
inline constexpr TDocChanges Others = 1u << 9;
} // namespace DocChange

// The file a document was read from or saved to.
enum class TDocFile : uint8_t { None, RunOrder, Day };

// What a new class starts from: the interval and the minimums the user's settings keep.
struct TClassDefaults {
    int32_t Interval = DefaultStartInterval;
    TGapMinimum Rider{TGapUnit::Minutes, DefaultRiderGapMinutes, 0};
    TGapMinimum Horse{TGapUnit::Minutes, DefaultHorseGapMinutes, 0};

    friend bool operator==(const TClassDefaults&, const TClassDefaults&) = default;
};

// A day of one class without entries, named `name`, at depth `deep`, from the defaults: nothing
// of another class (no title, details, date or breaks; the first start at 08:00).
[[nodiscard]] TShowDay NewClassDay(std::string_view name, const TClassDefaults& defaults,
                                   int32_t deep);
// The interval of class k and the day's minimums, as defaults for the next class.
[[nodiscard]] TClassDefaults DefaultsOf(const TShowDay& day, int32_t k);
// The settings of class k as the page "Départs" shows and edits them: its title as typed (empty
// when none), details, first start, time per start, breaks, and the day's minimums.
[[nodiscard]] TStartListSettings ClassSettingsOf(const TShowDay& day, int32_t k);
// True when the two days start every participant at the same times with the same minimums: the
// same classes, orders, times per start, breaks, arenas and rules, whatever their titles, pins,
// depths or names. An optimisation's outcome holds while the day is the same as it left it.
[[nodiscard]] bool SameSchedule(const TShowDay& a, const TShowDay& b);

// What the window showed with a state of the document, shown again when undo or redo brings
// that state back: the progress text of the order page, the passage chosen (-1: none), and
// whether the rider and horse lines were written by a load (else by the generator).
struct TStepView {
    std::string Phase;
    int32_t Line = -1;
    bool LoadedLines = false;
};

class TDayDocument {
  public:
    // A document of one empty class with the defaults.
    explicit TDayDocument(const TClassDefaults& defaults = {});

    [[nodiscard]] const TShowDay& Day() const { return Now.Day; }
    [[nodiscard]] int32_t Chosen() const { return Now.Chosen; }
    [[nodiscard]] const TDayClass& ChosenClass() const;
    [[nodiscard]] TStartListSettings ClassSettings() const {
        return ClassSettingsOf(Now.Day, Now.Chosen);
    }
    [[nodiscard]] int64_t CostRef() const { return Now.CostRef; }
    [[nodiscard]] bool Posted() const { return IsPosted; }
    [[nodiscard]] const TStepView& View() const { return Shown; }
    [[nodiscard]] const std::string& Path() const { return FilePath; }
    [[nodiscard]] TDocFile FileKind() const { return Kind; }
    [[nodiscard]] bool IsClean() const { return Index == CleanIndex; }
    [[nodiscard]] bool CanUndo() const { return Index > 0; }
    [[nodiscard]] bool CanRedo() const { return Index < static_cast<int32_t>(Steps.size()); }
    [[nodiscard]] int32_t StepCount() const { return static_cast<int32_t>(Steps.size()); }
    [[nodiscard]] int32_t StepIndex() const { return Index; }
    // The name of the step undo would undo; empty when none.
    [[nodiscard]] std::string UndoText() const;

    // Changes of the state. None makes a step of the history by itself: Begin notes the state
    // before a user's edit, Commit records the edit as one step.
    // The order of the class shown as c holds it (entries, pins, depth, names), and c's
    // reference total.
    TDocChanges SetOrder(const TCompetition& c);
    // Orders proposed for classes (an optimisation's): each class's entries replaced, of the
    // same riders and horses.
    TDocChanges SetOrders(const std::vector<std::pair<int32_t, std::vector<TEntry>>>& orders);
    TDocChanges SetCostRef(int64_t costRef);
    // The settings of the class shown, as the page "Départs" edits them (ClassSettings).
    TDocChanges SetClassSettings(const TStartListSettings& s);
    // "YYYY-MM-DD"; empty: not set.
    TDocChanges SetDate(const std::string& date);
    // The day changed in place (its rules, requests, draw, any class's order): the same classes,
    // the class shown kept.
    TDocChanges SetDay(TShowDay day);
    // A new day in place of this one (a file opened, a class generated), its first class shown.
    TDocChanges Replace(TShowDay day, int64_t costRef);
    TDocChanges Choose(int32_t k, int64_t costRef);
    // A path other than the one before ends the journal kept for it (a save under another name).
    TDocChanges SetPath(std::string path, TDocFile kind);
    TDocChanges SetPosted(bool posted);

    // The history. Begin notes the state before an edit and what the window shows; Commit makes
    // the edit one step when the state differs from the one noted. Consecutive commits with the
    // same non-empty merge key make one step (typing in a field), unless the file holds the state
    // between them.
    void Begin(TStepView view);
    TDocChanges Commit(std::string_view what, TStepView view, std::string_view mergeKey = {});
    TDocChanges Undo();
    TDocChanges Redo();
    // The file now holds this state; its journal goes.
    TDocChanges MarkClean();

    // The journal of the day's file (csv/day_journal.h), kept from now on for the file of
    // `origin` (just opened, saved or recovered): every state a commit, undo or redo leaves is
    // recorded before the change returns, until the file holds it again. The journal of a file
    // kept before under another name goes (its edits are saved); a state the file does not hold
    // is recorded now, while a clean state leaves the journal on the disk as it is.
    void KeepJournal(TJournalOrigin origin);
    // The user lets the changes go: the journal goes from the disk. An edit made after all (the
    // file to open instead could not be read) starts a new one.
    void DropJournal();
    // Where the journal is written; empty when none is kept.
    [[nodiscard]] std::string JournalPath() const;
    // Why the last record could not be written or the journal removed; empty when it could.
    [[nodiscard]] const std::string& JournalFault() const { return Fault; }

    // Steps kept for undo; older ones are forgotten.
    static constexpr int32_t HistoryLimit = 100;

  private:
    // What a step restores.
    struct TState {
        TShowDay Day;
        int32_t Chosen = 0;
        int64_t CostRef = 0;
        friend bool operator==(const TState&, const TState&) = default;
    };
    struct TStep {
        std::string What;
        std::string MergeKey;
        TState Before;
        TStepView BeforeView;
        TState After;
        TStepView AfterView;
    };
    // What differs between two states.
    [[nodiscard]] static TDocChanges Diff(const TState& a, const TState& b);
    // Whether the two states agree on what DocChange::Others stands for.
    [[nodiscard]] static bool OthersSame(const TState& a, const TState& b);
    // Brings a state back, with the history's flags around it.
    TDocChanges Restore(const TState& state, const TStepView& view, bool wasClean);
    TDocChanges HistoryFlags(bool wasClean) const;
    // The state now to the journal, or the journal removed when the file holds it.
    void Record();

    TState Now;
    TStepView Shown;
    bool IsPosted = false;
    std::string FilePath;
    TDocFile Kind = TDocFile::None;
    std::vector<TStep> Steps;
    int32_t Index = 0;
    // The step index whose state the file holds; -1 when no step's does any more.
    int32_t CleanIndex = 0;
    bool Begun = false;
    TState Before;
    TStepView BeforeView;
    std::optional<TJournalWriter> Journal;
    std::string Fault;
};
