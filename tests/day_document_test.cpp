// The document the window edits, without a window: its changes and what each says it changed,
// its history of whole-day steps (one per edit, typing in a field merged, a limit), the state
// its file holds, a new class from the defaults, and when an outcome still holds for a day.
#include "ui/day_document.h"

#include "csv/day_file.h"
#include "engine/schedule/class_settings.h"
#include "tests/support/engine_fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

namespace {

// Every edit that adds, merges or removes a step also reports History, so the expected flags below
// add it to what the change itself touched.
constexpr TDocChanges Steps = DocChange::History;

// A document holding the worked order in its one class, its file's state.
TDayDocument WorkedDocument() {
    TDayDocument doc;
    const auto worked = WorkedOrder();
    TShowDay day = NewClassDay("ordre", {}, worked->Deep);
    StoreClassOrder(day, 0, *worked);
    // The day is replaced before MarkClean, so the state marked as the file's is the worked order
    // with reference 90.
    doc.Replace(std::move(day), 90);
    // Marks this state as the file's. The tests read IsClean and the Clean flag against this
    // starting point.
    doc.MarkClean();
    return doc;
}

// One edit as the window makes it: noted, changed, recorded.
TDocChanges Edit(TDayDocument& doc, std::string_view what,
                 const std::function<TDocChanges(TDayDocument&)>& change,
                 std::string_view mergeKey = {}) {
    // Begin comes first so the document holds the state before the change. The empty view is what
    // Undo later restores.
    doc.Begin({});
    const TDocChanges changed = change(doc);
    // Joins the change's own flags with what Commit reports about history and cleanliness. An
    // empty merge key never merges: three keyless edits in a row make three steps.
    return changed | doc.Commit(what, {}, mergeKey);
}

TDocChanges SetTitle(TDayDocument& doc, const std::string& title) {
    TStartListSettings s = doc.ClassSettings();
    s.Title = title;
    // The key "title" lets title edits that follow each other merge into one step, as typing in a
    // field does.
    return Edit(
        doc, "Titre", [&](TDayDocument& d) { return d.SetClassSettings(s); }, "title");
}

} // namespace

TEST(DayDocument, EachChangeSaysWhatItChangedAndUndoBringsTheDayBack) {
    TDayDocument doc = WorkedDocument();
    const auto moved = WorkedOrder();
    std::swap(moved->Passes[0], moved->Passes[1]);
    // The moved order keeps the reference 90 that WorkedDocument gave the document, so SetOrder
    // changes only the order.
    moved->CostRef = 90;
    TStartListSettings breaks = doc.ClassSettings();
    breaks.Breaks = {{3, 15}};
    TStartListSettings minimum = doc.ClassSettings();
    // The rider's minimum sits in the class settings, yet its case expects DaySettings rather than
    // ClassSettings.
    minimum.RiderGapMinutes = 12;
    struct TCase {
        const char* What;
        std::function<TDocChanges(TDayDocument&)> Change;
        TDocChanges Changed;
    };
    const TCase cases[] = {
        {"an order", [&](TDayDocument& d) { return d.SetOrder(*moved); }, DocChange::Order},
        {"a reference", [](TDayDocument& d) { return d.SetCostRef(48); }, DocChange::Order},
        {"a break", [&](TDayDocument& d) { return d.SetClassSettings(breaks); },
         DocChange::ClassSettings},
        {"a minimum", [&](TDayDocument& d) { return d.SetClassSettings(minimum); },
         DocChange::DaySettings},
        {"a date", [](TDayDocument& d) { return d.SetDate("2025-04-12"); }, DocChange::DaySettings},
    };
    // Each case starts from WorkedDocument's clean state, because the loop ends by undoing its
    // step.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Pairs the day with the reference, so a case that changes only the reference still counts
        // as a change.
        const auto state = [&] { return std::pair{doc.Day(), doc.CostRef()}; };
        const auto before = state();
        const TDocChanges changed = Edit(doc, c.What, c.Change);
        // Clean is reported because the document leaves the file's state.
        EXPECT_EQ(changed, c.Changed | Steps | DocChange::Clean);
        EXPECT_FALSE(doc.IsClean());
        EXPECT_EQ(doc.UndoText(), c.What);
        const auto after = state();
        // A case that changed nothing would make the undo and redo checks prove nothing.
        ASSERT_NE(after, before);
        EXPECT_EQ(doc.Undo(), c.Changed | Steps | DocChange::Clean);
        EXPECT_EQ(state(), before);
        EXPECT_TRUE(doc.IsClean()) << "back to the file's state";
        EXPECT_EQ(doc.Redo(), c.Changed | Steps | DocChange::Clean);
        EXPECT_EQ(state(), after);
        // The same change again changes nothing and records nothing.
        EXPECT_EQ(Edit(doc, c.What, c.Change), 0u);
        EXPECT_EQ(doc.StepCount(), 1);
        doc.Undo();
    }
}

