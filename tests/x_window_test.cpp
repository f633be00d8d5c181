// The real window on a real X server (Xvfb under a window manager), driven by real key presses
// and clicks sent with XTest: the X key mapping, focus moving between the window and its
// dialogs, and how the dialogs look, which the offscreen tests cannot see.
#include "tests/contrast.h"
#include "tests/window_controls.h"
#include "tests/worked_order.h"
#include "tests/x_input.h"
#include "tests/x_window_fixture.h"
#include "ui/mainform.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

using Rows = std::vector<int>;

namespace {

// Row indices of the selected lines in ascending order; empty when no line is selected.
std::vector<int> SelectedRows(const QListWidget* list) {
    std::vector<int> out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) out.push_back(i);
    return out;
}

// The passage order as (rider, horse) pairs, one per passage up to NbPass, so comparing two
// snapshots tells whether a key, a drag or a run changed the order.
std::vector<std::pair<int32_t, int32_t>> Order(const TCompetition& c) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t k = 0; k < c.NbPass; ++k)
        out.emplace_back(c.Passes[k].Jk, c.Passes[k].Cv);
    return out;
}

// The text contrast of a widget as its window draws it.
double DrawnContrast(QWidget* window, QWidget* w) {
    // Grabs the window's own pixels over the widget's rectangle, mapped into window coordinates,
    // so the contrast is measured on what the style and palette actually painted, background
    // included.
    return TextContrast(window->grab(QRect(w->mapTo(window, QPoint()), w->size())).toImage());
}

// True only when the whole line rectangle lies inside the viewport; a line cut by the edge counts
// as out of view.
bool LineInView(const QListWidget* list, int row) {
    return list->viewport()->rect().contains(list->visualItemRect(list->item(row)));
}

} // namespace

// Each test gets a fresh form built on seams over a fresh temporary folder, shown and active
// before the body runs; a 50 ms timer answers modal dialogs from the queue OnModal, so a test
// queues its answers before the key or click that opens them.
class XWindowTest : public ::testing::Test, protected TWindowControls {
  protected:
    void SetUp() override {
        // Without DISPLAY, main creates only a QCoreApplication, so this cast fails and every
        // window test skips instead of failing.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
            GTEST_SKIP() << "no X display";
        ASSERT_TRUE(Input.Connected()) << "no XTest extension on the display";
        ASSERT_TRUE(Dir.isValid());
        // The open dialog starts in the working folder.
        QDir::setCurrent(Dir.path());
        // Settings and separators come from the fixture; the seams below replace only the tick
        // count, the pause and the open dialog.
        TMainFormSeams s = XDeskSeams(Dir);
        s.TickCount = [] { return 1234u; };
        // The pause never waits: it records the requested length and calls OnPause, so a
        // step-by-step run finishes at once and a test can inspect the list at each stop.
        s.Pause = [this](int ms) {
            Pauses.push_back(ms);
            if (OnPause) OnPause();
        };
        // The real open dialog, unless the test names the file itself.
        s.ChooseOpenFile = [this, dialog = s.ChooseOpenFile](QWidget* parent,
                                                             const TOpenRequest& r) {
            return NextOpen.isEmpty() ? dialog(parent, r) : NextOpen;
        };
        Form = std::make_unique<TMainForm>(s);
        ASSERT_TRUE(ShowActive(*Form));
        // Timers keep firing inside the nested event loop of an open modal dialog, which is how
        // WatchModals reaches a dialog whose exec() has not returned.
        QObject::connect(&ModalWatch, &QTimer::timeout, [this] { WatchModals(); });
        ModalWatch.start(50);
    }

    void TearDown() override {
        // Stopped first so no queued answer runs while dialogs are being closed.
        ModalWatch.stop();
        // activeModalWidget gives the topmost modal, so nested dialogs close innermost first until
        // none is left.
        while (QWidget* modal = QApplication::activeModalWidget())
            Close(modal);
        Form.reset();
        // Lets the events left by the closed dialogs and the destroyed form be handled before the
        // wait.
        QCoreApplication::processEvents();
        // A click of the next test on the same spot, sooner than this, would be a double click.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
    }

