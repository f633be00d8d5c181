// The journal of a day file in the window: a window that ends without a save (as a crash ends
// it) leaves every edit it showed for the next window, which offers it when the day is opened; a
// save, or changes let go, take the journal away; a journal the file has changed under is never
// applied, and the user is told.
#include "csv/day_file.h"
#include "csv/day_journal.h"
#include "tests/ui_fixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QSpinBox>

#include <string>

namespace {

class DayJournalWindow : public FormTest {
  protected:
    void SetUp() override {
        FormTest::SetUp();
        ASSERT_TRUE(QFile::copy(CONCOURS_SOURCE_DIR "/examples/journee.json", Path));
    }
    void Open() {
        NextOpen = Path;
        Action("actLoad")->trigger();
    }
    // The window ends as a crash ends it: nothing of its closing runs.
    void Crash() {
        Form.reset();
        Form = std::make_unique<TMainForm>(FormSeams);
    }
    [[nodiscard]] std::string Name() const { return QFile::encodeName(Path).toStdString(); }
    [[nodiscard]] std::string FileBytes() const {
        QFile f(Path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll().toStdString();
    }
    // The day a recovery would give now, or an empty day when the journal gives nothing.
    [[nodiscard]] TShowDay Journalled() const {
        const TJournalCheck check = CheckJournal(Name(), FileBytes());
        TShowDay day;
        TDayIssue issue;
        if (check.Fit == TJournalFit::Belongs) {
            EXPECT_TRUE(ParseDayFile(check.Day, "", day, issue));
        }
        return day;
    }
    [[nodiscard]] const TShowDay& Day() const { return Form->Document().Day(); }
    [[nodiscard]] bool JournalThere() const {
        return QFile::exists(QFile::decodeName(JournalPathOf(Name()).c_str()));
    }

    QString Path = Dir.filePath("journee.json");
};

} // namespace

TEST_F(DayJournalWindow, EveryEditShownIsRecoveredByTheNextWindowUntilASaveTakesItsJournal) {
    Open();
    ASSERT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
    EXPECT_FALSE(JournalThere()) << "a day just opened has nothing to keep";
    Spin("seDayRiderGap")->setValue(5);
    Spin("seDayHorseGap")->setValue(50);
    EXPECT_EQ(Journalled(), Day()) << "each edit is in the journal as soon as it is shown";
    Action("actUndo")->trigger();
    EXPECT_EQ(Journalled(), Day()) << "an undo too";
    Action("actUndo")->trigger();
    EXPECT_FALSE(JournalThere()) << "back to the file's day: nothing to keep";
    Action("actRedo")->trigger();
    Action("actRedo")->trigger();
    const TShowDay edited = Day();

    Crash();
    Open();
    ASSERT_EQ(Confirmations.size(), 1);
    EXPECT_TRUE(Confirmations[0].contains(QStringLiteral("journee.json")) &&
                Confirmations[0].contains(QStringLiteral("Les récupérer")))
        << Confirmations[0].toStdString();
    EXPECT_EQ(Day(), edited);
    EXPECT_TRUE(Form->windowTitle().endsWith(" *")) << "a day recovered is not saved yet";
    EXPECT_EQ(Form->Document().UndoText(), "Récupérer");
    EXPECT_EQ(Text("lblPhase"), QStringLiteral("Journée récupérée, 198 départs"));
    EXPECT_EQ(Journalled(), edited) << "the journal goes on for the day recovered";

    // A crash while the day recovered is shown loses nothing either.
    Crash();
    Open();
    EXPECT_EQ(Day(), edited);

    NextSave = Path;
    Action("actSave")->trigger();
    ASSERT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
    EXPECT_FALSE(JournalThere()) << "a save takes the journal away";
    TShowDay saved;
    TDayIssue issue;
    ASSERT_TRUE(LoadDayFile(Name(), saved, issue));
    EXPECT_EQ(saved, edited);
    Spin("seDayRiderGap")->setValue(7);
    EXPECT_EQ(Journalled(), Day()) << "bound to the file as saved";
}

TEST_F(DayJournalWindow, AJournalIsAppliedOnlyWithAYesAndNeverToAFileChangedSince) {
    struct TCase {
        const char* What;
        bool Answer;
        // Something done to the file between the crash and the next opening.
        bool ChangeFile;
        int Rider;
        const char* Told;
    };
    const TCase cases[] = {
        {"declined", false, false, 20, nullptr},
        {"the file changed since", true, true, 20, "le fichier a changé"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        QFile::remove(Path);
        ASSERT_TRUE(QFile::copy(CONCOURS_SOURCE_DIR "/examples/journee.json", Path));
        const QStringList journals =
            QDir(Dir.path()).entryList({".journee.json.journal*"}, QDir::Hidden | QDir::Files);
        for (const QString& name : journals)
            QFile::remove(Dir.filePath(name));
        Crash();
        Errors.clear();
        Confirmations.clear();
        Open();
        Spin("seDayRiderGap")->setValue(5);
        Crash();
        if (c.ChangeFile) {
            TShowDay other;
            TDayIssue issue;
            ASSERT_TRUE(LoadDayFile(Name(), other, issue));
            other.Title = "Changé ailleurs";
            ASSERT_TRUE(SaveDayFile(Name(), other, issue));
        }
        ConfirmAnswer = c.Answer;
        Open();
        EXPECT_EQ(Day().Rules.Rider.Minutes, c.Rider) << "the file's day";
        EXPECT_FALSE(Form->windowTitle().endsWith(" *"));
        EXPECT_EQ(Confirmations.size(), c.Told == nullptr ? 1 : 0);
        ASSERT_EQ(Errors.size(), c.Told == nullptr ? 0 : 1);
        if (c.Told != nullptr) {
            EXPECT_TRUE(Errors[0].contains(QString::fromUtf8(c.Told))) << Errors[0].toStdString();
        }
        EXPECT_FALSE(JournalThere());
        EXPECT_TRUE(QFile::exists(QFile::decodeName((JournalPathOf(Name()) + ".aside").c_str())))
            << "set aside, not lost";
    }
}

TEST_F(DayJournalWindow, ChangesLetGoAreNotOfferedAgain) {
    Open();
    Spin("seDayRiderGap")->setValue(5);
    ASSERT_TRUE(JournalThere());
    // "Ouvrir" again, the changes given up.
    OpenAnswer = TCloseAnswer::Quit;
    Open();
    EXPECT_EQ(OpenQuestions.size(), 1);
    EXPECT_TRUE(Confirmations.isEmpty()) << "nothing to recover";
    EXPECT_EQ(Day().Rules.Rider.Minutes, 20);
    EXPECT_FALSE(JournalThere());
}
