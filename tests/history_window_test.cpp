// The window's history: every change of the order, the tables or the depth undone and redone,
// the title's "*" while the order differs from the file, and the question on closing.
#include "tests/edits_fixture.h"

#include "csv/runorder.h"

#include <QFile>
#include <QToolButton>

// What the window shows of the order, its lists and figures, as plain texts.
using Snapshot = std::vector<std::string>;

namespace {

// Five passages without a common rider or horse: nothing to optimise.
const QByteArray Spread = "1;A;1;V\r\n2;B;2;W\r\n3;C;3;X\r\n4;D;4;Y\r\n5;E;5;Z\r\n";

const QString Clean = QStringLiteral("Concours équestre");
const QString Changed = QStringLiteral("Concours équestre *");

} // namespace

class HistoryTest : public EditsTest {
  protected:
    // Everything the window shows of the order and what it holds of it, one text a field.
    [[nodiscard]] Snapshot Shown() const {
        const auto join = [](const std::vector<QString>& lines) {
            return QStringList(lines.begin(), lines.end()).join(" | ").toStdString();
        };
        const TCompetition& c = Form->Competition();
        return {join(Order()), join(Lines(lstPass)), join(Lines(lstJks)), join(Lines(lstCvs)),
                lblCost->text().toStdString(), Child<QLabel>("lblCostAvg")->text().toStdString(),
                Child<QLabel>("lblDistAvg")->text().toStdString(), lblPhase->text().toStdString(),
                "depth " + std::to_string(c.Deep) + " shown " + std::to_string(sedDeep->value()),
                "reference " + std::to_string(c.CostRef),
                "line " + std::to_string(lstPass->currentRow()),
                // The boxes under the lists name the chosen passage's rider and horse.
                lstPass->currentRow() < 0 ? std::string("no line chosen")
                                          : (Boxes().first + " / " + Boxes().second).toStdString()};
    }
    // With no passage chosen, the lists were refilled and the boxes show nothing.
    void ExpectBoxesOfTheChosenLine() {
        if (lstPass->currentRow() < 0) {
            EXPECT_EQ(Boxes(), std::pair(QStringLiteral("---"), QStringLiteral("---")));
        }
    }
    // Each followed by what the event loop would run next.
    void Undo() {
        QTest::keyClick(Form.get(), Qt::Key_Z, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
    void Redo(bool y) {
        if (y)
            QTest::keyClick(Form.get(), Qt::Key_Y, Qt::ControlModifier);
        else
            QTest::keyClick(Form.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCoreApplication::processEvents();
    }
    void WaitForTheRun() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->IsBusy(); }, 20000));
    }
};