    // Answers modal dialogs in the order they appear, each from inside its own event loop; a
    // dialog left without an answer is closed after a while, and the test fails.
    void WatchModals() {
        QWidget* modal = QApplication::activeModalWidget();
        // Answered keeps a dialog from getting a second answer while its first one is still
        // running or waiting for the dialog to close; being a QPointer, it becomes null once that
        // dialog is deleted.
        if (modal == nullptr || modal == Answered) {
            // Resetting the clock gives each new dialog its own ten seconds.
            ModalSince.invalidate();
            return;
        }
        if (!ModalSince.isValid()) ModalSince.start();
        // The answer waits until the dialog is shown and active, since XTest keys go to whichever
        // window has focus; until then the dialog stays in the queue's way and the clock runs.
        if (!OnModal.empty() && modal->isVisible() && modal->isActiveWindow()) {
            const auto answer = std::move(OnModal.front());
            OnModal.pop_front();
            // Set before the answer runs, because the answer may spin the event loop and let this
            // timer fire again for the same dialog.
            Answered = modal;
            answer(modal);
        } else if (ModalSince.elapsed() > 10000) {
            ADD_FAILURE() << "a dialog was left open: " << modal->windowTitle().toStdString();
            Close(modal);
        }
    }

    static void Close(QWidget* modal) {
        // reject() makes the dialog's exec() return as cancelled; other modal widgets are only
        // closed.
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        QCoreApplication::processEvents();
    }

    // Moves the pointer onto `target` at a global point and clicks there.
    void ClickAt(QWidget* target, QPoint global, std::initializer_list<unsigned long> held = {}) {
        // The click waits until Qt has seen the pointer enter the widget, so the press is not
        // delivered before the widget knows it is under the pointer; after three seconds the
        // expectation fails but the click is still sent.
        Input.MoveTo(global);
        EXPECT_TRUE(QTest::qWaitFor([&] { return target->underMouse(); }, 3000))
            << "the pointer is not over " << target->objectName().toStdString();
        Input.Click(global, held);
    }
    void Click(QWidget* target, std::initializer_list<unsigned long> held = {}) {
        ClickAt(target, target->mapToGlobal(target->rect().center()), held);
    }
    void ClickLine(QListWidget* list, int row) {
        // visualItemRect is in viewport coordinates, so the point is mapped from the viewport, not
        // from the list.
        const QRect line = list->visualItemRect(list->item(row));
        ClickAt(list->viewport(), list->viewport()->mapToGlobal(line.center()));
    }

    // Tabs from the depth box into the riders' list.
    void TabIntoRiders() {
        // The click gives the depth box focus first, so a single Tab must land on the riders'
        // list; the test fails if the tab order puts another control between them.
        Click(Spin("sedDeep"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Spin("sedDeep")->hasFocus(); }, 3000));
        Input.Key(XKey::Tab);
        ASSERT_TRUE(QTest::qWaitFor([&] { return List("lstJks")->hasFocus(); }, 3000));
    }

    // Returns the full path even when opening failed; the file is closed, and so written, when f
    // goes out of scope.
    QString WriteFile(const QString& name, const QByteArray& bytes) {
        QFile f(Dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }

    // Loads the worked order without the dialog.
    void LoadWorked() {
        // NextOpen is never cleared, so every later open request in the test also gets this file;
        // the worked file holds six passages.
        NextOpen = WriteFile("worked.csv", WorkedFile);
        Action("actLoad")->trigger();
        ASSERT_EQ(Form->Competition().NbPass, 6);
    }

    QTemporaryDir Dir;
    TXInput Input;
    QString NextOpen; // the file the open dialog would give; empty: the real dialog
    std::vector<int> Pauses;
    std::function<void()> OnPause;
    std::deque<std::function<void(QWidget*)>> OnModal;
    QTimer ModalWatch;
    QElapsedTimer ModalSince;
    QPointer<QWidget> Answered;
};

