// The whole day in the window: day files opened and saved beside running orders, the import, the
// class chooser, and the page "Journée" (its conflicts kept up to date, a conflict opened at its
// line, the rules and requests as steps of the history, the draw from a seed).
#include "csv/day_file.h"
#include "engine/day/day_changes.h"
#include "engine/day/day_draw.h"
#include "engine/schedule/day_schedule.h"
#include "engine/schedule/day_texts.h"
#include "tests/ui_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>

#include <deque>
#include <functional>
#include <string>

namespace {

// Two classes on two arenas. Rider 1 rides line 3 of "Club 2" (Piste 1, 08:06) and line 2 of
// "Amateur" (Piste 2, 08:13): 7 minutes apart where 20 are asked, the day's one conflict. Moving
// the Amateur start to its last line (08:21) leaves it short still, unless the Club 2 start
// moves to 08:00; nothing else is close.
TShowDay SmallDay() {
    TShowDay day;
    day.Title = "Concours d'essai";
    day.Date = "2025-05-18";
    day.Arenas = {"Piste 1", "Piste 2"};
    for (int32_t bib = 1; bib <= 8; ++bib) {
        if (bib <= 7) day.Registry.Put(TRole::Rider, bib, "Cavalier " + std::to_string(bib));
        day.Registry.Put(TRole::Horse, 100 + bib, "Cheval " + std::to_string(bib));
    }
    TDayClass club;
    club.Name = "Club 2";
    club.Arena = "Piste 1";
    club.FirstStart = 8 * 3600;
    club.Interval = 180;
    club.Entries = {{2, 102}, {3, 103}, {1, 101}, {4, 104}};
    TDayClass amateur;
    amateur.Name = "Amateur";
    amateur.Arena = "Piste 2";
    amateur.FirstStart = 8 * 3600 + 540;
    amateur.Interval = 240;
    amateur.Entries = {{5, 105}, {1, 108}, {6, 106}, {7, 107}};
    day.Classes = {club, amateur};
    day.Rules.Rider = {TGapUnit::Minutes, 20, 0};
    day.Rules.Horse = {TGapUnit::Minutes, 45, 0};
    return day;
}

class DayWindowTest : public FormTest {
  protected:
    // Writes the day to a file and opens it through "Ouvrir".
    void OpenDay(const TShowDay& day, const QString& name = QStringLiteral("essai.json")) {
        const QString path = Dir.filePath(name);
        TDayIssue issue;
        ASSERT_TRUE(SaveDayFile(QFile::encodeName(path).toStdString(), day, issue)) << issue.Field;
        NextOpen = path;
        Action("actLoad")->trigger();
        ASSERT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
    }
    [[nodiscard]] const TShowDay& Day() const { return Form->Document().Day(); }
    [[nodiscard]] QStringList Conflicts() const {
        QStringList out;
        for (const QString& line : Lines(List("lstConflicts")))
            out << line;
        return out;
    }
    // The conflicts of a day as the engine words them.
    static QStringList ConflictsOf(const TShowDay& day) {
        const TDaySchedule s = ScheduleDay(day);
        QStringList out;
        for (const TDayConflict& c : s.Conflicts)
            out << QString::fromStdString(DayConflictText(day, s, c));
        return out;
    }
    void ChooseInChooser(int k) {
        auto* chooser = Find<QComboBox>("cbxClass");
        chooser->setCurrentIndex(k);
        emit chooser->activated(k);
    }
};

} // namespace

TEST_F(DayWindowTest, ADayFileOpensWithItsClassesAndConflictsAndSavesBackTheSameDay) {
    OpenDay(SmallDay());
    ASSERT_EQ(OpenRequests.size(), 1u);
    EXPECT_TRUE(OpenRequests[0].Filter.contains("*.json") &&
                OpenRequests[0].Filter.contains("*.csv"))
        << "the dialog offers day files and running orders";
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Concours d'essai — Concours équestre"));
    auto* chooser = Find<QComboBox>("cbxClass");
    ASSERT_EQ(chooser->count(), 2);
    EXPECT_EQ(chooser->itemText(1), "Amateur");
    EXPECT_EQ(Form->Competition().NbPass, 4) << "the first class shown";
    EXPECT_EQ(Conflicts(), ConflictsOf(SmallDay()));
    ASSERT_EQ(Conflicts().size(), 1);
    EXPECT_TRUE(Conflicts()[0].startsWith("Cavalier 1 (1) : Club 2 (Piste 1, 08:06) puis Amateur "
                                          "(Piste 2, 08:13)"))
        << Conflicts()[0].toStdString();

    // The day's save proposes a day file; the file read back is the day.
    NextSave = Dir.filePath("copie.json");
    Action("actSave")->trigger();
    ASSERT_EQ(SaveRequests.size(), 1u);
    EXPECT_EQ(SaveRequests[0].DefaultSuffix, "json");
    TShowDay back;
    TDayIssue issue;
    ASSERT_TRUE(LoadDayFile(QFile::encodeName(NextSave).toStdString(), back, issue));
    EXPECT_EQ(back, SmallDay());
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Concours d'essai — Concours équestre"));

    // A day file that cannot be read changes nothing and says where.
    NextOpen = WriteFile("coupé.json", "{\"version\": 1, \"classes\": [");
    Action("actLoad")->trigger();
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].contains(QStringLiteral("coupé.json"))) << Errors[0].toStdString();
    EXPECT_EQ(Day(), SmallDay());
}