TEST(DayDocument, AStepKeepsWhatTheWindowShowedBeforeAndAfterIt) {
    TDayDocument doc = WorkedDocument();
    // The view given to Begin is kept as what the window showed before the step, and the one given
    // to Commit as what it showed after.
    doc.Begin({"Passe : 1", 2, true});
    doc.SetCostRef(48);
    doc.Commit("Optimiser", {"Passe : 2", 4, true});
    doc.Undo();
    EXPECT_EQ(doc.View().Phase, "Passe : 1");
    EXPECT_EQ(doc.View().Line, 2);
    doc.Redo();
    EXPECT_EQ(doc.View().Phase, "Passe : 2");
    EXPECT_EQ(doc.View().Line, 4);
}

TEST(DayDocument, TypingInOneFieldIsOneStepUnlessTheFileHoldsAStateBetween) {
    TDayDocument doc = WorkedDocument();
    // The four edits share the key "title" and follow each other, so they merge into one step
    // holding the last text.
    for (const std::string title : {"G", "Gr", "Grand", "Grand Prix"})
        SetTitle(doc, title);
    EXPECT_EQ(doc.StepCount(), 1);
    EXPECT_EQ(doc.ClassSettings().Title, "Grand Prix");
    doc.Undo();
    // The worked document's title is empty, and one undo returns to it and to the file's state.
    EXPECT_EQ(doc.ClassSettings().Title, "");
    EXPECT_TRUE(doc.IsClean());

    // Typed and taken back: no step at all, and the file's state again.
    doc.Redo();
    // Typing the title back to "" merges into the step and leaves the day as the step found it.
    // The step is dropped: zero steps, clean again, with History and Clean reported.
    EXPECT_EQ(SetTitle(doc, ""), DocChange::ClassSettings | Steps | DocChange::Clean);
    EXPECT_EQ(doc.StepCount(), 0);
    EXPECT_TRUE(doc.IsClean());

    // Saved between two keys: the state saved stays one undo away.
    SetTitle(doc, "Grand");
    // Marking the file's state between two keys ends the merging, so the next title edit is a step
    // of its own, giving 2.
    doc.MarkClean();
    SetTitle(doc, "Grand Prix");
    EXPECT_EQ(doc.StepCount(), 2);
    doc.Undo();
    EXPECT_TRUE(doc.IsClean());
    EXPECT_EQ(doc.ClassSettings().Title, "Grand");

    // Another field is another step.
    doc.Redo();
    // Redo restores "Grand Prix" on top of the two steps. The date edit, under its own key, makes
    // a third.
    Edit(
        doc, "Date", [](TDayDocument& d) { return d.SetDate("2025-04-12"); }, "date");
    // The last step's key is "date", so this title edit merges with no earlier title step and
    // makes a fourth.
    SetTitle(doc, "Grand Prix d'Été");
    EXPECT_EQ(doc.StepCount(), 4);
}