TEST_F(XWindowTest, KeypadPlusGeneratesAndTheMainPlusDoesNothing) {
    // Sends the main keyboard's plus both with and without Shift, then waits half a second so a
    // late reaction would show before the order is checked.
    const auto mainPlus = [&] {
        Input.Key(XKey::Equal, {XKey::Control, XKey::Shift}); // Ctrl and the main plus
        Input.Key(XKey::Equal, {XKey::Control});
        QTest::qWait(500);
    };
    const TCompetition& c = Form->Competition();
    mainPlus();
    EXPECT_EQ(c.NbPass, 0) << "the main keyboard's plus triggers nothing";

    Input.Key(XKey::KeypadPlus, {XKey::Control});
    // Ctrl with the keypad plus generates the full class of 48 passages.
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.NbPass == 48; }, 5000))
        << "Ctrl + keypad plus runs \"Générer\"";
    EXPECT_TRUE(Label("lblPhase")->text().isEmpty()) << "generated, not optimised";
    // The cost still equal to the reference shows that no optimising ran.
    EXPECT_EQ(c.Cost, c.CostRef);

    const auto generated = Order(c);
    mainPlus();
    EXPECT_EQ(Order(c), generated) << "the main keyboard's plus triggers nothing";

    // The class generated is not saved: the keys ask first, as "Ouvrir" does, and a real click
    // answers; "Annuler" keeps it, "Ouvrir sans sauvegarder" gives it up.
    QStringList questions;
    const auto answer = [&](const char* button) {
        // button is captured by value because answer returns before the dialog opens; questions
        // and the fixture are captured by reference and outlive the handler.
        OnModal.push_back([&, button](QWidget* box) {
            questions << box->windowTitle();
            for (QPushButton* b : box->findChildren<QPushButton*>())
                if (b->text() == QString::fromUtf8(button))
                    ClickAt(b, b->mapToGlobal(b->rect().center()));
        });
    };
    answer("Annuler");
    Input.Key(XKey::KeypadPlus, {XKey::Control});
    // Waiting for the form to be idle as well as for the question ensures the cancelled command
    // has finished before the order is compared.
    ASSERT_TRUE(QTest::qWaitFor([&] { return questions.size() == 1 && !Form->IsBusy(); }, 10000))
        << "Ctrl + keypad plus asks before it replaces the class";
    EXPECT_EQ(Order(c), generated) << "kept";

    // The keys go to the window once the window manager has made it active again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->isActiveWindow(); }, 5000));
    answer("Ouvrir sans sauvegarder");
    Input.Key(XKey::KeypadPlus, {XKey::Control, XKey::Shift});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Label("lblPhase")->text().startsWith("Passe") && !Form->IsBusy(); }, 10000))
        << "Shift + Ctrl + keypad plus runs \"Générer optimiser\" once answered";
    EXPECT_EQ(questions.size(), 2);
    EXPECT_NE(Order(c), generated);
    EXPECT_LT(c.Cost, c.CostRef);
    // Ctrl is held for the key combination, yet no pause was recorded: only a Ctrl+click on
    // "Optimiser" runs step by step.
    EXPECT_TRUE(Pauses.empty()) << "in one go, although Ctrl is down";
}

TEST_F(XWindowTest, TabIntoARiderListThenAClickOnItsFirstLineChoosesIt) {
    LoadWorked();
    TabIntoRiders();
    EXPECT_EQ(List("lstJks")->currentRow(), -1) << "focus alone chooses no line";
    ClickLine(List("lstJks"), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Label("lblJkName")->text() == "Alice"; }, 3000))
        << "the boxes show " << Label("lblJkName")->text().toStdString();
    EXPECT_EQ(Label("lblJk_no")->text(), "1");
    EXPECT_EQ(SelectedRows(List("lstPass")), (Rows{0, 1, 4}));
}