TEST_F(DayWindowTest, TheChooserShowsAClassOnEveryPageAndOneHistoryUndoesAcrossClasses) {
    OpenDay(SmallDay());
    ChooseInChooser(1);
    EXPECT_EQ(Form->Document().Chosen(), 1);
    EXPECT_EQ(Form->Competition().Passes[1].Jk, 0) << "rider 1, the lowest bib, on line 2";
    EXPECT_EQ(Lines(List("lstPass")).size(), 4u);
    // An edit of the second class, then one of the first: undone in the reverse order, each
    // bringing back the class it was made on.
    List("lstPass")->setCurrentRow(1);
    Action("actMoveDown")->trigger();
    ChooseInChooser(0);
    List("lstPass")->setCurrentRow(0);
    Action("actMoveDown")->trigger();
    const TShowDay edited = Day();
    EXPECT_NE(edited.Classes[0].Entries, SmallDay().Classes[0].Entries);
    EXPECT_NE(edited.Classes[1].Entries, SmallDay().Classes[1].Entries);
    Action("actUndo")->trigger();
    EXPECT_EQ(Day().Classes[0].Entries, SmallDay().Classes[0].Entries);
    Action("actUndo")->trigger();
    EXPECT_EQ(Day(), SmallDay());
    EXPECT_EQ(Form->Document().Chosen(), 1) << "the class of the step undone";
    EXPECT_EQ(Find<QComboBox>("cbxClass")->currentIndex(), 1);
    EXPECT_FALSE(Form->windowTitle().endsWith('*'));
}

TEST_F(DayWindowTest, AnEditOfAnyClassUpdatesTheConflictsAtOnce) {
    OpenDay(SmallDay());
    ASSERT_EQ(Conflicts().size(), 1);
    ChooseInChooser(1);
    // Rider 1's Amateur start from 08:13 to 08:21, then the Club 2 one from 08:06 to 08:00.
    List("lstPass")->setCurrentRow(1);
    Action("actMoveDown")->trigger();
    Action("actMoveDown")->trigger();
    EXPECT_EQ(Conflicts(), ConflictsOf(Day()));
    ASSERT_EQ(Conflicts().size(), 1);
    EXPECT_TRUE(Conflicts()[0].contains("08:21")) << Conflicts()[0].toStdString();
    ChooseInChooser(0);
    List("lstPass")->setCurrentRow(2);
    Action("actMoveUp")->trigger();
    Action("actMoveUp")->trigger();
    EXPECT_EQ(Conflicts(), QStringList()) << "08:00 and 08:21: far enough";
    EXPECT_EQ(Text("lblConflicts"), "Conflits : aucun");
    Action("actUndo")->trigger();
    EXPECT_EQ(Conflicts(), ConflictsOf(Day()));
    EXPECT_EQ(Conflicts().size(), 1);
}