TEST(DayDocument, ANewStepDropsWhatCouldBeRedoneAndTheHistoryKeepsItsLastHundredSteps) {
    TDayDocument doc = WorkedDocument();
    // Three keyless edits give three steps, with references 1, 2 and 3. The lambda reads i during
    // the call, while it still holds that value.
    for (int i = 1; i <= 3; ++i)
        Edit(doc, "Optimiser", [&](TDayDocument& d) { return d.SetCostRef(i); });
    doc.Undo();
    doc.Undo();
    ASSERT_TRUE(doc.CanRedo());
    // The new step discards both redoable steps: one old step plus this one makes 2.
    Edit(doc, "Approfondir", [](TDayDocument& d) { return d.SetCostRef(7); });
    EXPECT_FALSE(doc.CanRedo());
    EXPECT_EQ(doc.StepCount(), 2);

    // The file holds a state that was undone, then a new step is made: no step leads back to
    // it any more.
    doc.MarkClean();
    doc.Undo();
    // This step replaces the redo that led to reference 7, so no state reachable by undo is the
    // file's any more.
    Edit(doc, "Voisinage", [](TDayDocument& d) { return d.SetCostRef(8); });
    EXPECT_FALSE(doc.IsClean());
    while (doc.CanUndo()) {
        doc.Undo();
        EXPECT_FALSE(doc.IsClean());
    }

    TDayDocument full = WorkedDocument();
    for (int i = 1; i <= TDayDocument::HistoryLimit + 20; ++i)
        Edit(full, "Monter", [&](TDayDocument& d) { return d.SetCostRef(1000 + i); });
    EXPECT_EQ(full.StepCount(), TDayDocument::HistoryLimit);
    while (full.CanUndo())
        full.Undo();
    // The cap drops the first 20 of HistoryLimit + 20 steps. Undoing everything stops after edit
    // 20, at reference 1000 + 20 = 1020.
    EXPECT_EQ(full.CostRef(), 1020) << "the oldest steps are forgotten";
    // The clean state came before the first edit and went with the dropped steps.
    EXPECT_FALSE(full.IsClean()) << "the file's state went with them";
}

TEST(DayDocument, ANewClassHasTheDefaultsAndATitleIsKeptAsTyped) {
    // As the checks below read it: 120 per start, riders kept apart by 4 starts, horses by 40
    // minutes.
    const TClassDefaults defaults{120, {TGapUnit::Starts, 12, 4}, {TGapUnit::Minutes, 40, 0}};
    TDayDocument doc(defaults);
    const TStartListSettings s = doc.ClassSettings();
    EXPECT_EQ(s.Title, "") << "not the class's name";
    EXPECT_EQ(s.Details, "");
    EXPECT_EQ(s.FirstStart, DefaultFirstStart);
    EXPECT_TRUE(s.Breaks.empty());
    EXPECT_EQ(s.Interval, 120);
    EXPECT_EQ(s.RiderGapUnit, TGapUnit::Starts);
    EXPECT_EQ(s.RiderGapStarts, 4);
    EXPECT_EQ(s.HorseGapMinutes, 40);
    EXPECT_EQ(doc.Day().Date, "");
    // DefaultsOf reads the same defaults back from class 0 of the day.
    EXPECT_EQ(DefaultsOf(doc.Day(), 0), defaults);

    // A title that is the class's name stays the title typed.
    const std::string name = doc.ChosenClass().Name;
    // A title equal to the class's name is still stored, both in the settings and in the class.
    SetTitle(doc, name);
    EXPECT_EQ(doc.ClassSettings().Title, name);
    EXPECT_EQ(doc.ChosenClass().Title, name);

    // Another day: every page is told, and its first class is shown.
    EXPECT_EQ(doc.Replace(NewClassDay("autre", {}, 6), 0) &
                  (DocChange::Classes | DocChange::Order | DocChange::ClassSettings |
                   DocChange::DaySettings),
              DocChange::Classes | DocChange::Order | DocChange::ClassSettings |
                  DocChange::DaySettings);
    // The new day's depth 6 shows that its first class is the one shown.
    EXPECT_EQ(doc.ChosenClass().Deep, 6);
    EXPECT_EQ(doc.ClassSettings().Title, "");
}