TEST_F(HistoryTest, EveryKindOfChangeIsUndoneAndRedone) {
    Child<QSpinBox>("seSearchSecs")->setValue(1);
    struct Case {
        const char* Kind;
        std::function<void()> Change;
        bool LoadedLines; // the rider and horse lines after the change
        int Chosen = 2;   // the line chosen before it
    };
    const Case cases[] = {
        {"Monter", [&] { KeyInList(Qt::Key_Up, Qt::AltModifier); }, true},
        {"Déplacer",
         [&] {
             Drag(2, LineCentre(4));
             Drop(LineCentre(4));
         },
         true},
        {"Fixer", [&] { KeyInList(Qt::Key_F, Qt::ControlModifier); }, true},
        {"Ajouter",
         [&] {
             NextPassage = TNewPassageInput{40, "Denis", 9, "Zorro II"};
             KeyInList(Qt::Key_Insert);
         },
         true},
        {"Retirer (the rider's only passage)", [&] { KeyInList(Qt::Key_Delete); }, true, 3},
        {"Générer", [&] { Action("actRun")->trigger(); }, false},
        {"Générer optimiser", [&] { Action("actRunOpt")->trigger(); }, false},
        {"Ouvrir", [&] { Load(ManyPassages(20)); }, true},
        {"Optimiser", [&] { Action("actOptim")->trigger(); }, true},
        {"Optimiser pas à pas",
         [&] {
             QTest::mouseClick(Child<QToolButton>("btnOptim"), Qt::LeftButton, Qt::ControlModifier);
         },
         true},
        {"Approfondir",
         [&] {
             Action("actDeepOptim")->trigger();
             WaitForTheRun();
         },
         true},
        {"Voisinage", [&] { sedDeep->setValue(6); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kind);
        // A pinned passage and a chosen line, so that both come back too.
        Load(WorkedFile);
        Choose(5);
        KeyInList(Qt::Key_F, Qt::ControlModifier);
        Choose(c.Chosen);
        lblPhase->setText("Passe : 1\nPermutation : 1");
        const Snapshot before = Shown();
        c.Change();
        const Snapshot after = Shown();
        ASSERT_NE(after, before);
        ExpectShown(c.LoadedLines);
        for (const bool y : {false, true}) {
            Undo();
            EXPECT_EQ(Shown(), before);
            ExpectShown();
            EXPECT_TRUE(Action("actRedo")->isEnabled()) << "showing it again recorded nothing";
            Redo(y);
            EXPECT_EQ(Shown(), after);
            ExpectShown(c.LoadedLines);
            ExpectBoxesOfTheChosenLine();
        }
    }
}

TEST_F(HistoryTest, AChangeUndoneCanBeUndoneFurtherBackToTheStart) {
    Choose(1);
    KeyInList(Qt::Key_Down, Qt::AltModifier);
    KeyInList(Qt::Key_Down, Qt::AltModifier);
    KeyInList(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(Order(), (std::vector<QString>{"10/5", "20/5", "30/9", "10/7!", "10/9", "20/7"}));
    for (int i = 0; i < 3; ++i)
        Undo();
    EXPECT_EQ(Order(), (std::vector<QString>{"10/5", "10/7", "20/5", "30/9", "10/9", "20/7"}));
    EXPECT_EQ(lstPass->currentRow(), 1);
    Undo(); // the load itself
    EXPECT_EQ(Form->Competition().NbPass, 0);
    ExpectShown();
    EXPECT_FALSE(Action("actUndo")->isEnabled());
    // A new change drops what could have been redone.
    Action("actRun")->trigger();
    EXPECT_FALSE(Action("actRedo")->isEnabled());
}

TEST_F(HistoryTest, ARunOrARequestThatChangesNothingRecordsNoStep) {
    Load(Spread);
    const Snapshot loaded = Shown();
    Choose(0);
    Child<QSpinBox>("seSearchSecs")->setValue(1);
    struct Case {
        const char* What;
        std::function<void()> Request;
    };
    const Case cases[] = {
        {"Optimiser", [&] { Action("actOptim")->trigger(); }},
        {"Approfondir",
         [&] {
             Action("actDeepOptim")->trigger();
             WaitForTheRun();
         }},
        {"a failed load",
         [&] {
             NextOpen = Dir.filePath("missing.csv");
             Action("actLoad")->trigger();
         }},
        {"a cancelled load",
         [&] {
             NextOpen.clear();
             Action("actLoad")->trigger();
         }},
        {"a cancelled addition",
         [&] {
             NextPassage.reset();
             KeyInList(Qt::Key_Insert);
         }},
        {"a withdrawal answered no",
         [&] {
             ConfirmAnswer = false;
             KeyInList(Qt::Key_Delete);
         }},
        {"a move from the first line up", [&] { KeyInList(Qt::Key_Up, Qt::AltModifier); }},
    };
    for (const Case& c : cases) {
        c.Request();
        EXPECT_EQ(Form->windowTitle(), Clean) << c.What;
        EXPECT_EQ(Order(), (std::vector<QString>{"1/1", "2/2", "3/3", "4/4", "5/5"})) << c.What;
    }
    Undo();
    EXPECT_EQ(Order().size(), 6u) << "the step before is the load of the worked order";
    Redo(true);
    EXPECT_EQ(Shown(), loaded);
}

TEST_F(HistoryTest, TheTitleHasAStarWhileTheOrderDiffersFromTheLastLoadOrSave) {
    EXPECT_EQ(Form->windowTitle(), Clean) << "just loaded";
    Choose(2);
    KeyInList(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(Form->windowTitle(), Changed);
    Undo();
    EXPECT_EQ(Form->windowTitle(), Clean) << "back to the order of the file";
    Redo(false);
    EXPECT_EQ(Form->windowTitle(), Changed);

    NextSave = Dir.filePath("no-such-folder/order.csv");
    Action("actSave")->trigger();
    EXPECT_EQ(Errors.size(), 1);
    EXPECT_EQ(Form->windowTitle(), Changed) << "a failed save saved nothing";
    NextSave = Dir.filePath("saved.csv");
    Action("actSave")->trigger();
    EXPECT_EQ(Form->windowTitle(), Clean);
    Undo();
    EXPECT_EQ(Form->windowTitle(), Changed) << "the order before the save is not in the file";
    Redo(true);
    EXPECT_EQ(Form->windowTitle(), Clean);

    sedDeep->setValue(5);
    EXPECT_EQ(Form->windowTitle(), Changed) << "every step of the history counts";
    Load(WorkedFile);
    EXPECT_EQ(Form->windowTitle(), Clean);
}

TEST_F(HistoryTest, ClosingWithChangesNotSavedAsksWhatToDo) {
    struct Case {
        const char* What;
        TCloseAnswer Answer;
        const char* SaveAs; // nullptr: the save dialog is cancelled
        bool Closed;
    };
    const Case cases[] = {
        {"Quitter", TCloseAnswer::Quit, nullptr, true},
        {"Rester", TCloseAnswer::Stay, nullptr, false},
        {"Sauvegarder", TCloseAnswer::Save, "saved.csv", true},
        {"Sauvegarder, then cancelled", TCloseAnswer::Save, nullptr, false},
        {"Sauvegarder, failed", TCloseAnswer::Save, "no-such-folder/order.csv", false},
    };
    for (const Case& c : cases) {
        Show();
        Load(WorkedFile);
        EXPECT_TRUE(Form->close()) << c.What << ": nothing to ask about";
        EXPECT_TRUE(CloseQuestions.isEmpty());

        Show();
        Choose(0);
        KeyInList(Qt::Key_Down, Qt::AltModifier);
        CloseAnswer = c.Answer;
        NextSave = c.SaveAs != nullptr ? Dir.filePath(c.SaveAs) : QString();
        EXPECT_EQ(Form->close(), c.Closed) << c.What;
        EXPECT_EQ(Form->isVisible(), !c.Closed) << c.What;
        ASSERT_EQ(CloseQuestions.size(), 1) << c.What;
        EXPECT_EQ(CloseQuestions[0],
                  QStringLiteral("L'ordre a changé depuis le dernier chargement ou la dernière "
                                 "sauvegarde.\nLe sauvegarder avant de quitter ?"));
        EXPECT_EQ(Form->windowTitle(), c.Closed && c.Answer == TCloseAnswer::Save ? Clean : Changed)
            << c.What;
        CloseQuestions.clear();
    }
    QFile saved(Dir.filePath("saved.csv"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray::fromStdString(FormatRunOrder(Form->Competition())));
}

// "Ouvrir" over changes not saved asks first, as closing does: they are saved, given up, or the
// order stays and nothing is opened.
TEST_F(HistoryTest, OpeningAnotherFileWithChangesNotSavedAsksWhatToDo) {
    struct Case {
        const char* What;
        TCloseAnswer Answer;
        const char* SaveAs; // nullptr: the save dialog is cancelled
        bool Opened;
    };
    const Case cases[] = {
        {"Ouvrir sans sauvegarder", TCloseAnswer::Quit, nullptr, true},
        {"Annuler", TCloseAnswer::Stay, nullptr, false},
        {"Sauvegarder", TCloseAnswer::Save, "saved.csv", true},
        {"Sauvegarder, then cancelled", TCloseAnswer::Save, nullptr, false},
        {"Sauvegarder, failed", TCloseAnswer::Save, "no-such-folder/order.csv", false},
    };
    Show();
    const QString spread = WriteFile("spread.csv", Spread);
    Load(WorkedFile);
    EXPECT_TRUE(OpenQuestions.isEmpty()) << "nothing to ask about";
    for (const Case& c : cases) {
        // The order as the file has it again, whatever the case before left.
        OpenAnswer = TCloseAnswer::Quit;
        Load(WorkedFile);
        ASSERT_EQ(Form->windowTitle(), Clean);
        OpenQuestions.clear();
        Choose(0);
        KeyInList(Qt::Key_Down, Qt::AltModifier);
        const TCompetition& comp = Form->Competition();
        const std::string changed = FormatRunOrder(comp);
        OpenAnswer = c.Answer;
        NextSave = c.SaveAs != nullptr ? Dir.filePath(c.SaveAs) : QString();
        NextOpen = spread;
        OpenRequests.clear();
        Action("actLoad")->trigger();
        ASSERT_EQ(OpenQuestions.size(), 1) << c.What;
        EXPECT_EQ(OpenQuestions[0],
                  QStringLiteral("L'ordre a changé depuis le dernier chargement ou la dernière "
                                 "sauvegarde.\nLe sauvegarder avant d'en ouvrir un autre ?"));
        EXPECT_EQ(OpenRequests.size(), c.Opened ? 1u : 0u) << c.What;
        EXPECT_EQ(comp.NbPass, c.Opened ? 5 : 6) << c.What;
        if (!c.Opened) {
            EXPECT_EQ(FormatRunOrder(comp), changed) << c.What << ": the order kept";
        }
        EXPECT_EQ(Form->windowTitle(), c.Opened ? Clean : Changed) << c.What;
        if (c.Opened && c.Answer == TCloseAnswer::Save) {
            QFile saved(Dir.filePath(c.SaveAs));
            ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
            EXPECT_EQ(saved.readAll().toStdString(), changed);
        }
        OpenQuestions.clear();
    }
}

// "Générer" and "Générer optimiser" replace the class as "Ouvrir" does: over changes not saved
// they ask the same question first.
TEST_F(HistoryTest, GeneratingOverChangesNotSavedAsksAsOuvrirDoes) {
    struct Case {
        const char* What;
        TCloseAnswer Answer;
        const char* SaveAs; // nullptr: the save dialog is cancelled
        bool Generated;
    };
    const Case cases[] = {
        {"Ouvrir sans sauvegarder", TCloseAnswer::Quit, nullptr, true},
        {"Annuler", TCloseAnswer::Stay, nullptr, false},
        {"Sauvegarder", TCloseAnswer::Save, "saved.csv", true},
        {"Sauvegarder, then cancelled", TCloseAnswer::Save, nullptr, false},
    };
    for (const char* action : {"actRun", "actRunOpt"})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(action) + ", " + c.What);
            OpenAnswer = TCloseAnswer::Quit;
            Load(WorkedFile);
            OpenQuestions.clear();
            Action(action)->trigger();
            EXPECT_TRUE(OpenQuestions.isEmpty()) << "the file's order: nothing to ask about";
            Load(WorkedFile);
            Choose(0);
            KeyInList(Qt::Key_Down, Qt::AltModifier);
            const std::string changed = FormatRunOrder(Form->Competition());
            OpenAnswer = c.Answer;
            NextSave = c.SaveAs != nullptr ? Dir.filePath(c.SaveAs) : QString();
            OpenQuestions.clear();
            Action(action)->trigger();
            ASSERT_EQ(OpenQuestions.size(), 1);
            EXPECT_EQ(OpenQuestions[0],
                      QStringLiteral("L'ordre a changé depuis le dernier chargement ou la dernière "
                                     "sauvegarde.\nLe sauvegarder avant d'en ouvrir un autre ?"));
            EXPECT_EQ(Form->Competition().NbPass, c.Generated ? 48 : 6);
            if (!c.Generated) {
                EXPECT_EQ(FormatRunOrder(Form->Competition()), changed) << "the order kept";
            }
            if (c.Generated && c.Answer == TCloseAnswer::Save) {
                QFile saved(Dir.filePath(c.SaveAs));
                ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
                EXPECT_EQ(saved.readAll().toStdString(), changed);
            }
        }
}

TEST_F(HistoryTest, ClosingWithChangesDuringAStepByStepRun) {
    struct Case {
        const char* What;
        TCloseAnswer Answer;
        size_t Steps;
        bool Closed;
    };
    const Case cases[] = {
        // As without changes: the run stops after the current exchange, the window closes.
        {"Quitter", TCloseAnswer::Quit, 1, true},
        {"Rester", TCloseAnswer::Stay, 3, false},
        // The run stops as Escape stops it; its order is then saved, and the window closes.
        {"Sauvegarder", TCloseAnswer::Save, 1, true},
    };
    NextSave = Dir.filePath("saved.csv");
    for (const Case& c : cases) {
        Show();
        Load(WorkedFile);
        // Changed and changed back: the same order, no longer the file's.
        Choose(2);
        KeyInList(Qt::Key_Down, Qt::AltModifier);
        KeyInList(Qt::Key_Up, Qt::AltModifier);
        ASSERT_EQ(Form->windowTitle(), Changed);
        CloseAnswer = c.Answer;
        Pauses.clear();
        OnPause = [&] {
            if (Pauses.size() == 1) Form->close();
        };
        QTest::mouseClick(Child<QToolButton>("btnOptim"), Qt::LeftButton, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Form->isVisible() != c.Closed; }, 5000)) << c.What;
        EXPECT_EQ(Pauses.size(), c.Steps) << c.What;
        EXPECT_FALSE(Form->IsBusy());
        EXPECT_EQ(CloseQuestions.size(), 1) << c.What;
        CloseQuestions.clear();
    }
    QFile saved(NextSave);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray::fromStdString(FormatRunOrder(Form->Competition())));
    EXPECT_EQ(Form->Competition().Cost, 66) << "the order after the first exchange";
    EXPECT_EQ(Form->windowTitle(), Clean);
}