TEST_F(DayWindowTest, ADoubleClickOnAConflictOpensItsClassAtItsLine) {
    TShowDay day = SmallDay();
    // A second conflict, within Club 2: horse 103 on lines 2 and 4 (08:03 and 08:09).
    day.Classes[0].Entries[3].Horse = 103;
    OpenDay(day);
    Show();
    auto* pages = Find<QTabWidget>("Pages");
    pages->setCurrentWidget(Find<QWidget>("tabJournee"));
    const QStringList lines = Conflicts();
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    struct TCase {
        int Line;
        int Class;
        int Position;
    };
    // Each conflict opens at its later start: the Amateur's 08:12 line 2, Club 2's line 4.
    const TDaySchedule s = ScheduleDay(day);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const TDayStart& later = s.Starts[static_cast<std::size_t>(
            s.Conflicts[static_cast<std::size_t>(i)].Starts.back())];
        const TCase c{i, later.Class, later.Position};
        pages->setCurrentWidget(Find<QWidget>("tabJournee"));
        QListWidget* list = List("lstConflicts");
        QApplication::processEvents();
        const QPoint at = list->visualItemRect(list->item(c.Line)).center();
        // As the X server sends a double click: a click, then a press that is a double click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_EQ(pages->currentWidget(), Find<QWidget>("tabOrdre"));
        EXPECT_EQ(Form->Document().Chosen(), c.Class);
        EXPECT_EQ(Find<QComboBox>("cbxClass")->currentIndex(), c.Class);
        EXPECT_EQ(List("lstPass")->currentRow(), c.Position);
    }
    EXPECT_EQ(Form->Document().StepCount(), 1) << "opening a class is no edit";
}

TEST_F(DayWindowTest, EachEditOfTheRulesIsOneStepOfTheHistory) {
    OpenDay(SmallDay());
    struct TCase {
        const char* Spin;
        int Value;
        std::function<int32_t(const TDayRules&)> Rule;
    };
    const TCase cases[] = {
        {"seDayRiderGap", 5, [](const TDayRules& r) { return r.Rider.Minutes; }},
        {"seDayHorseGap", 10, [](const TDayRules& r) { return r.Horse.Minutes; }},
        {"seArenaChange", 30, [](const TDayRules& r) { return r.ArenaChangeMinutes; }},
        {"seMaxRiderStarts", 1, [](const TDayRules& r) { return r.MaxRiderStarts; }},
        {"seMaxHorseStarts", 3, [](const TDayRules& r) { return r.MaxHorseStarts; }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Spin);
        const int32_t before = c.Rule(Day().Rules);
        const int steps = Form->Document().StepCount();
        Spin(c.Spin)->setValue(c.Value);
        EXPECT_EQ(c.Rule(Day().Rules), c.Value);
        EXPECT_EQ(Form->Document().StepCount(), steps + 1);
        EXPECT_EQ(Conflicts(), ConflictsOf(Day())) << "the conflicts follow the rules";
        Action("actUndo")->trigger();
        EXPECT_EQ(c.Rule(Day().Rules), before);
        EXPECT_EQ(Spin(c.Spin)->value(), before);
        Action("actRedo")->trigger();
        EXPECT_EQ(Spin(c.Spin)->value(), c.Value);
    }
    // Riders may start once: rider 1 over the limit shows as a conflict of its own.
    EXPECT_TRUE(Conflicts().last().contains(QStringLiteral("2 départs pour 1 au plus")))
        << Conflicts().join('\n').toStdString();
    // Arena change "as riders" is the value below every minute.
    Spin("seArenaChange")->setValue(-1);
    EXPECT_EQ(Day().Rules.ArenaChangeMinutes, SameAsRiders);
    EXPECT_EQ(Spin("seArenaChange")->text(), QStringLiteral("comme cavaliers"));
}

TEST_F(DayWindowTest, RequestsAreAddedAndRemovedAsStepsAndCountAsConflicts) {
    OpenDay(SmallDay());
    // Rider 5 starts at 08:09: "not before 08:30" is not met.
    Spin("seRequestRider")->setValue(5);
    Find<QComboBox>("cbxRequestKind")->setCurrentIndex(0);
    Find<QTimeEdit>("tedRequestTime")->setTime(QTime(8, 30));
    Button("btnRequestAdd")->click();
    ASSERT_EQ(Day().Requests.size(), 1u);
    EXPECT_EQ(Day().Requests[0].Kind, TRequestKind::NotBefore);
    EXPECT_EQ(Day().Requests[0].Time, 8 * 3600 + 1800);
    EXPECT_EQ(Lines(List("lstRequests")),
              std::vector<QString>{QStringLiteral("Cavalier 5 (5) : pas avant 08:30")});
    EXPECT_EQ(Conflicts(), ConflictsOf(Day()));
    EXPECT_EQ(Conflicts().size(), 2);

    // Two riders together within 10 minutes: 2 (08:00) and 7 (08:21) are not.
    Spin("seRequestRider")->setValue(2);
    Find<QComboBox>("cbxRequestKind")->setCurrentIndex(3);
    Spin("seRequestOther")->setValue(7);
    Spin("seRequestMinutes")->setValue(10);
    Button("btnRequestAdd")->click();
    ASSERT_EQ(Day().Requests.size(), 2u);
    EXPECT_EQ(Day().Requests[1].Kind, TRequestKind::Together);
    EXPECT_EQ(Day().Requests[1].Other, 7);
    EXPECT_EQ(Conflicts(), ConflictsOf(Day()));

    // A bib no rider has is refused with a word, nothing added.
    Spin("seRequestOther")->setValue(99);
    Button("btnRequestAdd")->click();
    EXPECT_EQ(Errors.size(), 1);
    EXPECT_EQ(Day().Requests.size(), 2u);

    List("lstRequests")->setCurrentRow(0);
    Button("btnRequestRemove")->click();
    ASSERT_EQ(Day().Requests.size(), 1u);
    EXPECT_EQ(Day().Requests[0].Rider, 2);
    Action("actUndo")->trigger();
    EXPECT_EQ(Day().Requests.size(), 2u);
    EXPECT_EQ(List("lstRequests")->count(), 2);
    Action("actUndo")->trigger();
    Action("actUndo")->trigger();
    EXPECT_EQ(Day(), SmallDay());
    EXPECT_EQ(List("lstRequests")->count(), 0);
}