TEST(DayDocument, AProposalReplacesTheOrdersOfItsClasses) {
    TDayDocument doc = WorkedDocument();
    std::vector<TEntry> reversed(doc.ChosenClass().Entries.rbegin(),
                                 doc.ChosenClass().Entries.rend());
    // SetOrders takes class indexes with their entries. The reversed entries differ, so Order is
    // reported, and the same entries a second time report 0.
    EXPECT_EQ(doc.SetOrders({{0, reversed}}), DocChange::Order);
    EXPECT_EQ(doc.ChosenClass().Entries, reversed);
    EXPECT_EQ(doc.SetOrders({{0, reversed}}), 0u);
    // Index 3 is past the day's single class and is ignored.
    EXPECT_EQ(doc.SetOrders({{3, {}}}), 0u) << "no such class";
}

// An optimisation's outcome holds while the day starts everyone at the same times with the same
// minimums, whatever else changes.
TEST(DayDocument, TheSameScheduleIsTheSameOrdersTimesAndMinimums) {
    const auto worked = WorkedOrder();
    // The base depth is 4, so the depth case's 9 is a real change that SameSchedule must still
    // ignore.
    TShowDay base = NewClassDay("ordre", {}, 4);
    StoreClassOrder(base, 0, *worked);
    struct TCase {
        const char* What;
        std::function<void(TShowDay&)> Change;
        bool Same;
    };
    const TCase cases[] = {
        {"the title", [](TShowDay& d) { d.Classes[0].Title = "Grand Prix"; }, true},
        {"the details", [](TShowDay& d) { d.Classes[0].Details = "Piste 1"; }, true},
        {"the date", [](TShowDay& d) { d.Date = "2025-04-12"; }, true},
        {"a pin", [](TShowDay& d) { d.Classes[0].Entries[2].Pinned = true; }, true},
        {"the depth", [](TShowDay& d) { d.Classes[0].Deep = 9; }, true},
        {"a name", [](TShowDay& d) { d.Registry.Riders[0].Name = "Alicia"; }, true},
        {"the order",
         [](TShowDay& d) { std::swap(d.Classes[0].Entries[0], d.Classes[0].Entries[1]); }, false},
        {"the first start", [](TShowDay& d) { d.Classes[0].FirstStart += 60; }, false},
        {"the time per start", [](TShowDay& d) { d.Classes[0].Interval = 90; }, false},
        {"a break",
         [](TShowDay& d) {
             d.Classes[0].Breaks = {{3, 15}};
         },
         false},
        {"the riders' minimum", [](TShowDay& d) { d.Rules.Rider.Minutes = 12; }, false},
        {"the horses' unit", [](TShowDay& d) { d.Rules.Horse.Unit = TGapUnit::Starts; }, false},
        {"the change of arena", [](TShowDay& d) { d.Rules.ArenaChangeMinutes = 20; }, false},
        {"a request", [](TShowDay& d) { d.Requests.push_back({}); }, false},
        {"a class", [](TShowDay& d) { d.Classes.push_back(d.Classes[0]); }, false},
    };
    for (const TCase& c : cases) {
        // Each case changes its own copy of the base, so changes never add up.
        TShowDay changed = base;
        c.Change(changed);
        EXPECT_EQ(SameSchedule(base, changed), c.Same) << c.What;
    }
}

// A day of two classes: the class shown is chosen, with its own settings and reference, and a
// step brings back the class it was made on.
TEST(DayDocument, TheClassShownIsChosenAndAStepBringsItBack) {
    TDayDocument doc = WorkedDocument();
    TShowDay day = doc.Day();
    // The second class copies the first, renamed and given 90 per start, so choosing it shows in
    // the settings.
    day.Classes.push_back(day.Classes[0]);
    day.Classes[1].Name = "Club 2";
    day.Classes[1].Interval = 90;
    doc.Replace(std::move(day), 90);
    // Choose takes the class index and the reference shown with it. The mask ignores any other
    // flags.
    EXPECT_EQ(doc.Choose(1, 48) & (DocChange::Chosen | DocChange::ClassSettings),
              DocChange::Chosen | DocChange::ClassSettings);
    EXPECT_EQ(doc.ClassSettings().Interval, 90);
    EXPECT_EQ(doc.CostRef(), 48);
    // The title edit reaches only the chosen class.
    SetTitle(doc, "Club 2 · 80 cm");
    EXPECT_EQ(doc.Day().Classes[0].Title, "") << "the other class keeps its own";
    doc.Choose(0, 90);
    // Undoing the title step brings back class 1, the class it was made on, although class 0 was
    // chosen since.
    doc.Undo();
    EXPECT_EQ(doc.Chosen(), 1) << "the class the step was made on";
    // Index 5 is past both classes, so nothing changes and 0 is returned.
    EXPECT_EQ(doc.Choose(5, 0), 0u) << "no such class";
}