// A depth typed in its box is a step of the history: once it is taken, Ctrl+Z and Ctrl+Shift+Z
// there undo and redo it, as anywhere on the page; while a depth is being typed they stay the
// box's own.
TEST_F(HistoryTest, CtrlZInTheDepthBoxUndoesATypedDepth) {
    Show();
    Load(WorkedFile);
    const Snapshot loaded = Shown();
    sedDeep->setFocus();
    ASSERT_TRUE(sedDeep->hasFocus());
    sedDeep->selectAll();
    QTest::keyClicks(sedDeep, "6");
    ASSERT_EQ(Form->Competition().Deep, 6);
    const Snapshot deeper = Shown();
    ASSERT_NE(deeper, loaded);

    QTest::keyClick(sedDeep, Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(Shown(), loaded) << "undone from the box itself";
    // A step undone, not a new depth typed back: the order is the file's again, and the step
    // can be made again.
    EXPECT_EQ(Form->windowTitle(), Clean);
    EXPECT_TRUE(Action("actRedo")->isEnabled());
    EXPECT_TRUE(sedDeep->hasFocus());
    QTest::keyClick(sedDeep, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(Shown(), deeper) << "and redone";
    EXPECT_FALSE(Action("actRedo")->isEnabled());
    EXPECT_TRUE(Action("actUndo")->isEnabled());

    // "1" on its way to "12" is no depth yet: Ctrl+Z takes the typing back, not the history.
    sedDeep->selectAll();
    QTest::keyClicks(sedDeep, "1");
    ASSERT_EQ(sedDeep->cleanText(), "1");
    QTest::keyClick(sedDeep, Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(Form->Competition().Deep, 6) << "the history is left alone";
    EXPECT_EQ(sedDeep->cleanText(), "6") << "the box's own undo";
}