TEST_F(XWindowTest, FocusBackFromTheOpenDialogChoosesNothingAndTheDialogIsReadable) {
    WriteFile("order.csv", WorkedFile);
    // The click generates an unsaved class, so the later Ctrl+O must ask before opening.
    Click(Button("btnRun"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Competition().NbPass == 48; }, 5000));
    TabIntoRiders();

    std::vector<std::pair<QString, double>> labels;
    // The generated order is not saved: Ctrl+O asks first, and a real click gives it up.
    QString question;
    // Two answers queued in order: the question box first, then the open dialog it leads to.
    OnModal.push_back([&](QWidget* box) {
        question = box->windowTitle();
        for (QPushButton* b : box->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Ouvrir sans sauvegarder"))
                ClickAt(b, b->mapToGlobal(b->rect().center()));
    });
    OnModal.push_back([&](QWidget* dialog) {
        // Contrast is measured on every visible, non-empty label before anything is typed into the
        // dialog.
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty())
                labels.emplace_back(label->text(), DrawnContrast(dialog, label));
        // The bare name resolves in the working folder SetUp made current, where order.csv was
        // written.
        Input.Type("order.csv");
        Input.Key(XKey::Return);
    });
    Input.Key('o', {XKey::Control});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return Form->Competition().NbPass == 6 && Form->isActiveWindow() &&
                   List("lstJks")->hasFocus();
        },
        10000))
        << "the file was loaded and focus came back to the riders' list";
    EXPECT_EQ(question, QStringLiteral("Concours équestre")) << "the question came first";
    ASSERT_FALSE(labels.empty());
    for (const auto& [text, contrast] : labels)
        EXPECT_GE(contrast, 4.5) << "the dialog's label \"" << text.toStdString() << "\"";
    EXPECT_EQ(List("lstJks")->currentRow(), -1) << "focus coming back chooses no line";

    // The costliest passage after optimising is Alice on Yéti, Alice being line 1.
    Click(Button("btnOptim"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Label("lblPhase")->text().startsWith("Passe") && !Form->IsBusy(); }, 5000));
    // After optimising, the form highlights the costliest passage, which selects its rider's line
    // and fills the boxes.
    EXPECT_EQ(List("lstJks")->currentRow(), 0);
    EXPECT_EQ(Label("lblJkName")->text(), "Alice") << "the boxes name the highlighted rider";
    EXPECT_EQ(Label("lblJk_no")->text(), "1");
    EXPECT_EQ(Label("lblCvName")->text(), QStringLiteral("Yéti"));
}

TEST_F(XWindowTest, TheOpenDialogTakesAMissingNameAndTheErrorBoxSaysWhy) {
    QString error;
    // NextOpen is empty here, so Ctrl+O opens the real dialog, and a name that does not exist is
    // typed into it.
    OnModal.push_back([&](QWidget*) {
        Input.Type("absent.csv");
        Input.Key(XKey::Return);
    });
    OnModal.push_back([&](QWidget* box) {
        // qt_msgbox_label is the object name QMessageBox gives its text label.
        if (const auto* label = box->findChild<QLabel*>("qt_msgbox_label")) error = label->text();
        Input.Key(XKey::Return);
    });
    Input.Key('o', {XKey::Control});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !error.isEmpty() && QApplication::activeModalWidget() == nullptr; }, 25000));
    EXPECT_TRUE(error.startsWith("Lecture impossible")) << error.toStdString();
    EXPECT_TRUE(error.contains("absent.csv")) << error.toStdString();
    EXPECT_EQ(Form->Competition().NbPass, 0);
}

TEST_F(XWindowTest, TheErrorBoxIsReadable) {
    // The name bypasses the dialog; the file was never written, so loading fails and only the
    // error box appears.
    NextOpen = Dir.filePath("missing.csv");
    QString text;
    double contrast = 0;
    OnModal.push_back([&](QWidget* box) {
        if (auto* label = box->findChild<QLabel*>("qt_msgbox_label")) {
            text = label->text();
            contrast = DrawnContrast(box, label);
        }
        Input.Key(XKey::Return);
    });
    Click(Button("btnLoad"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !text.isEmpty() && QApplication::activeModalWidget() == nullptr; }, 15000));
    EXPECT_TRUE(text.startsWith("Lecture impossible")) << text.toStdString();
    EXPECT_GE(contrast, 4.5) << "text on the error box's background";
}