TEST_F(DayWindowTest, TheDrawOrdersEveryClassFromItsSeedInOneStep) {
    OpenDay(SmallDay());
    Button("btnDraw")->click();
    const uint32_t seed = Day().DrawSeed;
    ASSERT_NE(seed, 0u);
    EXPECT_EQ(Text("lblDrawSeed"), QStringLiteral("Tirage : graine %1").arg(seed));
    // Anyone can draw again from the seed shown and find the same orders.
    TShowDay again = SmallDay();
    DrawDay(again, seed);
    EXPECT_EQ(Day(), again);
    EXPECT_EQ(Form->Document().UndoText(), "Tirer au sort");
    EXPECT_EQ(Conflicts(), ConflictsOf(again));
    EXPECT_EQ(Form->Competition().NbPass, 4);
    Action("actUndo")->trigger();
    EXPECT_EQ(Day(), SmallDay());
    EXPECT_EQ(Text("lblDrawSeed"), QString());
}

TEST_F(DayWindowTest, ImportReadsEntriesThenClassesAndReportsEveryBadLine) {
    std::deque<QString> files;
    TMainFormSeams s = FormSeams;
    s.ChooseOpenFile = [&files](QWidget*, const TOpenRequest&) {
        QString next = files.empty() ? QString() : files.front();
        if (!files.empty()) files.pop_front();
        return next;
    };
    Form = std::make_unique<TMainForm>(s);
    const QString entries = WriteFile("engages.csv", "Épreuve;Dossard cavalier;Cavalier;"
                                                     "Dossard cheval;Cheval\n"
                                                     "Club 2;1;Léa Martin;101;Quartz\n"
                                                     "Club 2;2;Paul Roy;102;Ulysse\n"
                                                     "Club 1;1;Léa Martin;103;Vanille\n");
    const QString classes = WriteFile("epreuves.csv", "Épreuve;Piste;Début;Intervalle;Pauses\n"
                                                      "Club 2;Piste 1;08:00;2:00;\n"
                                                      "Club 1;Piste 2;08:02;2:00;\n");
    files = {entries, classes};
    Action("actImport")->trigger();
    ASSERT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
    ASSERT_EQ(Day().Classes.size(), 2u);
    EXPECT_EQ(Find<QComboBox>("cbxClass")->itemText(1), "Club 1");
    ASSERT_EQ(Conflicts().size(), 1) << "Léa Martin at 08:00 and 08:02";
    EXPECT_TRUE(Form->windowTitle().endsWith('*')) << "not in any file yet";
    // A class of the entries missing from the classes file: refused by its name, the day kept.
    const QString missing = WriteFile("epreuves2.csv", "Épreuve;Piste;Début;Intervalle\n"
                                                       "Club 2;Piste 1;08:00;2:00\n");
    files = {entries, missing};
    OpenAnswer = TCloseAnswer::Quit;
    Action("actImport")->trigger();
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].contains("Club 1")) << Errors[0].toStdString();
    EXPECT_EQ(Day().Classes.size(), 2u);
}