namespace {

// The day the journal beside `path` would give back, or "none" when it gives nothing.
std::string Recovered(const std::string& path, const std::string& fileBytes) {
    // CheckJournal weighs the journal beside path against the bytes the file holds. Only a journal
    // found to belong gives its day back.
    const TJournalCheck check = CheckJournal(path, fileBytes);
    return check.Fit == TJournalFit::Belongs ? check.Day : std::string("none");
}

std::string Bytes(const TShowDay& day) {
    std::string bytes;
    TDayIssue issue;
    // A formatting failure fails the current test, and the bytes written so far are still
    // returned.
    EXPECT_TRUE(FormatDayFile(day, bytes, issue));
    return bytes;
}

} // namespace

TEST(DayDocument, EveryStateAChangeLeavesIsInTheJournalUntilTheFileHoldsIt) {
    // mkdtemp replaces the trailing XXXXXX in place with a unique name and creates the folder.
    char folder[] = "/tmp/day-document-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/journee.json";
    TDayDocument doc = WorkedDocument();
    const std::string saved = Bytes(doc.Day());
    doc.SetPath(path, TDocFile::Day);
    // The origin ties the journal to path and to the bytes the file holds before any edit.
    doc.KeepJournal(OriginOf(path, saved));
    EXPECT_EQ(doc.JournalPath(), JournalPathOf(path));
    // Each call swaps the first two passes of the order the document holds now, so successive
    // edits alternate between two orders.
    const auto swapped = [](TDayDocument& d) {
        TCompetition c;
        EXPECT_TRUE(ClassCompetition(d.Day(), 0, c));
        std::swap(c.Passes[0], c.Passes[1]);
        return d.SetOrder(c);
    };
    const auto edit = [&](TDayDocument& d) { Edit(d, "Échanger", swapped); };
    const auto title = [&](const char* text) {
        return [text](TDayDocument& d) { SetTitle(d, text); };
    };
    struct TCase {
        const char* What;
        std::function<void(TDayDocument&)> Change;
        // The journal gives back the day now, or nothing.
        bool Journal;
    };
    // The cases run in order on one document, each from where the last left it. The two undos take
    // back the title step, then the swap, reaching the file's state.
    const std::vector<TCase> cases{
        {"an edit", edit, true},
        {"typing, one step", title("A"), true},
        {"typing on, the same step", title("AB"), true},
        {"undo", [](TDayDocument& d) { d.Undo(); }, true},
        {"undo to the file's state", [](TDayDocument& d) { d.Undo(); }, false},
        {"redo", [](TDayDocument& d) { d.Redo(); }, true},
        {"a save",
         [&](TDayDocument& d) {
             d.MarkClean();
             // A save marks the state clean and starts the journal again from the file's new
             // bytes.
             d.KeepJournal(OriginOf(path, Bytes(d.Day())));
         },
         false},
        {"an edit after the save", edit, true},
        {"the changes let go", [](TDayDocument& d) { d.DropJournal(); }, false},
        {"an edit after all", title("C"), true},
    };
    std::string fileBytes = saved;
    for (const TCase& c : cases) {
        c.Change(doc);
        // From the save on, Recovered is checked against the bytes the file now holds.
        if (std::string_view(c.What) == "a save") fileBytes = Bytes(doc.Day());
        EXPECT_EQ(Recovered(path, fileBytes), c.Journal ? Bytes(doc.Day()) : "none") << c.What;
        EXPECT_EQ(doc.JournalFault(), "") << c.What;
    }
    // Another day in place of this one writes nothing to this file's journal.
    doc.KeepJournal(OriginOf(path, fileBytes));
    edit(doc);
    const std::string last = Bytes(doc.Day());
    // After Replace, the edit to the other day must not reach this journal, which still gives
    // last.
    doc.Replace(NewClassDay("autre", {}, DefaultDeep), 0);
    Edit(doc, "Titre", [](TDayDocument& d) {
        TStartListSettings s = d.ClassSettings();
        s.Title = "autre jour";
        return d.SetClassSettings(s);
    });
    EXPECT_EQ(Recovered(path, fileBytes), last);
    std::filesystem::remove_all(folder);
}