TEST_F(XWindowTest, AClickOnTheCurrentPassageAfterChoosingAHorseChoosesIt) {
    LoadWorked();
    // Clicking a passage line makes it current and fills the boxes with its rider and horse.
    ClickLine(List("lstPass"), 3); // Chloé on Zorro
    ASSERT_TRUE(QTest::qWaitFor([&] { return Label("lblCvName")->text() == "Zorro"; }, 3000));
    ClickLine(List("lstCvs"), 0); // Xanthos: passages 1 and 3
    ASSERT_TRUE(QTest::qWaitFor([&] { return Label("lblCvName")->text() == "Xanthos"; }, 3000));
    // Choosing a horse selects its passages but leaves the passage line clicked before current.
    ASSERT_EQ(SelectedRows(List("lstPass")), (Rows{0, 2}));
    ASSERT_EQ(List("lstPass")->currentRow(), 3) << "the passage clicked before is still current";

    // A click on the line that is already current must still choose it, even though the current
    // row does not change.
    ClickLine(List("lstPass"), 3);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Label("lblCvName")->text() == "Zorro"; }, 3000))
        << "the boxes show " << Label("lblCvName")->text().toStdString();
    EXPECT_EQ(Label("lblJkName")->text(), QStringLiteral("Chloé"));
    EXPECT_EQ(SelectedRows(List("lstPass")), Rows{3});
    EXPECT_EQ(List("lstPass")->selectionMode(), QAbstractItemView::SingleSelection);
}

TEST_F(XWindowTest, CtrlClickOnOptimiserShowsEachExchangeInView) {
    Action("actRun")->trigger();
    struct TStep {
        Rows Lines;
        bool UpperSeen;
        bool LowerSeen;
    };
    std::vector<TStep> steps;
    const QListWidget* list = List("lstPass");
    // Lines of a full screen, rounded down: a 300-pixel viewport with 20-pixel lines gives 15.
    const int linesInView =
        list->viewport()->height() / list->visualItemRect(list->item(0)).height();
    // Runs at each pause of the step-by-step run and records the two exchanged lines and whether
    // each lies fully in view at that moment.
    OnPause = [&] {
        const Rows lines = SelectedRows(list);
        if (lines.size() == 2)
            steps.push_back({lines, LineInView(list, lines[0]), LineInView(list, lines[1])});
    };
    Click(Button("btnOptim"), {XKey::Control});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Pauses.empty() && !Form->IsBusy(); }, 60000));
    // Every pause must have shown exactly two selected lines.
    ASSERT_EQ(steps.size(), Pauses.size()) << "each pause shows two exchanged lines";
    ASSERT_TRUE(std::any_of(steps.begin(), steps.end(), [&](const TStep& s) {
        // At least one exchange must reach below the first screen, or scrolling would never be
        // exercised.
        return s.Lines[1] >= linesInView;
    })) << "some exchange lies below the first screen of the list";
    for (const TStep& s : steps) {
        EXPECT_TRUE(s.LowerSeen) << "line " << s.Lines[1] + 1;
        // The upper line must be in view only when both lines fit on one screen together.
        if (s.Lines[1] - s.Lines[0] < linesInView) {
            EXPECT_TRUE(s.UpperSeen) << "lines " << s.Lines[0] + 1 << ", " << s.Lines[1] + 1;
        }
    }
}

TEST_F(XWindowTest, EscapeStopsAStepByStepRunAfterTheCurrentExchange) {
    Action("actRun")->trigger();
    QString hintDuring;
    // Only the first pause presses Escape; the pause seam is called from inside the run, so the
    // form handles no events until it returns.
    OnPause = [&] {
        if (Pauses.size() != 1) return;
        hintDuring = Button("btnOptim")->toolTip();
        // Pressed while the window takes no input, as during the real pause.
        Input.Key(XKey::Escape);
        // Gives the X server time to deliver the key while the form is still inside the pause.
        QThread::msleep(300);
    };
    Click(Button("btnOptim"), {XKey::Control});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Pauses.empty() && !Form->IsBusy(); }, 60000));
    EXPECT_EQ(Pauses.size(), 1u) << "the run stopped at the exchange that read Escape";
    // Stopping after the current exchange leaves the phase label at the second permutation.
    EXPECT_TRUE(Label("lblPhase")->text().endsWith("Permutation : 2"))
        << Label("lblPhase")->text().toStdString();
    EXPECT_TRUE(Button("btnOptim")->isEnabled());
    // The tooltip names Escape only while a step-by-step run is going on.
    EXPECT_TRUE(hintDuring.endsWith(QStringLiteral("\nÉchap : arrêter")))
        << hintDuring.toStdString();
    EXPECT_FALSE(Button("btnOptim")->toolTip().contains(QStringLiteral("Échap")));
}