TEST_F(DayWindowTest, TheDayIsOptimisedInOneStepItsOutcomeShownWhileTheDayIsTheSame) {
    OpenDay(SmallDay());
    Spin("seSearchSecs")->setValue(1);
    const QString before = Text("lblDaySummary");
    Find<QTabWidget>("Pages")->setCurrentWidget(Find<QWidget>("tabJournee"));
    Button("btnDayOptim")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->IsBusy(); }, 30000));
    // Rider 1 anywhere in Club 2's first three lines and in the Amateur's last: met.
    EXPECT_EQ(Text("lblDayOutcome"), QStringLiteral("Tous les écarts respectés"));
    EXPECT_FALSE(Find<QLabel>("lblDayOutcome")->isHidden());
    EXPECT_EQ(Conflicts(), QStringList());
    EXPECT_EQ(Form->Document().UndoText(), "Optimiser la journée");
    const TShowDay optimised = Day();
    Action("actUndo")->trigger();
    EXPECT_EQ(Day(), SmallDay());
    EXPECT_EQ(Text("lblDaySummary"), before);
    EXPECT_TRUE(Find<QLabel>("lblDayOutcome")->isHidden()) << "said of another day";
    Action("actRedo")->trigger();
    EXPECT_EQ(Day(), optimised);
    EXPECT_FALSE(Find<QLabel>("lblDayOutcome")->isHidden()) << "the day it was said of";
    // A minimum changed afterwards: "every gap met" would stand beside short gaps.
    Spin("seDayRiderGap")->setValue(60);
    EXPECT_TRUE(Find<QLabel>("lblDayOutcome")->isHidden());
    EXPECT_FALSE(Conflicts().isEmpty());
}

// The sample day is met in the window as by the tool; one minute more for the riders than it can
// hold is proven impossible, with the same cause and the same fix as `day optimize` gives.
TEST_F(DayWindowTest, TheSampleDayIsMetOrItsCauseAndFixAreSaidAsByTheTool) {
    TShowDay sample;
    TDayIssue issue;
    ASSERT_TRUE(LoadDayFile(CONCOURS_SOURCE_DIR "/examples/journee.json", sample, issue));
    OpenDay(sample);
    Spin("seSearchSecs")->setValue(1);
    Find<QTabWidget>("Pages")->setCurrentWidget(Find<QWidget>("tabJournee"));
    Button("btnDayOptim")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->IsBusy(); }, 60000));
    EXPECT_EQ(Text("lblDayOutcome"), QStringLiteral("Tous les écarts respectés"));
    EXPECT_EQ(Conflicts(), QStringList());

    Spin("seDayRiderGap")->setValue(23);
    Button("btnDayOptim")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->IsBusy(); }, 60000));
    const QString outcome = Text("lblDayOutcome");
    EXPECT_TRUE(outcome.startsWith(QStringLiteral("1 écart court, le moins possible")))
        << outcome.toStdString();
    EXPECT_TRUE(outcome.contains(QStringLiteral("Inès Rodriguez (123) : Amateur 3 (Piste 2, "
                                                "10:15–11:13) et Club 1 (Piste 1, 10:30–11:32)")))
        << outcome.toStdString();
    EXPECT_TRUE(
        outcome.contains(QStringLiteral("Retarder Club 1 de 1 min rend la journée possible")))
        << outcome.toStdString();
}

TEST_F(DayWindowTest, SpacingKeepsTheDrawAndSaysHowManyEntriesMoved) {
    OpenDay(SmallDay());
    Spin("seSearchSecs")->setValue(1);
    Button("btnDraw")->click();
    Button("btnDayKeepDraw")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->IsBusy(); }, 30000));
    const int32_t moved = MovedFromDraw(Day());
    EXPECT_EQ(Form->Document().UndoText(), "Espacer en gardant le tirage");
    EXPECT_TRUE(Text("lblDayOutcome")
                    .contains(moved == 1
                                  ? QStringLiteral("1 entrée déplacée du tirage")
                                  : QStringLiteral("%1 entrées déplacées du tirage").arg(moved)))
        << Text("lblDayOutcome").toStdString();
    EXPECT_EQ(Conflicts(), ConflictsOf(Day()));
}

