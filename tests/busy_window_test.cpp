// While an operation is under way the window's event loop still runs: each display of the
// order lets input through, the step-by-step run pauses, and the search, the optimisation of
// the gaps and a long read go on beside the window. Whatever the user works then leaves the
// competition (tables, order, pins, depth), the document (its day and the class's settings),
// the history and the window's questions as they were; what only shows (the lists, the Segment
// calculator, the start list's documents) and the settings of what comes next (the separator,
// the search's length) stay live, and the start list's settings typed meanwhile are taken once
// the operation is over. The controls are found by their kind, not their name, so that a new
// one is covered here without a change.
#include "csv/runorder.h"
#include "tests/endless_fifo.h"
#include "tests/ui_fixture.h"
#include "ui/background_job.h"
#include "ui/busy_guard.h"
#include "ui/document.h"
#include "ui/pass_list_box.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTabBar>
#include <QTimer>

#include <functional>
#include <optional>

namespace {

// The control's kind and name; an action without a name by its text.
QString NameOf(const QObject* control) {
    QString name = control->objectName();
    if (const auto* action = qobject_cast<const QAction*>(control); name.isEmpty() && action)
        name = '"' + action->text() + '"';
    return QString::fromLatin1(control->metaObject()->className()) + ' ' +
           (name.isEmpty() ? QStringLiteral("(unnamed)") : name);
}

// The competition as the window holds it: each passage's rider and horse with their names and
// its pin, the depth and the reference total; the separator, a setting, aside.
std::string Held(TCompetition c) {
    c.Sep = DefaultSep;
    std::string held = FormatRunOrder(c) + "depth " + std::to_string(c.Deep) + ", reference " +
                       std::to_string(c.CostRef) + ", pins";
    for (int32_t k = 0; k < c.NbPass; ++k)
        if (c.Passes[k].Pinned) held += ' ' + std::to_string(k);
    return held;
}

} // namespace

class BusyWindowTest : public FormTest {
  protected:
    // What no request may change while an operation is under way.
    struct TState {
        std::string Order; // the tables, the order and its pins, the depth
        TShowDay Day;      // the document's: every class, its order and settings
        int Steps = 0;
        int Step = 0;
        bool Clean = false;
        qsizetype Runs = 0;    // runs beside the window
        std::size_t Asked = 0; // files to open, passages to add, questions asked
        bool operator==(const TState&) const = default;
    };

    [[nodiscard]] TState State() const {
        const TDayDocument& doc = Form->findChild<TDocument*>()->Get();
        return {Held(Form->Competition()),
                doc.Day(),
                doc.StepCount(),
                doc.StepIndex(),
                doc.IsClean(),
                Form->findChildren<TBackgroundJob*>().size(),
                OpenRequests.size() + PassageRequests.size() +
                    static_cast<std::size_t>(Confirmations.size() + RewriteQuestions.size() +
                                             CloseQuestions.size() + OpenQuestions.size())};
    }

    // Works every control of the window once, each as a user would, and names those after
    // which the competition, the history or the questions differ.
    QStringList WorkEveryControl() {
        QStringList changed;
        const auto work = [&](const QObject* control, const std::function<void()>& use) {
            const TState before = State();
            use();
            if (!(State() == before)) changed << NameOf(control);
        };
        // A line chosen in each list first, so that the edits of a passage have one.
        for (QListWidget* list : Form->findChildren<QListWidget*>())
            work(list, [list] { list->setCurrentRow(std::min(2, list->count() - 1)); });
        // Actions even when disabled: the handler itself must refuse.
        for (QAction* action : Form->findChildren<QAction*>())
            work(action, [action] { emit action->triggered(action->isChecked()); });
        for (auto* list : Form->findChildren<TPassListBox*>())
            work(list, [list] { emit list->MoveRequested(0, 2); });
        for (QAbstractButton* button : Form->findChildren<QAbstractButton*>())
            if (button->isEnabled()) work(button, [button] { button->click(); });
        for (QAbstractSpinBox* spin : Form->findChildren<QAbstractSpinBox*>())
            if (spin->isEnabled())
                work(spin, [spin] {
                    const QString was = spin->text();
                    spin->stepBy(1);
                    if (spin->text() == was) spin->stepBy(-1);
                });
        for (QComboBox* box : Form->findChildren<QComboBox*>())
            if (box->isEnabled() && box->count() > 1)
                work(box,
                     [box] { box->setCurrentIndex((box->currentIndex() + 1) % box->count()); });
        for (QLineEdit* edit : Form->findChildren<QLineEdit*>())
            if (edit->isEnabled() && !qobject_cast<QAbstractSpinBox*>(edit->parent()) &&
                !qobject_cast<QComboBox*>(edit->parent()))
                work(edit, [edit] { edit->setText(edit->text() + 'x'); });
        for (QAbstractSlider* slider : Form->findChildren<QAbstractSlider*>())
            if (slider->isEnabled())
                work(slider, [slider] {
                    slider->triggerAction(slider->value() < slider->maximum()
                                              ? QAbstractSlider::SliderSingleStepAdd
                                              : QAbstractSlider::SliderSingleStepSub);
                });
        for (QTabBar* tabs : Form->findChildren<QTabBar*>())
            for (int i = 0; i < tabs->count(); ++i)
                work(tabs,
                     [tabs] { tabs->setCurrentIndex((tabs->currentIndex() + 1) % tabs->count()); });
        return changed;
    }