TEST(DayDocument, AJournalThatCannotBeWrittenIsSaid) {
    TDayDocument doc = WorkedDocument();
    // The folder does not exist, so writing the journal beside this path fails when the edit is
    // recorded.
    const std::string path = "/nonexistent-folder/journee.json";
    doc.KeepJournal(OriginOf(path, "{}"));
    Edit(doc, "Titre", [](TDayDocument& d) {
        TStartListSettings s = d.ClassSettings();
        s.Title = "x";
        return d.SetClassSettings(s);
    });
    // The fault names the journal's path: a hidden name beside the day's file, in the same folder.
    EXPECT_NE(doc.JournalFault().find("/nonexistent-folder/.journee.json.journal"),
              std::string::npos)
        << doc.JournalFault();
}

// The page "Journée" edits the whole day in place: what lies beyond the class shown is flagged
// apart, so that the pages showing only that class need not follow it.
TEST(DayDocument, TheDayChangedInPlaceSaysWhetherTheClassShownChanged) {
    TDayDocument doc = WorkedDocument();
    TShowDay two = doc.Day();
    two.Classes.push_back(two.Classes[0]);
    two.Classes[1].Name = "Club 2";
    // Replace shows class 0. MarkClean makes this the file's state, so every case reports Clean.
    doc.Replace(std::move(two), 90);
    doc.MarkClean();
    struct TCase {
        const char* What;
        std::function<void(TShowDay&)> Change;
        TDocChanges Changed;
    };
    // Changes beyond the class shown report Others, a day limit reports DaySettings, and the shown
    // class's order reports Order.
    const TCase cases[] = {
        {"the other class's order",
         [](TShowDay& d) { std::swap(d.Classes[1].Entries[0], d.Classes[1].Entries[1]); },
         DocChange::Others},
        {"a request", [](TShowDay& d) { d.Requests.emplace_back().Rider = 1; }, DocChange::Others},
        {"the draw", [](TShowDay& d) { d.DrawSeed = 7; }, DocChange::Others},
        {"the day's title", [](TShowDay& d) { d.Title = "Concours"; }, DocChange::Others},
        {"a limit", [](TShowDay& d) { d.Rules.MaxRiderStarts = 2; }, DocChange::DaySettings},
        {"the order shown",
         [](TShowDay& d) { std::swap(d.Classes[0].Entries[0], d.Classes[0].Entries[1]); },
         DocChange::Order},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const TShowDay before = doc.Day();
        TShowDay day = before;
        c.Change(day);
        EXPECT_EQ(Edit(doc, c.What, [&](TDayDocument& d) { return d.SetDay(day); }),
                  c.Changed | Steps | DocChange::Clean);
        EXPECT_EQ(doc.Day(), day);
        EXPECT_EQ(doc.Undo(), c.Changed | Steps | DocChange::Clean);
        EXPECT_EQ(doc.Day(), before);
    }
    TShowDay fewer = doc.Day();
    fewer.Classes.pop_back();
    // SetDay refuses a day with a different number of classes: it reports 0 and the day keeps
    // both.
    EXPECT_EQ(doc.SetDay(fewer), 0u) << "another day altogether is Replace's";
    EXPECT_EQ(doc.Day().Classes.size(), 2u);
}