// Ctrl+E optimises the day on its page, in its rule boxes too, and the start list's gaps on the
// other pages.
TEST_F(DayWindowTest, CtrlEOptimisesTheDayOnItsPageAndTheStartListElsewhere) {
    OpenDay(SmallDay());
    Spin("seSearchSecs")->setValue(1);
    Show();
    auto* pages = Find<QTabWidget>("Pages");
    struct TCase {
        const char* Page;
        const char* Focus;
        const char* Action;
    };
    const TCase cases[] = {
        {"tabJournee", "seDayHorseGap", "actDayOptim"},
        {"tabOrdre", "lstPass", "actGapOptim"},
        {"tabJournee", "lstConflicts", "actDayOptim"},
        {"tabDeparts", "seRiderGap", "actGapOptim"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Page);
        pages->setCurrentWidget(Find<QWidget>(c.Page));
        QSignalSpy day(Action("actDayOptim"), &QAction::triggered);
        QSignalSpy gaps(Action("actGapOptim"), &QAction::triggered);
        Find<QWidget>(c.Focus)->setFocus();
        QTest::keyClick(Find<QWidget>(c.Focus), Qt::Key_E, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->IsBusy(); }, 30000));
        const bool onDay = std::string(c.Action) == "actDayOptim";
        EXPECT_EQ(day.count(), onDay ? 1 : 0);
        EXPECT_EQ(gaps.count(), onDay ? 0 : 1);
    }
}

// ---- The day's changes once its lists are posted.

namespace {

// The day after "Publier" at the test clock's 09:05, as the engine posts it.
TShowDay PostedSmallDay() {
    TShowDay day = SmallDay();
    PublishDay(day, 9 * 3600 + 5 * 60);
    return day;
}

class DayChangesWindowTest : public DayWindowTest {
  protected:
    void Publish() {
        Button("btnPublish")->click();
        ASSERT_EQ(Form->Document().UndoText(), "Publier");
    }
    // Line `line` of the class shown withdrawn from the order page, the question answered.
    void WithdrawLine(int line, TWithdrawAnswer answer) {
        WithdrawAnswer = answer;
        List("lstPass")->setCurrentRow(line);
        Action("actWithdraw")->trigger();
    }
    // The changes list as the engine words the day's changes.
    [[nodiscard]] QStringList ChangesOf(const TShowDay& day) const {
        QStringList out;
        for (const TDayChange& c : DayChanges(day).List)
            out << QString::fromStdString(DayChangeText(day, c));
        return out;
    }
    [[nodiscard]] QStringList Changes() const {
        QStringList out;
        for (const QString& line : Lines(List("lstChanges")))
            out << line;
        return out;
    }
    // Undo takes back exactly the last step: the day before it.
    void ExpectOneStep(const char* what, const TShowDay& before) {
        EXPECT_EQ(Form->Document().UndoText(), what);
        const TShowDay after = Day();
        Action("actUndo")->trigger();
        EXPECT_EQ(Day(), before) << "one undo takes back " << what;
        EXPECT_EQ(Conflicts(), ConflictsOf(before));
        Action("actRedo")->trigger();
        EXPECT_EQ(Day(), after);
    }
};

} // namespace

TEST_F(DayChangesWindowTest, PublishingRecordsAVersionThatThePageShowsAsOneStep) {
    OpenDay(SmallDay());
    EXPECT_EQ(Text("lblVersion"), "Jamais publiée");
    EXPECT_TRUE(List("lstChanges")->isHidden()) << "no changes to list";
    Publish();
    EXPECT_FALSE(List("lstChanges")->isHidden());
    EXPECT_EQ(Day(), PostedSmallDay()) << "posted at the clock's time";
    EXPECT_EQ(Text("lblVersion"), QStringLiteral("Version 1 – 09:05"));
    EXPECT_EQ(Text("lblChanges"), QStringLiteral("Aucun changement depuis la version 1 (09:05)"));
    EXPECT_EQ(Form->windowTitle().endsWith(" *"), true) << "a change to save";
    ExpectOneStep("Publier", SmallDay());
    // A change of an order since then is said beside the version.
    Button("btnDraw")->click();
    EXPECT_EQ(Text("lblVersion"), QString::fromStdString(PostedVersionText(Day())));
    EXPECT_TRUE(Text("lblVersion").endsWith("(modifiée)")) << Text("lblVersion").toStdString();
}