    // Every answer set so that a request that is not refused changes something: a file to
    // open, a passage to add, yes to every question.
    void AnswerEverything() {
        NextOpen = WriteFile("other.csv", WorkedFile);
        NextSave = Dir.filePath("saved.csv");
        NextPassage = TNewPassageInput{99, QStringLiteral("Nouveau"), 98, QStringLiteral("Neuf")};
        ConfirmAnswer = true;
        RewriteAnswer = true;
        CloseAnswer = TCloseAnswer::Stay;
        OpenAnswer = TCloseAnswer::Quit;
    }
};

// An operation run inside the window's own event handling: the controls are worked at the
// first moment it lets events through, inside the operation.
TEST_F(BusyWindowTest, RequestsDuringAnOperationChangeNothing) {
    struct TCase {
        const char* Operation;
        std::function<void()> Start;
    };
    const std::vector<TCase> cases{
        {"Générer", [&] { Action("actRun")->trigger(); }},
        {"Générer optimiser", [&] { Action("actRunOpt")->trigger(); }},
        {"Optimiser", [&] { Action("actOptim")->trigger(); }},
        {"Optimiser pas à pas",
         [&] { QTest::mouseClick(Button("btnOptim"), Qt::LeftButton, Qt::ControlModifier); }},
        {"Voisinage", [&] { Spin("sedDeep")->setValue(7); }},
        {"Ouvrir", [&] { Action("actLoad")->trigger(); }},
        {"Monter",
         [&] {
             List("lstPass")->setCurrentRow(3);
             Action("actMoveUp")->trigger();
         }},
        {"Annuler", [&] { Action("actUndo")->trigger(); }},
        {"Rétablir", [&] { Action("actRedo")->trigger(); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Operation);
        Form = std::make_unique<TMainForm>(FormSeams);
        Show();
        // An order that is not the file's, and steps to undo and to redo.
        for (int i = 0; i < 3; ++i)
            Action("actRun")->trigger();
        Action("actUndo")->trigger();
        AnswerEverything();
        bool worked = false;
        QStringList changed;
        const auto probe = [&] {
            if (worked) return;
            worked = true;
            ASSERT_TRUE(Form->IsBusy()) << "the controls are worked during the operation";
            changed = WorkEveryControl();
        };
        OnPause = probe;
        QTimer::singleShot(0, Form.get(), probe);
        c.Start();
        EXPECT_TRUE(worked);
        EXPECT_TRUE(changed.isEmpty()) << changed.join(", ").toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->IsBusy(); }));
        OnPause = nullptr;
    }
}

// A run beside the window keeps it busy until its end: the controls are worked while it runs,
// then Escape stops it.
TEST_F(BusyWindowTest, RequestsDuringARunBesideTheWindowChangeNothing) {
    struct TCase {
        const char* Operation;
        std::function<void()> Start;
    };
    const QString fifoPath = Dir.filePath("endless");
    std::optional<TEndlessFifo> fifo;
    const std::vector<TCase> cases{
        {"Approfondir", [&] { Action("actDeepOptim")->trigger(); }},
        {"Optimiser les écarts",
         [&] {
             Spin("seRiderGap")->setValue(60);
             Spin("seHorseGap")->setValue(60);
             Action("actGapOptim")->trigger();
         }},
        {"Ouvrir",
         [&] {
             fifo.emplace(fifoPath);
             NextOpen = fifoPath;
             Action("actLoad")->trigger();
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Operation);
        Form = std::make_unique<TMainForm>(FormSeams);
        Show();
        // An order that is not the file's, and steps to undo and to redo.
        Load(TightClass());
        Spin("sedDeep")->setValue(48);
        List("lstPass")->setCurrentRow(3);
        Action("actMoveUp")->trigger();
        Action("actUndo")->trigger();
        Spin("seSearchSecs")->setValue(60);
        AnswerEverything();
        c.Start();
        ASSERT_TRUE(Form->IsBusy()) << "the run goes on beside the window";
        const QStringList changed = WorkEveryControl();
        EXPECT_TRUE(changed.isEmpty()) << changed.join(", ").toStdString();
        QTest::keyClick(Form.get(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->IsBusy(); }, 20000));
    }
}

// One hold at a time; a hold moved keeps the window busy until the last owner lets it go.
TEST(BusyGuard, OneHoldAtATimeUntilItsOwnerLetsGo) {
    TBusyGuard busy;
    TBusyHold kept;
    {
        TBusyHold first = busy.Enter();
        ASSERT_TRUE(first);
        EXPECT_TRUE(busy.Held());
        EXPECT_FALSE(busy.Enter()) << "refused while held";
        EXPECT_TRUE(busy.Held()) << "a refused entry frees nothing";
        kept = std::move(first);
    }
    EXPECT_TRUE(busy.Held()) << "the moved hold still holds";
    kept = TBusyHold();
    EXPECT_FALSE(busy.Held()) << "replaced, the hold lets go";
    {
        const TBusyHold again = busy.Enter();
        EXPECT_TRUE(again);
    }
    EXPECT_FALSE(busy.Held());
    TBusyHold last = busy.Enter();
    last.Release();
    last.Release();
    EXPECT_FALSE(busy.Held());
    EXPECT_TRUE(busy.Enter());
}