// Hand edits with real input: a mouse drag and Alt+Down move the chosen passage, Ctrl+Z puts it
// back. The controls are found by name.
TEST_F(XWindowTest, ARealDragAndAltDownMoveAPassageAndCtrlZPutsItBack) {
    LoadWorked();
    auto* list = Form->findChild<QListWidget*>("lstPass");
    ASSERT_NE(list, nullptr);
    const TCompetition& c = Form->Competition();
    const auto worked = Order(c);
    const auto centre = [&](int row) {
        return list->viewport()->mapToGlobal(list->visualItemRect(list->item(row)).center());
    };
    const auto waitFor = [](const std::function<bool()>& done) {
        return QTest::qWaitFor(done, 5000);
    };

    ClickLine(list, 0);
    ASSERT_TRUE(waitFor([&] { return list->currentRow() == 0 && list->hasFocus(); }));
    Input.Drag(centre(0), centre(3), 8);
    ASSERT_TRUE(waitFor([&] { return Order(c)[3] == worked[0]; }))
        << "the passage of line 1 dropped on line 4";
    EXPECT_EQ(list->currentRow(), 3) << "the moved passage stays chosen";
    // The trailing " *" marks unsaved changes; undoing back to the loaded order removes it.
    EXPECT_TRUE(Form->windowTitle().endsWith(" *"));

    Input.Key('z', {XKey::Control});
    ASSERT_TRUE(waitFor([&] { return Order(c) == worked; })) << "Ctrl+Z puts it back";
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_FALSE(Form->windowTitle().endsWith(" *"));

    // Alt+Down moves the current passage one line down and keeps it current.
    Input.Key(XKey::Down, {XKey::Alt});
    ASSERT_TRUE(waitFor([&] { return Order(c)[1] == worked[0]; })) << "Alt+Down";
    EXPECT_EQ(list->currentRow(), 1);
    Input.Key('z', {XKey::Control});
    ASSERT_TRUE(waitFor([&] { return Order(c) == worked; }));
}

// The real program started with a file, as the desktop starts it: a file that cannot be read
// brings the error box of "Ouvrir" over the window; once it is answered, the window stays.
TEST(ProgramWithAFile, AFileThatCannotBeReadShowsTheOpenError) {
    QTemporaryDir dir;
    QProcess program;
    program.start(CONCOURS_APP_PATH, {dir.filePath("absent.csv")});
    ASSERT_TRUE(program.waitForStarted());
    // Counts the shown windows titled as the program; the error box has the same title, so two
    // means the window and its box.
    const auto shown = [](int n) {
        return QTest::qWaitFor([n] { return ShownWindows("Concours équestre") == n; }, 20000);
    };
    EXPECT_TRUE(shown(2)) << "the window and its error box";
    TXInput input;
    // Return answers the error box, which has the focus.
    input.Key(XKey::Return);
    EXPECT_TRUE(shown(1)) << "the box answered, the window stays";
    EXPECT_EQ(program.state(), QProcess::Running);
    // The window stays open after the box is answered, so the process has to be killed.
    program.kill();
    program.waitForFinished();
}