// Rider 1's start of "Club 2" (line 3, 08:06) is the day's one conflict. Withdrawn after
// posting, it keeps its slot (the default) or the class closes up, and the conflict goes at once;
// before posting, "Retirer" asks its yes-or-no question and closes up as it always did.
TEST_F(DayChangesWindowTest, AWithdrawalAfterPostingKeepsItsSlotOrClosesUpAsAnswered) {
    struct TCase {
        const char* Name;
        bool Posted;
        TWithdrawAnswer Answer;
        const char* Step;
        int Entries;        // of "Club 2" after
        int WithdrawnLines; // lines saying "forfait"
        const char* Phase;
    };
    const TCase cases[] = {
        {"forfait", true, TWithdrawAnswer::KeepSlot, "Forfait", 4, 1,
         "Forfait ligne 3, heures gardées"},
        {"close up", true, TWithdrawAnswer::CloseUp, "Retirer", 3, 0,
         "Retiré ligne 3, suivants avancés"},
        {"not posted", false, TWithdrawAnswer::KeepSlot, "Retirer", 3, 0, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        OpenDay(SmallDay());
        if (c.Posted) Publish();
        const TShowDay before = Day();
        Confirmations.clear();
        WithdrawQuestions.clear();
        WithdrawLine(2, c.Answer);
        EXPECT_EQ(WithdrawQuestions.size(), c.Posted ? 1 : 0);
        EXPECT_EQ(Confirmations.size(), c.Posted ? 0 : 1);
        if (c.Posted) {
            EXPECT_TRUE(WithdrawQuestions[0].contains("Forfait : sa place reste"))
                << WithdrawQuestions[0].toStdString();
        }
        TShowDay expected = before;
        if (c.Posted)
            WithdrawStart(expected, 0, 2,
                          c.Answer == TWithdrawAnswer::KeepSlot ? TWithdrawMode::KeepSlot
                                                                : TWithdrawMode::CloseUp);
        else
            expected.Classes[0].Entries.erase(expected.Classes[0].Entries.begin() + 2);
        // The registry as "Retirer" always left it: only the orders are compared.
        EXPECT_EQ(Day().Classes, expected.Classes);
        EXPECT_EQ(static_cast<int>(Day().Classes[0].Entries.size()), c.Entries);
        EXPECT_EQ(Conflicts(), QStringList()) << "the conflict went with the start";
        const std::vector<QString> lines = Lines(List("lstPass"));
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const QString& l) { return l.endsWith("forfait"); }),
                  c.WithdrawnLines);
        EXPECT_EQ(Text("lblPhase"), QString::fromUtf8(c.Phase));
        EXPECT_EQ(Changes(), ChangesOf(Day()));
        ExpectOneStep(c.Step, before);
    }
    // "Annuler" withdraws nothing.
    OpenDay(SmallDay());
    Publish();
    const int steps = Form->Document().StepIndex();
    WithdrawLine(2, TWithdrawAnswer::Cancel);
    EXPECT_EQ(Day(), PostedSmallDay());
    EXPECT_EQ(Form->Document().StepIndex(), steps);
}