// The real program, with a display that cannot be used: one line that says what to do, status 1.
TEST(NoDisplay, TheProgramSaysWhatToDoAndExitsWithStatus1) {
    // Looks for a display number, starting at 200, with neither a server socket nor a lock file,
    // so that ":N" names no server.
    int unused = 200;
    while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(unused)) ||
           QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(unused)))
        ++unused;
    struct TCase {
        const char* Why;
        QString Display;
        QString Platform;
    };
    // One case points DISPLAY at the unused number; the other keeps the real display but names a
    // platform plugin that does not exist.
    for (const auto& [why, display, platform] :
         {TCase{"DISPLAY names no server", QStringLiteral(":%1").arg(unused), {}},
          TCase{"no such platform plugin", qEnvironmentVariable("DISPLAY", ":0"),
                QStringLiteral("nonexistent")}}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Both variables are removed so neither a Wayland session nor an inherited platform steers
        // the program away from the case under test.
        env.remove("WAYLAND_DISPLAY");
        env.remove("QT_QPA_PLATFORM");
        env.insert("DISPLAY", display);
        if (!platform.isEmpty()) env.insert("QT_QPA_PLATFORM", platform);
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(CONCOURS_APP_PATH, {});
        ASSERT_TRUE(program.waitForFinished(30000)) << why;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << why << ": no crash, no abort";
        EXPECT_EQ(program.exitCode(), 1) << why;
        const QString err = QString::fromUtf8(program.readAllStandardError());
        // Exactly one line on standard error, ending with a newline and naming both alternatives.
        EXPECT_EQ(err.count('\n'), 1) << why << ": " << err.toStdString();
        EXPECT_TRUE(err.endsWith('\n')) << why << ": " << err.toStdString();
        EXPECT_TRUE(err.contains("xvfb-run") && err.contains("concours-cli"))
            << why << ": " << err.toStdString();
        EXPECT_TRUE(program.readAllStandardOutput().isEmpty()) << why;
    }
}

TEST_F(XWindowTest, TheSaveDialogAsksBeforeReplacingAFileInFrench) {
    // Qt's own texts in French, as on a French desk (Debian's qt6-translations-l10n).
    QTranslator french;
    // The prefix "_" with the French locale loads qtbase's French file from Qt's translation
    // folder, so the file dialog and the question box speak French.
    ASSERT_TRUE(french.load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QCoreApplication::installTranslator(&french);
    LoadWorked();
    // Content unlike WorkedFile, so reading the file back tells whether the save replaced it.
    const QByteArray exported = "\xEF\xBB\xBFN\xC2\xB0;Heure\r\n";
    const QString taken = WriteFile("depart.csv", exported);
    for (const bool replace : {false, true}) {
        QString question;
        QPointer<QWidget> saveDialog;
        OnModal.push_back([&](QWidget* dialog) {
            saveDialog = dialog;
            // The dialog may open in the folder an earlier one left.
            if (auto* files = qobject_cast<QFileDialog*>(dialog)) files->setDirectory(Dir.path());
            // Ctrl+A selects whatever name the dialog proposes, so the typed name replaces it.
            Input.Key('a', {XKey::Control});
            Input.Type("depart.csv");
            Input.Key(XKey::Return);
        });
        OnModal.push_back([&](QWidget* box) {
            if (const auto* label = box->findChild<QLabel*>("qt_msgbox_label"))
                question = label->text();
            // "Non", the default, leaves the save dialog open: it is then cancelled.
            if (replace) {
                // Alt+O presses the question box's button with O as its mnemonic, which replaces
                // the file.
                Input.Key('o', {XKey::Alt});
                return;
            }
            // Escape answers the question with "Non"; half a second later the save dialog, if the
            // QPointer shows it still exists, gets a second Escape that cancels it.
            Input.Key(XKey::Escape);
            QTimer::singleShot(500, [&] {
                if (saveDialog) Input.Key(XKey::Escape);
            });
        });
        Input.Key('s', {XKey::Control});
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !question.isEmpty() && QApplication::activeModalWidget() == nullptr; },
            25000))
            << "Qt asks before a file is replaced";
        EXPECT_TRUE(question.contains(QStringLiteral("existe déjà"))) << question.toStdString();
        QFile file(taken);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Kept, the file still holds the bytes written above; replaced, it holds the worked order
        // exactly as loaded.
        EXPECT_EQ(file.readAll(), replace ? WorkedFile : exported) << "replaced: " << replace;
    }
    // Removed so the tests that follow see Qt's untranslated texts.
    QCoreApplication::removeTranslator(&french);
}