// Once posted, "Ajouter" places the entry where the engine finds the best place: a freed slot
// first, else where it adds no short gap; the order page's phase line says where and what moved.
TEST_F(DayChangesWindowTest, ALateEntryGoesWhereTheEngineFindsAPlaceAndSaysIt) {
    struct TCase {
        const char* Name;
        bool WithdrawFirst;
        int32_t Rider;
        const char* Phase; // its first line
    };
    // Rider 5 starts the Amateur at 08:09: every line of Club 2 (08:00 to 08:12) is short of it.
    const TCase cases[] = {
        {"freed slot", true, 9, "Engagé ligne 3, place d'un forfait"},
        {"end of class", false, 9, "Engagé ligne 5, fin d'épreuve"},
        {"no place without a short gap", false, 5, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        OpenDay(SmallDay());
        Publish();
        if (c.WithdrawFirst) WithdrawLine(2, TWithdrawAnswer::KeepSlot);
        const TShowDay before = Day();
        TShowDay expected = before;
        const QString rider = QStringLiteral("Cavalier %1").arg(c.Rider);
        const TLatePlace place =
            AddLateEntry(expected, 0, {c.Rider, 109}, rider.toStdString(), "Cheval 9");
        NextPassage = TNewPassageInput{c.Rider, rider, 109, QStringLiteral("Cheval 9")};
        List("lstPass")->setCurrentRow(0);
        Action("actAdd")->trigger();
        EXPECT_EQ(Day(), expected);
        const QStringList phase = Text("lblPhase").split('\n');
        if (c.Phase != nullptr) {
            EXPECT_EQ(phase, QStringList{QString::fromUtf8(c.Phase)});
        } else {
            ASSERT_GT(place.AddedShort, 0);
            ASSERT_EQ(phase.size(), 2);
            EXPECT_TRUE(
                phase[0].startsWith(QStringLiteral("Engagé ligne %1").arg(place.Position + 1)));
            EXPECT_EQ(phase[1], QStringLiteral("Écart court inévitable : ") +
                                    QString::fromStdString(place.Gaps.front()));
        }
        EXPECT_EQ(List("lstPass")->currentRow(), place.Position);
        EXPECT_EQ(Changes(), ChangesOf(Day()));
        ExpectOneStep("Engager", before);
    }
}

TEST_F(DayChangesWindowTest, ADelayMovesTheArenaFromItsTimeInOneStepAndTheConflictsFollow) {
    OpenDay(SmallDay());
    Publish();
    Find<QTabWidget>("Pages")->setCurrentWidget(Find<QWidget>("tabJournee"));
    auto* arena = Find<QComboBox>("cbxDelayArena");
    ASSERT_EQ(arena->count(), 2);
    arena->setCurrentIndex(0);
    Spin("seDelayMinutes")->setValue(12);
    Find<QTimeEdit>("tedDelayFrom")->setTime(QTime(8, 3));
    const TShowDay before = Day();
    Button("btnDelay")->click();
    TShowDay expected = before;
    const TDelayResult r = DelayArena(expected, "Piste 1", 12, 8 * 3600 + 3 * 60);
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(Day(), expected);
    EXPECT_EQ(Conflicts(), ConflictsOf(expected)) << "at once";
    EXPECT_NE(Conflicts(), ConflictsOf(before));
    EXPECT_EQ(Text("lblDayOutcome"),
              QStringLiteral("Piste 1 : 12 min de retard à partir de 08:03 — %1 départs décalés")
                  .arg(r.Moved));
    EXPECT_EQ(Changes(), ChangesOf(Day()));
    EXPECT_EQ(Changes().size(), r.Moved);
    ExpectOneStep("Piste 1 : 12 min de retard à partir de 08:03", before);
}

TEST_F(DayChangesWindowTest, ReplanningRemovesTheShortGapInOneStepAndSaysHowManyStartsMoved) {
    OpenDay(SmallDay());
    Publish();
    Spin("seSearchSecs")->setValue(1);
    const TShowDay before = Day();
    Button("btnReplan")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->IsBusy(); }, 30000));
    EXPECT_EQ(Conflicts(), QStringList());
    // Moved counts the starts away from their posted lines; each has a new time, so each is a
    // change of the list.
    const TDayChanges changes = DayChanges(Day());
    ASSERT_GT(changes.Moved, 0);
    EXPECT_TRUE(Text("lblDayOutcome")
                    .startsWith(QStringLiteral("Replanifié : %1 départs déplacés des listes "
                                               "publiées, écarts courts 1 → 0")
                                    .arg(changes.Moved)))
        << Text("lblDayOutcome").toStdString();
    EXPECT_EQ(Changes(), ChangesOf(Day()));
    ExpectOneStep("Replanifier", before);
}

TEST_F(DayChangesWindowTest, TheChangesListFollowsTheDayAndAPostedVersionComesBackInOneStep) {
    OpenDay(SmallDay());
    Publish();
    WithdrawLine(2, TWithdrawAnswer::KeepSlot);
    Spin("seDelayMinutes")->setValue(5);
    Find<QTimeEdit>("tedDelayFrom")->setTime(QTime(8, 0));
    Button("btnDelay")->click();
    const TShowDay changed = Day();
    EXPECT_EQ(Changes(), ChangesOf(changed));
    EXPECT_EQ(Text("lblChanges"), QString::fromStdString(DayChangesSummary(DayChanges(changed))));
    EXPECT_GE(Changes().size(), 2) << "a withdrawal and the moves";
    Publish();
    EXPECT_EQ(Text("lblVersion"), QStringLiteral("Version 2 – 09:05"));
    EXPECT_EQ(Changes(), QStringList());
    auto* versions = Find<QComboBox>("cbxVersions");
    ASSERT_EQ(versions->count(), 2);
    EXPECT_EQ(versions->itemText(0), QStringLiteral("Version 2 – 09:05")) << "newest first";
    versions->setCurrentIndex(1);
    const TShowDay before = Day();
    Button("btnRestore")->click();
    TShowDay expected = before;
    ASSERT_TRUE(RestorePosted(expected, 1));
    EXPECT_EQ(Day(), expected);
    EXPECT_EQ(Changes(), ChangesOf(expected));
    EXPECT_EQ(Conflicts(), ConflictsOf(expected));
    ExpectOneStep("Revenir à la version 1", before);
}
